// The reading-order trace of a long finished PDF: 500 pages of 40 lines each, compressed, every page sharing one
// font with a ToUnicode map (read once per trace) and drawing one shared footer form, as engine output does.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "audit/pdf/pdf_reading_order_trace.h"

using namespace vellumdex;

namespace {

constexpr int kPages = 500;
constexpr int kLinesPerPage = 40;

// Codes 0x20 to 0x7E map to the same Unicode values: 0x50 gives 0x0020 + (0x50 - 0x20) = U+0050,
// the letter P.
const char* const kToUnicode =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <00> <FF> endcodespacerange\n"
    "1 beginbfrange <20> <7E> <0020> endbfrange endcmap CMapName currentdict /CMap defineresource pop end end\n";

// A temporary file holding the PDF, removed when the program ends.
class TempPdf {
 public:
  // mkstemp fills in the X's of name, so name must be a writable array. If it fails, path_ stays
  // empty and the destructor has nothing to remove.
  TempPdf() {
    char name[] = "/tmp/vd-bench-reading-order-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    // Just the reserved name is needed; QPDFWriter opens the file again by path.
    close(fd);
    path_ = name;
    write(path_);
  }
  ~TempPdf() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  static void write(const std::string& path) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    // Indirect, so the resources of all 500 pages refer to this one object instead of each holding
    // a copy.
    auto font = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    font.replaceKey("/ToUnicode", pdf.newStream(kToUnicode));
    auto footer = pdf.newStream("BT /F1 8 Tf 36 20 Td (Generated report, confidential) Tj ET\n");
    footer.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    footer.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    footer.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 612 792]"));
    for (int p = 0; p < kPages; ++p) {
      std::string content;
      // Lines sit 18 points apart, from y = 760 down to 760 - 18 * 39 = 58, clear of the footer at
      // y = 20.
      for (int i = 0; i < kLinesPerPage; ++i)
        content += "BT /F1 10 Tf 36 " + std::to_string(760 - 18 * i) + " Td (Page " + std::to_string(p + 1) +
                   ", line " + std::to_string(i + 1) + ": the quick brown fox jumps over the lazy dog) Tj ET\n";
      content += "/Footer Do\n";
      auto page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
      auto resources = QPDFObjectHandle::newDictionary();
      resources.replaceKey("/Font", QPDFObjectHandle::newDictionary({{"/F1", font}}));
      resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary({{"/Footer", footer}}));
      page.replaceKey("/Resources", resources);
      page.replaceKey("/Contents", pdf.newStream(content));
      pages.addPage(QPDFPageObjectHelper(page), false);
    }
    QPDFWriter w(pdf, path.c_str());
    w.setStaticID(true);
    w.write();
  }

  std::string path_;
};

void BM_PdfReadingOrderTrace500Pages(benchmark::State& state) {
  // Static, so the file is written once, before the timed loop, even when the library calls this
  // function again with another iteration count.
  static const TempPdf pdf;
  std::size_t blocks = 0;
  for (auto _ : state) {
    audit::Value trace = audit::build_pdf_reading_order_trace(pdf.path());
    blocks = trace.find("summary")->find("total_blocks")->as_uint();
    benchmark::DoNotOptimize(trace);
  }
  // Each page should give one block per line and one for the footer: 500 * (40 + 1) = 20,500. The
  // check looks at the last trace and runs after the timed loop.
  if (blocks != std::size_t{kPages} * (kLinesPerPage + 1)) state.SkipWithError("unexpected block count");
  // Items are pages, so the reported item rate is pages per second.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPages);
}
BENCHMARK(BM_PdfReadingOrderTrace500Pages)->Unit(benchmark::kMillisecond);

}  // namespace
