#pragma once
// Declarations from CSS text to a StyleDelta: the text goes through the CSS layer's declaration-list parser
// (typed, token-list and custom shapes as the layer decides) and the declaration walk; the result is compared in
// its canonical dump.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "css/declaration.h"
#include "style/declarations/declaration_dispatch.h"
#include "style/computed/deferred_apply.h"
#include "style/style_delta_dump.h"

namespace vellumdex::style::testing {

// The normal declarations of a style attribute applied to a fresh delta.
inline StyleDelta apply_css(std::string_view declarations) {
  StyleDelta delta;
  const auto block = css::parse_declaration_list(declarations);
  EXPECT_TRUE(block.ok()) << declarations;
  if (block.ok()) apply_properties(block->normal, delta);
  return delta;
}

inline std::string dump_css(std::string_view declarations) { return dump_style_delta(apply_css(declarations)); }

// The first declaration of the text that holds var(), substituted against `custom` (lower-cased names to their
// CSS text), in its canonical dump; empty when nothing was deferred.
inline std::string dump_substituted(std::string_view declarations, const StringMap<std::string>& custom) {
  const StyleDelta delta = apply_css(declarations);
  if (!delta.deferred() || delta.deferred()->empty()) return {};
  return dump_style_delta(*substituted_delta(delta.deferred()->front(), custom));
}

// The delta of a single declaration "name: value" whose shape is forced to a token list (as if the value held
// var()), for arms that only a token list reaches.
inline css::TokenList tokens_of(std::string_view value) {
  const auto block = css::parse_declaration_list(std::string("--probe: ") + std::string(value));
  if (!block.ok() || block->normal.empty() || !block->normal[0].tokens()) return {};
  return *block->normal[0].tokens();
}

}  // namespace vellumdex::style::testing
