/*
 * Joins the text of each style element in the list, parses it as a stylesheet and hands its rules
 * to the shared collector, which adds them to one growing list.
 */
#include "svg/document_rules.h"

#include <string>

#include "core/utf8.h"
#include "css/stylesheet.h"
#include "svg/paint_text.h"

namespace vellumdex::svg {

namespace {

// The leading run of text and character-data children: a style element's sheet.
std::string style_text(const pugi::xml_node& style) {
  std::string out;
  for (pugi::xml_node c = style.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_pcdata && c.type() != pugi::node_cdata) break;
    out += c.value();
  }
  return out;
}

}  // namespace

std::vector<SvgCssRule> collect_document_style_rules(const std::vector<pugi::xml_node>& elements) {
  std::vector<SvgCssRule> rules;
  uint64_t order = 0;
  for (const pugi::xml_node& n : elements) {
    if (!equals_ascii_ci(local_name(n), "style")) continue;
    const std::string text = style_text(n);
    if (utf8::trim_white_space(text).empty()) continue;
    css::Parsed<css::StyleSheet> sheet = css::parse_stylesheet(utf8::trim_white_space(text));
    if (!sheet.ok()) continue;
    // `order` lives outside the loop and goes into each call, so numbering carries on from sheet
    // to sheet and a later sheet's rules rank after an earlier one's.
    collect_svg_style_rules(std::move(sheet.value().rules), rules, order);
  }
  return rules;
}

}  // namespace vellumdex::svg
