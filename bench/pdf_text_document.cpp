// A 200-page text document (50 lines of running text per page, one composite font) written into memory, with
// the time split between shaping and the rest of the writing: shaping every line alone, the whole write with
// shaping, the whole write with characters mapped unshaped, and the same pages in a standard font.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/font.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/pdf_text_run.h"

namespace {

using namespace vellumdex;
using namespace vellumdex::canvas::cmd;

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kPages = 200;
constexpr int kLinesPerPage = 50;

Pt pt(double v) { return Pt::from_f64(v); }

std::shared_ptr<font::FontRegistry> registry() {
  static const std::shared_ptr<font::FontRegistry> r = [] {
    auto reg = std::make_shared<font::FontRegistry>();
    reg->register_file_with_source(kFontPath, font::FontSourceKind::File);
    return reg;
  }();
  return r;
}

// Lines of words drawn from a fixed list by a fixed sequence: mostly distinct lines, as in running text, with
// kerning pairs, ligatures and a few accented words.
const std::vector<std::string>& lines() {
  static const std::vector<std::string> all = [] {
    const std::vector<std::string> words = {
        "the", "quick", "brown", "fox", "AVATAR", "Wave", "office", "affluent", "fjord", "To", "Yvonne", "caf\u00E9",
        "na\u00EFve", "report", "quarterly", "figures", "were", "within", "expected", "range", "of", "revenue",
        "first", "fluffy", "efficient", "VAT", "Tax", "analysis", "and", "2024", "\u2013", "\u201Cnotes\u201D"};
    std::vector<std::string> out;
    std::mt19937 next(12345);  // the same sequence everywhere
    for (int i = 0; i < kPages * kLinesPerPage; ++i) {
      std::string line;
      while (line.size() < 85) {
        if (!line.empty()) line += ' ';
        line += words[next() % words.size()];
      }
      out.push_back(std::move(line));
    }
    return out;
  }();
  return all;
}

Document document(const std::string& font_name) {
  Document d;
  d.page_size = Size{Pt::from_millis(595280), Pt::from_millis(841890)};
  for (int p = 0; p < kPages; ++p) {
    Page page;
    page.commands.push_back(SetFontName{font_name});
    page.commands.push_back(SetFontSize{pt(10)});
    for (int l = 0; l < kLinesPerPage; ++l) {
      page.commands.push_back(DrawString{pt(40), pt(40 + l * 15), lines()[p * kLinesPerPage + l]});
    }
    // The running footer repeats on every page: shaped once per document.
    page.commands.push_back(DrawString{pt(40), pt(820), "Confidential \u2013 quarterly report"});
    d.pages.push_back(std::move(page));
  }
  return d;
}

void write(benchmark::State& state, const Document& doc, pdf::PdfOptions options,
           std::shared_ptr<const font::FontRegistry> reg) {
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    auto w = pdf::PdfStreamWriter::create(pdf::PdfSink::to_buffer(&out), doc.page_size.width, doc.page_size.height,
                                          reg, options);
    if (!w || !w->add_document(0, doc) || !w->finish()) state.SkipWithError("write failed");
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["pdf_bytes"] = static_cast<double>(bytes);
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kPages), benchmark::Counter::kIsRate);
}

// Shaping alone: every line of the document once, as the writer's cache makes it.
void BM_Shape200PagesOfLines(benchmark::State& state) {
  const font::RegisteredFont* f = registry()->resolve("DejaVu Sans");
  if (f == nullptr) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  auto face = pdf::PdfShapingFace::create(f->data);
  std::string tj_line;
  std::vector<pdf::GlyphTextSpan> spans;
  for (auto _ : state) {
    for (const std::string& line : lines()) benchmark::DoNotOptimize(face->shape_line(line, tj_line, spans));
  }
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kPages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Shape200PagesOfLines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Write200PagesShaped(benchmark::State& state) {
  write(state, document("DejaVu Sans"), pdf::PdfOptions{}, registry());
}
BENCHMARK(BM_Write200PagesShaped)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Write200PagesUnshaped(benchmark::State& state) {
  pdf::PdfOptions options;
  options.shape_text = false;
  write(state, document("DejaVu Sans"), options, registry());
}
BENCHMARK(BM_Write200PagesUnshaped)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Write200PagesStandardFont(benchmark::State& state) {
  write(state, document("Helvetica"), pdf::PdfOptions{}, nullptr);
}
BENCHMARK(BM_Write200PagesStandardFont)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
