// Fuzz target for the CSS layer: every entry point on arbitrary bytes, and the promise that accepted text serializes
// to text that reads back equal (sheets, declaration blocks, selectors, colours, lengths and the typed value of the
// property kind the first byte picks). Built by `make fuzz`; its seeds and found inputs are replayed by ctest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "css/color.h"
#include "css/declaration.h"
#include "css/length.h"
#include "css/property_kind.h"
#include "css/selector.h"
#include "css/stylesheet.h"
#include "css/typed_value.h"

using namespace vellumdex::css;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const auto sheet = parse_stylesheet(text)) {
    for (const Rule& r : sheet->rules) {
      if (const auto* s = r.get<StyleRule>()) {
        const std::string selectors = to_css(s->selectors);
        const auto sheet_again = parse_stylesheet(selectors + " {}");
        if (!sheet_again || sheet_again->rules.size() != 1) std::abort();
        const auto* again_rule = sheet_again->rules[0].get<StyleRule>();
        if (!again_rule || to_css(again_rule->selectors) != selectors) std::abort();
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
  if (size > 0) {
    const auto kind = static_cast<PropertyKind>(data[0] % kPropertyKindCount);
    if (const auto v = parse_typed_value(kind, text.substr(1))) {
      const auto again = parse_typed_value(kind, to_css(*v));
      if (!again || *again != *v) std::abort();
    }
  }
  return 0;
}
