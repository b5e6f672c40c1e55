#include "html/icon_link_names.h"

#include <utility>

#include "html/child_in_line.h"
#include "html/text_normalization.h"

namespace vellumdex::html {

namespace {

std::optional<std::string> collapsed(std::string_view text) {
  std::string out = normalize_text(text, style::WhiteSpaceMode::Normal);
  if (out.empty()) return std::nullopt;
  return out;
}

// Text below the link that a reader finds on the page: text nodes outside the children clipped to nothing and
// outside what an author's rule does not display.
bool shows_text(const DomTree& tree, NodeId link, const std::unordered_set<NodeId>& passed_over) {
  const NodeId end = tree.subtree_end(link);
  for (NodeId id = link + 1; id < end;) {
    if (tree.is_element(id) && passed_over.contains(id)) {
      id = tree.subtree_end(id);
      continue;
    }
    if (tree.kind(id) == NodeKind::Text && collapsed(tree.text(id))) return true;
    ++id;
  }
  return false;
}

}  // namespace

std::optional<std::string> icon_link_name(NodeId link, const style::ComputedStyle& style, WalkState& state,
                                          const WalkContext& context) {
  const DomTree& tree = *context.tree;
  // Most links show their own words: told at once, their children left for the walk to style.
  for (NodeId child : tree.children(link)) {
    if (tree.kind(child) == NodeKind::Text && collapsed(tree.text(child))) return std::nullopt;
  }
  std::optional<std::string> name;
  if (const std::string* label = tree.attribute(link, "aria-label")) name = collapsed(*label);
  if (!name) {
    std::string labels;
    for (NodeId child : tree.children(link)) {
      if (!tree.is_element(child) || !child_in_line(child, style, state, context).clipped_away) continue;
      if (std::optional<std::string> text = collapsed(tree.text_content(child))) {
        if (!labels.empty()) labels += ' ';
        labels += *text;
      }
    }
    if (!labels.empty()) name = std::move(labels);
  }
  if (!name || shows_text(tree, link, state.undisplayed)) return std::nullopt;
  return name;
}

IconNameScope::IconNameScope(WalkState& state, std::optional<std::string> name) : state_(state) {
  if (!name) return;
  outer_ = std::exchange(state_.icon_name, std::move(name));
  set_ = true;
}

IconNameScope::~IconNameScope() {
  if (set_) state_.icon_name = std::move(outer_);
}

}  // namespace vellumdex::html
