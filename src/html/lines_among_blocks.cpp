/*
 * Scans forward from one child to find where its line ends, counting pieces, then goes over the
 * same children again to see whether one of them needs a box.
 */
#include "html/lines_among_blocks.h"

#include "html/child_in_line.h"
#include "html/line_content_tests.h"
#include "html/text_normalization.h"

namespace vellumdex::html {

LineAmongBlocks line_among_blocks(std::span<const NodeId> children, size_t i, const style::ComputedStyle& style,
                                  bool own_text, WalkState& state, const WalkContext& context) {
  const DomTree& tree = *context.tree;
  LineAmongBlocks line;
  size_t k = i;
  for (; k < children.size(); ++k) {
    const NodeId child = children[k];
    if (tree.kind(child) == NodeKind::Text) {
      if (!normalize_text(tree.text(child), style.white_space).empty()) ++line.pieces;
      continue;
    }
    if (!tree.is_element(child)) continue;
    if (tree.is_element_named(child, "br")) break;
    const ChildInLine look = child_in_line(child, style, state, context);
    // Tested before the display: a child that is passed over must not end the line, whatever its
    // display is.
    if (look.passed_over()) continue;
    if (look.breaks || !is_inline_level(look.display)) break;
    ++line.pieces;
  }
  // Equals i, with no pieces, when children[i] itself stops the scan, so a caller cannot count on
  // the line moving it forward.
  line.end = k;
  // A lone piece has no neighbour to share a row with, so holds_box stays false even for an image.
  if (line.pieces < 2) return line;
  for (NodeId child : children.subspan(i, k - i)) {
    if (!is_inline_content_child(child, style, state, context, own_text)) {
      line.holds_box = true;
      break;
    }
  }
  return line;
}

}  // namespace vellumdex::html
