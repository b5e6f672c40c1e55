/*
 * Decides whether an element is worth naming as the owner of drawn content and, if so, builds the
 * pairs that name it. The author's data-vd text is parsed first, because its pairs alone can make
 * the element an owner. An element that is none gets an empty list before any path is built. For
 * an owner, the parsed pairs start the result and set_owner_pair lays the derived keys over them,
 * so the author's pairs keep their places and a derived value replaces the author's under the same
 * key.
 */
#include "html/owner_metadata.h"

#include <array>

#include "core/utf8.h"
#include "html/element_info.h"

namespace vellumdex::html {

namespace {

// A pre is named too: its unbroken lines are what most often runs past the page's edge.
constexpr std::array<std::string_view, 18> kStructureTags = {
    "tr",    "td",    "th",    "dl",     "nav",    "main",   "form",    "aside",  "table",
    "thead", "tbody", "tfoot", "header", "footer", "figure", "section", "article", "pre"};

// An attribute that is present but empty gives an empty string, not nullopt; set_owner_pair leaves
// out both alike.
std::optional<std::string> attribute_of(const style::ElementInfo& e, std::string_view name) {
  const auto found = e.attributes.find(name);
  if (found == e.attributes.end()) return std::nullopt;
  return found->second;
}

bool is_owner(const OwnerPairs& pairs, const style::ElementInfo& e, const style::ComputedStyle& style,
              bool font_chosen_here) {
  // A data-vd text that yields no pair, such as "note" without "=", does not count here.
  if (!pairs.empty() || e.id || !e.classes.empty()) return true;
  // An element that picks its own font is the one a refusal of that font names ("the text of p:nth-child(1) is
  // drawn in 'Times-Roman'"), so the author knows which rule to change.
  if (font_chosen_here) return true;
  if (e.attributes.contains("data-vd-role") || e.attributes.contains("data-vd-component")) return true;
  for (std::string_view tag : kStructureTags) {
    if (e.tag == tag) return true;
  }
  if (style.position == style::PositionMode::Absolute || style.position == style::PositionMode::Fixed) return true;
  // A box of given height is the one a refusal at the page cap names ("div:nth-child(1) has a height of ..."):
  // it is named even without a class or id.
  const auto given = [](const flowable::LengthSpec& l) {
    // Kinds other than these four, percentages among them, do not make the box an owner.
    const flowable::LengthKind k = l.kind();
    return k == flowable::LengthKind::Points || k == flowable::LengthKind::Em || k == flowable::LengthKind::Rem ||
           k == flowable::LengthKind::Calc;
  };
  return given(style.height) || given(style.min_height);
}

}  // namespace

OwnerPairs parse_metadata_pairs(std::string_view text) {
  OwnerPairs pairs;
  size_t start = 0;
  // The bound includes text.size(): "a=1;" is read as "a=1", then as an empty piece at start 4,
  // which is skipped; start becomes 5 and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view piece = utf8::trim_white_space(text.substr(start, end - start));
    start = end + 1;
    const size_t eq = piece.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = utf8::trim_white_space(piece.substr(0, eq));
    if (key.empty()) continue;
    pairs.emplace_back(std::string(key), std::string(utf8::trim_white_space(piece.substr(eq + 1))));
  }
  return pairs;
}

void set_owner_pair(OwnerPairs& pairs, std::string_view key, const std::optional<std::string>& value) {
  if (!value) return;
  const std::string_view trimmed = utf8::trim_white_space(*value);
  if (trimmed.empty()) return;
  // Replacing in place keeps the order of the pairs; later pairs with the same key are left as
  // they were.
  for (auto& [k, v] : pairs) {
    if (k == key) {
      v = std::string(trimmed);
      return;
    }
  }
  pairs.emplace_back(std::string(key), std::string(trimmed));
}

OwnerPairs authored_owner_metadata(const style::ElementInfo& element, const std::vector<style::ElementInfo>& ancestors,
                                   const style::ComputedStyle& style, const std::optional<std::string>& data_vd,
                                   bool font_chosen_here) {
  const OwnerPairs pairs = data_vd ? parse_metadata_pairs(*data_vd) : OwnerPairs{};
  if (!is_owner(pairs, element, style, font_chosen_here)) return {};
  OwnerPairs result = pairs;

  const std::string fragment = selector_fragment(element);
  std::string dom_path;
  // The path keeps the order of `ancestors`, so they must come outermost first: fragments A and B
  // before the element's own C give "A > B > C".
  for (const auto& a : ancestors) {
    if (a.tag.empty()) continue;
    dom_path += selector_fragment(a);
    dom_path += " > ";
  }
  dom_path += fragment;

  set_owner_pair(result, "vd.owner.tag", element.tag);
  set_owner_pair(result, "vd.owner.selector", fragment);
  set_owner_pair(result, "vd.owner.dom_path", dom_path);
  set_owner_pair(result, "vd.owner.id", element.id);
  if (!element.classes.empty()) {
    std::string joined;
    for (const auto& c : element.classes) {
      if (!joined.empty()) joined += ' ';
      joined += c;
    }
    set_owner_pair(result, "vd.owner.classes", joined);
  }
  set_owner_pair(result, "vd.owner.role", attribute_of(element, "data-vd-role"));
  set_owner_pair(result, "vd.owner.page", attribute_of(element, "data-vd-page"));

  std::optional<std::string> component;
  // Whichever of the three keys comes first in the list wins, ahead of the attribute:
  // "component=card; vd.component=nav" sets vd.owner.component to "card", and both of the author's
  // pairs stay.
  for (const auto& [k, v] : result) {
    if (k == "vd.owner.component" || k == "vd.component" || k == "component") {
      component = v;
      break;
    }
  }
  if (!component) component = attribute_of(element, "data-vd-component");
  set_owner_pair(result, "vd.owner.component", component);
  return result;
}

}  // namespace vellumdex::html
