// Writing a 1,000-page document of rectangles and text into memory, compressed as by default.
#include <benchmark/benchmark.h>

#include <string>

#include "core/command.h"
#include "pdf/pdf_stream_writer.h"

namespace {

using namespace vellumdex;
using namespace vellumdex::canvas::cmd;

Pt pt(double v) { return Pt::from_f64(v); }

// Built once, before the timed loop of the first run, and only read afterwards, so the benchmark
// measures writing and not the making of commands.
const Document& thousand_pages() {
  static const Document doc = [] {
    Document d;
    d.page_size = Size{Pt::from_millis(595280), Pt::from_millis(841890)};
    for (int p = 0; p < 1000; ++p) {
      Page page;
      for (int row = 0; row < 40; ++row) {
        // Rows are 19.2 points apart: the last, row 39, starts at 784.8 and its rectangle ends at
        // 803.3, within the page height of 841.89.
        const double y = 36 + row * 19.2;
        // Red steps through 0, 1/7 and so on to 6/7, then repeats every seven rows; dividing by
        // 7.0f keeps the fraction that integer division would drop.
        page.commands.push_back(SetFillColor{Color{(row % 7) / 7.0f, 0.3f, 0.6f}});
        page.commands.push_back(DrawRect{pt(36), pt(y), pt(523.28), pt(18.5)});
        // Black has to be set again in each row, because the row's rectangle has just changed the
        // fill colour.
        page.commands.push_back(SetFillColor{Color{0, 0, 0}});
        page.commands.push_back(SetFontName{"Helvetica"});
        page.commands.push_back(SetFontSize{pt(10)});
        page.commands.push_back(DrawString{pt(40), pt(y + 13), "Row " + std::to_string(row) + " of page " +
                                                                     std::to_string(p + 1) + ": quarterly figures"});
        page.commands.push_back(SetStrokeColor{Color{0.5f, 0.5f, 0.5f}});
        page.commands.push_back(SetLineWidth{pt(0.5)});
        // The rule runs along the rectangle's edge at y + 18.5, from 36 to 36 + 523.28 = 559.28.
        page.commands.push_back(MoveTo{pt(36), pt(y + 18.5)});
        page.commands.push_back(LineTo{pt(559.28), pt(y + 18.5)});
        page.commands.push_back(Stroke{});
      }
      d.pages.push_back(std::move(page));
    }
    return d;
  }();
  return doc;
}

void BM_Write1000Pages(benchmark::State& state) {
  const Document& doc = thousand_pages();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    auto w = pdf::PdfStreamWriter::create(pdf::PdfSink::to_buffer(&out), doc.page_size.width, doc.page_size.height,
                                          nullptr, pdf::PdfOptions{});
    // The checks run in order and stop at the first failure, so nothing is added without a writer
    // and finish follows only a successful add. The size is read after finish, when the output is
    // complete.
    if (!w || !w->add_document(0, doc) || !w->finish()) state.SkipWithError("write failed");
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 1000), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Write1000Pages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
