// The structure trace of a large finished file: about 50 MB of uncompressed tagged page content, so the one pass
// that counts tagging tokens and the library's load of the catalog are what is measured, from memory and from disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "audit/pdf/pdf_structure_trace.h"

using namespace vellumdex;

namespace {

constexpr int kPages = 200;
constexpr size_t kContentBytesPerPage = 250'000;

// Built on the first call and kept for the whole run, so the three benchmarks here use the same
// bytes and none builds them in its timed loop.
const std::string& large_tagged_pdf() {
  static const std::string bytes = [] {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    std::string content;
    // Marked-content ids count up from 0. Every page gets this same text, so the ids start again
    // on each page, which is allowed because they need to be unique only within one content
    // stream.
    for (int i = 0; content.size() < kContentBytesPerPage; ++i)
      content += "/P << /MCID " + std::to_string(i) + " >> BDC BT /F1 9 Tf 36 " + std::to_string(700 - i % 600) +
                 " Td (Line " + std::to_string(i) + ") Tj ET EMC\n";
    for (int p = 0; p < kPages; ++p) {
      // /StructParents is the page index, so the keys run from 0 to 199 without repeats.
      auto page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Page /MediaBox [0 0 612 792] /StructParents " + std::to_string(p) +
          " /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>"));
      page.replaceKey("/Contents", pdf.newStream(content));
      pages.addPage(QPDFPageObjectHelper(page), false);
    }
    QPDFObjectHandle root = pdf.getRoot();
    // The root has an empty /K: the catalog declares a tagged document, while the many /MCID and
    // BDC tokens come from the page streams.
    root.replaceKey("/StructTreeRoot",
                    pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /StructTreeRoot /K [] >>")));
    root.replaceKey("/MarkInfo", QPDFObjectHandle::parse("<< /Marked true >>"));
    root.replaceKey("/Lang", QPDFObjectHandle::newString("en"));
    QPDFWriter w(pdf);
    w.setOutputMemory();
    // Compressed streams would hide their tagging tokens from a scan of the raw bytes.
    w.setCompressStreams(false);
    w.setStaticID(true);
    w.write();
    auto buffer = w.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
  }();
  return bytes;
}

void BM_StructureTraceOfBytes(benchmark::State& state) {
  const std::string& bytes = large_tagged_pdf();
  for (auto _ : state) {
    auto trace = audit::pdf_structure_trace_of_bytes("large.pdf", bytes, 0);
    benchmark::DoNotOptimize(trace);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_StructureTraceOfBytes)->Unit(benchmark::kMillisecond);

// Counts the tokens alone, over the same bytes as the full trace above, so the two times can be
// compared.
void BM_CountStructureTokens(benchmark::State& state) {
  const std::string& bytes = large_tagged_pdf();
  for (auto _ : state) {
    auto counts = audit::count_pdf_structure_tokens(bytes);
    benchmark::DoNotOptimize(counts);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_CountStructureTokens)->Unit(benchmark::kMillisecond);

void BM_StructureTraceOfFile(benchmark::State& state) {
  const std::string& bytes = large_tagged_pdf();
  // mkstemp replaces the X's in place, so path holds the real file name afterwards.
  std::string path = "/tmp/vd_bench_structure_XXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) {
    state.SkipWithError("mkstemp failed");
    return;
  }
  // One call has to take the whole buffer: a short count is treated as a failure just like -1,
  // since a cut-off file would not be the same input.
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  if (!written) {
    ::unlink(path.c_str());
    state.SkipWithError("write failed");
    return;
  }
  // The file is complete and closed by now and is removed after the loop, so every iteration reads
  // the same file and writing it is not timed.
  for (auto _ : state) {
    auto trace = audit::build_pdf_structure_trace(path);
    benchmark::DoNotOptimize(trace);
  }
  ::unlink(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_StructureTraceOfFile)->Unit(benchmark::kMillisecond);

}  // namespace
