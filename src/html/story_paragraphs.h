#pragma once
// Paragraphs and the text-only elements: text nodes, p and headings, pre, li outside list layout, the listed
// block tags whose children are all inline, and the br and hr spacers.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "html/generated_content.h"
#include "html/story_items.h"
#include "layout/text/paragraph.h"

namespace vellumdex::html {

// The paragraph of a text in a style: transform, text style (no ellipsis when overflow is visible), alignment,
// white-space behaviour, pagination, registry and role.
flowable::Paragraph build_paragraph(std::string text, const style::ComputedStyle& style,
                                    std::optional<std::string_view> role, const WalkContext& context,
                                    bool transform = true);

// A block item holding the paragraph, with the default flex values.
LayoutItem paragraph_item(flowable::Paragraph paragraph);

// A text node, styled by its parent: one paragraph with role "P", or nothing when the text normalizes away.
LayoutItems text_node_items(NodeId node, const style::ComputedStyle& parent_style, const WalkContext& context);

// Text mixed with inline elements (a link, an emphasised word) under a list item or a table cell: their text as
// one paragraph with role "P", as a p or div gives it. None when the children hold fewer than two pieces of
// content (a lone element keeps its own style), a child that is not inline, or no text; built child by child,
// each text node and inline element would take its own line.
std::optional<flowable::Paragraph> inline_content_paragraph(NodeId element, const style::ComputedStyle& style,
                                                            WalkState& state, const WalkContext& context);

// The children of a block that mixes text and inline elements with blocks (`<li>Top <b>x</b><ul>..</ul></li>`):
// each run of text and inline elements holding two pieces of content or more becomes one paragraph with role
// "P" in the block's style, as an anonymous block box does; every other child goes through the dispatcher
// alone. Inline elements side by side form a run without text of the block's own too ("<li><a>x</a> <em>y</em>
// <ol>..</ol></li>"); there an inline-block stays a box of its own. A line between blocks that holds images or
// boxes beside other pieces is one row of inline items, white space kept between them, as inline_row_nodes
// builds one ("<div><p>Pay with</p> <img alt=Visa> <img alt=Mastercard></div>" reads "Visa Mastercard"). Positioned
// boxes alone in their line are built one by one, each placed by its offsets; with a box moved by relative
// offsets among them they share one row.
LayoutItems collect_children_joining_inline_runs(NodeId node, const style::ComputedStyle& style, WalkState& state,
                                                 const WalkContext& context);
// The same for some of a block's children (in document order), as one anonymous block would hold them.
LayoutItems collect_nodes_joining_inline_runs(std::span<const NodeId> nodes, const style::ComputedStyle& style,
                                              WalkState& state, const WalkContext& context);
// Inline generated text bordering the nodes: `lead` joins the run the nodes start with, `tail` the run they end
// with (a run of one piece too), as they share its line; the flags tell which were taken.
struct RunEnds {
  std::string_view lead;
  std::string_view tail;
  // When set, the tail is this ::after, read live once the run it joins is gathered.
  AfterPseudo* live_tail = nullptr;
  bool lead_taken = false;
  bool tail_taken = false;
};
LayoutItems collect_nodes_joining_inline_runs(std::span<const NodeId> nodes, const style::ComputedStyle& style,
                                              WalkState& state, const WalkContext& context, RunEnds& ends);
// collect_children_joining_inline_runs with the element's ::before and ::after: an inline one (one paragraph)
// joins the run of text it borders, any other stands before or after the children's items.
LayoutItems children_with_pseudo(NodeId node, const style::ComputedStyle& style, const PseudoParts& pseudo,
                                 WalkState& state, const WalkContext& context);

// The children of an element holding only inline content and replaced or atomic pieces (images, inline-blocks,
// hidden inline text), as one row of inline items: each run of text between the pieces is one paragraph, and
// white space between pieces in the source keeps a space-wide blank between them. Where the element's white
// space keeps line feeds, each one (and each br) ends its line of the row, every line of text a paragraph of its
// own; where its text does not wrap either, the pieces of a line stay on it.
// The element's ::before and ::after items around its row of inline items; generated text that shows where the
// element's text does not keeps the white space between it and the row.
LayoutItems inject_pseudo_parts_in_row(const PseudoParts& pseudo, LayoutItems children,
                                       const style::ComputedStyle& style, const WalkContext& context);
LayoutItems inline_row_children(NodeId element, const style::ComputedStyle& style, WalkState& state,
                                const WalkContext& context);
// The same for some of an element's children (in document order), `style` being the element's. Without
// `own_text` (the nodes hold no text of the element's own), inline-blocks stand as boxes of their own and an empty
// element is no piece, as in collect_children_joining_inline_runs.
LayoutItems inline_row_nodes(std::span<const NodeId> nodes, const style::ComputedStyle& style, WalkState& state,
                             const WalkContext& context, bool own_text = true);

// p and h1..h6 (role P, H1..H6): one paragraph in a box without role when the children are all inline,
// otherwise the children's items in a box with the role (inline items when the content is inline or replaced).
// `pseudo` adds the element's ::before / ::after text to the paragraph, or its items around the children.
LayoutItems heading_or_paragraph_items(NodeId element, const style::ComputedStyle& style, std::string_view role,
                                       WalkState& state, const WalkContext& context, const PseudoParts& pseudo = {});
// pre: its text as one paragraph with role Code in a box without role, its white space as its style says and
// the generated text of the elements in it among their words; what an author's rule does not display adds
// nothing. Where a piece of it is drawn where its text is not (hidden by visibility) or the reverse, it is a row
// of inline items in a box with role Code instead, a line of the row ending at each line feed its style keeps.
LayoutItems pre_items(NodeId element, const style::ComputedStyle& style, WalkState& state, const WalkContext& context,
                      const PseudoParts& pseudo = {});
// A listed block tag whose children are all inline: one paragraph (role by tag) in a box. The box takes
// `box_role` (L for dl) only when there is no text: a list element may not hold a paragraph.
// `inline_text` is the element's text when the caller has it already (inline_text_with_line_breaks).
LayoutItems inline_text_block_items(NodeId element, const style::ComputedStyle& style,
                                    std::optional<std::string_view> text_role,
                                    std::optional<std::string_view> box_role, const WalkContext& context,
                                    const PseudoParts& pseudo = {},
                                    std::optional<std::string> inline_text = std::nullopt);
// br: a spacer of the larger of line height and font size; hr: half a line height.
LayoutItems line_break_items(const style::ComputedStyle& style);
LayoutItems rule_items(const style::ComputedStyle& style);

}  // namespace vellumdex::html
