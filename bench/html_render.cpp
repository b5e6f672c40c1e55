// HTML + CSS through the whole engine to PDF bytes: a wide document (10,000 sibling paragraphs, story building
// only), and four documents end to end (an invoice, a long report with a big table, a book of justified prose, a
// page of cards with rounded borders, shadows and gradients), and the report with striped rows. Reported as pages
// per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench_engine.h"
#include "engine/render_calls.h"
#include "engine/render_context.h"
#include "engine/render_pipeline.h"
#include "html/story_builder.h"
#include "sample_html.h"

using namespace vellumdex;

using namespace vellumdex::sample_html;

namespace {

const char* const kDocCss =
    "body{font-family:'DejaVu Serif',serif;font-size:11pt;line-height:1.4}"
    "h1,h2{font-family:'DejaVu Sans',sans-serif;color:#17456b}"
    "p{text-align:justify;margin:0 0 6pt 0}"
    "td,th{padding:2pt 4pt;border-bottom:0.5pt solid #ccc}"
    ".card{border:1pt solid #c9d6e0;border-radius:8pt;padding:10pt;margin:6pt;box-shadow:2pt 3pt 6pt "
    "rgba(0,0,0,.25);background:linear-gradient(#ffffff,#eaf3fa)}"
    ".cards{display:flex;flex-wrap:wrap}";

std::string cards() {
  uint64_t state = 3;
  std::string html = "<div class='cards'>";
  for (int i = 0; i < 12; ++i) html += "<div class='card'><h2>Card " + std::to_string(i + 1) + "</h2><p>" +
                                       words(state, 18) + "</p></div>";
  return html + "</div>";
}

void render_pages(benchmark::State& state, const std::string& html, const std::string& css = kDocCss) {
  const engine::VellumDex engine = bench::dejavu_engine();
  auto document = engine::render_to_document(engine, html, css);
  if (!document) {
    state.SkipWithError(document.error().display().c_str());
    return;
  }
  const double pages_per_render = static_cast<double>(document->pages.size());
  for (auto _ : state) {
    auto pdf = engine::render_to_buffer(engine, html, css);
    benchmark::DoNotOptimize(pdf);
  }
  state.counters["pages"] = pages_per_render;
  state.counters["pages_per_s"] =
      benchmark::Counter(pages_per_render * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// 10,000 sibling paragraphs; with a sibling combinator in the sheet every paragraph is matched against the
// descriptions of its previous siblings.
void wide_story(benchmark::State& state, std::string_view css) {
  std::string html;
  for (int64_t i = 0; i < state.range(0); ++i) html += "<p>Paragraph " + std::to_string(i) + "</p>";
  const auto resolver = style::StyleResolver::new_with_debug_and_viewport(css, std::nullopt, std::nullopt);
  for (auto _ : state) {
    flowable::TableIdCounter ids;
    auto story = html::html_to_story_with_resolver_and_fonts_and_report(html, resolver, nullptr, nullptr, nullptr,
                                                                        false, false, nullptr, std::nullopt, ids);
    benchmark::DoNotOptimize(story);
  }
}
void BM_StoryWideSiblings(benchmark::State& state) { wide_story(state, "p{margin:0 0 4pt 0}"); }
void BM_StoryWideSiblingSelectors(benchmark::State& state) { wide_story(state, "p{margin:0} p + p{color:red}"); }
BENCHMARK(BM_StoryWideSiblings)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoryWideSiblingSelectors)->Arg(2'500)->Arg(10'000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RenderInvoice(benchmark::State& state) { render_pages(state, invoice()); }
void BM_RenderReport(benchmark::State& state) { render_pages(state, report()); }
// The report with striped rows: a position selector tells the rows apart, so rows and cells share styles by
// their matched rules.
void BM_RenderStripedReport(benchmark::State& state) {
  render_pages(state, report(), std::string(kDocCss) + "tr:nth-child(even) td{background:#f3f6f9}");
}
void BM_RenderBook(benchmark::State& state) { render_pages(state, book()); }
void BM_RenderCards(benchmark::State& state) { render_pages(state, cards()); }
BENCHMARK(BM_RenderInvoice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderReport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RenderStripedReport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RenderBook)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RenderCards)->Unit(benchmark::kMillisecond);

}  // namespace
