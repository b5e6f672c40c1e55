/*
 * Works out whether an element's display is none by running the style cascade for it, and uses
 * that to gather the raster-only kinds found in a subtree. A DisplayReader sifts the rules once,
 * when built, and is then asked about one element at a time. The subtree walk first collects the
 * ids that use elements name, because a use may stand after its target, and then carries a hidden
 * flag down from parent to child.
 */
#include "svg/element_display.h"

#include <string>
#include <unordered_set>
#include <utility>

#include "css/declaration.h"
#include "svg/declarations.h"
#include "svg/paint_text.h"
#include "svg/raster_only_content.h"

namespace vellumdex::svg {

namespace {

// A plain text search, not a parse: it may also keep a text that merely contains the word, and the
// real parse later decides what that text sets.
bool names_display(std::string_view text) { return ascii_lower_copy(text).find("display") != std::string::npos; }

// Callers run this twice over the same text, first for normal and then for important declarations.
// The legacy reader makes no such split, so it runs in the normal pass alone and a text that does
// not parse is applied once.
void apply_declarations(std::string_view text, SvgStyle& style, bool important) {
  const css::Parsed<css::DeclarationBlock> block = css::parse_declaration_list(text);
  if (!block.ok()) {
    if (!important) apply_style_string_legacy(text, style);
    return;
  }
  apply_svg_property_list(important ? block->important : block->normal, style);
}

// Definitions drawn where they are referenced, whatever their place or their own display.
bool referenced_definition(std::string_view name) {
  return name == "mask" || name == "filter" || name == "marker" || name == "pattern";
}

}  // namespace

DisplayReader::DisplayReader(const std::vector<SvgCssRule>& rules) {
  for (const SvgCssRule& r : rules) {
    if (names_display(r.declarations)) display_rules_.push_back(r);
  }
}

bool DisplayReader::none(const pugi::xml_node& element) const {
  const std::optional<std::string_view> own = attribute(element, "display");
  const std::optional<std::string_view> inline_style = attribute(element, "style");
  const bool in_style = inline_style && names_display(*inline_style);
  // With no attribute, no inline mention and no rule about display, nothing could hide the
  // element, so the costlier rule matching is skipped.
  if (!own && !in_style && display_rules_.empty()) return false;
  SvgStyle style;
  if (own) apply_display(*own, style);
  if (!display_rules_.empty()) {
    const std::vector<const SvgCssRule*> matched = matching_rules(element, display_rules_);
    // All sources write into the one `style`, so the last to set display wins. Important
    // declarations need a loop of their own: in a single loop, a later rule's normal value would
    // overwrite an earlier rule's important one.
    for (const SvgCssRule* r : matched) apply_declarations(r->declarations, style, false);
    for (const SvgCssRule* r : matched) apply_declarations(r->declarations, style, true);
  }
  if (in_style) {
    apply_declarations(*inline_style, style, false);
    apply_declarations(*inline_style, style, true);
  }
  return style.display_none;
}

uint32_t shown_raster_only_content(const pugi::xml_node& top, const DisplayReader& display) {
  // The ids use elements name: their elements are drawn through the use whatever stands around them.
  std::unordered_set<std::string_view> used;
  struct Uses : pugi::xml_tree_walker {
    std::unordered_set<std::string_view>* used;
    bool for_each(pugi::xml_node& n) override {
      if (n.type() != pugi::node_element || local_name(n) != "use") return true;
      if (std::optional<std::string_view> href = href_attribute(n); href && href->starts_with('#')) {
        used->insert(href->substr(1));
      }
      return true;
    }
  } uses;
  uses.used = &used;
  // traverse is not a const method, so it is called on a copy of the node handle; the tree itself
  // is not copied.
  pugi::xml_node(top).traverse(uses);

  uint32_t kinds = 0;
  // Depth first without recursion (the markup may nest deeply): each element with whether it is left out.
  std::vector<std::pair<pugi::xml_node, bool>> stack;
  if (top.type() == pugi::node_element) stack.emplace_back(top, false);
  else for (pugi::xml_node c : top.children()) stack.emplace_back(c, false);
  while (!stack.empty()) {
    auto [n, hidden] = stack.back();
    stack.pop_back();
    if (n.type() != pugi::node_element) continue;
    const std::string_view name = local_name(n);
    if (hidden) {
      // A used id lifts the hiding that came from above. For a rect with id "a" inside a g with
      // display none, a use of "#a" clears the flag here, and the rect's own display is still
      // tested next.
      if (std::optional<std::string_view> id = attribute(n, "id"); id && used.count(*id) != 0) hidden = false;
    }
    if (!hidden && name != "symbol" && display.none(n)) hidden = true;
    if (!hidden || referenced_definition(name)) kinds |= raster_only_content(n);
    // Each child takes its parent's final flag with it. Pushing from last to first makes the first
    // child come off the stack first.
    for (pugi::xml_node c = n.last_child(); c; c = c.previous_sibling()) stack.emplace_back(c, hidden);
  }
  return kinds;
}

}  // namespace vellumdex::svg
