/*
 * Builds what an anonymous table cell holds, and tells whether a run of nodes gives such a cell
 * any content.
 */
#include "html/css_table_cells.h"

#include <algorithm>

#include "html/line_content_tests.h"
#include "html/own_text.h"
#include "html/story_paragraphs.h"

namespace vellumdex::html {

bool holds_content(const DomTree& tree, std::span<const NodeId> nodes, style::WhiteSpaceMode mode) {
  return std::any_of(nodes.begin(), nodes.end(), [&](NodeId node) { return tree.is_element(node); }) ||
         nodes_have_text(tree, nodes, mode);
}

// around_ is copied before the body clears the height, so the destructor can put the outer one
// back.
AnonymousCellScope::AnonymousCellScope(WalkState& state) : state_(state), around_(state.containing_height) {
  state.containing_height.definite = false;
  state.containing_height.content_height.reset();
  state.containing_height.known_height.reset();
}

LayoutItems anonymous_cell_items(std::span<const NodeId> nodes, const style::ComputedStyle& style, WalkState& state,
                                 const WalkContext& context) {
  // Stands ahead of both the test and the build, so that the two see the same auto height; the
  // outer height returns once the items are made.
  const AnonymousCellScope cell(state);
  return inline_row_nodes_content(nodes, style, state, context) ? inline_row_nodes(nodes, style, state, context)
                                                                : collect_nodes_joining_inline_runs(nodes, style,
                                                                                                    state, context);
}

}  // namespace vellumdex::html
