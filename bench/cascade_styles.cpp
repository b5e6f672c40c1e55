// The cascade on its main road: a 5,000-rule sheet, then 10,000 elements styled in document order (each item
// reports the time of the whole document; divide by 10,000 for the time per element). Building the resolver is
// measured apart.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "style/cascade/style_resolver.h"

using namespace vellumdex;
using namespace vellumdex::style;

namespace {

// 5,000 rules over 100 classes, 20 tags and a few ids, with descendant, child, positional and attribute
// selectors, as a large generated sheet would hold.
std::string big_sheet() {
  static const char* tags[] = {"div", "p", "span", "li", "ul", "a", "em", "strong", "td", "tr",
                               "h1", "h2", "h3", "section", "article", "table", "img", "code", "pre", "b"};
  std::string css;
  for (int i = 0; i < 5000; ++i) {
    const std::string cls = ".c" + std::to_string(i % 100);
    const std::string tag = tags[i % 20];
    switch (i % 5) {
      case 0: css += cls; break;
      case 1: css += tag + " " + cls; break;
      case 2: css += "div > " + tag + cls; break;
      case 3: css += tag + ":nth-child(2n+1)" + cls; break;
      default: css += "#id" + std::to_string(i % 50) + " " + tag + "[data-k]"; break;
    }
    css += " { width: " + std::to_string(i % 300) + "pt; color: #" + std::to_string(100000 + i % 800000) +
           "; margin-top: " + std::to_string(i % 7) + "pt }\n";
  }
  return css;
}

// The same sheet with a theme of custom properties on the root and every fifth rule reading its values through
// var(), as framework sheets do.
std::string var_sheet() {
  std::string css = ":root { --gap: 4pt; --brand: #336699; --shade: rgba(0, 0, 0, .25); --wide: 120pt }\n";
  for (int i = 0; i < 1000; ++i) {
    css += ".c" + std::to_string(i % 100) + " { width: var(--wide); color: var(--brand); margin-top: var(--gap);" +
           " box-shadow: 0 1pt 2pt var(--shade) }\n";
  }
  return css + big_sheet();
}

struct Node {
  ElementInfo info;
  int parent = -1;
};

// 10,000 elements: sections of 10 divs, each holding 10 paragraphs of 10 spans (roughly), two classes each.
std::vector<Node> big_document() {
  std::vector<Node> nodes;
  nodes.reserve(10000);
  auto add = [&](const char* tag, int parent, int index, int count) {
    Node n;
    n.info.tag = tag;
    n.info.classes = {"c" + std::to_string(nodes.size() % 100), "c" + std::to_string((nodes.size() * 7) % 100)};
    if (nodes.size() % 97 == 0) n.info.id = "id" + std::to_string(nodes.size() % 50);
    if (nodes.size() % 3 == 0) n.info.attributes["data-k"] = "v";
    n.info.sibling_index = static_cast<std::size_t>(index);
    n.info.sibling_count = static_cast<std::size_t>(count);
    n.parent = parent;
    nodes.push_back(std::move(n));
    return static_cast<int>(nodes.size() - 1);
  };
  const int root = add("html", -1, 1, 1);
  nodes[0].info.is_root = true;
  while (nodes.size() < 10000) {
    const int div = add("div", root, 1, 1);
    for (int p = 1; p <= 10 && nodes.size() < 10000; ++p) {
      const int para = add("p", div, p, 10);
      for (int s = 1; s <= 8 && nodes.size() < 10000; ++s) add(s % 2 ? "span" : "em", para, s, 8);
    }
  }
  return nodes;
}

void BM_BuildResolver(benchmark::State& state) {
  const std::string css = big_sheet();
  for (auto _ : state) {
    StyleResolver r = StyleResolver::new_with_debug_and_viewport(css, std::nullopt, std::nullopt);
    benchmark::DoNotOptimize(r.normal_rules.size());
  }
}
BENCHMARK(BM_BuildResolver)->Unit(benchmark::kMillisecond);

void style_document(benchmark::State& state, const std::string& sheet) {
  const StyleResolver r = StyleResolver::new_with_debug_and_viewport(sheet, std::nullopt, std::nullopt);
  const std::vector<Node> nodes = big_document();
  for (auto _ : state) {
    std::vector<ComputedStyle> styles;
    styles.reserve(nodes.size());
    const ComputedStyle root_parent = r.default_style();
    std::vector<const ElementInfo*> stack;
    std::vector<int> stack_ids;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      while (!stack_ids.empty() && stack_ids.back() != nodes[i].parent) {
        stack_ids.pop_back();
        stack.pop_back();
      }
      const ComputedStyle& parent = nodes[i].parent < 0 ? root_parent : styles[static_cast<std::size_t>(nodes[i].parent)];
      styles.push_back(r.compute_style_stack(nodes[i].info, parent, std::nullopt, stack));
      stack.push_back(&nodes[i].info);
      stack_ids.push_back(static_cast<int>(i));
    }
    benchmark::DoNotOptimize(styles.back().width);
  }
  state.counters["elements"] = static_cast<double>(nodes.size());
  state.counters["per_element"] = benchmark::Counter(static_cast<double>(nodes.size()),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_StyleDocument(benchmark::State& state) { style_document(state, big_sheet()); }
BENCHMARK(BM_StyleDocument)->Unit(benchmark::kMillisecond);

void BM_StyleDocumentVars(benchmark::State& state) { style_document(state, var_sheet()); }
BENCHMARK(BM_StyleDocumentVars)->Unit(benchmark::kMillisecond);

}  // namespace
