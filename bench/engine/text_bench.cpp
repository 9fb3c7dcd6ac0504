// Laying out one interface label, as the overlay does every frame for every label: the line is
// split into directional runs, shaped, and its glyph quads made (glyphs already in the atlas).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/render/font.h"

namespace {

void LayOutLabel(benchmark::State& state, const std::string& text) {
  std::shared_ptr<engine::Font> font = engine::Font::Default();
  if (!font) {
    state.SkipWithError("no font installed");
    return;
  }
  engine::TextSettings s;
  s.fontSize = 28;
  s.box = engine::Rect(0, 0, 400, 80);
  s.anchor = engine::TextSettings::EAnchor::MiddleCenter;
  std::vector<engine::GlyphQuad> quads;
  font->LayoutText(text, s, &quads);  // rasterises the glyphs once
  for (auto _ : state) {
    quads.clear();
    font->LayoutText(text, s, &quads);
    benchmark::DoNotOptimize(quads.data());
  }
  state.counters["glyphs"] = static_cast<double>(quads.size());
}

void BM_LabelLatin(benchmark::State& state) { LayOutLabel(state, "Links to the outside"); }
void BM_LabelArabic(benchmark::State& state) { LayOutLabel(state, "الروابط الخارجية 0.1.0"); }
void BM_LabelJapanese(benchmark::State& state) { LayOutLabel(state, "そとへのリンク"); }
void BM_LabelHindi(benchmark::State& state) { LayOutLabel(state, "बाहरी लिंक बंद हैं"); }

BENCHMARK(BM_LabelLatin);
BENCHMARK(BM_LabelArabic);
BENCHMARK(BM_LabelJapanese);
BENCHMARK(BM_LabelHindi);

}  // namespace
