// Inspection speed on a large file: about 50 MB of uncompressed page content, so the byte searches for claims and
// presence flags dominate, as they do for big print-ready templates.
#include <benchmark/benchmark.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "finalize/pdf_inspect.h"

using namespace vellumdex;

namespace {

constexpr int kPages = 200;
// Each page's content stops at the first whole line that reaches this size, so 200 pages hold at
// least 50,000,000 bytes of streams.
constexpr size_t kContentBytesPerPage = 250'000;

const std::string& large_pdf() {
  static const std::string bytes = [] {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    std::string content;
    // Baselines run from 700 down to 101 and start again at 700 when i reaches 600, so the text
    // stays on the page.
    for (int i = 0; content.size() < kContentBytesPerPage; ++i)
      content += "BT /F1 9 Tf 36 " + std::to_string(700 - i % 600) + " Td (Line " + std::to_string(i) + ") Tj ET\n";
    for (int p = 0; p < kPages; ++p) {
      auto page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Page /MediaBox [0 0 612 792] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 "
          "/BaseFont /Helvetica >> >> >> >>"));
      // A new stream for each page: one shared stream object would be written once, leaving about
      // 250 KB to search.
      page.replaceKey("/Contents", pdf.newStream(content));
      pages.addPage(QPDFPageObjectHelper(page), false);
    }
    QPDFWriter w(pdf);
    w.setOutputMemory();
    // QPDFWriter compresses plain streams by default, which would shrink the repetitive text and
    // hide it from a byte search.
    w.setCompressStreams(false);
    w.setStaticID(true);
    w.write();
    auto buffer = w.getBufferSharedPointer();
    // The copy outlives the writer and its buffer, which end with this lambda.
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
  }();
  return bytes;
}

void BM_InspectLargePdf(benchmark::State& state) {
  const std::string& bytes = large_pdf();
  for (auto _ : state) {
    auto report = finalize::inspect_pdf_bytes(bytes);
    benchmark::DoNotOptimize(report);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_InspectLargePdf)->Unit(benchmark::kMillisecond);

}  // namespace
