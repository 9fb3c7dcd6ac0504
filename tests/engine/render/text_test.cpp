/*
 * Follows text from UTF-8 bytes to glyph quads: decoding, measuring, line breaking, then layout
 * into a box, where each quad has a place on screen and a rectangle in the font's atlas. The font
 * tests use fonts installed on the machine and skip when a needed one is absent. Since advances
 * differ between fonts, they compare positions and widths with one another or allow a tolerance.
 * The shaping module and the language are shared by fonts, so a test that changes either puts it
 * back. In layout, y grows upwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <string>

#include "engine/render/font.h"
#include "engine/render/text_shaping.h"
#include "engine/render/utf8.h"

using namespace engine;

namespace {

// In these cases each malformed byte gives one U+FFFD and decoding goes on at the next byte. The
// two bytes of the overlong slash give two, the three of the surrogate give three, and the z after
// a lone 0x80 survives.
TEST(Utf8Test, DecodesAccentsAndReplacesMalformedBytes) {
  struct Case {
    const char* why;
    std::string bytes;
    std::u32string expected;
  } cases[] = {
      {"ascii", "va", U"va"},
      {"two-byte accents", "Île ça ß", U"\u00CEle \u00E7a \u00DF"},
      {"three-byte dash", "a—b", U"a\u2014b"},
      {"four-byte", "\xF0\x9F\x90\x87", U"\U0001F407"},
      {"lone continuation byte", "a\x80z", U"a\uFFFDz"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"truncated at the end", "ok\xE2\x80", U"ok\uFFFD\uFFFD"},
      {"surrogate half", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const Case& k : cases) EXPECT_EQ(DecodeUtf8(k.bytes), k.expected) << k.why;
}

class FontTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so the tests can use font without checking
  // it for null.
  void SetUp() override {
    font = Font::Default();
    if (!font) GTEST_SKIP() << "neither Andika nor DejaVu Sans is installed";
  }
  std::shared_ptr<Font> font;
};

TEST_F(FontTest, WithoutTheShapingModuleTextStillLaysOutLeftToRight) {
  const float shaped = font->MeasureText("Wave to the boat", 32).x;
  // Checked before the module is taken out: a failed ASSERT returns at once, and after Replace
  // that would leave later tests without shaping.
  ASSERT_TRUE(Font::IsRightToLeft("שלום")) << "the module is built with the game";
  // Until Restore, results are only stored in locals; the checks wait until the module is back.
  TextShaping::Replace(nullptr);
  const float plain = font->MeasureText("Wave to the boat", 32).x;
  const bool rightToLeft = Font::IsRightToLeft("שלום");
  std::vector<GlyphQuad> quads;
  TextSettings settings;
  settings.fontSize = 32;
  settings.box = Rect(0, 0, 400, 100);
  font->LayoutText("Wave", settings, &quads);
  TextShaping::Restore();
  // Latin text needs no shaping: the font's own advances give about the same width.
  EXPECT_NEAR(plain, shaped, shaped * 0.02f);
  EXPECT_FALSE(rightToLeft);
  ASSERT_EQ(quads.size(), 4u);
  // Quads come in reading order, each starting further right than the one before.
  for (size_t i = 1; i < quads.size(); ++i) EXPECT_LT(quads[i - 1].rect.x, quads[i].rect.x);
}

TEST_F(FontTest, DefaultFontHasTheFrenchAndGermanLetters) {
  for (char32_t c : DecodeUtf8("ÎîÉéÈèÊêËëÀàÂâÇçÔôÙùÛûÜüÏïŒœÆæÄäÖößẞ«»—’€"))
    EXPECT_TRUE(font->HasGlyph(c)) << "U+" << std::hex << static_cast<uint32_t>(c);
}

TEST_F(FontTest, LinesBreakAtNewlinesAndBetweenWords) {
  EXPECT_EQ(font->BreakLines("un\ndeux", 20).size(), 2u);
  float width = font->MeasureText("Noël aux lièvres", 20).x;
  // At 60% of the full width the first two words fit but not all three. The space at the break
  // belongs to neither line.
  auto lines = font->BreakLines("Noël aux lièvres", 20, width * 0.6f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], U"Noël aux");
  EXPECT_EQ(lines[1], U"lièvres");
  // A word longer than the box is cut between letters rather than overflowing.
  auto cut = font->BreakLines("Donaudampfschifffahrt", 20, width * 0.3f);
  EXPECT_GT(cut.size(), 1u);
  // Copying char32_t into a std::string narrows each character to one byte, which works here
  // because the word is plain ASCII. Half a unit is allowed for rounding.
  for (const auto& l : cut) EXPECT_LE(font->MeasureText(std::string(l.begin(), l.end()), 20).x, width * 0.3f + 0.5f);
  // A no-break space keeps French punctuation with its word.
  float vaWidth = font->MeasureText("ça va\u00A0?", 20).x;
  // The line is too wide at 80%, and its one ordinary space is after the first word, so the break
  // has to fall there.
  auto french = font->BreakLines("ça va\u00A0?", 20, vaWidth * 0.8f);
  ASSERT_EQ(french.size(), 2u);
  EXPECT_EQ(french[1], U"va\u00A0?");
  Vector2 size = font->MeasureText("Noël aux lièvres", 20, width * 0.6f);
  EXPECT_FLOAT_EQ(size.y, 2 * font->LineHeight(20));
}

// Smallest rectangle around all the quads. The first one seeds it, so the list must not be empty;
// starting from an empty Rect would wrongly draw the origin in.
Rect Bounds(const std::vector<GlyphQuad>& quads) {
  Rect b = quads.front().rect;
  for (const auto& q : quads)
    b = Rect::MinMaxRect(std::min(b.xMin(), q.rect.xMin()), std::min(b.yMin(), q.rect.yMin()),
                         std::max(b.xMax(), q.rect.xMax()), std::max(b.yMax(), q.rect.yMax()));
  return b;
}

TEST_F(FontTest, LayoutPlacesTextByItsAnchor) {
  TextSettings s;
  s.fontSize = 30;
  // Spans x 100 to 500 and y 100 to 300, so its centre is (300, 200).
  s.box = Rect(100, 100, 400, 200);
  struct Case {
    TextSettings::EAnchor anchor;
    float centreX, centreY;  // expected centre of the ink, -1 for "not checked"
  } cases[] = {
      {TextSettings::EAnchor::MiddleCenter, 300, 200},
      {TextSettings::EAnchor::UpperLeft, -1, -1},
      {TextSettings::EAnchor::LowerRight, -1, -1},
  };
  for (const Case& k : cases) {
    s.anchor = k.anchor;
    std::vector<GlyphQuad> quads;
    font->LayoutText("Grüße", s, &quads);
    ASSERT_EQ(quads.size(), 5u);
    Rect ink = Bounds(quads);
    if (k.centreX >= 0) {
      EXPECT_NEAR(ink.center().x, k.centreX, 3);
      // The tolerance is 9 units at size 30, because the middle of the ink depends on which
      // letters rise or hang and need not be the middle of the line.
      EXPECT_NEAR(ink.center().y, k.centreY, s.fontSize * 0.3f);
    }
    if (k.anchor == TextSettings::EAnchor::UpperLeft) {
      EXPECT_NEAR(ink.xMin(), s.box.xMin(), 4);
      EXPECT_LE(ink.yMax(), s.box.yMax());
      // The top of the ink lies less than one font size below the box's top, between 270 and 300.
      EXPECT_GT(ink.yMax(), s.box.yMax() - s.fontSize);
    }
    if (k.anchor == TextSettings::EAnchor::LowerRight) {
      EXPECT_NEAR(ink.xMax(), s.box.xMax(), 4);
      EXPECT_GE(ink.yMin(), s.box.yMin() - 1);
    }
  }
}

TEST_F(FontTest, AccentsAreDrawnAboveTheirLetter) {
  TextSettings s;
  s.fontSize = 40;
  s.box = Rect(0, 0, 200, 100);
  std::vector<GlyphQuad> plain, accented;
  font->LayoutText("I", s, &plain);
  font->LayoutText("Î", s, &accented);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_EQ(accented.size(), 1u);
  // Both letters are laid out with the same settings and so share a baseline: the accent raises
  // the top and leaves the bottom where it was.
  EXPECT_GT(accented[0].rect.yMax(), plain[0].rect.yMax() + 3);
  EXPECT_NEAR(accented[0].rect.yMin(), plain[0].rect.yMin(), 1);
  // The glyph's pixels are in the atlas: some coverage inside its texture rectangle.
  const auto& atlas = font->atlas();
  const Rect& uv = accented[0].uv;
  // The uv rectangle is a fraction of the atlas, so multiplying by the atlas's size gives pixels.
  // Finding the quad in place is not enough; this shows that the glyph was really drawn there.
  int covered = 0;
  for (int y = static_cast<int>(uv.yMin() * atlas->height()); y < static_cast<int>(uv.yMax() * atlas->height()); ++y)
    for (int x = static_cast<int>(uv.xMin() * atlas->width()); x < static_cast<int>(uv.xMax() * atlas->width()); ++x)
      if (atlas->GetPixel32(x, y).a > 128) ++covered;
  EXPECT_GT(covered, 20);
}

TEST_F(FontTest, SpacesAdvanceWithoutQuads) {
  TextSettings s;
  s.fontSize = 24;
  s.box = Rect(0, 0, 300, 50);
  std::vector<GlyphQuad> quads;
  font->LayoutText("a  b", s, &quads);
  ASSERT_EQ(quads.size(), 2u);
  // Two spaces lie between the letters, so the gap must be wider than one.
  EXPECT_GT(quads[1].rect.xMin() - quads[0].rect.xMax(), font->MeasureText(" ", 24).x);
}

TEST_F(FontTest, ManySizesGrowTheAtlasWithoutBreakingEarlierGlyphs) {
  TextSettings s;
  s.box = Rect(0, 0, 2000, 200);
  std::vector<GlyphQuad> first;
  s.fontSize = 18;
  font->LayoutText("Île", s, &first);
  // Sizes 20, 23 and so on to 119 are 34 sizes of 13 letters, up to 442 further glyphs for the
  // atlas to hold.
  for (int size = 20; size < 120; size += 3) {
    s.fontSize = static_cast<float>(size);
    std::vector<GlyphQuad> quads;
    font->LayoutText("ÀÉÎÕÜàéîõüßçœ", s, &quads);
  }
  std::vector<GlyphQuad> again;
  s.fontSize = 18;
  // Laid out anew because the coordinates in first are fractions of the atlas as it was then;
  // first serves only for its count.
  font->LayoutText("Île", s, &again);
  ASSERT_EQ(again.size(), first.size());
  const auto& atlas = font->atlas();
  // The texture coordinates now point into the (larger) atlas, and still at ink.
  const Rect& uv = again[0].uv;
  // Three tenths of the way up, the middle of the letter is on its stem. Halfway up or higher the
  // sample could come near the gap under the accent.
  Color32 centre = atlas->GetPixel32(static_cast<int>(uv.center().x * atlas->width()),
                                     static_cast<int>((uv.yMin() + uv.height * 0.3f) * atlas->height()));
  EXPECT_GT(centre.a, 100);
}

}  // namespace

namespace {

// Quads of a text laid out at the left of a wide box.
std::vector<GlyphQuad> LayOut(Font& font, const std::string& text, TextSettings::EAnchor anchor) {
  // The box runs from x = 0 to 800, wide enough to keep these short texts on one line. Callers
  // compare against those two edges.
  TextSettings s;
  s.fontSize = 32;
  s.box = Rect(0, 0, 800, 100);
  s.anchor = anchor;
  std::vector<GlyphQuad> quads;
  font.LayoutText(text, s, &quads);
  return quads;
}

TEST_F(FontTest, RightToLeftLinesStartAtTheRightAndReadFromTheRight) {
  if (!font->HasGlyph(U'\u05D0') || !font->HasGlyph(U'\u0627'))
    GTEST_SKIP() << "no Hebrew or Arabic font installed";
  // The first letter with a direction decides. Digits have none, so the Arabic word followed by a
  // number is right-to-left, while a number alone is not.
  EXPECT_TRUE(Font::IsRightToLeft("שלום"));
  EXPECT_TRUE(Font::IsRightToLeft("مرحبا 2025"));
  EXPECT_FALSE(Font::IsRightToLeft("Hello שלום"));
  EXPECT_FALSE(Font::IsRightToLeft("2025"));

  // Hebrew letters do not join: one quad per letter. The first letter read is the rightmost.
  std::vector<GlyphQuad> hebrew = LayOut(*font, "אבג", TextSettings::EAnchor::MiddleLeft);
  ASSERT_EQ(hebrew.size(), 3u);
  std::vector<GlyphQuad> alef = LayOut(*font, "א", TextSettings::EAnchor::MiddleLeft);
  ASSERT_EQ(alef.size(), 1u);
  EXPECT_NEAR(alef[0].rect.xMax(), 800, 6) << "a left anchor on a right-to-left line puts it at the right";
  float rightmost = std::max({hebrew[0].rect.xMax(), hebrew[1].rect.xMax(), hebrew[2].rect.xMax()});
  EXPECT_NEAR(alef[0].rect.xMax(), rightmost, 1.0f);
  EXPECT_LT(hebrew[0].rect.xMin(), hebrew[2].rect.xMin()) << "quads run left to right on screen";
  EXPECT_NEAR(hebrew[2].rect.xMax(), rightmost, 1.0f) << "the first letter read is drawn last, at the right";

  // A right anchor on a right-to-left line is its end: the left of the box.
  std::vector<GlyphQuad> atEnd = LayOut(*font, "אבג", TextSettings::EAnchor::MiddleRight);
  EXPECT_NEAR(Bounds(atEnd).xMin(), 0, 6);

  // Numbers inside a right-to-left line keep their own order: "12" reads 1 then 2 from the left.
  std::vector<GlyphQuad> mixed = LayOut(*font, "א 12", TextSettings::EAnchor::MiddleLeft);
  // The space gives no quad. In screen order the quads are 1, 2 and the letter, which makes index
  // 2 the letter although it is read first.
  ASSERT_EQ(mixed.size(), 3u);
  EXPECT_GT(mixed[2].rect.xMin(), mixed[1].rect.xMin()) << "the letter stands right of the number";
}

TEST_F(FontTest, ArabicLettersAreJoined) {
  if (!font->HasGlyph(U'\u0628')) GTEST_SKIP() << "no Arabic font installed";
  // Three beh joined: initial, medial and final forms are narrower together than three
  // isolated letters set apart by spaces.
  float joined = font->MeasureText("ببب", 32).x;
  // Taking off the two spaces leaves the width of three isolated letters.
  float apart = font->MeasureText("ب ب ب", 32).x - 2 * font->MeasureText(" ", 32).x;
  EXPECT_LT(joined, apart);
}

TEST_F(FontTest, JapaneseAndDevanagariHaveGlyphs) {
  for (char32_t c : DecodeUtf8("おとな設定हिंदी"))
    if (!font->HasGlyph(c)) GTEST_SKIP() << "fonts-vlgothic or fonts-noto-core missing";
  std::vector<GlyphQuad> japanese = LayOut(*font, "おとな", TextSettings::EAnchor::MiddleLeft);
  EXPECT_EQ(japanese.size(), 3u);
  EXPECT_NEAR(Bounds(japanese).xMin(), 0, 6);
  // Only checked for being non-empty: Devanagari signs combine, so the number of quads need not
  // match the number of characters.
  EXPECT_FALSE(LayOut(*font, "हिंदी", TextSettings::EAnchor::MiddleLeft).empty());
}

TEST_F(FontTest, ChineseTextDrawsTheCharactersItSharesWithJapaneseInItsOwnFont) {
  // 家 is in both the Japanese and the Chinese fonts; 长 only in the Chinese one.
  for (char32_t c : DecodeUtf8("家长"))
    if (!font->HasGlyph(c)) GTEST_SKIP() << "fonts-vlgothic or fonts-wqy-microhei missing";
  // Sets the language and leaves it set, so every call names its own. An empty result becomes an
  // empty Rect, letting the test go on to the reset at its end.
  auto shape = [&](const char* language, const char* text) {
    Font::SetLanguage(language);
    std::vector<GlyphQuad> quads = LayOut(*font, text, TextSettings::EAnchor::MiddleLeft);
    EXPECT_EQ(quads.size(), 1u) << text;
    return quads.empty() ? Rect() : quads[0].rect;
  };
  // Character, size and box are the same both times, so a different rectangle can only come from a
  // different font.
  Rect japanese = shape("ja", "家"), chinese = shape("zh_CN", "家");
  EXPECT_FALSE(japanese == chinese) << "a different font draws it";
  EXPECT_TRUE(shape("zh", "家") == chinese);
  EXPECT_TRUE(shape("ja", "长") == shape("zh", "长")) << "only one font has it";
  EXPECT_TRUE(shape("", "家") == japanese) << "without a language the fallbacks keep their order";
  // The language is static and would otherwise carry over into later tests. The checks above are
  // EXPECTs, which do not return early, so this line is reached.
  Font::SetLanguage("");
}

}  // namespace

TEST(FontFallbacks, AFallbackFileIsReadWhenACharacterFirstNeedsIt) {
  const char* latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const char* hebrew = "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf";
  if (!std::filesystem::exists(latin) || !std::filesystem::exists(hebrew)) GTEST_SKIP() << "fonts not installed";
  std::shared_ptr<Font> font = Font::Load(latin);
  ASSERT_TRUE(font);
  // The missing file is added first, so the lookup has to get past it to reach the Hebrew font.
  font->AddFallbackFile("/nonexistent/NoSuchFont.ttf");
  font->AddFallbackFile(hebrew);
  EXPECT_TRUE(font->HasGlyph(U'a'));
  // Past the missing file, the Hebrew font has the letter; a character no font has stays blank.
  EXPECT_TRUE(font->HasGlyph(U'\u05D0'));
  EXPECT_FALSE(font->HasGlyph(U'\U0001F9A9'));
  std::vector<GlyphQuad> quads;
  TextSettings s;
  s.fontSize = 24;
  s.box = Rect(0, 0, 400, 100);
  // Four Hebrew letters of two bytes each, a space without a quad, and abc: at least 4 + 3 = 7
  // quads, drawn from two font files.
  font->LayoutText("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc", s, &quads);
  EXPECT_GE(quads.size(), 7u);  // the letters of both scripts
  ASSERT_TRUE(font->atlas());
}
