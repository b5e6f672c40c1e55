// libFuzzer target for the CSS layer: every entry point on arbitrary bytes, plus the promise that accepted text
// serializes to text that is accepted again. Not part of the CMake build or CI; run it locally where clang is
// installed, from the repository root after `make build`:
//
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc fuzz/css_fuzz.cpp src/css/*.cpp -o build/css_fuzz
//   build/css_fuzz -max_len=4096 -timeout=5 tests/data/css-parsing
//
// (The conformance data directory is a fine seed corpus: libFuzzer reads its JSON files as raw inputs.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "css/color.h"
#include "css/declaration.h"
#include "css/length.h"
#include "css/selector.h"
#include "css/stylesheet.h"

using namespace vellumdex::css;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const auto sheet = parse_stylesheet(text)) {
    for (const Rule& r : sheet->rules) {
      if (const auto* s = r.get<StyleRule>()) {
        (void)to_css(s->selectors);
        const auto again = parse_declaration_list(to_css(s->declarations));
        if (!again || *again != s->declarations) std::abort();
      }
    }
  }
  if (const auto block = parse_declaration_list(text)) {
    const auto again = parse_declaration_list(to_css(*block));
    if (!again || *again != *block) std::abort();
  }
  if (const auto c = parse_color(text)) {
    (void)c->to_srgba();
    if (!parse_color(to_css(*c))) std::abort();
  }
  if (const auto l = parse_length_percentage(text)) {
    if (!parse_length_percentage(to_css(*l))) std::abort();
  }
  if (const auto s = parse_selector_list(text, true)) {
    if (!parse_selector_list(to_css(*s), true)) std::abort();
  }
  return 0;
}
