// A theme's 1,300 custom properties on the root and a utility sheet's rule giving every element and pseudo-element
// a few more (`*, ::before, ::after { --tw-a: 0; ... }`), over 600 paragraphs rendered end to end (HTML + CSS to
// PDF bytes); beside the same documents without that rule. The paragraphs stand directly in the body, and each in
// a div of its own (their cascades then are not shared). The rule should cost a few times nothing, not tens; so
// should a registered property that does not inherit and has an initial value (Tailwind's `@property` rules),
// which every element starts from.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench_engine.h"
#include "engine/render_calls.h"

using namespace vellumdex;

namespace {

enum class Extra { None, StarRule, Registered };

std::string theme_css(Extra extra) {
  std::string css;
  if (extra == Extra::Registered) {
    css += "@property --alpha { syntax: '<percentage>'; inherits: false; initial-value: 100% }\n";
  }
  css += ":root {";
  for (int i = 0; i < 1300; ++i) css += " --v" + std::to_string(i) + ": " + std::to_string(i) + "px;";
  css += " }\n";
  if (extra == Extra::StarRule) css += "*, ::before, ::after { --tw-a: 0; --tw-b: var(--v1); box-sizing: border-box }\n";
  return css;
}

std::string paragraphs(int64_t n, bool each_in_a_div) {
  std::string html;
  for (int64_t i = 0; i < n; ++i) {
    const std::string p = "<p>Paragraph " + std::to_string(i) + " of <span>some</span> words <b>here</b>.</p>";
    html += each_in_a_div ? "<div>" + p + "</div>" : p;
  }
  return html;
}

void render(benchmark::State& state, Extra extra, bool each_in_a_div) {
  const engine::VellumDex engine = bench::dejavu_engine();
  const std::string html = paragraphs(state.range(0), each_in_a_div);
  const std::string css = theme_css(extra);
  for (auto _ : state) {
    auto pdf = engine::render_to_buffer(engine, html, css);
    if (!pdf) {
      state.SkipWithError(pdf.error().display().c_str());
      return;
    }
    benchmark::DoNotOptimize(pdf);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_ThemeParagraphs(benchmark::State& state) { render(state, Extra::None, false); }
void BM_ThemeParagraphsStarRule(benchmark::State& state) { render(state, Extra::StarRule, false); }
void BM_ThemeParagraphsInDivs(benchmark::State& state) { render(state, Extra::None, true); }
void BM_ThemeParagraphsInDivsStarRule(benchmark::State& state) { render(state, Extra::StarRule, true); }
void BM_ThemeParagraphsInDivsRegistered(benchmark::State& state) { render(state, Extra::Registered, true); }

BENCHMARK(BM_ThemeParagraphs)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThemeParagraphsStarRule)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThemeParagraphsInDivs)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThemeParagraphsInDivsStarRule)->Arg(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThemeParagraphsInDivsRegistered)->Arg(600)->Unit(benchmark::kMillisecond);

}  // namespace
