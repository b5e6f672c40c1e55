/*
 * Splits a var() text into a lower-cased name and an optional fallback, and answers whether a name
 * is already on the stack of names being resolved.
 */
#include "style/vars/var_reference.h"

#include "core/utf8.h"
#include "style/values/value_number.h"
#include "style/values/value_split.h"

namespace vellumdex::style {

std::optional<VarReference> parse_var_function(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  if (t.size() < 5 || !ascii_istarts_with(t, "var(") || t.back() != ')') return std::nullopt;
  // Five characters are the "var(" and the ")", which the size check above guarantees.
  const auto parts = split_args(t.substr(4, t.size() - 5));
  if (parts.empty()) return std::nullopt;
  VarReference ref;
  ref.name = ascii_lower(utf8::trim_white_space(parts[0]));
  if (!is_bare_custom_name(ref.name)) return std::nullopt;
  std::string fallback;
  // Commas belong to the fallback, so the split parts are joined again: "var(--a, 1px, 2px)" keeps
  // "1px, 2px".
  for (size_t i = 1; i < parts.size(); ++i) {
    if (i > 1) fallback += ',';
    fallback += parts[i];
  }
  const std::string_view trimmed = utf8::trim_white_space(fallback);
  // A blank fallback counts as none.
  if (!trimmed.empty()) ref.fallback = std::string(trimmed);
  return ref;
}

bool is_bare_custom_name(std::string_view text) { return text.size() >= 2 && text[0] == '-' && text[1] == '-'; }

bool VarResolution::resolving(std::string_view name) const {
  for (const auto& n : stack) {
    if (n == name) return true;
  }
  return false;
}

}  // namespace vellumdex::style
