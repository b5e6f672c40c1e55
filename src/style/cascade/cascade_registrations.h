#pragma once
// What @layer, @property and @counter-style rules register while the style resolver walks its sheets: cascade
// layer indices, custom-property registrations and named counter styles.
#include <cstddef>
#include <optional>
#include <string>

#include "core/string_map.h"
#include "css/stylesheet.h"
#include "css/token_list.h"
#include "style/list_style.h"
#include "style/computed/registered_property.h"

namespace vellumdex::style {

struct ComputedStyle;

// Layer indices by full dotted name; lives only while a resolver is built.
struct LayerRegistry {
  StringMap<std::size_t> names;
  std::size_t counter = 0;  // next index; stops at its maximum instead of wrapping

  // The index of `full_name`, handed out at its first appearance.
  std::size_t register_layer(std::string full_name);
  // A fresh index shared with no name (anonymous blocks).
  std::size_t next_anonymous();
};

// The components serialized as identifiers, joined with "."; empty for a name with no component.
std::string layer_name_to_string(const css::LayerName& name);

// Keyed by the custom-property name, ASCII-lower-cased.
std::pair<std::string, RegisteredCustomProperty> property_registration(const css::PropertyRule& rule);

// Identifiers and strings of a descriptor value; none when empty or when anything else is among them.
std::optional<std::vector<std::string>> counter_style_symbols_from_tokens(const css::TokenList& tokens);
// The symbol set a counter-style rule registers; none when it has no usable symbols, names a system the engine
// does not draw (additive, extends ...), or is numeric or alphabetic with a single symbol.
std::optional<AnonymousListStyleSymbols> counter_style_registration(const css::CounterStyleRule& rule);

// For a list-style-type naming a registered counter style (case-sensitive), copies its symbols into the style.
void resolve_named_counter_style(ComputedStyle& style, const StringMap<AnonymousListStyleSymbols>& counter_styles);

}  // namespace vellumdex::style
