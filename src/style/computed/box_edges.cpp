/*
 * Writes declared edge values onto a ComputedStyle, one physical side at a time. A logical side is
 * first turned into a physical one from the writing mode and direction, then takes the same path
 * as a physical value. The selectors return references into the style, so writing through them
 * changes it directly. Insets and side colours also have a pending var() text per side, which a
 * direct value clears. The border-style mask must run last, since it overwrites widths and derives
 * the common colour from the sides that still have one.
 */
#include "style/computed/box_edges.h"

#include <cmath>

namespace vellumdex::style {
namespace {

// Adding 2 and keeping the low two bits steps halfway round the sides: Right (1) gives 3, Left,
// and Left (3) gives 5 & 3 = 1, Right. This relies on the numbering of BoxSide.
BoxSide opposite(BoxSide side) { return static_cast<BoxSide>((static_cast<unsigned>(side) + 2) & 3); }

// The float epsilon: fractions no larger than this count as zero width.
constexpr float kZeroFraction = 1.1920929e-7f;

bool is_zero_width(const LengthSpec& w) {
  switch (w.kind()) {
    case flowable::LengthKind::Auto: return true;
    case flowable::LengthKind::Points: return w.points() == Pt{};
    case flowable::LengthKind::Percent:
    case flowable::LengthKind::Em:
    case flowable::LengthKind::Rem: return std::fabs(w.factor()) <= kZeroFraction;
    case flowable::LengthKind::Calc: {
      const auto& c = w.calc();
      // A calc counts as zero only when each part is zero by itself, because percent and em have
      // no base here: 10% minus 5pt counts as a width even if layout might bring it to 0.
      return c.points == Pt{} && std::fabs(c.percent) <= kZeroFraction && std::fabs(c.em) <= kZeroFraction &&
             std::fabs(c.rem) <= kZeroFraction;
    }
    default: return false;  // inherit and initial never stay on a computed style
  }
}

}  // namespace

// Only the two start sides are chosen; the end sides are their opposites. Example: vertical-rl
// with rtl puts inline-start at the bottom, inline-end at the top, block-start at the right and
// block-end at the left.
BoxSide physical_side(LogicalSide side, WritingModeMode writing_mode, DirectionMode direction) {
  const bool horizontal = writing_mode == WritingModeMode::HorizontalTb;
  const bool rtl = direction == DirectionMode::Rtl;
  BoxSide inline_start = horizontal ? (rtl ? BoxSide::Right : BoxSide::Left) : (rtl ? BoxSide::Bottom : BoxSide::Top);
  BoxSide block_start = BoxSide::Top;
  switch (writing_mode) {
    case WritingModeMode::HorizontalTb: block_start = BoxSide::Top; break;
    case WritingModeMode::VerticalRl:
    case WritingModeMode::SidewaysRl: block_start = BoxSide::Right; break;
    case WritingModeMode::VerticalLr:
    case WritingModeMode::SidewaysLr: block_start = BoxSide::Left; break;
  }
  switch (side) {
    case LogicalSide::InlineStart: return inline_start;
    case LogicalSide::InlineEnd: return opposite(inline_start);
    case LogicalSide::BlockStart: return block_start;
    case LogicalSide::BlockEnd: return opposite(block_start);
  }
  return inline_start;
}

LengthSpec& side_of(SideLengths& group, BoxSide side) {
  switch (side) {
    case BoxSide::Top: return group.top;
    case BoxSide::Right: return group.right;
    case BoxSide::Bottom: return group.bottom;
    default: return group.left;
  }
}

const LengthSpec& side_of(const SideLengths& group, BoxSide side) {
  return side_of(const_cast<SideLengths&>(group), side);
}

LengthSpec& inset_of(ComputedStyle& style, BoxSide side) {
  switch (side) {
    case BoxSide::Top: return style.inset_top;
    case BoxSide::Right: return style.inset_right;
    case BoxSide::Bottom: return style.inset_bottom;
    default: return style.inset_left;
  }
}

std::optional<std::string>& inset_var_of(ComputedStyle& style, BoxSide side) {
  switch (side) {
    case BoxSide::Top: return style.inset_top_var;
    case BoxSide::Right: return style.inset_right_var;
    case BoxSide::Bottom: return style.inset_bottom_var;
    default: return style.inset_left_var;
  }
}

std::optional<Color>& border_color_of(ComputedStyle& style, BoxSide side) {
  switch (side) {
    case BoxSide::Top: return style.border_top_color;
    case BoxSide::Right: return style.border_right_color;
    case BoxSide::Bottom: return style.border_bottom_color;
    default: return style.border_left_color;
  }
}

const std::optional<Color>& border_color_of(const ComputedStyle& style, BoxSide side) {
  return border_color_of(const_cast<ComputedStyle&>(style), side);
}

std::optional<std::string>& border_color_var_of(ComputedStyle& style, BoxSide side) {
  switch (side) {
    case BoxSide::Top: return style.border_top_color_var;
    case BoxSide::Right: return style.border_right_color_var;
    case BoxSide::Bottom: return style.border_bottom_color_var;
    default: return style.border_left_color_var;
  }
}

const std::optional<std::string>& border_color_var_of(const ComputedStyle& style, BoxSide side) {
  return border_color_var_of(const_cast<ComputedStyle&>(style), side);
}

LengthSpec ParentSides::inherited(BoxSide side) const {
  return side_of(sides, side).computed(font_size, root_font_size);
}

void apply_edge_value_to_side(SideLengths& group, BoxSide side, const LengthSpec& value, const ParentSides& parent) {
  switch (value.kind()) {
    case flowable::LengthKind::Inherit: side_of(group, side) = parent.inherited(side); break;
    case flowable::LengthKind::Initial: side_of(group, side) = LengthSpec::Points(Pt{}); break;
    default: side_of(group, side) = value; break;
  }
}

void apply_edge_delta(SideLengths& group, const EdgeDelta& delta, const ParentSides& parent) {
  for (unsigned i = 0; i < 4; ++i) {
    if (const auto& v = delta.value_at(i)) apply_edge_value_to_side(group, static_cast<BoxSide>(i), *v, parent);
  }
}

void apply_logical_box_edge_delta(SideLengths& group, const ParentSides& parent,
                                  const std::array<const LengthSpec*, 4>& logical, WritingModeMode writing_mode,
                                  DirectionMode direction) {
  for (unsigned i = 0; i < 4; ++i) {
    if (!logical[i]) continue;
    const BoxSide side = physical_side(static_cast<LogicalSide>(i), writing_mode, direction);
    apply_edge_value_to_side(group, side, *logical[i], parent);
  }
}

void apply_inset_to_side(ComputedStyle& style, BoxSide side, const LengthSpec& value, const ComputedStyle& parent) {
  LengthSpec& inset = inset_of(style, side);
  switch (value.kind()) {
    case flowable::LengthKind::Inherit:
      // inset_of has only a mutable form, hence the cast; the parent is read, not changed. A
      // parent inset of 2em at a 10pt font arrives as 20pt, whatever the child's font size.
      inset = inset_of(const_cast<ComputedStyle&>(parent), side).computed(parent.font_size, parent.root_font_size);
      break;
    case flowable::LengthKind::Initial: inset = LengthSpec::Auto(); break;
    default: inset = value; break;
  }
  inset_var_of(style, side).reset();
}

void apply_border_color_to_side(ComputedStyle& style, BoxSide side, const DeclaredColor& value,
                                const ComputedStyle& parent) {
  Color c;
  bool transparent = false;
  switch (value.kind) {
    case DeclaredColor::Kind::Rgb: c = value.color; break;
    case DeclaredColor::Kind::Inherit:
      // The parent's side colour may be empty, so the search goes on to its common border colour
      // and then its text colour. The transparent flag has to come along, as the colour alone does
      // not show it.
      c = border_color_of(parent, side).value_or(parent.border_color.value_or(parent.color));
      transparent = parent.border_transparent[static_cast<unsigned>(side)];
      break;
    case DeclaredColor::Kind::Initial: c = Color::black(); break;
    // Copies the text colour as it stands now, so style.color must be settled before this call.
    case DeclaredColor::Kind::CurrentColor: c = style.color; break;
    case DeclaredColor::Kind::Transparent:
      c = Color::white();  // never painted; white is what a reader that ignores the flag would have had
      transparent = true;
      break;
  }
  // Written for each kind of value, so that transparent from an earlier declaration does not
  // outlive a later opaque colour.
  style.border_transparent[static_cast<unsigned>(side)] = transparent;
  border_color_of(style, side) = c;
  border_color_var_of(style, side).reset();
}

void set_pending_border_color_var_for_side(ComputedStyle& style, BoxSide side, std::string_view text) {
  // The side's earlier colour stays beside the pending text; only the transparent flag is cleared,
  // so it cannot carry over to the pending colour.
  border_color_var_of(style, side) = std::string(text);
  style.border_transparent[static_cast<unsigned>(side)] = false;
}

void apply_border_style_mask(ComputedStyle& style) {
  for (unsigned i = 0; i < 4; ++i) {
    // Done before the colour search, so that undrawn sides have no width there and cannot spoil a
    // match. The declared width is lost: a border style set afterwards would not bring it back.
    if (!is_drawn(style.border_style[i])) side_of(style.border_width, static_cast<BoxSide>(i)) = LengthSpec::Points(Pt{});
  }
  if (!style.outline_visible) style.outline_width = LengthSpec::Points(Pt{});
  if (style.border_color) return;
  std::optional<Color> common;
  for (unsigned i = 0; i < 4; ++i) {
    const auto side = static_cast<BoxSide>(i);
    if (is_zero_width(side_of(style.border_width, side))) continue;
    const auto& own = border_color_of(style, side);
    // A side that has a width but no colour of its own ends the search. Example: top and bottom
    // 1pt red with left and right 0 and blue give border_color red; a 1pt blue left side would
    // leave it unset.
    if (!own) return;
    if (common && !(*common == *own)) return;
    common = *own;
  }
  if (common) style.border_color = *common;
}

}  // namespace vellumdex::style
