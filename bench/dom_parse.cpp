// The HTML document tree built from text: a book of justified prose (long text runs, handed to the parser as
// stand-ins), a report with a 2,000-row table and an invoice (short runs, parsed as they are). Each document is
// parsed both ways, the "Plain" items without stand-ins.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "html/dom.h"
#include "html/text_stand_ins.h"

using namespace vellumdex;

namespace {

const char* const kWords[] = {"the", "marsh", "tide", "of", "and", "survey", "count", "bird", "channel", "mud",
                              "grass", "a", "in", "water", "season", "report", "line", "page", "with", "north"};

std::string words(uint64_t& state, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    if (i) out += ' ';
    out += kWords[(state >> 33) % (sizeof(kWords) / sizeof(kWords[0]))];
  }
  return out;
}

std::string table_rows(int rows) {
  std::string html = "<table><thead><tr><th>Item</th><th>Qty</th><th>Price</th><th>Total</th></tr></thead><tbody>";
  for (int i = 0; i < rows; ++i) {
    html += "<tr><td>Article " + std::to_string(i + 1) + "</td><td>" + std::to_string(i % 7 + 1) + "</td><td>" +
            std::to_string(10 + i % 13) + ".00</td><td>" + std::to_string((i % 7 + 1) * (10 + i % 13)) +
            ".00</td></tr>";
  }
  return html + "</tbody></table>";
}

std::string invoice() {
  return "<h1>Invoice 2026-0042</h1><p>Bill to: Estuary Volunteers, Sea Wall Road.</p>" + table_rows(50) +
         "<p>Payable within 30 days.</p>";
}

std::string report() {
  uint64_t state = 7;
  std::string html = "<h1>Annual survey report</h1>";
  for (int s = 0; s < 10; ++s) html += "<h2>Section " + std::to_string(s + 1) + "</h2><p>" + words(state, 120) + "</p>";
  return html + table_rows(2000);
}

std::string book() {
  uint64_t state = 42;
  std::string html;
  for (int c = 0; c < 10; ++c) {
    html += "<h1>Chapter " + std::to_string(c + 1) + "</h1>";
    for (int p = 0; p < 50; ++p) html += "<p>" + words(state, 110) + "</p>";
  }
  return html;
}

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
