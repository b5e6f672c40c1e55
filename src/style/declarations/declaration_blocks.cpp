/*
 * Turns a parsed declaration block into one delta per importance and answers @supports conditions
 * with the same machinery. A condition is evaluated recursively down to its leaves. A declaration
 * leaf is written into a small rule, parsed and applied like page CSS, so support means that some
 * delta ends up non-empty.
 */
#include "style/declarations/declaration_blocks.h"

#include <string>

#include "css/serialize.h"
#include "css/stylesheet.h"
#include "style/declarations/declaration_dispatch.h"
#include "style/selector_pattern.h"

namespace vellumdex::style {

std::pair<StyleDelta, StyleDelta> style_from_declarations(const css::DeclarationBlock& block) {
  std::pair<StyleDelta, StyleDelta> out;
  apply_properties(block.normal, out.first);
  apply_properties(block.important, out.second);
  return out;
}

bool supports_declaration_matches(std::string_view property, std::string_view raw_value) {
  std::string text = ".x { ";
  css::append_identifier(text, property);
  text += ": ";
  text += raw_value;
  text += "; }";
  const auto sheet = css::parse_stylesheet(text);
  if (!sheet.ok()) return false;
  for (const css::Rule& r : sheet->rules) {
    const auto* style = r.get<css::StyleRule>();
    if (!style) continue;
    const auto [normal, important] = style_from_declarations(style->declarations);
    // A value ending in "!important" lands in the second delta, so both must be looked at.
    if (!normal.is_empty() || !important.is_empty()) return true;
  }
  return false;
}

bool supports_condition_matches(const css::SupportsCondition& c) {
  using K = css::SupportsCondition::Kind;
  switch (c.kind) {
    // With no children, Not is false, And is true and Or is false.
    case K::Not: return !c.children.empty() && !supports_condition_matches(c.children[0]);
    case K::And:
      for (const auto& m : c.children)
        if (!supports_condition_matches(m)) return false;
      return true;
    case K::Or:
      for (const auto& m : c.children)
        if (supports_condition_matches(m)) return true;
      return false;
    case K::Declaration: return supports_declaration_matches(c.property, c.raw_value_text);
    case K::Selector: {
      // Supported when it is one selector the matcher can decide: a pseudo-class it cannot evaluate is not.
      const auto pattern = parse_selector_pattern(c.text);
      // Text that yields no pattern counts as unsupported, just like a pattern holding a
      // pseudo-class the matcher can't evaluate.
      return pattern && !pattern->has_unsupported();
    }
    case K::Unrecognised: return false;
  }
  return false;
}

}  // namespace vellumdex::style
