// Accessibility verification of a large document: about 5 MB of HTML with the mix of elements every facts pass
// looks at (headings, images, links, form controls, figures, tables, description lists), parsed once and
// walked by each pass.
#include <benchmark/benchmark.h>

#include <string>

#include "audit/a11y/a11y_verifier.h"
#include "html/dom.h"

namespace {

constexpr size_t kTargetBytes = 5'000'000;

const std::string& large_html() {
  static const std::string html = [] {
    std::string out = "<!doctype html><html lang=en><head><title>Catalogue</title></head><body><main>";
    for (int i = 0; out.size() < kTargetBytes; ++i) {
      const std::string n = std::to_string(i);
      out += "<section id='s" + n + "'><h2>Section " + n + "</h2><p lang='fr'>Texte " + n +
             " see below</p><figure><img src='f" + n + ".png' alt='Figure " + n +
             " of the quarterly results'><figcaption>Quarterly results " + n + "</figcaption></figure>"
             "<a href='/p/" + n + "'>Read more</a> <label for='q" + n + "'>Query</label><input id='q" + n +
             "' aria-invalid='true' aria-describedby='e" + n + "'><span id='e" + n + "'>Error</span>"
             "<table><tr><th scope=col>A</th><th>B</th></tr><tr><td>1</td><td>2</td></tr></table>"
             "<div><dl><dt>t</dt><dd>d</dd></dl><dl><dt>u</dt><dd>e</dd></dl></div>"
             "<div role=region aria-label='r'><span onclick='f()' tabindex=0>Go</span></div></section>\n";
    }
    return out + "</main></body></html>";
  }();
  return html;
}

void BM_VerifyLargeHtml(benchmark::State& state) {
  const std::string& html = large_html();
  for (auto _ : state) {
    auto report = vellumdex::audit::verify_accessibility_html_core({}, html, "cav");
    benchmark::DoNotOptimize(report);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(html.size()));
}
BENCHMARK(BM_VerifyLargeHtml)->Unit(benchmark::kMillisecond);

// The parse alone, to show what the passes add on top of it.
void BM_ParseLargeHtml(benchmark::State& state) {
  const std::string& html = large_html();
  for (auto _ : state) {
    auto tree = vellumdex::html::DomTree::parse(html);
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(html.size()));
}
BENCHMARK(BM_ParseLargeHtml)->Unit(benchmark::kMillisecond);

}  // namespace
