// Recording speed of the Canvas and cost of the document text form, on a page mix like box and text layout's.
#include <benchmark/benchmark.h>

#include "core/canvas.h"

using namespace vellumdex;
namespace cmd = vellumdex::canvas::cmd;

namespace {

constexpr int kBoxesPerPage = 1000;

// Boxes start 0.8 pt apart and are 0.7 pt high, so the last one starts at 799.2 pt and still fits
// the 841.89 pt page. Each box saves and restores the graphics state around its own colours and
// font.
void record_page(Canvas& c) {
  for (int i = 0; i < kBoxesPerPage; ++i) {
    Pt y = Pt::from_millis(i * 800);
    c.save_state();
    c.set_fill_color(Color{0.9f, 0.9f, 0.9f});
    c.draw_rect(Pt::new_pt(36), y, Pt::new_pt(500), Pt::from_millis(700));
    c.set_fill_color(Color::black());
    c.set_font_name("LiberationSerif-Regular");
    c.set_font_size(Pt::new_pt(11));
    c.push_command(cmd::DrawString{Pt::new_pt(40), y, "A line of ordinary text"});
    c.restore_state();
    c.record_flowable_bounds(Pt::new_pt(36), y, Pt::new_pt(500), Pt::from_millis(700));
  }
  c.show_page();
}

void BM_RecordPages(benchmark::State& state) {
  int64_t commands = 0;
  for (auto _ : state) {
    Canvas c(Size{Pt::from_millis(595280), Pt::from_millis(841890)});
    for (int p = 0; p < 10; ++p) record_page(c);
    Document d = c.finish();
    // Every page gets the same calls from record_page, so the first page's command count times the
    // number of pages stands for the whole document.
    commands += static_cast<int64_t>(d.pages.size() * d.pages[0].commands.size());
    benchmark::DoNotOptimize(d);
  }
  // The total already covers all iterations, so a plain rate is right here, without scaling by the
  // iteration count.
  state.counters["commands/s"] = benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordPages);

void BM_DocumentText(benchmark::State& state) {
  Canvas c(Size{Pt::from_millis(595280), Pt::from_millis(841890)});
  // Recording happens before the loop, so only the conversion to text is timed.
  for (int p = 0; p < 10; ++p) record_page(c);
  Document d = c.finish();
  int64_t bytes = 0;
  for (auto _ : state) {
    std::string text = d.to_text();
    bytes += static_cast<int64_t>(text.size());
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DocumentText);

void BM_CopyDocument(benchmark::State& state) {
  Canvas c(Size{Pt::from_millis(595280), Pt::from_millis(841890)});
  for (int p = 0; p < 10; ++p) record_page(c);
  Document d = c.finish();
  for (auto _ : state) {
    // The copy dies at the end of each iteration, so its destruction is part of the measured time.
    Document copy = d;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyDocument);

}  // namespace
