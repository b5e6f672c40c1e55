/*
 * Finds the CSS-wide keyword of a value by reducing the token list to its first identifier, which
 * wide_keyword maps to a marker.
 */
#include "style/decl_keywords.h"

#include "css/tokenizer.h"

namespace vellumdex::style {

std::optional<std::string> first_ident(const css::TokenList& tokens) {
  for (const auto& item : tokens) {
    if (const auto* id = item.get<css::IdentItem>()) return css::ascii_lower(id->text);
  }
  return std::nullopt;
}

std::optional<WideKeyword> wide_keyword(const css::TokenList& tokens) {
  const auto word = first_ident(tokens);
  if (!word) return std::nullopt;
  if (*word == "inherit") return WideKeyword::Inherit;
  // These four words share one marker, so callers cannot tell them apart afterwards.
  if (*word == "initial" || *word == "unset" || *word == "revert" || *word == "revert-layer") {
    return WideKeyword::Initial;
  }
  return std::nullopt;
}

}  // namespace vellumdex::style
