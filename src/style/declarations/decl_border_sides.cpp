/*
 * Writes and clears the border colour, width and style entries of a StyleDelta for one side or for
 * the four physical sides at once. A colour setter first calls clear_delta_border_color, which
 * dissolves the common entry into the sides and removes what the target held, then lowers the
 * target's revert-layer flags and stores the new colour or deferred text, so the target ends with
 * one form and not both. Widths clear before they store in the same way, but physical sides live
 * in an edge group while logical sides have their own fields. The tables are indexed by
 * side_index, so their order has to follow BorderTarget.
 */
#include "style/declarations/decl_border_sides.h"

namespace vellumdex::style {
namespace {

using F = StyleDeltaField;

// Physical sides in the order top, right, bottom, left; logical ones inline-start, inline-end, block-start,
// block-end (the order of the targets and of the revert-layer side groups).
constexpr F kPhysicalColor[4] = {F::border_top_color, F::border_right_color, F::border_bottom_color,
                                 F::border_left_color};
constexpr F kPhysicalColorVar[4] = {F::border_top_color_var, F::border_right_color_var,
                                    F::border_bottom_color_var, F::border_left_color_var};
constexpr F kLogicalColor[4] = {F::border_inline_start_color, F::border_inline_end_color,
                                F::border_block_start_color, F::border_block_end_color};
constexpr F kLogicalColorVar[4] = {F::border_inline_start_color_var, F::border_inline_end_color_var,
                                   F::border_block_start_color_var, F::border_block_end_color_var};
constexpr F kLogicalWidth[4] = {F::border_inline_start_width, F::border_inline_end_width,
                                F::border_block_start_width, F::border_block_end_width};
constexpr F kLogicalWidthVar[4] = {F::border_inline_start_width_var, F::border_inline_end_width_var,
                                   F::border_block_start_width_var, F::border_block_end_width_var};

// The numbering of BorderTarget carries this test: All is 0, the physical sides are 1 to 4, the
// logical ones 5 to 8. side_index turns Left (4) into 3 and InlineStart (5) into 0. All has no
// index of its own and would come out as 3, so callers handle All before asking for one.
bool is_logical(BorderTarget t) { return static_cast<unsigned>(t) >= 5; }
// 0..3 within the physical or the logical group.
unsigned side_index(BorderTarget t) { return (static_cast<unsigned>(t) - 1) & 3; }

// put() without the partner rule: the push-down copies entries without touching the other forms.
void put_color(StyleDelta& d, F f, const DeclaredColor& c) {
  // mut takes the field as a template argument, so a field known only at run time needs a case for
  // each value. A field that is not listed is silently ignored; a new colour field needs its line
  // here too.
  switch (f) {
#define VD_C(m) \
  case F::m: d.mut<F::m>() = c; return;
    VD_C(border_color) VD_C(border_top_color) VD_C(border_right_color) VD_C(border_bottom_color)
    VD_C(border_left_color) VD_C(border_inline_start_color) VD_C(border_inline_end_color)
    VD_C(border_block_start_color) VD_C(border_block_end_color)
#undef VD_C
    default: return;
  }
}
void put_text(StyleDelta& d, F f, const std::string& t) {
  switch (f) {
#define VD_T(m) \
  case F::m: d.mut<F::m>() = t; return;
    VD_T(border_color_var) VD_T(border_top_color_var) VD_T(border_right_color_var) VD_T(border_bottom_color_var)
    VD_T(border_left_color_var) VD_T(border_inline_start_color_var) VD_T(border_inline_end_color_var)
    VD_T(border_block_start_color_var) VD_T(border_block_end_color_var)
#undef VD_T
    default: return;
  }
}
void put_width(StyleDelta& d, F f, const LengthSpec& w) {
  switch (f) {
#define VD_W(m) \
  case F::m: d.mut<F::m>() = w; return;
    VD_W(border_inline_start_width) VD_W(border_inline_end_width) VD_W(border_block_start_width)
    VD_W(border_block_end_width)
#undef VD_W
    default: return;
  }
}
void put_width_var(StyleDelta& d, F f, const LengthVarExpr& e) {
  switch (f) {
#define VD_W(m) \
  case F::m: d.mut<F::m>() = e; return;
    VD_W(border_inline_start_width_var) VD_W(border_inline_end_width_var) VD_W(border_block_start_width_var)
    VD_W(border_block_end_width_var)
#undef VD_W
    default: return;
  }
}

// Lowers the revert-layer flags of the target alone: All covers the four physical flags and leaves
// the logical ones as they are.
void lower_request(StyleDelta& d, RevertGroup physical, RevertGroup logical, BorderTarget t) {
  if (t == BorderTarget::All) {
    for (unsigned i = 0; i < 4; ++i) d.revert_layer_mut().set(revert_group_flag(physical, i), false);
  } else {
    d.revert_layer_mut().set(revert_group_flag(is_logical(t) ? logical : physical, side_index(t)), false);
  }
}

}  // namespace

void clear_delta_border_color(StyleDelta& delta, BorderTarget target) {
  if (const DeclaredColor* common = delta.border_color()) {
    // Copied first, because the pointer refers to the entry that the next line removes.
    const DeclaredColor c = *common;
    delta.clear(F::border_color);
    for (F side : kPhysicalColor) {
      // A side with its own colour keeps it: with a common red and a blue top, the other three
      // sides become red and top stays blue.
      if (!delta.has(side)) put_color(delta, side, c);
    }
  }
  if (const std::string* common = delta.border_color_var()) {
    const std::string t = *common;
    delta.clear(F::border_color_var);
    for (F side : kPhysicalColorVar) {
      if (!delta.has(side)) put_text(delta, side, t);
    }
  }
  // The removal comes after the push-down: done earlier, the target would get the common value
  // straight back. The push-down also runs for a logical target, since the common entry goes in
  // every case.
  if (target == BorderTarget::All) {
    for (unsigned i = 0; i < 4; ++i) {
      delta.clear(kPhysicalColor[i]);
      delta.clear(kPhysicalColorVar[i]);
    }
  } else {
    const unsigned i = side_index(target);
    delta.clear(is_logical(target) ? kLogicalColor[i] : kPhysicalColor[i]);
    delta.clear(is_logical(target) ? kLogicalColorVar[i] : kPhysicalColorVar[i]);
  }
}

void set_delta_border_color_spec(StyleDelta& delta, BorderTarget target, const DeclaredColor& color) {
  clear_delta_border_color(delta, target);
  lower_request(delta, RevertGroup::border_color, RevertGroup::border_color_logical, target);
  if (target == BorderTarget::All) {
    // The common entry and the sides are written together. A later call for one side drops the
    // common entry, and the other three keep the colour through their own.
    put_color(delta, F::border_color, color);
    for (F side : kPhysicalColor) put_color(delta, side, color);
    return;
  }
  const unsigned i = side_index(target);
  put_color(delta, is_logical(target) ? kLogicalColor[i] : kPhysicalColor[i], color);
}

void set_delta_border_color_var(StyleDelta& delta, BorderTarget target, const std::string& text) {
  clear_delta_border_color(delta, target);
  lower_request(delta, RevertGroup::border_color, RevertGroup::border_color_logical, target);
  if (target == BorderTarget::All) {
    put_text(delta, F::border_color_var, text);
    for (F side : kPhysicalColorVar) put_text(delta, side, text);
    return;
  }
  const unsigned i = side_index(target);
  put_text(delta, is_logical(target) ? kLogicalColorVar[i] : kPhysicalColorVar[i], text);
}

void clear_delta_border_width(StyleDelta& delta, BorderTarget target) {
  if (is_logical(target)) {
    const unsigned i = side_index(target);
    delta.clear(kLogicalWidth[i]);
    delta.clear(kLogicalWidthVar[i]);
    return;
  }
  // The side is passed as the number of the target, 0 for All and 1 to 4 for Top to Left. Without
  // a border_width group there is nothing to remove, so the mutable group is not asked for.
  if (delta.has(F::border_width)) EdgeDelta::clear(delta.border_width_mut(), static_cast<uint8_t>(target));
}

void set_delta_border_width_spec(StyleDelta& delta, BorderTarget target, const LengthSpec& width) {
  clear_delta_border_width(delta, target);
  if (is_logical(target)) {
    const unsigned i = side_index(target);
    put_width(delta, kLogicalWidth[i], width);
    delta.revert_layer_mut().set(revert_group_flag(RevertGroup::border_width_logical, i), false);
    return;
  }
  delta.set_edge_side(EdgeGroup::border_width, static_cast<uint8_t>(target), width);
}

void set_delta_border_width_var(StyleDelta& delta, BorderTarget target, const LengthVarExpr& expr) {
  clear_delta_border_width(delta, target);
  if (is_logical(target)) {
    const unsigned i = side_index(target);
    put_width_var(delta, kLogicalWidthVar[i], expr);
    delta.revert_layer_mut().set(revert_group_flag(RevertGroup::border_width_logical, i), false);
    return;
  }
  delta.set_edge_side_var(EdgeGroup::border_width, static_cast<uint8_t>(target), expr);
}

void set_delta_border_style(StyleDelta& delta, BorderTarget target, BorderLineStyle style) {
  delta.set_border_side_style(static_cast<uint8_t>(target), style);
}

void set_delta_outline_offset(StyleDelta& delta, const LengthSpec& offset) { delta.set_outline_offset(offset); }

}  // namespace vellumdex::style
