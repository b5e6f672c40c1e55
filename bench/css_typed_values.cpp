// Speed of the typed property grammars, which run once per declaration of every stylesheet, and of writing typed
// values back to text, which most declaration arms do once per declaration.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "css/declaration.h"
#include "css/typed_value.h"

namespace {

using namespace vellumdex::css;

// Declarations as real stylesheets write them, one of each common family.
const char* const kDeclarations[] = {
    "color: #333",
    "background-color: rgba(0, 0, 0, .05)",
    "margin: 0 auto 12px",
    "padding: 4px 8px",
    "width: calc(100% - 32px)",
    "max-width: 960px",
    "display: flex",
    "position: relative",
    "z-index: 10",
    "border: 1px solid #ccc",
    "border-radius: 4px",
    "box-shadow: 0 1px 2px rgba(0, 0, 0, .2)",
    "font: 400 14px/1.5 \"Helvetica Neue\", Arial, sans-serif",
    "font-family: Georgia, serif",
    "font-size: 1.25rem",
    "line-height: 1.4",
    "text-align: center",
    "text-decoration: underline dotted",
    "background: url(img/bg.png) no-repeat right 8px center / 16px",
    "background-image: linear-gradient(to right, #fff, rgba(255, 255, 255, 0))",
    "flex: 1 1 0%",
    "justify-content: space-between",
    "align-items: center",
    "gap: 8px 16px",
    "transform: translate(-50%, -50%) rotate(45deg)",
    "transition: opacity .2s ease-in-out",
    "overflow: hidden",
    "opacity: .8",
    "list-style: none",
    "grid-template-columns: repeat(3, minmax(0, 1fr))",
};

// Joins the declarations into one block, each followed by a semicolon, the last one included.
std::string block_text() {
  std::string text;
  for (const char* d : kDeclarations) {
    text += d;
    text += "; ";
  }
  return text;
}

void BM_TypedDeclarationBlock(benchmark::State& state) {
  const std::string text = block_text();
  for (auto _ : state) {
    // Starts from raw text each time, so splitting the block into declarations and tokenizing are
    // timed along with the grammars.
    auto block = parse_declaration_list(text);
    benchmark::DoNotOptimize(block);
  }
  // Items are declarations, not blocks, so the rate can be compared with the two benchmarks below,
  // which also count one item per declaration.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::size(kDeclarations)));
}
BENCHMARK(BM_TypedDeclarationBlock);

// The grammars alone, on values already tokenized.
void BM_TypedGrammarsOnly(benchmark::State& state) {
  // Holds what a grammar needs, the property and its tokens, so that the name lookup and the
  // tokenizing stay outside the timed loop.
  struct Prepared {
    PropertyKind kind;
    TokenStream ts;
  };
  std::vector<Prepared> values;
  for (const char* d : kDeclarations) {
    const std::string_view text(d);
    // The first colon ends the property name: "color: #333" splits at 5 into "color" and " #333",
    // leading space included. Every entry of kDeclarations needs a colon and a name that
    // property_kind_from_name knows, since the result is dereferenced directly.
    const std::size_t colon = text.find(':');
    values.push_back({*property_kind_from_name(text.substr(0, colon)), tokenize(text.substr(colon + 1))});
  }
  for (auto _ : state) {
    // Each pass runs every grammar once over its full token range, and the tokens are reused
    // unchanged from pass to pass.
    for (const Prepared& p : values) benchmark::DoNotOptimize(parse_typed_value(p.kind, p.ts, p.ts.all()));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_TypedGrammarsOnly);

void BM_TypedToCss(benchmark::State& state) {
  std::vector<TypedValue> values;
  for (const char* d : kDeclarations) {
    const std::string_view text(d);
    const std::size_t colon = text.find(':');
    // Parsing is done before timing starts. Every entry must also be accepted by its grammar here,
    // because the result is dereferenced directly, so a new declaration has to be valid for its
    // property.
    values.push_back(*parse_typed_value(*property_kind_from_name(text.substr(0, colon)), text.substr(colon + 1)));
  }
  // One string serves all values and passes. Clearing it keeps its capacity, so once it has held
  // the longest value the loop measures writing rather than allocation.
  std::string out;
  for (auto _ : state) {
    for (const TypedValue& v : values) {
      // append_css adds to what is already there, so without this the text would grow with every
      // value.
      out.clear();
      append_css(out, v);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_TypedToCss);

}  // namespace
