/*
 * Fills the start and end sides of a paired property from its token list, using two typed fields
 * and two text fields that the caller names as template arguments. Readers run in a fixed order,
 * and the first that accepts the tokens writes both sides and returns true.
 */
#pragma once
// The template body of apply_inherit_initial_edge_pair (included by decl_keywords.h).
#include <string>

#include "core/utf8.h"
#include "style/values/token_serializer.h"
#include "style/values/value_lengths.h"
#include "style/vars/var_capture.h"

namespace vellumdex::style {

template <StyleDeltaField Start, StyleDeltaField End, StyleDeltaField StartVar, StyleDeltaField EndVar>
bool apply_inherit_initial_edge_pair(const css::TokenList& tokens, StyleDelta& delta) {
  if (const auto k = wide_keyword(tokens)) {
    const LengthSpec marker = *k == WideKeyword::Inherit ? LengthSpec::Inherit() : LengthSpec::Initial();
    delta.set<Start>(marker);
    delta.set<End>(marker);
    return true;
  }
  // A deferred expression keeps the whole value text on both sides, so a factor or a term survives.
  std::string lowered = lowered_value_text(tokens);
  if (length_var_expr_from_tokens(tokens)) {
    delta.set<StartVar>(lowered);
    delta.set<EndVar>(std::move(lowered));
    return true;
  }
  if (const auto l = length_spec_from_custom_tokens(tokens)) {
    delta.set<Start>(*l);
    delta.set<End>(*l);
    return true;
  }
  if (const auto pair = parse_logical_edge_pair_components(
          utf8::trim_white_space(tokens_debug_string_with_options(tokens, false)), true)) {
    delta.set<Start>(pair->first);
    delta.set<End>(pair->second);
    return true;
  }
  std::optional<std::string> text;
  // The move above lies on a path that has already returned, so lowered is still intact here.
  if (lowered.find("var(") != std::string::npos) {
    text = std::move(lowered);
  } else {
    text = var_name_from_tokens(tokens);
  }
  // Nothing has been written by this point, so false leaves delta as it was.
  if (!text) return false;
  delta.set<StartVar>(*text);
  delta.set<EndVar>(std::move(*text));
  return true;
}

}  // namespace vellumdex::style
