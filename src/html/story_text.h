#pragma once
// Text operations of the story builder: gathering the text below a node, white-space normalization,
// text-transform, the missing-glyph report of a run, last-line alignment, and the tests that tell whether an
// element's children are all inline.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "html/story_items.h"
#include "layout/text/text_style.h"

namespace vellumdex::html {

// A child of a closed details other than its summary: not shown.
bool hidden_in_closed_details(const DomTree& tree, NodeId node);

// Appends the node's text: text nodes as they are, br as a line feed; below the node, what the built-in sheet
// hides (script, style, template, the head's elements, elements with the hidden attribute) adds nothing.
void collect_text(const DomTree& tree, NodeId node, std::string& out);
// The ::before and ::after text of the elements below a node whose text is gathered into one line, asked as the
// gathering enters and leaves each element (counters apply in that order). `own`: the gathered nodes' own too.
class GeneratedTextHook {
 public:
  virtual ~GeneratedTextHook() = default;
  virtual std::string enter(NodeId element) = 0;
  virtual std::string leave(NodeId element) = 0;
  bool own = false;
};

// collect_text into an empty buffer, then normalize_text; under the modes that turn line feeds into spaces
// (normal, nowrap, preserve-spaces) each br still breaks the line: the lines between breaks are normalized one
// by one and joined with line feeds, and a break at the very end is dropped. With the walk's state, what its tests
// learned of computed styles counts: the elements it found undisplayed add nothing, and an element stands on lines
// of its own as its computed display says (the built-in sheet's display where the walk styled none).
std::string extract_text(const DomTree& tree, NodeId node, style::WhiteSpaceMode mode,
                         GeneratedTextHook* generated = nullptr, const WalkState* walk = nullptr);
// extract_text over several sibling nodes read as one text; siblings the built-in sheet hides add nothing.
std::string extract_text_of_nodes(const DomTree& tree, std::span<const NodeId> nodes, style::WhiteSpaceMode mode,
                                  GeneratedTextHook* generated = nullptr, const WalkState* walk = nullptr);
// White space by the CSS white-space mode: CR LF and CR become LF in the preserving modes, tabs and line feeds
// become spaces under preserve-spaces, and the collapsing modes collapse runs of Unicode white space (keeping
// single line feeds under pre-line) and trim the ends.
std::string normalize_text(std::string_view text, style::WhiteSpaceMode mode);
// Full Unicode case mappings (root locale); capitalize upper-cases the first character after white space.
std::string apply_text_transform(std::string_view text, style::TextTransformMode mode);

// Adds the characters no font of the style can draw to the report (and the ellipsis when the style may cut
// with one). Does nothing without a report or a registry, or for a style that draws no text (hidden).
void report_missing_glyphs(glyph_report::MissingGlyphReport* report, const font::FontRegistry* fonts,
                           const flowable::TextStyle& style, std::string_view text);

// The paragraph's last-line alignment code (flowable::kAlign*), or none to follow the paragraph's own.
std::optional<uint8_t> text_align_last_from_style(const style::ComputedStyle& style);
// The paragraph alignment code of text-align under the style's direction.
uint8_t text_align_from_style(const style::ComputedStyle& style);

// Some non-blank text below the node, or an element child.
bool node_has_renderable_content(const DomTree& tree, NodeId node);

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
// in its own style.
bool is_inline_content_child(NodeId child, const style::ComputedStyle& parent_style, WalkState& state,
                             const WalkContext& context, bool parent_has_own_text = true);
// The pieces of content among the node's children: elements other than br, and text that does not normalize
// away. Text and inline elements are joined into one paragraph only when there are two pieces or more: a lone
// element keeps the paragraph its own style gives it. Where an element of `undisplayed` is among or below the
// children, they are counted as shown_pieces counts them.
size_t inline_content_pieces(const DomTree& tree, NodeId node, style::WhiteSpaceMode mode,
                             const std::unordered_set<NodeId>* undisplayed = nullptr);
// An element of `undisplayed` (an author's rule hides it; see WalkState) is among the nodes or below them.
bool touches_undisplayed(const DomTree& tree, std::span<const NodeId> nodes,
                         const std::unordered_set<NodeId>& undisplayed);
// The pieces among the nodes once what an author hides is passed over: text that does not normalize away, and
// elements other than br that still show text, an element, or a replaced element's drawing.
size_t shown_pieces(const DomTree& tree, std::span<const NodeId> nodes, style::WhiteSpaceMode mode,
                    const std::unordered_set<NodeId>& undisplayed);
// Whether what an author's rule hides among or below the node's children (see WalkState::undisplayed, filled by
// the tests above) leaves one element that shows anything and no text of the node's own: that element, built on
// its own, keeps its own style (a definition's name beside its hidden permalink), which text gathered into the
// node's paragraph would not.
bool lone_element_beside_undisplayed(const DomTree& tree, NodeId node, style::WhiteSpaceMode mode,
                                     const std::unordered_set<NodeId>& undisplayed);
// Text and inline elements broken by br children ("a<br>b"): one text whose line feeds are the breaks, each
// line normalized on its own and a break at the very end dropped. None unless a br is a child, every other
// element child passes inline_children_only's test and there are two pieces of content or more; built child by child, each break
// would stand between two paragraphs as a blank line.
std::optional<std::string> inline_text_with_line_breaks(NodeId node, const style::ComputedStyle& style,
                                                        WalkState& state, const WalkContext& context,
                                                        GeneratedTextHook* generated = nullptr);
// Like inline_children_only, but img, svg and input and inline tables pass, and at least one child must be
// content (a passing element or text that does not normalize away).
bool inline_or_replaced_children_only(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                                      const WalkContext& context);
// inline_or_replaced_children_only, with some child a line holds whole (an image, an inline-block, hidden inline
// text): the content is a row of inline items rather than one paragraph.
bool inline_row_content(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                        const WalkContext& context);
// The same for some of an element's children (`parent_style` being the element's): all inline or replaced, and
// some of them not gathered into a line's text (is_inline_content_child).
bool inline_row_nodes_content(std::span<const NodeId> nodes, const style::ComputedStyle& parent_style,
                              WalkState& state, const WalkContext& context);

}  // namespace vellumdex::html
