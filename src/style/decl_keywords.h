#pragma once
// CSS-wide keywords in token-list values: the readers look at the first identifier of the list only (ASCII
// case-insensitive, compared whole) and store the property's inherit or initial marker, or a value for a few
// extra words.
#include <optional>
#include <string>

#include "css/token_list.h"
#include "style/style_delta.h"

namespace vellumdex::style {

// The first identifier token of the list, ASCII-lower-cased.
std::optional<std::string> first_ident(const css::TokenList& tokens);

// inherit, or initial for initial, unset, revert and revert-layer; nothing for any other first identifier.
enum class WideKeyword : uint8_t { Inherit, Initial };
std::optional<WideKeyword> wide_keyword(const css::TokenList& tokens);

// A LengthSpec size field: inherit gives its inherit marker, initial, unset, revert and revert-layer its initial
// marker. Nothing else changes.
template <StyleDeltaField F>
void apply_inherit_initial_size(const css::TokenList& tokens, StyleDelta& delta) {
  if (const auto k = wide_keyword(tokens)) {
    delta.mut<F>() = *k == WideKeyword::Inherit ? flowable::LengthSpec::Inherit() : flowable::LengthSpec::Initial();
  }
}

}  // namespace vellumdex::style
