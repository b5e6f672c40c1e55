// The two example documents scaled up and rendered end to end (HTML + CSS in, PDF bytes out) the way the module
// does it: the report with its order table repeated to about 100 pages, and the article with its body repeated to
// about 50 pages of paragraphs, cards and quotes. Prints the SHA-256 of each PDF once, so a change on the main road
// can be checked to leave the output byte-identical.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/sha256.h"
#include "bench_engine.h"
#include "engine/render_calls.h"

using namespace vellumdex;

namespace {

std::string read_example(const std::string& name) {
  std::ifstream in(std::string(VD_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Repeats the text between the end of `open` and the start of `close` `times` times.
std::string repeat_between(const std::string& html, std::string_view open, std::string_view close, int times) {
  const size_t a = html.find(open);
  const size_t b = html.find(close);
  if (a == std::string::npos || b == std::string::npos || b < a + open.size()) return html;
  const size_t from = a + open.size();
  std::string out = html.substr(0, from);
  for (int i = 0; i < times; ++i) out.append(html, from, b - from);
  out.append(html, b, std::string::npos);
  return out;
}

void render(benchmark::State& state, const std::string& html, const std::string& css, const char* label,
            bool& printed) {
  const engine::VellumDex engine = bench::dejavu_engine();
  auto first = engine::render_to_buffer(engine, html, css);
  if (!first) {
    state.SkipWithError(first.error().display().c_str());
    return;
  }
  if (!printed) std::fprintf(stderr, "%s: %zu bytes, sha256 %s\n", label, first->size(), sha256::hex_digest(*first).c_str());
  printed = true;
  for (auto _ : state) {
    auto pdf = engine::render_to_buffer(engine, html, css);
    benchmark::DoNotOptimize(pdf);
  }
}

bool report_printed = false;
bool article_printed = false;

void BM_ReportHundredPages(benchmark::State& state) {
  const std::string html = repeat_between(read_example("report/report.html"), "<tbody>", "</tbody>", 23);
  render(state, html, read_example("report/report.css"), "report x23", report_printed);
}
void BM_ArticleFiftyPages(benchmark::State& state) {
  const std::string html = repeat_between(read_example("article/article.html"), "</header>", "<footer", 50);
  render(state, html, read_example("article/article.css"), "article x50", article_printed);
}
BENCHMARK(BM_ReportHundredPages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ArticleFiftyPages)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
