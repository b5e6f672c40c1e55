#pragma once
// var() substitution as token text: every var() of a value is replaced by the tokens of the custom property it
// names (or by its fallback), at any depth, and the result is written back out as CSS text for the property's
// own grammar to read.
#include <optional>
#include <string>
#include <string_view>

#include "core/string_map.h"
#include "css/token_list.h"

namespace vellumdex::style {

// Nested references followed before a value counts as invalid; deeper than any real chain of variables.
inline constexpr size_t kVarSubstitutionDepthLimit = 32;

// `raw_values` maps lower-cased custom property names to their declared CSS text. Nothing when a reference
// names no property and has no fallback, takes part in a cycle, goes deeper than the limit, or the text grows
// past kMaxSubstitutedTextBytes.
std::optional<std::string> substitute_var_text(const css::TokenList& value, const StringMap<std::string>& raw_values);

// The same for a value held as text (a kind's own deferred text): nothing when the text holds no var() or the
// substitution fails as above.
std::optional<std::string> substitute_var_in_text(const std::string& text, const StringMap<std::string>& raw_values);

// A kind's own reading of its deferred text (`read` takes a string_view and returns an optional), and when that
// reading fails (a custom value holding var() inside a function, say) the same reading of the text with every
// var() substituted as token text.
template <class Read>
auto read_with_substitution(const std::string& text, const StringMap<std::string>& raw_values, Read&& read) {
  auto value = read(std::string_view(text));
  if (!value) {
    if (const auto substituted = substitute_var_in_text(text, raw_values)) value = read(std::string_view(*substituted));
  }
  return value;
}

// Whether the list holds a var() at any depth.
bool holds_var(const css::TokenList& value);

}  // namespace vellumdex::style
