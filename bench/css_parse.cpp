// Parsing speed of the CSS layer: a ~1 MB stylesheet, its tokenizing alone, and the per-element value readers
// (length-percentage and colour) that run during var() resolution.
#include <benchmark/benchmark.h>

#include <string>

#include "css/color.h"
#include "css/declaration.h"
#include "css/length.h"
#include "css/stylesheet.h"

namespace {

using namespace vellumdex::css;

// A stylesheet of about `bytes` bytes mixing the shapes real sheets have: plain and nested selectors,
// shorthands, colours, calc() and var(), media and supports blocks, comments.
std::string make_stylesheet(std::size_t bytes) {
  std::string css;
  // The loop tests the size before adding a block, so the last block can run past the target. The
  // extra 4 KB takes that overshoot without a reallocation.
  css.reserve(bytes + 4096);
  int i = 0;
  while (css.size() < bytes) {
    const std::string n = std::to_string(i);
    css += "/* block " + n + " */\n";
    css += ".card-" + n + " > .title, #main .item-" + n + ":hover, ul li:nth-child(2n+1) a[href^=\"http\"] {\n";
    // The middle part always has two digits, 10 to 99, which keeps the colour at six hex digits:
    // block 5 gives #3315aa.
    css += "  margin: 0 auto 12px; padding: 4px 8px !important; color: #33" + std::to_string(10 + i % 90) + "aa;\n";
    css += "  background: linear-gradient(to right, rgba(0, 0, 0, .5), transparent) no-repeat;\n";
    css += "  width: calc(100% - 2 * var(--gap, 16px)); font: 400 14px/1.5 \"Helvetica Neue\", Arial, sans-serif;\n";
    // The hue stays within 0 to 359, and the numbered custom property gives every block a name of
    // its own.
    css += "  border: 1px solid hsl(" + std::to_string(i % 360) + " 50% 40%); --accent-" + n + ": oklch(0.7 0.1 120);\n";
    css += "}\n";
    // Block 0 and every eighth one after it also add a media and a supports block, so conditional
    // rules stay a small share of the sheet.
    if (i % 8 == 0) {
      css += "@media screen and (min-width: 600px) { .col-" + n + " { flex: 1 1 0%; display: flex } }\n";
      css += "@supports (display: grid) { .grid-" + n + " { grid-template-columns: repeat(3, 1fr) } }\n";
    }
    ++i;
  }
  return css;
}

// Both 1 MB benchmarks share this one sheet, built on first use, so their byte rates can be set
// side by side. The target is 1,048,576 bytes, and the text ends with the block that reaches it.
const std::string& one_megabyte() {
  static const std::string css = make_stylesheet(1 << 20);
  return css;
}

void BM_ParseStylesheet1MB(benchmark::State& state) {
  const std::string& css = one_megabyte();
  for (auto _ : state) {
    auto sheet = parse_stylesheet(css);
    // A rejected sheet is reported as an error, so that the time of an early failure does not pass
    // for parsing speed.
    if (!sheet) state.SkipWithError("stylesheet rejected");
    benchmark::DoNotOptimize(sheet);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(css.size()));
}
BENCHMARK(BM_ParseStylesheet1MB)->Unit(benchmark::kMillisecond);

void BM_Tokenize1MB(benchmark::State& state) {
  const std::string& css = one_megabyte();
  for (auto _ : state) {
    auto ts = tokenize(css);
    benchmark::DoNotOptimize(ts);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(css.size()));
}
BENCHMARK(BM_Tokenize1MB)->Unit(benchmark::kMillisecond);

void BM_StyleAttribute(benchmark::State& state) {
  const std::string text = "color: red; margin: 0 4px; width: calc(50% - var(--gap)); font-size: 12px";
  for (auto _ : state) benchmark::DoNotOptimize(parse_declaration_list(text));
}
BENCHMARK(BM_StyleAttribute);

void BM_LengthPercentage(benchmark::State& state) {
  const char* texts[] = {"12px", "1.5em", "50%", "calc(100% - 2 * 8px)"};
  std::size_t k = 0;
  // The mask walks the texts in the order 0, 1, 2, 3, 0 and works only because there are exactly
  // four. The reported time is thus an average over plain lengths, a percentage and a calc()
  // expression.
  for (auto _ : state) benchmark::DoNotOptimize(parse_length_percentage(texts[k++ & 3]));
}
BENCHMARK(BM_LengthPercentage);

void BM_Color(benchmark::State& state) {
  // One text for each notation: hex, a named colour, rgb() with a slash alpha, and hsl() with an
  // angle unit. Adding a text means changing the mask below, which would otherwise never reach it.
  const char* texts[] = {"#3366aa", "rebeccapurple", "rgb(10 20 30 / 50%)", "hsl(120deg 50% 40%)"};
  std::size_t k = 0;
  for (auto _ : state) benchmark::DoNotOptimize(parse_color(texts[k++ & 3]));
}
BENCHMARK(BM_Color);

}  // namespace
