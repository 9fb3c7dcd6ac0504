#pragma once
// Bidirectional levels and glyph shaping for laying text out. FriBidi and HarfBuzz (with glib,
// FreeType and the rest HarfBuzz pulls in) live in the optional module "text_shaping", opened
// the first time a line is laid out: a screen without text never loads them. Without the
// module, the null version lays every line out left to right, one glyph per character, with
// the font's own advances and kerning (text then reads, but joined scripts are not joined).
#include <cstdint>
#include <string>

namespace engine {

struct ShapedGlyphData {
  uint32_t glyph = 0;  // glyph index in the font
  int32_t xOffset = 0, yOffset = 0, xAdvance = 0;  // font units
};

// The table the module exports (BrookmereTextShaping), C-compatible so that module and
// engine need not share a standard library build.
struct TextShapingApi {
  // Fills levels[0..n) with the embedding level of each character; 1 when the paragraph's
  // base direction is right to left, 0 when left to right, -1 when the text cannot be read.
  int (*levels)(const uint32_t* text, int n, int8_t* levels);
  // A shaper for a font file held in memory (which must outlive it); null when not a font.
  void* (*createFont)(const unsigned char* data, unsigned size);
  void (*destroyFont)(void* font);
  // Shapes text[start, start + length) of a line of n characters: the number of glyphs, of
  // which the first `capacity` are written to out (call again with room for more).
  int (*shape)(void* font, const uint32_t* text, int n, int start, int length, int rightToLeft,
               ShapedGlyphData* out, int capacity);
};

class TextShaping {
 public:
  // The module's table, opened at the first call; null (said once in the log) without it.
  static const TextShapingApi* Api();
  // Whether the module has been opened.
  static bool Loaded();
  // The table used from now on instead of the module's (null: the null version), for a test;
  // Restore() goes back to the module.
  static void Replace(const TextShapingApi* api);
  static void Restore();
};

}  // namespace engine
