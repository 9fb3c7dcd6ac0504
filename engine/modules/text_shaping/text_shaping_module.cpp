// The text-shaping module: FriBidi's paragraph levels and HarfBuzz's shaping behind the
// engine's TextShapingApi table (engine/render/text_shaping.h).
#include <fribidi.h>
#include <hb.h>

#include <vector>

#include "engine/render/text_shaping.h"

namespace {

using engine::ShapedGlyphData;

// The result is 1 for a right-to-left paragraph, 0 for any other or for n <= 0, and -1 when
// FriBidi fails; levels is written only on success and must have room for n entries.
int Levels(const uint32_t* text, int n, int8_t* levels) {
  if (n <= 0) return 0;
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text);
  std::vector<FriBidiCharType> types(static_cast<size_t>(n));
  std::vector<FriBidiBracketType> brackets(static_cast<size_t>(n));
  std::vector<FriBidiLevel> out(static_cast<size_t>(n));
  fribidi_get_bidi_types(chars, n, types.data());
  fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  // This goes in as neutral, so FriBidi picks the direction from the text's first strong character
  // and writes it back here for the return value.
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, out.data()) == 0) return -1;
  for (int i = 0; i < n; ++i) levels[i] = static_cast<int8_t>(out[static_cast<size_t>(i)]);
  return base == FRIBIDI_PAR_RTL ? 1 : 0;
}

// The read-only mode borrows the bytes without copying them, so the caller must keep data alive
// until DestroyFont.
void* CreateFont(const unsigned char* data, unsigned size) {
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(data), size, HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_blob_destroy(blob);  // the face holds it
  hb_font_t* font = hb_font_create(face);
  hb_face_destroy(face);  // the font holds it
  return font;
}

void DestroyFont(void* font) { hb_font_destroy(static_cast<hb_font_t*>(font)); }

// The return value is the full glyph count even when out is too small: with 20 glyphs and a
// capacity of 16, 16 are written and 20 is returned.
int Shape(void* font, const uint32_t* text, int n, int start, int length, int rightToLeft, ShapedGlyphData* out,
          int capacity) {
  hb_buffer_t* buffer = hb_buffer_create();
  // The whole text is passed with the run's offset and length, so HarfBuzz sees the neighbouring
  // characters and can join letters correctly at the run's edges.
  hb_buffer_add_utf32(buffer, text, n, static_cast<unsigned>(start), length);
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  // Fills in script and language but leaves the direction set above.
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(static_cast<hb_font_t*>(font), buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  for (unsigned k = 0; k < count && static_cast<int>(k) < capacity; ++k)
    out[k] = {info[k].codepoint, pos[k].x_offset, pos[k].y_offset, pos[k].x_advance};
  hb_buffer_destroy(buffer);
  return static_cast<int>(count);
}

const engine::TextShapingApi API{Levels, CreateFont, DestroyFont, Shape};

}  // namespace

extern "C" __attribute__((visibility("default"))) const engine::TextShapingApi* BrookmereTextShaping() { return &API; }
