#include "html/trailing_hidden_pieces.h"

#include <optional>
#include <span>

#include "html/generated_content.h"
#include "html/text_normalization.h"

namespace vellumdex::html {

using style::DisplayMode;

bool stays_hidden_below(NodeId element, const style::ElementInfo& info, const style::ComputedStyle& style,
                        const WalkState& state, const WalkContext& context) {
  if (style.fully_transparent) return true;
  const DomTree& tree = *context.tree;
  for (NodeId below : tree.children(element)) {
    if (tree.is_element(below)) return false;
  }
  return !generates_pseudo_element(info, style, state, context, /*visible_only=*/true);
}

namespace {

// The first and last of the box's children that show (an element, or text that is not white space alone), found
// once per box: every hidden piece among its children asks.
const WalkState::ShownChildren& shown_children_of(NodeId parent, const style::ComputedStyle& parent_style,
                                                  WalkState& state, const WalkContext& context) {
  const auto [it, added] = state.shown_children.try_emplace(parent);
  WalkState::ShownChildren& shown = it->second;
  if (!added && shown.mode == parent_style.white_space) return shown;
  const DomTree& tree = *context.tree;
  shown = WalkState::ShownChildren{parent_style.white_space, kNoNode, kNoNode};
  const std::span<const NodeId> children = tree.children(parent);
  for (NodeId child : children) {
    if (tree.is_element(child) ||
        (tree.kind(child) == NodeKind::Text && !normalize_text(tree.text(child), shown.mode).empty())) {
      if (shown.first == kNoNode) shown.first = child;
      shown.last = child;
    }
  }
  state.line_pieces_seen += children.size();
  return shown;
}

}  // namespace

bool hidden_piece_ends_line_content(NodeId child, const style::ComputedStyle& parent_style, WalkState& state,
                                    const WalkContext& context) {
  // Last in an inline element, it may stand before more of the line's text.
  if (parent_style.display == DisplayMode::Inline || parent_style.display == DisplayMode::Contents) return false;
  const NodeId parent = context.tree->parent(child);
  if (parent == kNoNode) return false;
  // The element shows among its siblings itself: it is the last that does, after another.
  const WalkState::ShownChildren& shown = shown_children_of(parent, parent_style, state, context);
  return shown.last == child && shown.first != child;
}

}  // namespace vellumdex::html
