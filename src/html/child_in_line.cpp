#include "html/child_in_line.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "html/block_container.h"
#include "html/builtin_hidden_elements.h"
#include "html/drawn_in_place.h"
#include "html/line_test_memo.h"
#include "html/own_text.h"
#include "html/trailing_hidden_pieces.h"
#include "layout/clip_path_leaves_nothing.h"

namespace vellumdex::html {

using style::DisplayMode;

bool is_inline_level(DisplayMode d) {
  return d == DisplayMode::Inline || d == DisplayMode::InlineBlock || d == DisplayMode::InlineTable ||
         d == DisplayMode::InlineFlex || d == DisplayMode::InlineGrid || d == DisplayMode::Contents;
}

namespace {

// Whether the element is surely inline and shown, told without a cascade: no rule that may apply to it declares
// another display, it has no style attribute and the built-in sheet does not hide it. Most markup inside running
// text passes (a link, a code in it), and is then never styled for the line tests.
bool surely_inline(NodeId element, const style::ElementInfo& info, const WalkContext& context) {
  const DomTree& tree = *context.tree;
  return !tree.has_attribute(element, "style") && !hidden_by_builtin_sheet(tree, element) &&
         !context.resolver->may_display_other_than_inline(info);
}

// Whether the style hides its element by visibility, which a descendant may set back (opacity 0 hides all below).
bool may_show_below_hidden(const style::ComputedStyle& style) {
  return style.visibility != style::VisibilityMode::Visible && !style.fully_transparent;
}

// Every element below the node passes surely_inline. Asked at every level of a nesting, the answer comes from what
// earlier scans found: each id is scanned once in the walk.
bool surely_inline_below(NodeId node, WalkState& state, const WalkContext& context) {
  const DomTree& tree = *context.tree;
  const NodeId end = tree.subtree_end(node);
  auto& memo = line_test_memo(state).not_surely_inline;
  std::vector<NodeId> scanned;
  NodeId found = kNoNode;
  for (NodeId id = node + 1; id < end;) {
    if (const auto it = memo.find(id); it != memo.end()) {
      if (it->second.at != kNoNode) {
        found = it->second.at;
        break;
      }
      id = it->second.until;  // nothing up to there
      continue;
    }
    scanned.push_back(id);
    ++state.line_pieces_seen;
    if (tree.is_element(id) && !tree.is_element_named(id, "br") &&
        !surely_inline(id, walk_element_info(context, state, id), context)) {
      found = id;
      break;
    }
    ++id;
  }
  for (NodeId id : scanned) memo[id] = {found, found == kNoNode ? end : found};
  return found == kNoNode || found >= end;
}

// A positioned box clipped to nothing: its `clip` rectangle holds nothing (rect(0 0 0 0), the usual screen-reader
// class), or its `clip-path` leaves nothing of any box (inset(50%), circle(0)). It shows nothing wherever it stands.
// Only rectangle edges given in points are compared; an auto edge is the box's own.
bool clipped_to_nothing(const style::ComputedStyle& style) {
  using flowable::LengthKind;
  using flowable::LengthSpec;
  if (style.clip_rect) {
    const auto empty = [](const LengthSpec& from, const LengthSpec& to) {
      return from.kind() == LengthKind::Points && to.kind() == LengthKind::Points && !(to.points() > from.points());
    };
    const flowable::ClipRectSpec& clip = *style.clip_rect;
    if (empty(clip.left, clip.right) || empty(clip.top, clip.bottom)) return true;
  }
  return style.clip_path && flowable::clip_path_leaves_nothing(*style.clip_path);
}

// Something below an inline element that a line of text cannot hold (Breaks), or hidden inline text below it,
// which makes the element a piece of its own (VisibilityApart). Recursion is bounded by the DOM's depth cap.
enum class BelowInline : uint8_t { Fits, VisibilityApart, Breaks };

BelowInline inline_element_breaks_line(NodeId element, const style::ElementInfo& info,
                                       const style::ComputedStyle& style, WalkState& state,
                                       const WalkContext& context, bool& holds_positioned, bool& holds_relative,
                                       bool& holds_drawn_box, bool& holds_drawn) {
  const DomTree& tree = *context.tree;
  if (style.font_size > Pt{} && !may_show_below_hidden(style) && surely_inline_below(element, state, context)) {
    // Nothing below is hidden by a rule: whatever is drawn in place there shows.
    holds_drawn = holds_drawn_replaced_element(tree, element, state);
    return BelowInline::Fits;
  }
  state.ancestors.push_back(info);
  BelowInline below = BelowInline::Fits;
  for (NodeId child : tree.children(element)) {
    if (!tree.is_element(child) || tree.is_element_named(child, "br")) continue;
    const ChildInLine look = child_in_line(child, style, state, context);
    if (look.breaks || (!look.passed_over() && !is_inline_level(look.display))) {
      below = BelowInline::Breaks;
      break;
    }
    if (look.visibility_apart) below = BelowInline::VisibilityApart;
    if (!look.passed_over() && (look.out_of_flow || look.holds_positioned)) holds_positioned = true;
    if (!look.passed_over() && look.relative) holds_relative = true;
    if (!look.passed_over() && !look.out_of_flow && look.drawn_box) holds_drawn_box = true;
    if (!look.passed_over() && (drawn_replaced(tree, child) || look.holds_drawn)) holds_drawn = true;
  }
  state.ancestors.pop_back();
  return below;
}

ChildInLine look_at_child(NodeId child, const style::ComputedStyle& parent_style, WalkState& state,
                          const WalkContext& context) {
  const DomTree& tree = *context.tree;
  const style::ElementInfo info = walk_element_info(context, state, child);
  ChildInLine look;
  // In a line whose text has no size (font-size: 0 around boxes set side by side), what brings its own size
  // cannot be gathered into that text: its words would vanish.
  const bool sizeless_line = !(parent_style.font_size > Pt{});
  // Under a parent hidden by visibility, a rule the quick test does not look at (visibility: visible) may show
  // the child.
  if (!sizeless_line && !may_show_below_hidden(parent_style) &&
      surely_inline(child, info, context) && surely_inline_below(child, state, context)) {
    look.holds_drawn = holds_drawn_replaced_element(tree, child, state);
    return look;
  }
  // Among siblings styled under one parent object, the test takes the style from their shared cache: the
  // dispatcher then finds it there rather than styling the child a second time.
  const std::optional<std::string_view> inline_style = inline_style_of(tree, child);
  const bool share = state.child_styles && state.child_styles->parent == &parent_style && !inline_style &&
                     !context.resolver->debug_logger;
  // On the heap: a style is large, and this frame repeats at every level of the nesting checked.
  const std::shared_ptr<const style::ComputedStyle> style =
      share ? context.resolver->compute_style_shared(state.child_styles->cache, info, parent_style, std::nullopt,
                                                     state.ancestors)
            : std::make_shared<const style::ComputedStyle>(
                  context.resolver->compute_style(info, parent_style, inline_style, state.ancestors));
  look.display = style->display;
  if (style->display != DisplayMode::None &&
      !is_inline_level(style->display) != sheet_block_level(tree, child)) {
    state.display_unlike_sheet.insert(child);
  }
  look.out_of_flow =
      style->position == style::PositionMode::Absolute || style->position == style::PositionMode::Fixed;
  const bool gathering_skips = hidden_by_builtin_sheet(tree, child);
  if (style->display == DisplayMode::None) {
    // Hidden by an author's rule (a utility class's display: none in running text): the gathering learns to pass
    // over it, and the line runs on as if it were not there.
    look.not_displayed = true;
    if (!gathering_skips) state.undisplayed.insert(child);
  } else if (gathering_skips) {
    look.breaks = true;
  } else if (look.out_of_flow && clipped_to_nothing(*style)) {
    // Clipped to nothing (a screen-reader label): it shows nothing, and its words are no part of the line.
    look.clipped_away = true;
    state.undisplayed.insert(child);
    return look;
  }
  // An inline flex or grid container lays its children out as items (apart by its gap, its alignment, its
  // columns): only beside the parent's own text is it gathered into the line's words.
  if (style->display == DisplayMode::InlineBlock) {
    look.drawn_box = !box_adds_nothing(*style);
  } else if (style->display == DisplayMode::InlineFlex || style->display == DisplayMode::InlineGrid) {
    look.drawn_box = true;
  }
  // What it holds drawn in place counts as shown unless the test looks below it (through inline elements).
  if (!look.not_displayed) look.holds_drawn = holds_drawn_replaced_element(tree, child, state);
  if (look.breaks || look.not_displayed) {
    // Decided above.
  } else if (sizeless_line && style->font_size > Pt{}) {
    look.breaks = true;
  } else if (style->display == DisplayMode::Inline || style->display == DisplayMode::Contents) {
    bool holds_drawn_box = false;
    look.holds_drawn = false;
    const BelowInline below = inline_element_breaks_line(child, info, *style, state, context, look.holds_positioned,
                                                         look.relative, holds_drawn_box, look.holds_drawn);
    // An inline element around a drawn box with no words of its own beside it (an icon link, `<a><i
    // class=icon></i></a>`) is that box as its parent's line sees it: gathered into text, the box would be lost.
    look.drawn_box = holds_drawn_box && !has_own_text(tree, child, style->white_space);
    if (style->display == DisplayMode::Inline && style->position == style::PositionMode::Relative) look.relative = true;
    look.breaks = below == BelowInline::Breaks;
    look.visibility_apart = below == BelowInline::VisibilityApart;
  }
  const bool in_line = !look.passed_over() && !look.breaks;
  const bool hidden_here = in_line && style->visibility != style::VisibilityMode::Visible &&
                           parent_style.visibility == style::VisibilityMode::Visible;
  if (hidden_here && !look.out_of_flow && !holds_kept_line_feed(tree, child, style->white_space) &&
      hidden_piece_ends_line_content(child, parent_style, state, context) &&
      stays_hidden_below(child, info, *style, state, context)) {
    // A hidden piece after all the shown text (a heading's or a signature's permalink): passed over, the text
    // stays one paragraph that splits between its lines; only the room it would keep after the last word is lost.
    // One whose white space keeps a line feed it holds is no such room: it holds whole lines, which keep their
    // height (the hidden tail of a pre).
    look.trailing_hidden = true;
    state.undisplayed.insert(child);
    return look;
  }
  // Shown inside a hidden parent (visibility set back): a piece of its own too, drawn where the rest is not.
  const bool shown_here = in_line && style->visibility == style::VisibilityMode::Visible &&
                          parent_style.visibility != style::VisibilityMode::Visible;
  look.visibility_apart = look.visibility_apart || hidden_here || shown_here;
  return look;
}

}  // namespace

ChildInLine child_in_line(NodeId child, const style::ComputedStyle& parent_style, WalkState& state,
                          const WalkContext& context) {
  ++state.line_pieces_seen;
  const uint32_t key = line_parent_key(parent_style);
  if (const auto it = line_test_memo(state).looks.find(child);
      it != line_test_memo(state).looks.end() && it->second.parent_key == key) {
    return it->second.value;
  }
  const ChildInLine look = look_at_child(child, parent_style, state, context);
  line_test_memo(state).looks[child] = {key, look};
  return look;
}

}  // namespace vellumdex::html
