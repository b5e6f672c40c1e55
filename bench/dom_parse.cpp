// The HTML document tree built from text: a book of justified prose (long text runs, handed to the parser as
// stand-ins), a report with a 2,000-row table and an invoice (short runs, parsed as they are). Each document is
// parsed both ways, the "Plain" items without stand-ins.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "html/dom.h"
#include "html/text_stand_ins.h"
#include "sample_html.h"

using namespace vellumdex;

using namespace vellumdex::sample_html;

namespace {

void parse(benchmark::State& state, const std::string& html, bool stand_ins) {
  const html::StandInLimits limits;
  html::DomParseStats stats;
  for (auto _ : state) {
    auto tree = html::DomTree::parse_with_stats(html, stand_ins ? &limits : nullptr, stats);
    benchmark::DoNotOptimize(tree);
  }
  state.counters["stand_ins"] = static_cast<double>(stats.stand_in_runs);
  state.SetBytesProcessed(static_cast<int64_t>(html.size()) * state.iterations());
}

void BM_DomParseBook(benchmark::State& state) { parse(state, book(), true); }
void BM_DomParseBookPlain(benchmark::State& state) { parse(state, book(), false); }
void BM_DomParseReport(benchmark::State& state) { parse(state, report(), true); }
void BM_DomParseReportPlain(benchmark::State& state) { parse(state, report(), false); }
void BM_DomParseInvoice(benchmark::State& state) { parse(state, invoice(), true); }
void BM_DomParseInvoicePlain(benchmark::State& state) { parse(state, invoice(), false); }
BENCHMARK(BM_DomParseBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomParseBookPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomParseReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomParseReportPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DomParseInvoice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DomParseInvoicePlain)->Unit(benchmark::kMicrosecond);

}  // namespace
