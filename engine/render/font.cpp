/*
 * Loads TrueType fonts, finds a face for each character among a font and its fallbacks, and turns
 * text into textured quads. Text is broken into lines, each line is split into runs of one
 * direction and face, and the runs are shaped into positioned glyphs. Glyphs are rasterised on
 * first use into the atlas of the font doing the layout, including those from fallback faces. The
 * atlas can be replaced while a text is being laid out, in which case the layout is run again.
 */
#include "engine/render/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <stb/stb_truetype.h>

#include "engine/core/log.h"
#include "engine/render/text_shaping.h"
#include "engine/render/utf8.h"

namespace engine {
namespace {

// The atlas doubles from here when full: 512, 1024, 2048.
constexpr int INITIAL_ATLAS_SIZE = 512;
constexpr int MAX_ATLAS_SIZE = 2048;
// Added to a glyph's width and height when packing, so that neighbours in the atlas do not touch.
constexpr int GLYPH_PADDING = 1;

// The first two are the base fonts; the others only add the scripts they cover.
const char* const DEFAULT_FONT_FILES[] = {
    "/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf",
    "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
};
// Default() loads this many entries at once and registers the rest by path, so the order of the
// list matters.
constexpr int BASE_FONT_COUNT = 2;
// The fallback (by file stem) that draws Chinese text's shared characters.
constexpr std::string_view CHINESE_FALLBACK = "wqy-microhei";

// The fallback looked up first, by name; empty when the order stands.
std::string& PreferredFallback() {
  // One setting shared by all fonts.
  static std::string name;
  return name;
}

uint64_t GlyphKey(int faceId, unsigned glyph, int pixelSize) {
  // The glyph takes bits 0 to 23, the pixel size the 20 bits from 24 on, and the face id the bits
  // from 44 up, so one glyph at two sizes is two entries.
  return (static_cast<uint64_t>(faceId) << 44) | (static_cast<uint64_t>(pixelSize) << 24) | (glyph & 0xFFFFFF);
}

// Spaces and ASCII punctuation stay in the font of the text around them, so that a run of
// Arabic or Japanese is not cut at every space.
bool IsNeutral(char32_t c) { return c < 0x80 && !((c >= U'0' && c <= U'9') || ((c | 0x20) >= U'a' && (c | 0x20) <= U'z')); }

// One level per character: even levels run left to right, odd ones right to left.
struct BidiLine {
  std::vector<int8_t> levels;
  bool rightToLeft = false;
};

// Without the shaping module every character stands at level 0: left to right.
BidiLine Levels(const std::u32string& line) {
  BidiLine out;
  out.levels.assign(line.size(), 0);
  const TextShapingApi* api = line.empty() ? nullptr : TextShaping::Api();
  if (!api) return out;
  const int base = api->levels(reinterpret_cast<const uint32_t*>(line.data()), static_cast<int>(line.size()),
                               out.levels.data());
  // A negative result means failure; the levels are reset because some may already have been
  // written.
  if (base < 0) out.levels.assign(line.size(), 0);
  out.rightToLeft = base == 1;
  return out;
}

// Where lines may break; a no-break space (U+00A0, before French "?" and "!") is not one.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

struct Font::Face {
  // The font info points into these bytes, so they must stay unchanged for as long as the face
  // lives.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  // Tells faces apart in the glyph key, since one atlas holds glyphs of several.
  int id = 0;
  // The shaping module's font (in font units), made when this face first shapes a run.
  mutable void* shaper = nullptr;
  // Pixels per font unit: with 2048 units to the em, size 16 gives 1/128.
  float emScale(float fontSize) const { return stbtt_ScaleForMappingEmToPixels(&info, fontSize); }
  // Made at the first call. If creation yields null, the next call tries again and Shape() uses
  // its plain path meanwhile.
  void* Shaper(const TextShapingApi& api) const {
    if (!shaper) shaper = api.createFont(data.data(), static_cast<unsigned>(data.size()));
    return shaper;
  }
  ~Face() {
    if (shaper) TextShaping::Api()->destroyFont(shaper);
  }
};

// Placed after Face so that the type is complete when _face is destroyed.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& ttfPath, std::string* error) {
  // Opened at the end so that tellg() gives the file's size.
  std::ifstream in(ttfPath, std::ios::binary | std::ios::ate);
  if (!in) {
    if (error) *error = "cannot open font " + ttfPath.string();
    return nullptr;
  }
  auto face = std::make_unique<Face>();
  std::streamsize bytes = in.tellg();
  in.seekg(0);
  face->data.resize(bytes > 0 ? static_cast<size_t>(bytes) : 0);
  if (bytes <= 0 || !in.read(reinterpret_cast<char*>(face->data.data()), bytes)) {
    if (error) *error = "cannot read font " + ttfPath.string();
    return nullptr;
  }
  // Index 0 takes the first font of a collection (.ttc); a plain .ttf has just that one.
  int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
    if (error) *error = "not a TrueType font: " + ttfPath.string();
    return nullptr;
  }
  // In font units; the descent is normally negative, as it lies below the baseline.
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
  static int nextFaceId = 1;
  face->id = nextFaceId++;
  std::shared_ptr<Font> font(new Font());
  font->_name = ttfPath.stem().string();
  font->_face = std::move(face);
  return font;
}

// Made on first use, so code that reads _atlas directly must run after a call to this.
const std::shared_ptr<Texture2D>& Font::atlas() const {
  // Only the font that lays text out rasterises into its atlas; its fallbacks never make one.
  if (!_atlas) {
    _atlas = std::make_shared<Texture2D>(INITIAL_ATLAS_SIZE, INITIAL_ATLAS_SIZE);
    _atlas->name = _name + " atlas";
    // White with zero alpha: glyphs differ only in alpha, so blending between texels at their
    // edges brings in no dark fringe.
    _atlas->Fill({255, 255, 255, 0});
  }
  return _atlas;
}

std::shared_ptr<Font> Font::Default() {
  // Runs once, and its result is kept even when no font was found.
  static const std::shared_ptr<Font> font = [] {
    std::shared_ptr<Font> primary;
    int index = 0;
    for (const char* path : DEFAULT_FONT_FILES) {
      // The index counts files tried, not files loaded: if the first base font is missing, the
      // second becomes the primary and the later ones become its fallbacks.
      if (index++ >= BASE_FONT_COUNT) {
        if (primary) primary->AddFallbackFile(path);
        continue;
      }
      std::string error;
      auto f = Load(path, &error);
      if (!f) continue;
      if (!primary)
        primary = f;
      else
        primary->AddFallback(f);
    }
    if (!primary) Log::Error("No text font: install fonts-sil-andika or fonts-dejavu-core");
    return primary;
  }();
  return font;
}

void Font::SetLanguage(std::string_view languageCode) {
  // Only the first two letters count, so "zh-TW" and "zh" act alike; another language clears the
  // preference.
  PreferredFallback() = languageCode.substr(0, 2) == "zh" ? std::string(CHINESE_FALLBACK) : std::string();
}

void Font::AddFallback(std::shared_ptr<Font> fallback) {
  // A font that is its own fallback would send FaceFor() into endless recursion.
  if (fallback && fallback.get() != this) _fallbacks.push_back({std::move(fallback), {}});
}

void Font::AddFallbackFile(std::filesystem::path ttfPath) {
  // Only the path is stored; FaceFor() opens the file when a character gets that far.
  if (!ttfPath.empty()) _fallbacks.push_back({nullptr, std::move(ttfPath)});
}

// Tries the font's own face first, then the preferred fallback, then the others in the order they
// were added. Fallbacks search their own fallbacks in the same way. Returns null with glyph 0 when
// none has the character.
const Font::Face* Font::FaceFor(char32_t codepoint, int* glyphIndex) const {
  int g = stbtt_FindGlyphIndex(&_face->info, static_cast<int>(codepoint));
  if (g != 0) {
    *glyphIndex = g;
    return _face.get();
  }
  const std::string& preferred = PreferredFallback();
  auto faceOf = [&](Fallback& f) -> const Face* {
    if (!f.font && !f.file.empty()) {
      std::string error;
      f.font = Load(f.file, &error);
      // A font that is not installed only leaves its script blank.
      if (!f.font && std::filesystem::exists(f.file)) Log::Warning("Font: " + error);
      // Cleared whether or not the load worked, so a missing file is tried once and not for each
      // unknown character.
      f.file.clear();
    }
    return f.font ? f.font->FaceFor(codepoint, glyphIndex) : nullptr;
  };
  if (!preferred.empty())
    for (Fallback& f : _fallbacks)
      if ((f.font ? f.font->_name : f.file.stem().string()) == preferred)
        if (const Face* face = faceOf(f)) return face;
  for (Fallback& f : _fallbacks)
    if (const Face* face = faceOf(f)) return face;
  *glyphIndex = 0;
  return nullptr;
}

bool Font::HasGlyph(char32_t codepoint) const {
  int g;
  return FaceFor(codepoint, &g) != nullptr;
}

float Font::Ascent(float fontSize) const { return _face->ascent * _face->emScale(fontSize); }
float Font::Descent(float fontSize) const { return _face->descent * _face->emScale(fontSize); }
float Font::LineHeight(float fontSize) const {
  // Subtracting the negative descent adds it: 1900 + 500 units with no gap is 2400, or 18.75
  // pixels at a scale of 1/128.
  return (_face->ascent - _face->descent + _face->lineGap) * _face->emScale(fontSize);
}

// The plain advance of one character, used to cut overlong words. A zero next means nothing
// follows.
float Font::Advance(char32_t codepoint, char32_t next, float fontSize) const {
  int g;
  const Face* face = FaceFor(codepoint, &g);
  if (!face) return 0;
  int advance, bearing;
  stbtt_GetGlyphHMetrics(&face->info, g, &advance, &bearing);
  float a = advance * face->emScale(fontSize);
  if (next) {
    int g2;
    // Kerning pairs exist only within one face.
    if (FaceFor(next, &g2) == face) a += stbtt_GetGlyphKernAdvance(&face->info, g, g2) * face->emScale(fontSize);
  }
  return a;
}

// Measured by shaping, so the width matches what LayoutOnce() places.
float Font::LineWidth(const std::u32string& line, float fontSize) const { return Shape(line, fontSize).width; }

bool Font::IsRightToLeft(std::string_view utf8) {
  // Only the first line counts; without a newline, find() gives npos and the whole text is taken.
  std::u32string text = DecodeUtf8(utf8.substr(0, utf8.find('\n')));
  return Levels(text).rightToLeft;
}

// Splits the line into runs, puts the runs into screen order, then places their glyphs from left
// to right with a single pen. Positions are in pixels from the line's start on its baseline.
Font::ShapedLine Font::Shape(const std::u32string& line, float fontSize) const {
  ShapedLine out;
  BidiLine bidi = Levels(line);
  out.rightToLeft = bidi.rightToLeft;
  // Runs of one level and one face, in reading order.
  struct Run {
    // A range in the line as it is read; reordering moves whole runs and leaves these indices
    // alone.
    size_t start, length;
    int8_t level;
    const Face* face;
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < line.size(); ++i) {
    int g;
    const Face* face = nullptr;
    // A neutral character stays in the run before it only if that face has a glyph for it;
    // otherwise it goes through the normal search.
    if (!runs.empty() && runs.back().level == bidi.levels[i] && IsNeutral(line[i]) &&
        stbtt_FindGlyphIndex(&runs.back().face->info, static_cast<int>(line[i])) != 0)
      face = runs.back().face;
    if (!face) face = FaceFor(line[i], &g);
    if (!face) face = _face.get();  // drawn as the font's empty glyph
    if (!runs.empty() && runs.back().level == bidi.levels[i] && runs.back().face == face)
      ++runs.back().length;
    else
      runs.push_back({i, 1, bidi.levels[i], face});
  }
  // Reverse every sequence of runs at a level or above, from the highest level down to the
  // lowest odd one: the runs then stand in their order on screen.
  if (!runs.empty()) {
    // 127 is above the levels in use, so a line without right-to-left runs skips the reordering
    // loop.
    int highest = 0, lowestOdd = 127;
    for (const Run& r : runs) {
      highest = std::max(highest, static_cast<int>(r.level));
      if (r.level % 2) lowestOdd = std::min(lowestOdd, static_cast<int>(r.level));
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level)
      for (size_t i = 0; i < runs.size();) {
        if (runs[i].level < level) {
          ++i;
          continue;
        }
        size_t j = i;
        while (j < runs.size() && runs[j].level >= level) ++j;
        // Runs A to E at levels 0, 1, 2, 1, 0: level 2 turns C round alone, level 1 reverses B C
        // D, and the screen order is A D C B E.
        std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
        i = j;
      }
  }
  const TextShapingApi* api = runs.empty() ? nullptr : TextShaping::Api();
  std::vector<ShapedGlyphData> shaped;
  float pen = 0;
  for (const Run& r : runs) {
    const float scale = r.face->emScale(fontSize);
    void* shaper = api ? r.face->Shaper(*api) : nullptr;
    if (shaper) {
      const auto* text = reinterpret_cast<const uint32_t*>(line.data());
      // A first guess at the glyph count, since a character can give several: 10 characters get
      // room for 28.
      shaped.resize(r.length * 2 + 8);
      int count = api->shape(shaper, text, static_cast<int>(line.size()), static_cast<int>(r.start),
                             static_cast<int>(r.length), r.level % 2, shaped.data(), static_cast<int>(shaped.size()));
      // A count above the room given is the size needed, so the run is shaped again with that
      // much.
      if (count > static_cast<int>(shaped.size())) {
        shaped.resize(static_cast<size_t>(count));
        count = api->shape(shaper, text, static_cast<int>(line.size()), static_cast<int>(r.start),
                           static_cast<int>(r.length), r.level % 2, shaped.data(), count);
      }
      for (int k = 0; k < count && k < static_cast<int>(shaped.size()); ++k) {
        const ShapedGlyphData& g = shaped[static_cast<size_t>(k)];
        // Shaped offsets and advances are in font units, hence the scale. The offset moves this
        // glyph only; the advance moves the pen for those after it.
        out.glyphs.push_back({r.face, g.glyph, pen + g.xOffset * scale, g.yOffset * scale});
        pen += g.xAdvance * scale;
      }
      continue;
    }
    // No shaping: one glyph per character, the font's advance and kerning.
    for (size_t i = r.start; i < r.start + r.length; ++i) {
      const int glyph = stbtt_FindGlyphIndex(&r.face->info, static_cast<int>(line[i]));
      int advance = 0, bearing = 0;
      stbtt_GetGlyphHMetrics(&r.face->info, glyph, &advance, &bearing);
      // Kerning looks ahead within the run only, as the next run may use another face.
      if (i + 1 < r.start + r.length)
        advance += stbtt_GetGlyphKernAdvance(&r.face->info, glyph,
                                             stbtt_FindGlyphIndex(&r.face->info, static_cast<int>(line[i + 1])));
      out.glyphs.push_back({r.face, static_cast<unsigned>(glyph), pen, 0});
      pen += advance * scale;
    }
  }
  out.width = pen;
  return out;
}

// Splits at newlines, then fills each line word by word up to wrapWidth. Gives at least one line,
// even for empty text, and LayoutOnce() counts on that.
std::vector<std::u32string> Font::BreakLines(std::string_view utf8, float fontSize, float wrapWidth) const {
  std::vector<std::u32string> lines;
  std::u32string text = DecodeUtf8(utf8);
  std::u32string paragraph;
  auto flushParagraph = [&]() {
    // Without a wrap width only newlines break the text.
    if (wrapWidth <= 0) {
      lines.push_back(paragraph);
      return;
    }
    std::u32string line;
    float lineWidth = 0;
    size_t i = 0;
    // Whether this paragraph has produced a line yet; if not, an empty one is added so that blank
    // lines keep their height.
    bool any = false;
    while (i < paragraph.size()) {
      // Next word with the spaces before it.
      size_t start = i;
      while (i < paragraph.size() && IsSpace(paragraph[i])) ++i;
      while (i < paragraph.size() && !IsSpace(paragraph[i])) ++i;
      std::u32string word = paragraph.substr(start, i - start);
      float w = LineWidth(word, fontSize);
      // With a width of 30, "ab" at 20 and " cd" at 25 do not fit together, so "ab" is finished
      // and "cd" starts the next line.
      if (!line.empty() && lineWidth + w > wrapWidth) {
        lines.push_back(line);
        any = true;
        // The spaces at a break are dropped so that the new line starts with its word.
        size_t firstVisible = word.find_first_not_of(U" \t");
        word = firstVisible == std::u32string::npos ? std::u32string() : word.substr(firstVisible);
        line.clear();
        lineWidth = 0;
        w = LineWidth(word, fontSize);
      }
      // A word wider than the whole box is cut between characters.
      while (!word.empty() && lineWidth + w > wrapWidth && line.empty()) {
        size_t fit = 0;
        float acc = 0;
        while (fit < word.size()) {
          float a = Advance(word[fit], fit + 1 < word.size() ? word[fit + 1] : 0, fontSize);
          // At least one character is taken even if it is wider than the box; otherwise the loop
          // would never move on.
          if (acc + a > wrapWidth && fit > 0) break;
          acc += a;
          ++fit;
        }
        // Summed advances can differ from the shaped width. If they say the word fits after all,
        // it is kept whole and the loop ends.
        if (fit >= word.size()) break;
        lines.push_back(word.substr(0, fit));
        any = true;
        word = word.substr(fit);
        w = LineWidth(word, fontSize);
      }
      line += word;
      lineWidth += w;
    }
    if (!line.empty() || !any) lines.push_back(line);
  };
  for (char32_t c : text) {
    if (c == U'\n') {
      flushParagraph();
      paragraph.clear();
    } else if (c != U'\r') {
      paragraph.push_back(c);
    }
  }
  // The last paragraph has no newline after it to flush it.
  flushParagraph();
  return lines;
}

Vector2 Font::MeasureText(std::string_view utf8, float fontSize, float wrapWidth) const {
  std::vector<std::u32string> lines = BreakLines(utf8, fontSize, wrapWidth);
  float w = 0;
  for (const auto& l : lines) w = std::max(w, LineWidth(l, fontSize));
  float lineHeight = LineHeight(fontSize);
  // Counts a full line height for each line, without the line spacing of TextSettings.
  return {w, lineHeight * static_cast<float>(lines.size())};
}

// Fills the atlas in shelves: glyphs go side by side, and a new shelf opens above the tallest
// glyph of the last one. Returns false when there is no room, and GlyphAt() then grows the atlas.
bool Font::Pack(int w, int h, int* x, int* y) {
  int size = atlas()->width();
  if (w > size || h > size) return false;
  // In a 512 atlas, a glyph 20 wide at x 500 starts a new shelf.
  if (_shelfX + w > size) {
    _shelfY += _shelfHeight;
    _shelfX = 0;
    _shelfHeight = 0;
  }
  if (_shelfY + h > size) return false;
  *x = _shelfX;
  *y = _shelfY;
  _shelfX += w;
  _shelfHeight = std::max(_shelfHeight, h);
  return true;
}

void Font::GrowAtlas() {
  int oldSize = atlas()->width();
  if (oldSize >= MAX_ATLAS_SIZE) {
    // Full at the largest size: start again; glyphs are rasterised anew as they are drawn.
    _glyphs.clear();
    // A new texture instead of wiping the old one: holders of the old one keep its pixels, and
    // LayoutText() notices the changed pointer.
    auto fresh = std::make_shared<Texture2D>(oldSize, oldSize);
    fresh->name = _atlas->name;
    fresh->Fill({255, 255, 255, 0});
    _atlas = fresh;
    _shelfX = _shelfY = _shelfHeight = 0;
    return;
  }
  int newSize = oldSize * 2;
  auto bigger = std::make_shared<Texture2D>(newSize, newSize);
  bigger->name = _atlas->name;
  bigger->Fill({255, 255, 255, 0});
  for (int y = 0; y < oldSize; ++y)
    for (int x = 0; x < oldSize; ++x) bigger->SetPixel32(x, y, _atlas->GetPixel32(x, y));
  // Existing glyphs keep their pixels; their texture coordinates shrink with the atlas.
  for (auto& [key, g] : _glyphs) g.uv = Rect(g.uv.x * 0.5f, g.uv.y * 0.5f, g.uv.width * 0.5f, g.uv.height * 0.5f);
  // Shelves continue above the copied area.
  _shelfY = _shelfY + _shelfHeight;
  // The next glyph opens a fresh shelf that can use the doubled width.
  _shelfX = 0;
  _shelfHeight = 0;
  _atlas = bigger;
}

// Looks a glyph up or rasterises it. The result refers into _glyphs, which GrowAtlas() may clear,
// so it must be used before the next call.
const Font::Glyph& Font::GlyphAt(const Face* face, unsigned glyphIndex, int pixelSize) {
  uint64_t key = GlyphKey(face->id, glyphIndex, pixelSize);
  if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
  Glyph glyph;
  int g = static_cast<int>(glyphIndex);
  // Blanks and the missing glyph are stored as empty, so they take no atlas space and are checked
  // only once.
  if (g != 0 && !stbtt_IsGlyphEmpty(&face->info, g)) {
    float scale = face->emScale(static_cast<float>(pixelSize));
    int ix0, iy0, ix1, iy1;
    stbtt_GetGlyphBitmapBox(&face->info, g, scale, scale, &ix0, &iy0, &ix1, &iy1);
    int w = ix1 - ix0, h = iy1 - iy0;
    if (w > 0 && h > 0) {
      int px = 0, py = 0;
      while (!Pack(w + GLYPH_PADDING, h + GLYPH_PADDING, &px, &py)) {
        int before = _atlas->width();
        // Once the largest atlas has been restarted with no glyphs in it, a further restart cannot
        // help, and this lets the loop end.
        bool wasEmpty = _glyphs.empty();
        GrowAtlas();
        if (before >= MAX_ATLAS_SIZE && wasEmpty) break;  // a glyph larger than the largest atlas
      }
      std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
      stbtt_MakeGlyphBitmap(&face->info, bitmap.data(), w, h, w, scale, scale, g);
      // The bitmap's rows run top-down; the atlas counts rows from the bottom.
      for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
          _atlas->SetPixel32(px + col, py + (h - 1 - row), {255, 255, 255, bitmap[static_cast<size_t>(row) * w + col]});
      _atlas->Apply();
      // Read after packing, as the atlas may have grown in the loop.
      float size = static_cast<float>(_atlas->width());
      glyph.uv = Rect(px / size, py / size, w / size, h / size);
      glyph.x0 = static_cast<float>(ix0);
      glyph.x1 = static_cast<float>(ix1);
      // The bitmap box counts y downwards from the baseline and the quads count upwards, so the
      // ends swap: iy0 = -12 and iy1 = 3 become y0 = -3 and y1 = 12.
      glyph.y0 = static_cast<float>(-iy1);
      glyph.y1 = static_cast<float>(-iy0);
      glyph.empty = false;
    }
  }
  return _glyphs.emplace(key, glyph).first->second;
}

void Font::LayoutText(std::string_view utf8, const TextSettings& s, std::vector<GlyphQuad>* out) {
  if (s.fontSize <= 0) return;
  // Quads the caller already had in the list are kept; only those added here are made again.
  size_t first = out->size();
  // Holding the old atlas keeps its address from being reused, so the comparison below can be
  // relied on.
  std::shared_ptr<Texture2D> atlasBefore = atlas();
  LayoutOnce(utf8, s, out);
  if (_atlas != atlasBefore) {
    // The atlas grew during layout: the quads made before that point to old coordinates.
    out->resize(first);
    LayoutOnce(utf8, s, out);
  }
}

void Font::LayoutOnce(std::string_view utf8, const TextSettings& s, std::vector<GlyphQuad>* out) {
  std::vector<std::u32string> lines = BreakLines(utf8, s.fontSize, s.wrap ? s.box.width : 0);
  // Glyphs are rasterised at whole sizes and scaled by k to the size asked for: 15.6 uses 16 with
  // k = 0.975. Sizes below one pixel use 1.
  int rasterSize = std::max(1, static_cast<int>(std::lround(s.fontSize)));
  float k = s.fontSize / static_cast<float>(rasterSize);
  float lineHeight = LineHeight(s.fontSize) * s.lineSpacing;
  float ascent = Ascent(s.fontSize);
  float descent = Descent(s.fontSize);
  // The last line counts only from ascent to descent: three lines at 20 with ascent 15 and descent
  // -4 make 2 * 20 + 19 = 59.
  float blockHeight = lineHeight * static_cast<float>(lines.size() - 1) + (ascent - descent);

  // Anchors run row by row from the top left: 5 is column 2, row 1, the middle of the right edge.
  int anchorColumn = static_cast<int>(s.anchor) % 3;
  int row = static_cast<int>(s.anchor) / 3;
  float top;
  if (row == 0)
    top = s.box.yMax();
  else if (row == 1)
    top = s.box.y + (s.box.height + blockHeight) * 0.5f;
  else
    top = s.box.y + blockHeight;

  float baseline = top - ascent;
  // At a whole size glyphs are drawn pixel for pixel, so whole positions keep them sharp; scaled
  // text is left where it falls.
  bool snap = std::fabs(k - 1.0f) < 1e-4f;
  for (const std::u32string& line : lines) {
    ShapedLine shaped = Shape(line, s.fontSize);
    float width = shaped.width;
    // Right-to-left lines mirror the anchor: left becomes right, and the centre stays.
    int column = shaped.rightToLeft ? 2 - anchorColumn : anchorColumn;
    float pen;
    if (column == 0)
      pen = s.box.x;
    else if (column == 1)
      pen = s.box.x + (s.box.width - width) * 0.5f;
    else
      pen = s.box.xMax() - width;
    float base = snap ? std::round(baseline) : baseline;
    for (const ShapedGlyph& sg : shaped.glyphs) {
      const Glyph& g = GlyphAt(sg.face, sg.glyph, rasterSize);
      if (!g.empty) {
        // Only the drawn position is rounded; the pen keeps its fraction, so rounding errors do
        // not add up along the line.
        float x = snap ? std::round(pen + sg.x) : pen + sg.x;
        float y = base + sg.y;
        out->push_back({Rect::MinMaxRect(x + g.x0 * k, y + g.y0 * k, x + g.x1 * k, y + g.y1 * k), g.uv});
      }
    }
    // y points up, so the next line lies lower.
    baseline -= lineHeight;
  }
}

}  // namespace engine
