#include "html/line_content_tests.h"

#include <algorithm>

#include "html/child_in_line.h"
#include "html/drawn_in_place.h"
#include "html/own_text.h"
#include "html/positioned_only_lines.h"
#include "html/replaced_elements.h"
#include "html/shown_pieces.h"
#include "html/text_normalization.h"

namespace vellumdex::html {

using style::DisplayMode;

namespace {

// Whether a child, as the line tests see it, stands in one line of inline pieces beside its siblings: no break,
// not set apart by its visibility, not a drawn box in a parent without text of its own, and of an inline-level
// display.
bool stands_among_inline_pieces(const ChildInLine& look, const DomTree& tree, NodeId parent,
                                const style::ComputedStyle& parent_style) {
  if (look.breaks || look.visibility_apart) return false;
  if (look.drawn_box && !has_own_text(tree, parent, parent_style.white_space)) return false;
  switch (look.display) {
    case DisplayMode::Inline:
    case DisplayMode::InlineBlock:
    case DisplayMode::InlineFlex:
    case DisplayMode::InlineGrid:
    case DisplayMode::Contents:
      return true;
    default:
      return false;
  }
}

// What a line's pieces hold toward the positioned-boxes test (positioned_only_lines.h).
struct PositionedPieces {
  bool placed = false;  // a box taken out of the flow, or an element holding one
  size_t moved = 0;     // pieces in the flow moved by relative offsets, or holding one

  void add(const ChildInLine& look) {
    placed = placed || look.out_of_flow || look.holds_positioned;
    if (!look.out_of_flow && look.relative) ++moved;
  }
  // A box moved by relative offsets counts as positioned alone in its line or beside boxes placed by their own
  // offsets (each built on its own and moved); two or more beside nothing else stay one run of words, unmoved,
  // as their text may wrap on from one box into the next.
  bool any() const { return placed || moved == 1; }
};

}  // namespace

bool inline_children_only(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                          const WalkContext& context) {
  const DomTree& tree = *context.tree;
  bool in_flow = false;
  PositionedPieces positioned;
  for (NodeId child : tree.children(node)) {
    if (!tree.is_element(child)) continue;
    if (tree.is_element_named(child, "br")) return false;
    // What is not displayed takes no part in the line, whatever its kind: an input or image hidden by a rule too.
    const ChildInLine look = child_in_line(child, parent_style, state, context);
    if (look.passed_over()) continue;
    if (drawn_in_place(tree, child) || look.holds_drawn) return false;
    if (!stands_among_inline_pieces(look, tree, node, parent_style)) return false;
    in_flow = in_flow || !look.out_of_flow;
    positioned.add(look);
  }
  return !only_positioned_boxes(tree.children(node), parent_style, positioned.any(), in_flow, state, context);
}


bool is_inline_content_child(NodeId child, const style::ComputedStyle& parent_style, WalkState& state,
                             const WalkContext& context, bool parent_has_own_text) {
  const DomTree& tree = *context.tree;
  if (!tree.is_element(child)) return true;
  if (tree.is_element_named(child, "br")) return true;
  const ChildInLine look = child_in_line(child, parent_style, state, context);
  if (look.passed_over()) return true;
  if (drawn_in_place(tree, child) || look.holds_drawn) return false;
  if (look.breaks || look.visibility_apart) return false;
  switch (look.display) {
    case DisplayMode::Inline:
    case DisplayMode::Contents:
      // An inline element wrapping a drawn box alone (an icon link) is that box.
      return parent_has_own_text || !look.drawn_box;
    case DisplayMode::InlineBlock:
    case DisplayMode::InlineFlex:
    case DisplayMode::InlineGrid:
      return parent_has_own_text;
    default:
      return false;
  }
}

std::optional<std::string> inline_text_with_line_breaks(NodeId node, const style::ComputedStyle& style,
                                                        WalkState& state, const WalkContext& context,
                                                        GeneratedTextHook* generated) {
  const DomTree& tree = *context.tree;
  bool has_break = false;
  for (NodeId child : tree.children(node)) {
    if (!tree.is_element(child)) continue;
    if (tree.is_element_named(child, "br")) {
      has_break = true;
      continue;
    }
    const ChildInLine look = child_in_line(child, style, state, context);
    if (look.passed_over()) continue;
    if (drawn_in_place(tree, child) || look.holds_drawn) return std::nullopt;
    if (!stands_among_inline_pieces(look, tree, node, style)) return std::nullopt;
  }
  if (!has_break || inline_content_pieces(tree, node, style.white_space, &state.undisplayed) < 2) return std::nullopt;
  std::string text = extract_text(tree, node, style.white_space, generated, &state);
  if (text.find_first_not_of('\n') == std::string::npos) return std::nullopt;
  return text;
}

namespace {

bool inline_or_replaced_only(std::span<const NodeId> nodes, const style::ComputedStyle& parent_style,
                             WalkState& state, const WalkContext& context, bool line_breaks = false) {
  const DomTree& tree = *context.tree;
  // Children alike (a row of hidden pieces) are styled once.
  const ChildStyleShareScope share(state, parent_style);
  bool has_content = false;
  bool drawn_box = false;
  bool visibility_apart = false;
  PositionedPieces positioned;
  bool in_flow = false;
  for (NodeId child : nodes) {
    if (tree.kind(child) == NodeKind::Text) {
      if (!has_content && !normalize_text(tree.text(child), parent_style.white_space).empty()) has_content = true;
      continue;
    }
    if (!tree.is_element(child)) continue;
    if (tree.is_element_named(child, "br")) {
      if (!line_breaks) return false;
      continue;
    }
    const ChildInLine look = child_in_line(child, parent_style, state, context);
    if (look.passed_over()) continue;
    if (name_in(tree, child, {"hr", "video", "audio", "canvas"})) return false;
    // An object or embed showing a picture stands on the line as an img does; one showing no picture does not.
    if (name_in(tree, child, {"embed", "object"}) && !embeds_picture(context, child)) return false;
    if (look.breaks) return false;
    const bool apart_in_flow = look.visibility_apart && !look.out_of_flow;
    drawn_box = drawn_box || (look.drawn_box && !apart_in_flow);
    visibility_apart = visibility_apart || apart_in_flow;
    in_flow = in_flow || !look.out_of_flow;
    positioned.add(look);
    switch (look.display) {
      case DisplayMode::Inline:
      case DisplayMode::InlineBlock:
      case DisplayMode::InlineTable:
      case DisplayMode::InlineFlex:
      case DisplayMode::InlineGrid:
      case DisplayMode::Contents:
        has_content = true;
        break;
      default:
        return false;
    }
  }
  // Boxes that draw or size something, with no text of the parent's beside them, are laid out as boxes; beside
  // hidden pieces in the line's flow (a permalink kept hidden after a signature's boxes) they stand in the row
  // too, as the hidden pieces would otherwise each take a line of their own.
  if (drawn_box && !visibility_apart && !nodes_have_text(tree, nodes, parent_style.white_space)) return false;
  if (only_positioned_boxes(nodes, parent_style, positioned.any(), in_flow, state, context)) return false;
  return has_content;
}

}  // namespace

bool inline_or_replaced_children_only(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                                      const WalkContext& context, bool line_breaks) {
  return inline_or_replaced_only(context.tree->children(node), parent_style, state, context, line_breaks);
}

bool inline_row_nodes_content(std::span<const NodeId> nodes, const style::ComputedStyle& parent_style,
                              WalkState& state, const WalkContext& context, bool line_breaks) {
  const bool own_text = nodes_have_text(*context.tree, nodes, parent_style.white_space);
  const bool all_gathered = std::all_of(nodes.begin(), nodes.end(), [&](NodeId node) {
    return is_inline_content_child(node, parent_style, state, context, own_text);
  });
  return !all_gathered && inline_or_replaced_only(nodes, parent_style, state, context, line_breaks);
}

bool only_positioned_boxes_among(std::span<const NodeId> nodes, const style::ComputedStyle& parent_style,
                                 WalkState& state, const WalkContext& context) {
  const DomTree& tree = *context.tree;
  PositionedPieces positioned;
  bool in_flow = false;
  for (NodeId node : nodes) {
    if (!tree.is_element(node) || tree.is_element_named(node, "br")) continue;
    const ChildInLine look = child_in_line(node, parent_style, state, context);
    if (look.passed_over()) continue;
    in_flow = in_flow || !look.out_of_flow;
    positioned.add(look);
  }
  return only_positioned_boxes(nodes, parent_style, positioned.any(), in_flow, state, context);
}

bool inline_row_content(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                        const WalkContext& context, bool line_breaks) {
  if (inline_children_only(node, parent_style, state, context)) return false;
  if (inline_or_replaced_children_only(node, parent_style, state, context)) return true;
  if (!line_breaks) return false;
  const std::span<const NodeId> children = context.tree->children(node);
  const bool breaks = std::any_of(children.begin(), children.end(),
                                  [&](NodeId child) { return context.tree->is_element_named(child, "br"); });
  return breaks && inline_row_nodes_content(children, parent_style, state, context, /*line_breaks=*/true);
}

}  // namespace vellumdex::html
