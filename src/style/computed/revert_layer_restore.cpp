/*
 * Puts back the properties flagged in a revert delta by copying them from a snapshot of the style.
 * Where a value has a pending var() text, the two travel together, so that a text from the
 * reverted state does not later replace the restored value. Order matters: direction and writing
 * mode are restored before the logical flags, which are mapped to physical sides through them, and
 * derived state such as the overflow summary and the border mask is brought up to date after its
 * inputs.
 */
#include "style/computed/revert_layer_restore.h"

#include "style/computed/overflow_axes.h"

namespace vellumdex::style {
namespace {

using F = RevertFlag;

// The decoration colour is stored as a copy, so it goes stale when the text colour changes unless
// this runs afterwards.
void follow_color(ComputedStyle& s) {
  if (s.text_decoration_color_is_current_color) s.text_decoration_color = s.color;
}

// Copies the members from the snapshot when the flag is set.
template <auto... Members>
void restore(ComputedStyle& s, const RevertLayerDelta& r, RevertFlag flag, const ComputedStyle& snap) {
  // The fold assigns the listed members in order, and an unset flag leaves the whole group alone,
  // so a value and its pending text cannot be split.
  if (r.get(flag)) ((s.*Members = snap.*Members), ...);
}

using S = ComputedStyle;

// The single flags from colour to word break, without direction and writing mode.
void restore_leading_flags(ComputedStyle& s, const RevertLayerDelta& r, const ComputedStyle& snap) {
  restore<&S::color, &S::color_var>(s, r, F::color, snap);
  if (r.get(F::color)) follow_color(s);
  restore<&S::background, &S::background_var, &S::background_var_layers_only>(s, r, F::background_color, snap);
  restore<&S::width, &S::width_var>(s, r, F::width, snap);
  restore<&S::height, &S::height_var>(s, r, F::height, snap);
  restore<&S::box_sizing>(s, r, F::box_sizing, snap);
  restore<&S::display>(s, r, F::display, snap);
  restore<&S::visibility>(s, r, F::visibility, snap);
  restore<&S::position>(s, r, F::position, snap);
  restore<&S::z_index>(s, r, F::z_index, snap);
  restore<&S::opacity>(s, r, F::opacity, snap);
  restore<&S::paint_filter>(s, r, F::filter, snap);
  restore<&S::backdrop_filter>(s, r, F::backdrop_filter, snap);
  restore<&S::will_change_backdrop_root>(s, r, F::will_change_backdrop_root, snap);
  restore<&S::mask_backdrop_root>(s, r, F::mask_backdrop_root, snap);
  restore<&S::clip_path, &S::clip_path_box, &S::clip_path_inset>(s, r, F::clip_path, snap);
  restore<&S::box_shadow, &S::box_shadows>(s, r, F::box_shadow, snap);
  restore<&S::text_shadow, &S::text_shadow_var>(s, r, F::text_shadow, snap);
  restore<&S::text_decoration_underline, &S::text_decoration_overline, &S::text_decoration_line_through>(
      s, r, F::text_decoration_line, snap);
  restore<&S::text_decoration_color, &S::text_decoration_color_is_current_color, &S::text_decoration_color_var>(
      s, r, F::text_decoration_color, snap);
  // The restored flag may say that the decoration follows the text colour; the colour just copied
  // is then the snapshot's and must give way to the present `s.color`.
  if (r.get(F::text_decoration_color)) follow_color(s);
  restore<&S::text_decoration_thickness, &S::text_decoration_thickness_var>(s, r, F::text_decoration_thickness, snap);
  restore<&S::text_decoration_style>(s, r, F::text_decoration_style, snap);
  restore<&S::text_underline_offset, &S::text_underline_offset_var>(s, r, F::text_underline_offset, snap);
  restore<&S::text_underline_position, &S::text_underline_position_var>(s, r, F::text_underline_position, snap);
  restore<&S::text_overflow>(s, r, F::text_overflow, snap);
  restore<&S::text_indent, &S::text_indent_hanging, &S::text_indent_each_line>(s, r, F::text_indent, snap);
  restore<&S::letter_spacing>(s, r, F::letter_spacing, snap);
  restore<&S::word_spacing>(s, r, F::word_spacing, snap);
  restore<&S::tab_size>(s, r, F::tab_size, snap);
  restore<&S::text_align>(s, r, F::text_align, snap);
  restore<&S::text_align_last>(s, r, F::text_align_last, snap);
  restore<&S::text_justify, &S::text_justify_var>(s, r, F::text_justify, snap);
  restore<&S::text_transform>(s, r, F::text_transform, snap);
  restore<&S::white_space, &S::white_space_var>(s, r, F::white_space_collapse, snap);
  restore<&S::text_wrap_mode, &S::text_wrap_mode_var>(s, r, F::text_wrap_mode, snap);
  restore<&S::text_wrap_style, &S::text_wrap_style_var>(s, r, F::text_wrap_style, snap);
  restore<&S::vertical_align, &S::vertical_align_var>(s, r, F::vertical_align, snap);
  restore<&S::list_style_type, &S::list_style_marker, &S::list_style_symbols>(s, r, F::list_style_type, snap);
  restore<&S::list_style_image, &S::list_style_image_paint>(s, r, F::list_style_image, snap);
  restore<&S::list_style_position>(s, r, F::list_style_position, snap);
  restore<&S::word_break>(s, r, F::word_break, snap);
  restore<&S::overflow_wrap>(s, r, F::overflow_wrap, snap);
}

// Line break to block overflow; the inline and block axes read the writing mode as it now stands.
// Returns whether an overflow axis was restored.
bool restore_trailing_flags(ComputedStyle& s, const RevertLayerDelta& r, const ComputedStyle& snap) {
  restore<&S::line_break, &S::line_break_var>(s, r, F::line_break, snap);
  restore<&S::hyphens, &S::hyphens_var>(s, r, F::hyphens, snap);
  restore<&S::hyphenate_character, &S::hyphenate_character_var>(s, r, F::hyphenate_character, snap);
  restore<&S::mix_blend_mode>(s, r, F::mix_blend_mode, snap);
  restore<&S::isolation>(s, r, F::isolation, snap);
  // Read only now because the caller has just restored the writing mode; an earlier read could map
  // the inline and block flags to the wrong axes.
  const bool horizontal = s.writing_mode == WritingModeMode::HorizontalTb;
  bool overflow = false;
  if (r.get(F::overflow_x)) {
    s.overflow_x = snap.overflow_x;
    overflow = true;
  }
  if (r.get(F::overflow_y)) {
    s.overflow_y = snap.overflow_y;
    overflow = true;
  }
  // Inline is x in horizontal writing and y otherwise; block is the opposite. A physical and a
  // logical flag for one axis copy the same snapshot value, so their overlap does no harm.
  if (r.get(F::overflow_inline)) {
    if (horizontal) {
      s.overflow_x = snap.overflow_x;
    } else {
      s.overflow_y = snap.overflow_y;
    }
    overflow = true;
  }
  if (r.get(F::overflow_block)) {
    if (horizontal) {
      s.overflow_y = snap.overflow_y;
    } else {
      s.overflow_x = snap.overflow_x;
    }
    overflow = true;
  }
  return overflow;
}

// The physical flags of a four-side group.
template <typename CopySide>
bool restore_sides(const RevertLayerDelta& r, RevertGroup physical, CopySide&& copy_side) {
  bool any = false;
  for (unsigned i = 0; i < 4; ++i) {
    // Needs the group's flags to be in BoxSide order, since the same index selects the flag and
    // the side.
    if (r.get(revert_group_flag(physical, i))) {
      copy_side(static_cast<BoxSide>(i));
      any = true;
    }
  }
  return any;
}

// The logical flags of a group (four in a row from `first`), mapped by the element's current sides.
template <typename CopySide>
bool restore_logical_sides(ComputedStyle& s, const RevertLayerDelta& r, RevertFlag first, CopySide&& copy_side) {
  bool any = false;
  for (unsigned i = 0; i < 4; ++i) {
    // The four flags must be consecutive and in LogicalSide order, because the index is added to
    // `first` and also cast to the side.
    if (r.get(static_cast<RevertFlag>(static_cast<unsigned>(first) + i))) {
      // In horizontal left-to-right text an inline-start flag maps to the left side; in
      // right-to-left text it maps to the right.
      copy_side(physical_side(static_cast<LogicalSide>(i), s.writing_mode, s.direction));
      any = true;
    }
  }
  return any;
}

}  // namespace

void copy_revert_layer_inset(ComputedStyle& style, BoxSide side, const ComputedStyle& snapshot) {
  auto& snap = const_cast<ComputedStyle&>(snapshot);
  inset_of(style, side) = inset_of(snap, side);
  inset_var_of(style, side) = inset_var_of(snap, side);
}

void copy_revert_layer_border_color(ComputedStyle& style, BoxSide side, const ComputedStyle& snapshot) {
  // A side without a colour of its own takes the common border colour, and failing that the text
  // colour, all from the snapshot. The side therefore ends with a definite colour even when the
  // snapshot's was unset.
  border_color_of(style, side) =
      border_color_of(snapshot, side).value_or(snapshot.border_color.value_or(snapshot.color));
  // The side's pending text falls back to the common one, so a colour still waiting on var() in
  // the snapshot is resolved for this side too.
  const auto& own = border_color_var_of(snapshot, side);
  border_color_var_of(style, side) = own ? own : snapshot.border_color_var;
}

void apply_revert_layer_delta(ComputedStyle& s, const RevertLayerDelta& r, const ComputedStyle& snap) {
  if (r.is_empty()) return;
  restore_leading_flags(s, r, snap);
  restore<&S::direction>(s, r, F::direction, snap);
  restore<&S::writing_mode>(s, r, F::writing_mode, snap);
  // The coupling between the axes and the summary depend on both, so restoring one axis means
  // settling the pair again; with no overflow flag set they are left alone.
  if (restore_trailing_flags(s, r, snap)) settle_overflow_axes(s);

  auto inset = [&](BoxSide side) { copy_revert_layer_inset(s, side, snap); };
  restore_sides(r, RevertGroup::inset, inset);
  restore_logical_sides(s, r, F::inset_inline_start, inset);

  restore<&S::outline_width>(s, r, F::outline_width, snap);
  restore<&S::outline_style, &S::outline_visible>(s, r, F::outline_style, snap);
  restore<&S::outline_color>(s, r, F::outline_color, snap);
  restore<&S::outline_offset, &S::outline_offset_var>(s, r, F::outline_offset, snap);

  auto margin = [&](BoxSide side) { side_of(s.margin, side) = side_of(snap.margin, side); };
  auto padding = [&](BoxSide side) { side_of(s.padding, side) = side_of(snap.padding, side); };
  restore_sides(r, RevertGroup::margin, margin);
  restore_sides(r, RevertGroup::padding, padding);
  restore_logical_sides(s, r, F::margin_inline_start, margin);
  restore_logical_sides(s, r, F::padding_inline_start, padding);

  // The common colour stands for all four sides, so it is restored only when each physical side is
  // flagged. Logical flags do not count towards this.
  bool all_colors = true;
  for (unsigned i = 0; i < 4; ++i) all_colors = all_colors && r.get(revert_group_flag(RevertGroup::border_color, i));
  if (all_colors) {
    s.border_color = snap.border_color;
    s.border_color_var = snap.border_color_var;
  }
  auto color = [&](BoxSide side) { copy_revert_layer_border_color(s, side, snap); };
  restore_sides(r, RevertGroup::border_color, color);
  restore_logical_sides(s, r, F::border_inline_start_color, color);

  auto width = [&](BoxSide side) { side_of(s.border_width, side) = side_of(snap.border_width, side); };
  auto style = [&](BoxSide side) {
    const auto i = static_cast<unsigned>(side);
    s.border_style[i] = snap.border_style[i];
  };
  // The `|=` form evaluates each call even when `mask` is already true; a short-circuiting `||`
  // would skip the copies after the first success.
  bool mask = restore_sides(r, RevertGroup::border_width, width);
  mask |= restore_logical_sides(s, r, F::border_inline_start_width, width);
  mask |= restore_sides(r, RevertGroup::border_style, style);
  mask |= restore_logical_sides(s, r, F::border_inline_start_style, style);
  // Waits until widths and styles are both in place, and is skipped when neither was touched.
  if (mask) apply_border_style_mask(s);
}

}  // namespace vellumdex::style
