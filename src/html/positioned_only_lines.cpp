#include "html/positioned_only_lines.h"

#include <algorithm>
#include <memory>

#include "html/block_container.h"
#include "html/builtin_hidden_elements.h"
#include "html/drawn_in_place.h"
#include "html/generated_content.h"
#include "html/line_test_memo.h"
#include "html/own_text.h"
#include "html/text_normalization.h"

namespace vellumdex::html {

using style::DisplayMode;

namespace {

LineShare line_share(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                     const WalkContext& context);

LineShare find_line_share(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                          const WalkContext& context) {
  const DomTree& tree = *context.tree;
  if (tree.kind(node) == NodeKind::Text) {
    return normalize_text(tree.text(node), parent_style.white_space).empty() ? LineShare::Nothing : LineShare::Adds;
  }
  if (!tree.is_element(node) || hidden_by_builtin_sheet(tree, node) || state.undisplayed.contains(node)) {
    return LineShare::Nothing;
  }
  if (tree.is_element_named(node, "br")) return LineShare::Adds;
  const style::ElementInfo info = walk_element_info(context, state, node);
  // On the heap: a style is large, and this frame repeats at every level of the nesting checked.
  const auto style = std::make_unique<const style::ComputedStyle>(
      context.resolver->compute_style(info, parent_style, inline_style_of(tree, node), state.ancestors));
  if (style->display == DisplayMode::None) return LineShare::Nothing;
  if (drawn_in_place(tree, node)) return LineShare::Adds;
  if (style->position == style::PositionMode::Absolute || style->position == style::PositionMode::Fixed) {
    return LineShare::PositionedOnly;
  }
  // Moved by its offsets where it is built on its own, as the boxes taken out of the flow are placed by theirs.
  if (style->position == style::PositionMode::Relative && style->display == DisplayMode::Inline) {
    return LineShare::PositionedOnly;
  }
  if (style->display != DisplayMode::Inline && style->display != DisplayMode::Contents) return LineShare::Adds;
  const auto sideways = [&](const flowable::LengthSpec& l) { return !l.is_unset() && !length_is_zero_width(l); };
  if (style->display == DisplayMode::Inline &&
      (box_paints_or_pads(*style) || sideways(style->margin.left) || sideways(style->margin.right))) {
    return LineShare::Adds;
  }
  // Generated text adds to the line (a rule that only may apply, such as `.note > *::before` matching elsewhere,
  // is asked whether it does, or a span around placed boxes alone would keep them in its line for any such rule).
  if (generates_pseudo_element(info, *style, state, context, /*visible_only=*/false)) return LineShare::Adds;
  state.ancestors.push_back(info);
  LineShare share = LineShare::Nothing;
  for (NodeId child : tree.children(node)) {
    const LineShare below = line_share(child, *style, state, context);
    if (below == LineShare::Adds) {
      share = below;
      break;
    }
    if (below == LineShare::PositionedOnly) share = below;
  }
  state.ancestors.pop_back();
  return share;
}

// Each node is looked at once in a walk: the test runs again at every level of a nesting the walk enters.
LineShare line_share(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                     const WalkContext& context) {
  ++state.line_pieces_seen;
  const uint32_t key = line_parent_key(parent_style);
  if (const auto it = line_test_memo(state).shares.find(node);
      it != line_test_memo(state).shares.end() && it->second.parent_key == key) {
    return it->second.value;
  }
  const LineShare share = find_line_share(node, parent_style, state, context);
  line_test_memo(state).shares[node] = {key, share};
  return share;
}

}  // namespace

bool only_positioned_boxes(std::span<const NodeId> nodes, const style::ComputedStyle& parent_style, bool positioned,
                           bool in_flow, WalkState& state, const WalkContext& context) {
  if (!positioned || nodes_have_text(*context.tree, nodes, parent_style.white_space)) return false;
  if (!in_flow) return true;
  return std::none_of(nodes.begin(), nodes.end(), [&](NodeId node) {
    return line_share(node, parent_style, state, context) == LineShare::Adds;
  });
}

}  // namespace vellumdex::html
