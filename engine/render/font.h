#pragma once
// TrueType text. Each line is split into directional runs by FriBidi (Arabic and Hebrew read
// right to left, numbers and Latin words inside them left to right), each run into pieces of
// one font (characters the font lacks come from its fallback fonts, then show as nothing),
// and each piece is shaped by HarfBuzz (joined Arabic letters, Devanagari clusters, kerning).
// Glyphs are rasterised by stb_truetype on first use at the pixel size they are drawn at and
// packed into one atlas texture (white, coverage in alpha), drawn with the "UI/Default" program.
// Text is UTF-8. A line whose first strong character reads right to left is a right-to-left
// line: its left and right anchors swap, so it starts at the right of its box.
//
// Layout works in screen pixels, y up: a box, an anchor inside it, optional word wrapping.
// Drawing text on screen goes through Overlay::AddText (overlay.h).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine {

struct TextSettings {
  // Where the lines sit in the box; same values as the interface's text anchors.
  enum class EAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };

  // Em size in pixels.
  float fontSize = 32.0f;
  Color color = Color::White();
  // Layout box in screen pixels; lines are placed inside it by the anchor (they may overflow).
  Rect box;
  EAnchor anchor = EAnchor::UpperLeft;
  // Break lines between words (or inside words longer than the box) to fit box.width.
  bool wrap = false;
  float lineSpacing = 1.0f;
};

// One glyph to draw: where (screen pixels) and which part of the atlas.
struct GlyphQuad {
  Rect rect;
  Rect uv;
};

class Font {
 public:
  // Andika (fonts-sil-andika), falling back to DejaVu Sans, then to Noto (Arabic, Hebrew,
  // Devanagari, Thai), VL Gothic (Japanese) and WenQuanYi Micro Hei (the simplified Chinese
  // characters Japanese lacks); none when neither Andika nor DejaVu is installed.
  static std::shared_ptr<Font> Default();
  static std::shared_ptr<Font> Load(const std::filesystem::path& ttfPath, std::string* error = nullptr);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return _name; }
  // Looked up, in order, for characters this font lacks.
  void AddFallback(std::shared_ptr<Font> fallback);
  // The language of the text shown (an ISO 639 code: "zh", "ja", "zh_CN"; empty for none).
  // Chinese and Japanese share characters but draw them differently: with Chinese, the
  // default font's Chinese fallback is looked up before the Japanese one.
  static void SetLanguage(std::string_view languageCode);
  // The same with a font file read only when a character is first looked up in it, so that
  // fonts for scripts never shown cost neither start-up time nor memory. An unreadable file is
  // logged once and skipped.
  void AddFallbackFile(std::filesystem::path ttfPath);
  bool HasGlyph(char32_t codepoint) const;

  float Ascent(float fontSize) const;
  float Descent(float fontSize) const;  // negative: below the baseline
  float LineHeight(float fontSize) const;
  // Width of the widest line and height of all lines, wrapping at wrapWidth when above 0.
  Vector2 MeasureText(std::string_view utf8, float fontSize, float wrapWidth = 0) const;
  // Lines of the text after wrapping, as code points.
  std::vector<std::u32string> BreakLines(std::string_view utf8, float fontSize, float wrapWidth = 0) const;

  // Whether the line (the text up to its first line break) reads right to left.
  static bool IsRightToLeft(std::string_view utf8);

  // Lays the text out and appends its glyph quads (rasterising new glyphs into the atlas),
  // each line's glyphs from left to right on screen.
  void LayoutText(std::string_view utf8, const TextSettings& settings, std::vector<GlyphQuad>* out);

  // The glyph atlas (made on first use). It may be replaced by a larger one as glyphs are
  // added: take it after layout.
  const std::shared_ptr<Texture2D>& atlas() const;

 private:
  Font() = default;
  struct Face;
  struct ShapedGlyph {
    const Face* face = nullptr;
    unsigned glyph = 0;
    float x = 0, y = 0;  // pen offset in pixels from the line's start
  };
  struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    float width = 0;
    bool rightToLeft = false;
  };
  ShapedLine Shape(const std::u32string& line, float fontSize) const;
  struct Glyph {
    Rect uv;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixel box at the raster size, y up from the baseline
    bool empty = true;
  };
  // The face that has the code point (this font first, then the fallbacks), with its glyph index.
  const Face* FaceFor(char32_t codepoint, int* glyphIndex) const;
  float Advance(char32_t codepoint, char32_t next, float fontSize) const;
  float LineWidth(const std::u32string& line, float fontSize) const;
  const Glyph& GlyphAt(const Face* face, unsigned glyphIndex, int pixelSize);
  void LayoutOnce(std::string_view utf8, const TextSettings& settings, std::vector<GlyphQuad>* out);
  bool Pack(int w, int h, int* x, int* y);
  void GrowAtlas();

  std::string _name;
  std::unique_ptr<Face> _face;
  // A fallback is read from its file the first time a character reaches it.
  struct Fallback {
    std::shared_ptr<Font> font;
    std::filesystem::path file;
  };
  mutable std::vector<Fallback> _fallbacks;
  std::unordered_map<uint64_t, Glyph> _glyphs;
  mutable std::shared_ptr<Texture2D> _atlas;
  int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
};

}  // namespace engine
