#pragma once
// Whether a box's children make one line of text, a row of inline items, or neither.
#include <optional>
#include <span>
#include <string>

#include "html/story_items.h"
#include "html/text_gathering.h"

namespace vellumdex::html {

// Every element child is inline-level (inline, inline-block, inline-flex, inline-grid, contents), no replaced
// or breaking element, and holds no img or svg below it (gathered as text, those would be lost); an inline child
// holds no block-level box and no content the built-in sheet hides that the author displays below it (through
// inline elements). A child (or an element below an inline child) that is not displayed is passed over: one an
// author's rule hides joins the walk's `undisplayed`, which the gathering then skips. Each child is styled for the
// test and the style dropped (and so are the elements below an inline child that holds elements).
bool inline_children_only(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                          const WalkContext& context);
// A child that can stand in a line of text: any text or comment node, br, an element of inline display that is
// not replaced (img, svg, input, ...) nor hr and passes inline_children_only's test of a child, and an element
// that is not displayed (one an author's rule hides joins the walk's `undisplayed`). The element is styled for the
// test and the style dropped.
// Without text of the parent's own beside it, an inline-block is no such child: it stands as a box of its own,
// in its own style; so does an inline element that wraps one with no text of its own (an icon link).
bool is_inline_content_child(NodeId child, const style::ComputedStyle& parent_style, WalkState& state,
                             const WalkContext& context, bool parent_has_own_text = true);
// Text and inline elements broken by br children ("a<br>b"): one text whose line feeds are the breaks, each
// line normalized on its own and a break at the very end dropped. None unless a br is a child, every other
// element child passes inline_children_only's test and there are two pieces of content or more; built child by child, each break
// would stand between two paragraphs as a blank line.
std::optional<std::string> inline_text_with_line_breaks(NodeId node, const style::ComputedStyle& style,
                                                        WalkState& state, const WalkContext& context,
                                                        GeneratedTextHook* generated = nullptr);
// Like inline_children_only, but img, svg and input and inline tables pass, and at least one child must be
// content (a passing element or text that does not normalize away). With `line_breaks`, br passes too (a row
// whose lines end at kept line feeds ends one there as well).
bool inline_or_replaced_children_only(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                                      const WalkContext& context, bool line_breaks = false);
// inline_or_replaced_children_only, with some child a line holds whole (an image, an inline-block, hidden inline
// text): the content is a row of inline items rather than one paragraph. With `line_breaks`, br children may stand
// among them, each ending its line of the row: so an inline element holding them stands in its parent's line as
// its pieces, not as one box of its lines (a block's lines are set apart at each br instead).
bool inline_row_content(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                        const WalkContext& context, bool line_breaks = false);
// The same for some of an element's children (`parent_style` being the element's): all inline or replaced (br too
// with `line_breaks`), and some of them not gathered into a line's text (is_inline_content_child).
bool inline_row_nodes_content(std::span<const NodeId> nodes, const style::ComputedStyle& parent_style,
                              WalkState& state, const WalkContext& context, bool line_breaks = false);

// Positioned boxes (taken out of the flow, or inline elements moved by relative offsets) are all the nodes (some of
// a box's children) hold, with no text or inline box beside them that adds to a line (positioned_only_lines.h):
// each is built on its own and placed or moved by its offsets. Moved elements count so alone in their line or
// beside boxes out of the flow; two or more beside nothing else are one run of words.
bool only_positioned_boxes_among(std::span<const NodeId> nodes, const style::ComputedStyle& parent_style,
                                 WalkState& state, const WalkContext& context);

}  // namespace vellumdex::html
