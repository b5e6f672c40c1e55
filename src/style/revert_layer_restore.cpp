/*
 * Puts flagged properties of a computed style back to the values held in a snapshot.
 * apply_revert_layer_delta drives the work, and its order matters: direction and writing mode are
 * settled first, because the logical flags are mapped to physical sides through them. Values that
 * depend on several fields, such as the combined overflow and the masked borders, are refreshed
 * after their inputs. Fields that describe one property together, for instance a value and its
 * _var companion, are copied together.
 */
#include "style/revert_layer_restore.h"

namespace vellumdex::style {
namespace {

using F = RevertFlag;

// The decoration colour is stored as a value even when it tracks the text colour, so it must be
// refreshed whenever either the colour or the tracking flag changes.
void follow_color(ComputedStyle& s) {
  if (s.text_decoration_color_is_current_color) s.text_decoration_color = s.color;
}

// The single flags from colour to word break, without direction and writing mode.
void restore_leading_flags(ComputedStyle& s, const RevertLayerDelta& r, const ComputedStyle& snap) {
  if (r.get(F::color)) {
    s.color = snap.color;
    s.color_var = snap.color_var;
    // With only the color flag set, a tracking decoration would otherwise keep the colour being
    // reverted. If the decoration colour is flagged too, its own block below overwrites this
    // result.
    follow_color(s);
  }
  if (r.get(F::background_color)) {
    // The three background fields move as one, so a variable reference left from the current layer
    // cannot outlive the background it belonged to.
    s.background = snap.background;
    s.background_var = snap.background_var;
    s.background_var_layers_only = snap.background_var_layers_only;
  }
  if (r.get(F::width)) {
    s.width = snap.width;
    s.width_var = snap.width_var;
  }
  if (r.get(F::height)) {
    s.height = snap.height;
    s.height_var = snap.height_var;
  }
  if (r.get(F::box_sizing)) s.box_sizing = snap.box_sizing;
  if (r.get(F::display)) s.display = snap.display;
  if (r.get(F::visibility)) s.visibility = snap.visibility;
  if (r.get(F::position)) s.position = snap.position;
  if (r.get(F::z_index)) s.z_index = snap.z_index;
  if (r.get(F::opacity)) s.opacity = snap.opacity;
  if (r.get(F::filter)) s.paint_filter = snap.paint_filter;
  if (r.get(F::backdrop_filter)) s.backdrop_filter = snap.backdrop_filter;
  if (r.get(F::will_change_backdrop_root)) s.will_change_backdrop_root = snap.will_change_backdrop_root;
  if (r.get(F::mask_backdrop_root)) s.mask_backdrop_root = snap.mask_backdrop_root;
  if (r.get(F::clip_path)) {
    s.clip_path = snap.clip_path;
    s.clip_path_box = snap.clip_path_box;
    s.clip_path_inset = snap.clip_path_inset;
  }
  if (r.get(F::box_shadow)) {
    s.box_shadow = snap.box_shadow;
    s.box_shadows = snap.box_shadows;
  }
  if (r.get(F::text_shadow)) {
    s.text_shadow = snap.text_shadow;
    s.text_shadow_var = snap.text_shadow_var;
  }
  if (r.get(F::text_decoration_line)) {
    s.text_decoration_underline = snap.text_decoration_underline;
    s.text_decoration_overline = snap.text_decoration_overline;
    s.text_decoration_line_through = snap.text_decoration_line_through;
  }
  if (r.get(F::text_decoration_color)) {
    s.text_decoration_color = snap.text_decoration_color;
    s.text_decoration_color_is_current_color = snap.text_decoration_color_is_current_color;
    s.text_decoration_color_var = snap.text_decoration_color_var;
    // The snapshot's decoration colour may be a copy of the snapshot's text colour. If the
    // snapshot tracks black text but this style stays red, the line above brings in black and this
    // call turns it red.
    follow_color(s);
  }
  if (r.get(F::text_decoration_thickness)) {
    s.text_decoration_thickness = snap.text_decoration_thickness;
    s.text_decoration_thickness_var = snap.text_decoration_thickness_var;
  }
  if (r.get(F::text_decoration_style)) s.text_decoration_style = snap.text_decoration_style;
  if (r.get(F::text_underline_offset)) {
    s.text_underline_offset = snap.text_underline_offset;
    s.text_underline_offset_var = snap.text_underline_offset_var;
  }
  if (r.get(F::text_underline_position)) {
    s.text_underline_position = snap.text_underline_position;
    s.text_underline_position_var = snap.text_underline_position_var;
  }
  if (r.get(F::text_overflow)) s.text_overflow = snap.text_overflow;
  if (r.get(F::text_indent)) {
    s.text_indent = snap.text_indent;
    s.text_indent_hanging = snap.text_indent_hanging;
    s.text_indent_each_line = snap.text_indent_each_line;
  }
  if (r.get(F::letter_spacing)) s.letter_spacing = snap.letter_spacing;
  if (r.get(F::word_spacing)) s.word_spacing = snap.word_spacing;
  if (r.get(F::tab_size)) s.tab_size = snap.tab_size;
  if (r.get(F::text_align)) s.text_align = snap.text_align;
  if (r.get(F::text_align_last)) s.text_align_last = snap.text_align_last;
  if (r.get(F::text_justify)) {
    s.text_justify = snap.text_justify;
    s.text_justify_var = snap.text_justify_var;
  }
  if (r.get(F::text_transform)) s.text_transform = snap.text_transform;
  if (r.get(F::white_space_collapse)) {
    // The flag for white-space collapsing restores the white_space field; wrapping has separate
    // flags below.
    s.white_space = snap.white_space;
    s.white_space_var = snap.white_space_var;
  }
  if (r.get(F::text_wrap_mode)) {
    s.text_wrap_mode = snap.text_wrap_mode;
    s.text_wrap_mode_var = snap.text_wrap_mode_var;
  }
  if (r.get(F::text_wrap_style)) {
    s.text_wrap_style = snap.text_wrap_style;
    s.text_wrap_style_var = snap.text_wrap_style_var;
  }
  if (r.get(F::vertical_align)) {
    s.vertical_align = snap.vertical_align;
    s.vertical_align_var = snap.vertical_align_var;
  }
  if (r.get(F::list_style_type)) {
    // Marker text and symbols are data of the mode, so restoring the mode alone could pair it with
    // another mode's data.
    s.list_style_type = snap.list_style_type;
    s.list_style_marker = snap.list_style_marker;
    s.list_style_symbols = snap.list_style_symbols;
  }
  if (r.get(F::list_style_image)) {
    s.list_style_image = snap.list_style_image;
    s.list_style_image_paint = snap.list_style_image_paint;
  }
  if (r.get(F::list_style_position)) s.list_style_position = snap.list_style_position;
  if (r.get(F::word_break)) s.word_break = snap.word_break;
}

// Line break to block overflow; the inline and block axes read the writing mode as it now stands.
// Returns whether an overflow axis was restored.
bool restore_trailing_flags(ComputedStyle& s, const RevertLayerDelta& r, const ComputedStyle& snap) {
  if (r.get(F::line_break)) {
    s.line_break = snap.line_break;
    s.line_break_var = snap.line_break_var;
  }
  if (r.get(F::hyphens)) {
    s.hyphens = snap.hyphens;
    s.hyphens_var = snap.hyphens_var;
  }
  if (r.get(F::hyphenate_character)) {
    s.hyphenate_character = snap.hyphenate_character;
    s.hyphenate_character_var = snap.hyphenate_character_var;
  }
  if (r.get(F::mix_blend_mode)) s.mix_blend_mode = snap.mix_blend_mode;
  if (r.get(F::isolation)) s.isolation = snap.isolation;
  // Taken from the style being restored, not from the snapshot: the caller has already reverted
  // writing_mode if that was asked for. In a vertical mode overflow_inline therefore restores
  // overflow_y, and overflow_block restores overflow_x.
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
    if (r.get(revert_group_flag(physical, i))) {
      // The cast needs BoxSide to number its sides in the order of the flags: top, right, bottom,
      // left.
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
    // Takes a first flag instead of a group because the logical insets have no RevertGroup. The
    // four flags must be consecutive: inset_inline_start is 100, so i = 2 reads 102,
    // inset_block_start.
    if (r.get(static_cast<RevertFlag>(static_cast<unsigned>(first) + i))) {
      // The snapshot's own writing mode plays no part. A side reached by both a physical and a
      // logical flag is copied twice from the same place, with the same result.
      copy_side(physical_side(static_cast<LogicalSide>(i), s.writing_mode, s.direction));
      any = true;
    }
  }
  return any;
}

}  // namespace

// Copies one side's inset with its variable entry. The snapshot is only read through snap; both
// assignments go to style.
void copy_revert_layer_inset(ComputedStyle& style, BoxSide side, const ComputedStyle& snapshot) {
  auto& snap = const_cast<ComputedStyle&>(snapshot);
  inset_of(style, side) = inset_of(snap, side);
  inset_var_of(style, side) = inset_var_of(snap, side);
}

void copy_revert_layer_border_color(ComputedStyle& style, BoxSide side, const ComputedStyle& snapshot) {
  // A side without its own colour falls back to the snapshot's whole-border colour, then to its
  // text colour. The restored side thus receives a concrete colour even where the snapshot had
  // none set.
  border_color_of(style, side) =
      border_color_of(snapshot, side).value_or(snapshot.border_color.value_or(snapshot.color));
  const auto& own = border_color_var_of(snapshot, side);
  // The variable reference follows the same preference: the side's own, else the one for the whole
  // border.
  border_color_var_of(style, side) = own ? own : snapshot.border_color_var;
}

void apply_revert_layer_delta(ComputedStyle& s, const RevertLayerDelta& r, const ComputedStyle& snap) {
  if (r.is_empty()) return;
  restore_leading_flags(s, r, snap);
  // These two must precede the trailing flags and each restore_logical_sides call, which read them
  // from s.
  if (r.get(F::direction)) s.direction = snap.direction;
  if (r.get(F::writing_mode)) s.writing_mode = snap.writing_mode;
  if (restore_trailing_flags(s, r, snap)) {
    // The combined value is derived from both axes as they now stand: Hidden beside Visible gives
    // Hidden, and two axes without Hidden give Visible. It is left alone when no axis was
    // restored.
    s.overflow = (s.overflow_x == OverflowMode::Hidden || s.overflow_y == OverflowMode::Hidden) ? OverflowMode::Hidden
                                                                                             : OverflowMode::Visible;
  }

  // One copier serves the physical and the logical flags, so both spellings of a side restore the
  // same fields.
  auto inset = [&](BoxSide side) { copy_revert_layer_inset(s, side, snap); };
  restore_sides(r, RevertGroup::inset, inset);
  restore_logical_sides(s, r, F::inset_inline_start, inset);

  if (r.get(F::outline_width)) s.outline_width = snap.outline_width;
  if (r.get(F::outline_style)) {
    s.outline_style = snap.outline_style;
    s.outline_visible = snap.outline_visible;
  }
  if (r.get(F::outline_color)) s.outline_color = snap.outline_color;
  if (r.get(F::outline_offset)) {
    s.outline_offset = snap.outline_offset;
    s.outline_offset_var = snap.outline_offset_var;
  }

  auto margin = [&](BoxSide side) { side_of(s.margin, side) = side_of(snap.margin, side); };
  auto padding = [&](BoxSide side) { side_of(s.padding, side) = side_of(snap.padding, side); };
  restore_sides(r, RevertGroup::margin, margin);
  restore_sides(r, RevertGroup::padding, padding);
  restore_logical_sides(s, r, F::margin_inline_start, margin);
  restore_logical_sides(s, r, F::padding_inline_start, padding);

  bool all_colors = true;
  // The whole-border colour is restored only if all four physical sides are flagged. With three
  // flagged it stays, since the fourth side may still depend on it; logical flags do not count
  // here.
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
  // The results are joined with |= and not ||, which would skip later restores once one had
  // succeeded.
  bool mask = restore_sides(r, RevertGroup::border_width, width);
  mask |= restore_logical_sides(s, r, F::border_inline_start_width, width);
  mask |= restore_sides(r, RevertGroup::border_style, style);
  mask |= restore_logical_sides(s, r, F::border_inline_start_style, style);
  // Runs last, once widths and styles are both in place, and only if one of them was restored.
  if (mask) apply_border_style_mask(s);
}

}  // namespace vellumdex::style
