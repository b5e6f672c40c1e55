#pragma once
// Style rules of an SVG document's <style> sheets, flattened to rules with one simple selector each: type, class
// and id parts joined by the descendant combinator. Declarations stay as CSS text.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "css/stylesheet.h"
#include "svg/xml_node.h"

namespace vellumdex::svg {

struct SvgSimpleSelector {
  std::optional<std::string> tag;  // ASCII lower case
  std::optional<std::string> id;
  std::vector<std::string> classes;
  bool operator==(const SvgSimpleSelector&) const = default;
};

struct SvgSelector {
  std::vector<SvgSimpleSelector> compounds;  // left to right; never empty
  std::array<uint16_t, 3> specificity{};     // ids, classes, tags
  bool operator==(const SvgSelector&) const = default;
};

struct SvgCssRule {
  SvgSelector selector;
  std::string declarations;  // the whole block as CSS text, "!important" markers included
  uint64_t order = 0;        // source order of the style rule it came from
  bool operator==(const SvgCssRule&) const = default;
};

// Appends the style rules of a parsed sheet (also those inside @media, whose conditions are not evaluated). The
// counter advances once per style rule, also when the rule adds nothing; other at-rules are skipped without
// advancing it.
void collect_svg_style_rules(css::RuleList rules, std::vector<SvgCssRule>& out, uint64_t& order);

// One selector piece ("g .x", "circle.a"), or none for anything beyond type, class, id and descendant.
std::optional<SvgSelector> parse_svg_selector(std::string_view piece);

bool svg_simple_selector_matches(const XmlNode& element, const SvgSimpleSelector& s);
bool svg_selector_matches(const XmlNode& element, const std::vector<SvgSimpleSelector>& compounds);

// The rules matching the element, by ascending specificity then source order (stable).
std::vector<const SvgCssRule*> matching_rules(const XmlNode& element, const std::vector<SvgCssRule>& rules);

}  // namespace vellumdex::svg
