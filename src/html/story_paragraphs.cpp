#include "html/story_paragraphs.h"

#include <algorithm>
#include <chrono>
#include <span>
#include <utility>

#include "core/utf8.h"
#include "html/block_container.h"
#include "html/break_marks.h"
#include "html/child_in_line.h"
#include "html/line_struts.h"
#include "html/lines_among_blocks.h"
#include "html/open_line.h"
#include "html/story_text.h"
#include "layout/boxes/spacer_flowable.h"

namespace vellumdex::html {

using Clock = std::chrono::steady_clock;
using style::WhiteSpaceMode;

namespace {

LayoutItem spacer_item(Pt height, const style::ComputedStyle& style) {
  LayoutItem item;
  item.flowable = std::make_unique<flowable::Spacer>(height);
  item.basis = given_length(style.flex_basis);
  return item;
}

bool starts_with_space(std::string_view text) {
  return !text.empty() && utf8::trim_ascii_whitespace(text).data() != text.data();
}

bool ends_with_space(std::string_view text) {
  if (text.empty()) return false;
  const std::string_view trimmed = utf8::trim_ascii_whitespace(text);
  return trimmed.empty() || trimmed.data() + trimmed.size() != text.data() + text.size();
}

LayoutItems one(LayoutItem item) {
  LayoutItems items;
  items.push_back(std::move(item));
  return items;
}

}  // namespace

flowable::Paragraph build_paragraph(std::string text, const style::ComputedStyle& style,
                                    std::optional<std::string_view> role, const WalkContext& context,
                                    bool transform) {
  if (transform) {
    const auto start = walk_clock(context);
    text = apply_text_transform(text, style.text_transform);
    log_walk_span(context, "story.text.transform", start);
  }
  // A line feed that ends preserved text ends its last line; it starts no empty line after it.
  std::shared_ptr<const flowable::BreakAnywhereRanges> anywhere_ranges;
  if (context.inline_word_breaks) {
    anywhere_ranges =
        take_break_marks(text, style_breaks_anywhere(style), !white_space_preserves_spaces(style.white_space));
  }
  if (white_space_keeps_line_feeds(style.white_space) && !text.empty() && text.back() == '\n') text.pop_back();
  flowable::TextStyle text_style = style.to_text_style();
  if (style.overflow == style::OverflowMode::Visible) text_style.text_overflow = flowable::TextOverflowMode::Clip;
  {
    const auto start = walk_clock(context);
    report_missing_glyphs(context.report, context.fonts.get(), text_style, text);
    note_font_names_past_cap(context, text_style);
    log_walk_span(context, "story.glyph.report", start);
  }
  flowable::Paragraph paragraph = flowable::Paragraph(std::move(text)).with_style(std::move(text_style));
  paragraph.text_align = text_align_from_style(style);
  paragraph.text_align_last = text_align_last_from_style(style).value_or(flowable::kAlignLastAuto);
  paragraph.preserve_spaces = white_space_preserves_spaces(style.white_space);
  paragraph.no_wrap = style.text_wrap_mode == style::TextWrapMode::NoWrap;
  paragraph.anywhere_ranges = std::move(anywhere_ranges);
  paragraph.pagination_record = pagination_of(style);
  paragraph.strut = line_strut_for(paragraph.style, context);
  if (paragraph.is_vertical() && context.walk_height && context.resolver) {
    paragraph.column_limit = column_limit_within(*context.walk_height, context.resolver->page_area_height);
  }
  if (context.fonts) paragraph = std::move(paragraph).with_font_registry(context.fonts);
  if (role) paragraph = std::move(paragraph).with_tag_role(*role);
  return paragraph;
}

LayoutItem paragraph_item(flowable::Paragraph paragraph) {
  LayoutItem item;
  item.flowable = std::make_unique<flowable::Paragraph>(std::move(paragraph));
  return item;
}

LayoutItems text_node_items(NodeId node, const style::ComputedStyle& parent_style, const WalkContext& context) {
  log_walk_count(context, "story.text_nodes", "count", 1);
  const auto start = walk_clock(context);
  std::string text = normalize_text(context.tree->text(node), parent_style.white_space);
  log_walk_span(context, "story.text.normalize", start);
  if (text.empty()) return {};
  return one(paragraph_item(build_paragraph(std::move(text), parent_style, "P", context)));
}

std::optional<flowable::Paragraph> inline_content_paragraph(NodeId element, const style::ComputedStyle& style,
                                                            WalkState& state, const WalkContext& context) {
  const DomTree& tree = *context.tree;
  if (inline_content_pieces(tree, element, style.white_space) < 2) return std::nullopt;
  std::optional<std::string> text;
  std::optional<DescendantGeneratedText> generated = generated_text_hook(style, state, context);
  if (inline_children_only(element, style, state, context)) {
    // The test found which children are not displayed: without them, a lone element keeps its own style.
    if (inline_content_pieces(tree, element, style.white_space, &state.undisplayed) < 2) return std::nullopt;
    text = extract_text(tree, element, style.white_space, hook_of(generated), &state);
  } else {
    text = inline_text_with_line_breaks(element, style, state, context, hook_of(generated));
  }
  if (!text || text->empty()) return std::nullopt;
  return build_paragraph(std::move(*text), style, "P", context);
}

namespace {

// Text that shows among the node's own children (not its children's).
bool has_own_text(const DomTree& tree, std::span<const NodeId> children, WhiteSpaceMode mode) {
  return std::any_of(children.begin(), children.end(), [&](NodeId child) {
    return tree.kind(child) == NodeKind::Text && !normalize_text(tree.text(child), mode).empty();
  });
}

// How many pieces a run of inline content holds: elements other than br (with no text of the parent's own, only
// those that show something), and text that is not white space alone.
size_t run_pieces(std::span<const NodeId> run, const style::ComputedStyle& style, WalkState& state,
                  const WalkContext& context, bool own_text) {
  const DomTree& tree = *context.tree;
  // What an author hides in the run shows nothing: an element left empty by it is no piece.
  if (touches_undisplayed(tree, run, state.undisplayed)) {
    return shown_pieces(tree, run, style.white_space, state.undisplayed);
  }
  return static_cast<size_t>(std::count_if(run.begin(), run.end(), [&](NodeId child) {
    return tree.is_element(child) ? !tree.is_element_named(child, "br") &&
                                        (own_text || node_has_renderable_content(tree, child))
                                  : tree.kind(child) == NodeKind::Text &&
                                        !normalize_text(tree.text(child), style.white_space).empty();
  }));
}

// Where the run of inline content that starts at children[i] ends, and how many pieces it holds (elements other
// than br, and text that is not white space alone). `own_text`: whether the parent has text of its own; without
// it an inline-block ends the run, and an empty element (an anchor `<a id>`) is no piece: the one link beside it
// keeps its own style.
size_t inline_run_end(std::span<const NodeId> children, size_t i, const style::ComputedStyle& style, WalkState& state,
                      const WalkContext& context, size_t& pieces, bool own_text = true) {
  size_t j = i;
  while (j < children.size() && is_inline_content_child(children[j], style, state, context, own_text)) ++j;
  pieces = run_pieces(children.subspan(i, j - i), style, state, context, own_text);
  return j;
}

// Where the run [i, j) of a block's children is cut so that its words after its last br join the line that
// follows: one past that br, when words stand after it and that line (from children[k]) holds a picture or a box
// beside them (`line_holds_box(k)`). Gathered across the br, the run would stand as a box of its lines, and what
// follows below its last line. `j` itself otherwise; `pieces` becomes the kept run's count.
template <typename LineHoldsBox>
size_t cut_after_last_break(std::span<const NodeId> children, size_t i, size_t j, const style::ComputedStyle& style,
                            WalkState& state, const WalkContext& context, bool own_text, size_t& pieces,
                            LineHoldsBox line_holds_box) {
  const DomTree& tree = *context.tree;
  if (j >= children.size()) return j;
  size_t k = j;
  while (k > i && !tree.is_element_named(children[k - 1], "br")) --k;
  if (k == i || k == j || run_pieces(children.subspan(k, j - k), style, state, context, own_text) == 0 ||
      !line_holds_box(k)) {
    return j;
  }
  pieces = run_pieces(children.subspan(i, k - i), style, state, context, own_text);
  return k;
}

// Whether the last node of a run that is not white space or a comment is a br.
bool run_ends_with_break(const DomTree& tree, std::span<const NodeId> run, style::WhiteSpaceMode mode) {
  for (auto it = run.rbegin(); it != run.rend(); ++it) {
    if (tree.kind(*it) == NodeKind::Comment) continue;
    if (tree.kind(*it) == NodeKind::Text) {
      if (normalize_text(tree.text(*it), mode).empty()) continue;
      return false;
    }
    return tree.is_element_named(*it, "br");
  }
  return false;
}

// Whether two element children stand next to each other with nothing but white space, comments and br between:
// without text of a block's own, only such a pair can make a run of two pieces. Tells at no cost of styling
// that a block of blocks has no run to join.
bool has_adjacent_elements(const DomTree& tree, std::span<const NodeId> children) {
  bool element_before = false;
  for (NodeId child : children) {
    if (!tree.is_element(child) || tree.is_element_named(child, "br")) continue;
    if (element_before) return true;
    element_before = true;
  }
  return false;
}

// An element among the nodes moved by relative offsets in the flow, or holding one.
bool holds_relative_box(std::span<const NodeId> nodes, const style::ComputedStyle& style, WalkState& state,
                        const WalkContext& context) {
  const DomTree& tree = *context.tree;
  return std::any_of(nodes.begin(), nodes.end(), [&](NodeId node) {
    if (!tree.is_element(node) || tree.is_element_named(node, "br")) return false;
    const ChildInLine look = child_in_line(node, style, state, context);
    return !look.passed_over() && look.relative;
  });
}

LayoutItems join_inline_runs(std::span<const NodeId> children, const style::ComputedStyle& style, WalkState& state,
                             const WalkContext& context, RunEnds& ends, bool own_text) {
  const DomTree& tree = *context.tree;
  // The children built one by one share styles as collect_children's do.
  ChildStyleShare share{&style, {}};
  struct Restore {
    WalkState& state;
    ChildStyleShare* outer;
    ~Restore() { state.child_styles = outer; }
  } restore{state, std::exchange(state.child_styles, &share)};
  LayoutItems out;
  OpenLine line_state(style);
  auto append = [&](NodeId child) {
    if (tree.is_element_named(child, "br") && line_state.br_ends_line(out, state, context)) return;
    LayoutItems items = node_to_flowables(child, style, state, context);
    line_state.note(child, items, context);
    for (LayoutItem& item : items) out.push_back(std::move(item));
  };
  // Where white space is kept, a line feed between two pieces breaks their line: they stay apart as built below.
  const bool white_space_collapses =
      !white_space_preserves_spaces(style.white_space) && !white_space_keeps_line_feeds(style.white_space);
  size_t i = 0;
  while (i < children.size()) {
    // A br after the line's content ends that line: the run after it starts on the next without a blank line.
    if (tree.is_element_named(children[i], "br") && line_state.br_ends_line(out, state, context)) {
      ++i;
      continue;
    }
    // A line holding images or boxes beside its other pieces is one row of inline items, as in a block of that
    // line alone. (Generated text bordering it joins a run of text below.)
    if (const LineAmongBlocks line = white_space_collapses
                                         ? line_among_blocks(children, i, style, own_text, state, context)
                                         : LineAmongBlocks{};
        line.holds_box && !(i == 0 && !ends.lead.empty()) && !(line.end == children.size() && !ends.tail.empty())) {
      // Its runs of words are those gathered here, inline-blocks among them or not (own_text).
      LayoutItems row = inline_row_nodes(children.subspan(i, line.end - i), style, state, context, own_text);
      // A line break ending its last element ends the line: a br after it stands at a line's start.
      const bool ended_by_break = !row.empty() && row.back().ends_line;
      for (LayoutItem& item : row) out.push_back(std::move(item));
      line_state.note_line(ended_by_break);
      i = line.end;
      continue;
    }
    size_t pieces = 0;
    size_t j = inline_run_end(children, i, style, state, context, pieces, own_text);
    if (white_space_collapses) {
      j = cut_after_last_break(children, i, j, style, state, context, own_text, pieces, [&](size_t k) {
        const LineAmongBlocks after = line_among_blocks(children, k, style, own_text, state, context);
        return after.holds_box && !(after.end == children.size() && !ends.tail.empty());
      });
    }
    const bool lead = j > i && i == 0 && !ends.lead.empty();
    const bool tail = j > i && j == children.size() && !ends.tail.empty();
    const std::span<const NodeId> run = children.subspan(i, j - i);
    // Positioned boxes standing together with nothing else in the line are each placed by their offsets.
    const bool positioned_only = only_positioned_boxes_among(run, style, state, context);
    if (pieces + (lead ? 1 : 0) + (tail ? 1 : 0) >= 2 && (lead || tail || !positioned_only)) {
      std::optional<DescendantGeneratedText> generated = generated_text_hook(style, state, context);
      std::string text = extract_text_of_nodes(tree, run, style.white_space, hook_of(generated), &state);
      if (lead || tail) {
        std::string raw;
        for (NodeId node : run) raw += tree.text_content(node);
        // White space between the generated text and the run's own is one space, as in any line.
        if (lead) {
          const bool space = !text.empty() && starts_with_space(raw) && !ends_with_space(ends.lead);
          text = std::string(ends.lead) + (space ? " " : "") + text;
          ends.lead_taken = true;
        }
        if (tail) {
          const std::string_view tail_text = ends.live_tail != nullptr ? ends.live_tail->live_text() : ends.tail;
          const bool space = !text.empty() && ends_with_space(raw) && !starts_with_space(tail_text);
          text = text + (space ? " " : "") + std::string(tail_text);
          ends.tail_taken = true;
        }
      }
      if (!text.empty()) {
        out.push_back(paragraph_item(build_paragraph(std::move(text), style, "P", context)));
        line_state.note_line(tree.is_element_named(children[j - 1], "br"));
      }
      i = j;
      continue;
    }
    // A box moved by relative offsets among them keeps its line: the pieces share one row, where a box taken
    // out of the flow stands after what precedes it, as in a browser.
    if (pieces >= 2 && positioned_only && holds_relative_box(run, style, state, context)) {
      for (LayoutItem& item : inline_row_nodes(run, style, state, context, own_text)) out.push_back(std::move(item));
      line_state.note_line(tree.is_element_named(children[j - 1], "br"));
      i = j;
      continue;
    }
    const size_t end = std::max(j, i + 1);
    for (size_t k = i; k < end; ++k) append(children[k]);
    i = end;
  }
  return out;
}

}  // namespace

LayoutItems collect_children_joining_inline_runs(NodeId node, const style::ComputedStyle& style, WalkState& state,
                                                 const WalkContext& context) {
  const DomTree& tree = *context.tree;
  const std::span<const NodeId> children = tree.children(node);
  const bool own_text = has_own_text(tree, children, style.white_space);
  if (!own_text && !has_adjacent_elements(tree, children)) return collect_children(node, style, state, context);
  // Inline elements side by side make one line even with no text of the block's own between them:
  // "<li><a>x</a> <em>y</em><ol>..</ol></li>" is "x y" above the nested list.
  RunEnds ends;
  return join_inline_runs(children, style, state, context, ends, own_text);
}

LayoutItems collect_nodes_joining_inline_runs(std::span<const NodeId> children, const style::ComputedStyle& style,
                                              WalkState& state, const WalkContext& context) {
  RunEnds ends;
  return join_inline_runs(children, style, state, context, ends, /*own_text=*/true);
}

LayoutItems collect_nodes_joining_inline_runs(std::span<const NodeId> children, const style::ComputedStyle& style,
                                              WalkState& state, const WalkContext& context, RunEnds& ends) {
  return join_inline_runs(children, style, state, context, ends, /*own_text=*/true);
}

LayoutItems children_with_pseudo(NodeId node, const style::ComputedStyle& style, const PseudoParts& pseudo,
                                 WalkState& state, const WalkContext& context) {
  const auto inline_text_of = [&](const LayoutItems* items, const std::string* text) -> std::string_view {
    if (items == nullptr || text == nullptr || items->size() != 1) return {};
    const LayoutItem& item = items->front();
    if (item.kind != ItemKind::Inline || dynamic_cast<const flowable::Paragraph*>(item.flowable.get()) == nullptr) {
      return {};
    }
    // Generated text shown where the element's text is not (or the reverse) keeps its own visibility.
    if (pseudo_item_shown(item) != pseudo.element_shown) return {};
    return *text;
  };
  RunEnds ends;
  ends.lead = inline_text_of(pseudo.before, pseudo.before_text);
  if (pseudo.after != nullptr) {
    ends.tail = inline_text_of(&pseudo.after->items(), &pseudo.after->text());
    if (!ends.tail.empty()) ends.live_tail = pseudo.after;
  }
  if (ends.lead.empty() && ends.tail.empty()) {
    return inject_pseudo_parts(pseudo, collect_children_joining_inline_runs(node, style, state, context));
  }
  // The generated text joins the run of inline content next to it even when the block has no text of its own:
  // "<li><a>Beta</a><ol>" with a numbering ::before is one line "2 Beta" above the nested list.
  LayoutItems items = collect_nodes_joining_inline_runs(context.tree->children(node), style, state, context, ends);
  const LayoutItems none;
  const LayoutItems& after = pseudo.after == nullptr ? none : pseudo.after->live_items();
  return inject_pseudo_items(ends.lead_taken ? none : *pseudo.before, std::move(items),
                             ends.tail_taken ? none : after);
}

namespace {

// A line's inline content beside images and other pieces that stand alone (inline-blocks, hidden inline
// elements): each run of text and inline elements between them is one paragraph (its elements' generated text
// in it), as collect_nodes_joining_inline_runs gathers one, and where white space parted two pieces in the
// source a space-wide blank keeps them apart: "<img> See <a>x</a>" is an image, a space and "See x".
// A space-wide blank of the style's font, standing for collapsed white space between two pieces of a row.
LayoutItem row_blank(const style::ComputedStyle& style, const WalkContext& context) {
  // Measured only: not a text of the document, so nothing goes to the missing-glyph report.
  flowable::Paragraph probe = flowable::Paragraph(" ").with_style(style.to_text_style());
  if (context.fonts) probe = std::move(probe).with_font_registry(context.fonts);
  LayoutItem blank;
  blank.kind = ItemKind::Inline;
  blank.flowable = std::make_unique<flowable::BlankBox>(Size{probe.measure_text_width(" "), Pt{}});
  return blank;
}

// The lines of a text whose line feeds are kept, each line's text without its line feed. Where the text carries
// break marks (break_marks.h), a line that ends inside a marked element opens the next with that element's mark,
// as each line becomes a paragraph of its own that starts in the style's own state.
std::vector<std::string> kept_lines(std::string_view text, bool marks, bool style_on) {
  std::vector<std::string> lines(1);
  bool on = style_on;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      lines.emplace_back();
      if (marks && on != style_on) lines.back() += on ? kBreakAnywhereOnUtf8 : kBreakAnywhereOffUtf8;
      continue;
    }
    if (marks && text.substr(i).starts_with(kBreakAnywhereOnUtf8)) on = true;
    if (marks && text.substr(i).starts_with(kBreakAnywhereOffUtf8)) on = false;
    lines.back() += text[i];
  }
  return lines;
}

namespace {

// Whether an inline element's content ends with a line break: a br after its last words, in it or in the inline
// element that ends it. Its own text drops that break (it opens no empty line), but what follows the element in its
// line starts on the next line. A break inside an inline-block (or any box of its own) ends a line of that box only.
bool content_ends_with_line_break(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                                  const WalkContext& context) {
  const DomTree& tree = *context.tree;
  const ChildInLine look = child_in_line(node, parent_style, state, context);
  if (look.out_of_flow || look.display != style::DisplayMode::Inline) return false;
  const WhiteSpaceMode mode = parent_style.white_space;
  for (bool top = true; tree.is_element(node); top = false) {
    if (tree.is_element_named(node, "br")) return true;
    // Below the element, only through elements no rule can make other than inline.
    if (!top && (tree.has_attribute(node, "style") ||
                 context.resolver->may_display_other_than_inline(walk_element_info(context, state, node)))) {
      return false;
    }
    NodeId last = kNoNode;
    const auto children = tree.children(node);
    for (auto it = children.rbegin(); it != children.rend() && last == kNoNode; ++it) {
      if (tree.kind(*it) == NodeKind::Text) {
        if (!normalize_text(tree.text(*it), mode).empty()) return false;
      } else if (tree.is_element(*it)) {
        last = *it;
      }
    }
    if (last == kNoNode) return false;
    node = last;
  }
  return false;
}

}  // namespace

LayoutItems inline_row_items(std::span<const NodeId> children, const style::ComputedStyle& style, WalkState& state,
                             const WalkContext& context, bool own_text) {
  const DomTree& tree = *context.tree;
  const bool collapses = !white_space_preserves_spaces(style.white_space);
  // Where white space keeps its line feeds, each one (and each br) ends its line of the row. Where the text does
  // not wrap (white-space: nowrap, pre), the pieces of a line stay on it however wide it grows, as its words do, and
  // the row asks for that line as its least width.
  const bool line_feeds = white_space_keeps_line_feeds(style.white_space);
  const bool bound = style.text_wrap_mode == style::TextWrapMode::NoWrap;
  std::optional<Pt> space;
  std::optional<Pt> line_height;
  const auto measure = [&] {
    if (!space) {
      // Measured only: not a text of the document, so nothing goes to the missing-glyph report.
      flowable::Paragraph probe = flowable::Paragraph(" ").with_style(style.to_text_style());
      if (context.fonts) probe = std::move(probe).with_font_registry(context.fonts);
      space = probe.measure_text_width(" ");
      line_height = probe.line_height();
    }
  };
  // The children tested and built one by one share styles as collect_children's do (a row of thousands of
  // hidden pieces alike is styled once).
  const ChildStyleShareScope share(state, style);
  LayoutItems out;
  bool gap = false;         // white space since the last piece
  bool flowed = false;      // some piece in the flow is out already, in this line
  bool line_start = true;   // nothing is out yet in this line of the row
  // White space parts two pieces in the flow; beside a box taken out of it alone (a hidden check box before its
  // label) it collapses away, as at a line's start.
  const auto add = [&](LayoutItems items) {
    const bool flows = std::any_of(items.begin(), items.end(), [](const LayoutItem& item) {
      return item.flowable && !item.flowable->out_of_flow();
    });
    if (gap && flowed && flows && collapses) {
      measure();
      LayoutItem blank;
      blank.kind = ItemKind::Inline;
      blank.flowable = std::make_unique<flowable::BlankBox>(Size{*space, Pt{}});
      out.push_back(std::move(blank));
    }
    if (flows) gap = false;
    flowed = flowed || flows;
    // A line that does not wrap binds each piece to the one before it; the row's first piece may still start a
    // line where this row stands inside another (a code element's pieces in a paragraph's line). Pieces bound
    // within themselves stay so.
    for (LayoutItem& item : items) {
      if (bound && !line_start) item.bound_to_previous = true;
      line_start = false;
      out.push_back(std::move(item));
    }
  };
  // A kept line feed: the line ends here, as tall as a line of the text when nothing else stands in it.
  const auto end_line = [&] {
    measure();
    LayoutItem end;
    end.kind = ItemKind::Inline;
    end.flowable = std::make_unique<flowable::BlankBox>(Size{Pt{}, *line_height});
    end.ends_line = true;
    end.bound_to_previous = bound && !line_start;
    out.push_back(std::move(end));
    gap = false;
    flowed = false;
    line_start = true;
  };
  // Text of the row in its own style: one paragraph, or one for each line of it where a line feed (kept, or a
  // br's in text whose line feeds collapse) ends a line: that line of the row ends there, and what follows starts
  // the next at its start, as after a kept line feed.
  const auto add_text = [&](std::string text) {
    if (text.find('\n') == std::string::npos) {
      if (!text.empty()) add(one(paragraph_item(build_paragraph(std::move(text), style, "P", context))));
      return;
    }
    std::vector<std::string> lines = kept_lines(text, context.inline_word_breaks, style_breaks_anywhere(style));
    for (size_t k = 0; k < lines.size(); ++k) {
      if (k > 0) end_line();
      if (!lines[k].empty() && !only_break_marks(lines[k])) {
        add(one(paragraph_item(build_paragraph(std::move(lines[k]), style, "P", context))));
      }
    }
  };
  const auto add_node = [&](NodeId node) {
    if (line_feeds && tree.kind(node) == NodeKind::Text) {
      add_text(normalize_text(tree.text(node), style.white_space));
    } else if (tree.is_element_named(node, "br")) {
      end_line();
    } else {
      state.row_piece = true;
      LayoutItems items = node_to_flowables(node, style, state, context);
      const bool flows = std::any_of(items.begin(), items.end(), [](const LayoutItem& item) {
        return item.flowable && !item.flowable->out_of_flow();
      });
      add(std::move(items));
      // A line break ending the element ends its line of the row too.
      if (flows && content_ends_with_line_break(node, style, state, context)) {
        out.back().ends_line = true;
        gap = false;
        flowed = false;
        line_start = true;
      }
    }
  };
  size_t i = 0;
  while (i < children.size()) {
    size_t pieces = 0;
    const size_t j = inline_run_end(children, i, style, state, context, pieces, own_text);
    if (j == i) {
      add_node(children[i]);
      ++i;
      continue;
    }
    const std::span<const NodeId> run = children.subspan(i, j - i);
    std::string raw;
    for (NodeId node : run) raw += tree.text_content(node);
    if (starts_with_space(raw)) gap = true;
    if (pieces >= 2 && !only_positioned_boxes_among(run, style, state, context)) {
      std::optional<DescendantGeneratedText> generated = generated_text_hook(style, state, context);
      add_text(extract_text_of_nodes(tree, run, style.white_space, hook_of(generated), &state));
      // A br closing the run ends its line of the row (the run's text leaves a trailing break out), so what follows
      // starts the next line, wrap or not.
      if (!line_feeds && run_ends_with_break(tree, run, style.white_space)) end_line();
    } else {
      // Positioned pieces built one by one: white space after one in the flow (a label moved by relative
      // offsets) parts it from the next, as between runs.
      for (NodeId node : run) {
        if (flowed && tree.kind(node) == NodeKind::Text && ends_with_space(tree.text(node))) gap = true;
        add_node(node);
      }
    }
    if (ends_with_space(raw)) gap = true;
    i = j;
  }
  return out;
}

}  // namespace

LayoutItems inject_pseudo_parts_in_row(const PseudoParts& pseudo, LayoutItems children,
                                       const style::ComputedStyle& style, const WalkContext& context) {
  if (pseudo.before == nullptr || pseudo.after == nullptr) return children;
  const LayoutItems& after = pseudo.after->live_items();
  // Generated text in the row's line keeps the white space that parts it from the row, as between two pieces of
  // the row: "Note: " before a line holding a hidden word, " (end)" after the word's room.
  if (!pseudo.boxed() && !children.empty() && !white_space_preserves_spaces(style.white_space)) {
    if (!pseudo.before->empty() && pseudo.before_text != nullptr && ends_with_space(*pseudo.before_text)) {
      children.insert(children.begin(), row_blank(style, context));
    }
    if (!after.empty() && starts_with_space(pseudo.after->live_text())) children.push_back(row_blank(style, context));
  }
  return inject_pseudo_items(*pseudo.before, std::move(children), after);
}

LayoutItems inline_row_children(NodeId element, const style::ComputedStyle& style, WalkState& state,
                                const WalkContext& context) {
  return inline_row_nodes(context.tree->children(element), style, state, context);
}

LayoutItems inline_row_nodes(std::span<const NodeId> nodes, const style::ComputedStyle& style, WalkState& state,
                             const WalkContext& context, bool own_text) {
  LayoutItems children = inline_row_items(nodes, style, state, context, own_text);
  for (LayoutItem& item : children) {
    if (item.kind == ItemKind::Block) align_in_line(item, style.vertical_align);
    item.kind = ItemKind::Inline;
  }
  return children;
}

LayoutItems heading_or_paragraph_items(NodeId element, const style::ComputedStyle& style, std::string_view role,
                                       WalkState& state, const WalkContext& context, const PseudoParts& pseudo) {
  std::optional<std::string> inline_text;
  std::optional<DescendantGeneratedText> generated = generated_text_hook(style, state, context);
  if (pseudo.hold_box()) {
    // Built child by child below.
  } else if (inline_children_only(element, style, state, context) &&
             !lone_element_beside_undisplayed(*context.tree, element, style.white_space, state.undisplayed)) {
    const auto start = walk_clock(context);
    inline_text = extract_text(*context.tree, element, style.white_space, hook_of(generated), &state);
    log_walk_span(context, "story.text.extract", start);
  } else {
    inline_text = inline_text_with_line_breaks(element, style, state, context, hook_of(generated));
  }
  if (inline_text) {
    std::string text = join_pseudo_text(std::move(*inline_text), style, pseudo, context);
    if (text.empty()) return container_flowables_with_role({}, style, role, context.bundle.get());
    return container_flowables_with_role(one(paragraph_item(build_paragraph(std::move(text), style, role, context))),
                                         style, std::nullopt, context.bundle.get());
  }
  const bool mixed = inline_or_replaced_children_only(element, style, state, context);
  if (!mixed && pseudo.before != nullptr && pseudo.after != nullptr) {
    return container_flowables_with_role(children_with_pseudo(element, style, pseudo, state, context), style, role,
                                         context.bundle.get());
  }
  // The pseudo-elements keep their own level: a block-level one stands on a line of its own around the row.
  LayoutItems items = mixed ? inject_pseudo_parts_in_row(pseudo, inline_row_children(element, style, state, context),
                                                         style, context)
                            : inject_pseudo_parts(pseudo, collect_children_joining_inline_runs(element, style, state,
                                                                                               context));
  return container_flowables_with_role(std::move(items), style, role, context.bundle.get());
}

LayoutItems pre_items(NodeId element, const style::ComputedStyle& style, WalkState& state, const WalkContext& context,
                      const PseudoParts& pseudo) {
  const DomTree& tree = *context.tree;
  // Its children are looked at as a line's are: what an author's rule hides there (display: none, a label
  // clipped to nothing) adds no text, and a piece drawn where the text is not (hidden by visibility) or the
  // reverse is told apart.
  bool shown_apart = false;
  {
    const ChildStyleShareScope share(state, style);
    for (NodeId child : tree.children(element)) {
      if (!tree.is_element(child) || tree.is_element_named(child, "br")) continue;
      const ChildInLine look = child_in_line(child, style, state, context);
      shown_apart = shown_apart || (!look.passed_over() && look.visibility_apart);
    }
  }
  if (shown_apart && inline_or_replaced_children_only(element, style, state, context, /*line_breaks=*/true)) {
    // Such a piece keeps its room undrawn in its line, as in running text: the pre's content is a row of inline
    // items, its lines ended where its white space keeps a line feed.
    return container_flowables_with_role(
        inject_pseudo_parts_in_row(pseudo, inline_row_children(element, style, state, context), style, context),
        style, "Code", context.bundle.get());
  }
  // Otherwise its text as one paragraph, white space as its style says, the generated text of the elements in it
  // among their words.
  std::optional<DescendantGeneratedText> generated = generated_text_hook(style, state, context);
  const auto start = walk_clock(context);
  std::string text = extract_text(tree, element, style.white_space, hook_of(generated), &state);
  log_walk_span(context, "story.text.extract", start);
  // Generated text shown where the pre's text is not (or the reverse) keeps its own visibility beside it.
  const bool apart = pseudo.hold_box() && !pseudo.boxed();
  if (!apart) text = join_pseudo_text(std::move(text), style, pseudo, context);
  if (text.empty() && !apart) return container_flowables_with_role({}, style, std::nullopt, context.bundle.get());
  const auto code_of = [&](std::string code_text) {
    return paragraph_item(build_paragraph(std::move(code_text), style, "Code", context));
  };
  if (apart) {
    LayoutItems row;
    if (!text.empty()) {
      row.push_back(code_of(std::move(text)));
      row.back().kind = ItemKind::Inline;
    }
    return container_flowables_with_role(inject_pseudo_parts_in_row(pseudo, std::move(row), style, context), style,
                                         "Code", context.bundle.get());
  }
  return container_flowables_with_role(one(code_of(std::move(text))), style, std::nullopt,
                                       context.bundle.get());
}

LayoutItems inline_text_block_items(NodeId element, const style::ComputedStyle& style,
                                    std::optional<std::string_view> text_role,
                                    std::optional<std::string_view> box_role, const WalkContext& context,
                                    const PseudoParts& pseudo, std::optional<std::string> inline_text) {
  if (!inline_text) inline_text = extract_text(*context.tree, element, style.white_space);
  std::string text = join_pseudo_text(std::move(*inline_text), style, pseudo, context, /*outside_element=*/true);
  if (text.empty()) return container_flowables_with_role({}, style, box_role, context.bundle.get());
  return container_flowables_with_role(one(paragraph_item(build_paragraph(std::move(text), style, text_role, context))),
                                       style, std::nullopt, context.bundle.get());
}

LayoutItems line_break_items(const style::ComputedStyle& style) {
  const Pt line = style.to_text_style().line_height;
  return one(spacer_item(std::max(line, style.font_size), style));
}

LayoutItems rule_items(const style::ComputedStyle& style) {
  const Pt line = style.to_text_style().line_height;
  return one(spacer_item(line * 0.5f, style));
}

}  // namespace vellumdex::html
