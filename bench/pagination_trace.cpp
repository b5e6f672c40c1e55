// The render-time pagination trace of two finished documents: a one-page table of 10,000 cells (many placement
// boxes and text blocks on one page: the overlap counting and the text measuring) and a 300-page report (many
// pages and events). The render runs once outside the timing; each benchmark times one step of the trace so the
// report shows where the time goes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "audit/traces/pagination_trace.h"
#include "audit/traces/trace_overlaps.h"
#include "audit/traces/trace_text_blocks.h"
#include "engine/engine_builder.h"
#include "engine/render_pipeline.h"

using namespace vellumdex;

namespace {

// Each sample document is rendered once into a function static and kept together with its engine,
// because the trace measures text with that engine's font registry. The benchmark bodies then only
// read it: one runs the whole trace, one collects the text blocks page by page, and one looks for
// overlaps in blocks collected beforehand. Comparing the three shows which step dominates for many
// blocks on a page and for many pages.
struct Rendered {
  engine::VellumDex engine;
  canvas::Document document;
};

Rendered render(const std::string& html, const std::string& css) {
  auto e = engine::VellumDexBuilder{}.build();
  // There is no benchmark state here to report an error to, so a failed setup ends the program.
  if (!e.ok()) std::abort();
  auto doc = engine::render_to_document(e.value(), html, css);
  if (!doc.ok()) std::abort();
  return {std::move(e).value(), std::move(doc).value()};
}

const Rendered& table_page() {
  static const Rendered r = [] {
    std::string html = "<table>";
    for (int row = 0; row < 1000; ++row) {
      html += "<tr>";
      // Numbers the cells without gaps: row 999, column 9 is c9999.
      for (int col = 0; col < 10; ++col) html += "<td>c" + std::to_string(row * 10 + col) + "</td>";
      html += "</tr>";
    }
    html += "</table>";
    // The huge page keeps the table on one page: 14,380 pt between the margins leave 14.38 pt for
    // each of the 1,000 rows of 5 pt text.
    return render(html, "@page{size:14400pt 14400pt;margin:10pt} td{font-size:5pt;padding:0 2pt}");
  }();
  return r;
}

const Rendered& report() {
  static const Rendered r = [] {
    std::string html = "<h1>Report</h1>";
    for (int s = 0; s < 300; ++s) {
      // The forced break starts a new page for each section, however short its text is.
      html += "<section style='break-before:page'><h2>Section " + std::to_string(s + 1) + "</h2>";
      for (int p = 0; p < 6; ++p) {
        html += "<p>The survey counted birds along the north channel in the wet season, line " + std::to_string(p) +
                " of section " + std::to_string(s) + ", with notes on water, mud and grass.</p>";
      }
      html += "</section>";
    }
    return render(html, "");
  }();
  return r;
}

void whole_trace(benchmark::State& state, const Rendered& r) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(audit::build_render_time_pagination_trace(r.document, *r.engine.font_registry));
  }
  state.counters["pages"] = static_cast<double>(r.document.pages.size());
}

void text_blocks_only(benchmark::State& state, const Rendered& r) {
  std::uint64_t blocks = 0;
  for (auto _ : state) {
    // Reset each time, so the counter reports the blocks of one pass and not a sum over
    // iterations.
    blocks = 0;
    for (const auto& page : r.document.pages) {
      blocks += audit::collect_render_time_text_blocks_for_page(page.commands, *r.engine.font_registry).blocks.size();
    }
  }
  state.counters["text_blocks"] = static_cast<double>(blocks);
}

void overlaps_only(benchmark::State& state, const Rendered& r) {
  // Collected before the timed loop and kept in one list per page, since blocks on different pages
  // cannot overlap.
  std::vector<std::vector<audit::TraceTextBlockRow>> blocks;
  for (const auto& page : r.document.pages) {
    blocks.push_back(audit::collect_render_time_text_blocks_for_page(page.commands, *r.engine.font_registry).blocks);
  }
  for (auto _ : state) {
    for (const auto& b : blocks) benchmark::DoNotOptimize(audit::collect_text_overlap_samples(b));
  }
}

}  // namespace

// The macro wraps its arguments in a function, so table_page() is called when the benchmark runs,
// not at registration; a document that no selected benchmark needs is not rendered.
BENCHMARK_CAPTURE(whole_trace, table_10000_cells, table_page())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(text_blocks_only, table_10000_cells, table_page())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(overlaps_only, table_10000_cells, table_page())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(whole_trace, report_300_pages, report())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(text_blocks_only, report_300_pages, report())->Unit(benchmark::kMillisecond);
