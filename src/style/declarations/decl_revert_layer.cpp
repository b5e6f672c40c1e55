// revert-layer as the whole value of a property: the property's fields become absent (with their deferred forms)
// and its requests are raised, for the computed-value stage to restore the value from before the current layer.
#include <initializer_list>

#include "style/declarations/decl_border_sides.h"
#include "style/declarations/declaration_arms.h"

namespace vellumdex::style {
namespace {

using K = css::PropertyKind;
using R = RevertFlag;
using F = StyleDeltaField;

// Raises the requests one by one. A shorthand passes one flag for each longhand it covers, because
// the restore is recorded per field and not per property.
void request(StyleDelta& d, std::initializer_list<R> flags) {
  for (R f : flags) d.request_revert_layer(f);
}

// A logical inset side is tied to one physical side, which is made absent too (with its deferred text) but keeps
// its own request.
void request_logical_inset(StyleDelta& d, R flag, F physical, F physical_var) {
  // The request below names the logical flag, so the physical field and its deferred text have to
  // be cleared by hand. Without these two calls an inset-top declared earlier in the same delta
  // would stay in place beside the request.
  d.clear(physical);
  d.clear(physical_var);
  d.request_revert_layer(flag);
}

// Physical border colours clear their fields through clear_delta_border_color and then set the
// flag bits directly, instead of going through request_revert_layer. The clearing is given the
// same target as the flags: one side, or all four.
void request_border_color(StyleDelta& d, BorderTarget target) {
  clear_delta_border_color(d, target);
  if (target == BorderTarget::All) {
    for (unsigned i = 0; i < 4; ++i) d.revert_layer_mut().set(revert_group_flag(RevertGroup::border_color, i), true);
    return;
  }
  // The side index is the enumerator's value less one, so 1 gives index 0 and 4 gives index 3.
  // This depends on BorderTarget numbering its sides from 1 in the order the flag group uses, and
  // on All having returned above.
  d.revert_layer_mut().set(revert_group_flag(RevertGroup::border_color, static_cast<unsigned>(target) - 1), true);
}

// Raises the four flags of a group, at indexes 0 to 3. It serves the four-sided shorthands that
// need no clearing beyond what request_revert_layer does.
void request_group(StyleDelta& d, RevertGroup g) {
  for (unsigned i = 0; i < 4; ++i) d.request_revert_layer(revert_group_flag(g, i));
}

// Maps a property whose whole value is revert-layer to its requests. True means the kind has a
// case and d was changed; false means d is untouched. The registration below relies on that result
// to find out which kinds are supported, so a case that returned true without raising a request
// would claim a property it does not serve.
bool record_revert_layer(css::PropertyKind kind, StyleDelta& d) {
  switch (kind) {
    case K::Color: request(d, {R::color}); return true;
    case K::BackgroundColor: request(d, {R::background_color}); return true;
    case K::Width: request(d, {R::width}); return true;
    case K::Height: request(d, {R::height}); return true;
    case K::BoxSizing: request(d, {R::box_sizing}); return true;
    case K::Display: request(d, {R::display}); return true;
    case K::Visibility: request(d, {R::visibility}); return true;
    case K::Position: request(d, {R::position}); return true;
    case K::ZIndex: request(d, {R::z_index}); return true;
    case K::Direction: request(d, {R::direction}); return true;
    case K::Opacity: request(d, {R::opacity}); return true;
    // Four mask properties share one flag, so revert-layer on one of them asks for the shared
    // field to be restored, including what another of the four declared.
    case K::MaskImage:
    case K::Mask:
    case K::MaskBorderSource:
    case K::MaskBorder: request(d, {R::mask_backdrop_root}); return true;
    case K::ClipPath: request(d, {R::clip_path}); return true;
    case K::BoxShadow: request(d, {R::box_shadow}); return true;
    case K::TextShadow: request(d, {R::text_shadow}); return true;
    case K::Filter: request(d, {R::filter}); return true;
    case K::BackdropFilter: request(d, {R::backdrop_filter}); return true;
    case K::TextDecorationLine: request(d, {R::text_decoration_line}); return true;
    case K::TextDecorationColor: request(d, {R::text_decoration_color}); return true;
    case K::TextDecorationThickness: request(d, {R::text_decoration_thickness}); return true;
    case K::TextDecorationStyle: request(d, {R::text_decoration_style}); return true;
    case K::TextDecoration:
      request(d, {R::text_decoration_line, R::text_decoration_color, R::text_decoration_thickness,
                  R::text_decoration_style});
      return true;
    case K::TextOverflow: request(d, {R::text_overflow}); return true;
    case K::TextIndent: request(d, {R::text_indent}); return true;
    case K::LetterSpacing: request(d, {R::letter_spacing}); return true;
    case K::WordSpacing: request(d, {R::word_spacing}); return true;
    case K::TabSize: request(d, {R::tab_size}); return true;
    case K::TextAlign: request(d, {R::text_align}); return true;
    case K::TextAlignLast: request(d, {R::text_align_last}); return true;
    case K::TextJustify: request(d, {R::text_justify}); return true;
    case K::TextTransform: request(d, {R::text_transform}); return true;
    // The white-space shorthand is stored as two fields, so both are requested. The text-wrap
    // style is a separate field and gets no request here.
    case K::WhiteSpace: request(d, {R::white_space_collapse, R::text_wrap_mode}); return true;
    case K::VerticalAlign: request(d, {R::vertical_align}); return true;
    case K::ListStyleType: request(d, {R::list_style_type}); return true;
    case K::ListStyleImage: request(d, {R::list_style_image}); return true;
    case K::ListStylePosition: request(d, {R::list_style_position}); return true;
    case K::WordBreak: request(d, {R::word_break}); return true;
    // word-wrap is the legacy alias of overflow-wrap, and both end in one flag.
    case K::OverflowWrap:
    case K::WordWrap: request(d, {R::overflow_wrap}); return true;
    case K::LineBreak: request(d, {R::line_break}); return true;
    case K::Hyphens: request(d, {R::hyphens}); return true;
    // The shorthand raises the flags of both axes, while each of the next two cases raises one and
    // leaves the other axis alone.
    case K::Overflow: request(d, {R::overflow_x, R::overflow_y}); return true;
    case K::OverflowX: request(d, {R::overflow_x}); return true;
    case K::OverflowY: request(d, {R::overflow_y}); return true;
    case K::Outline: request(d, {R::outline_width, R::outline_style, R::outline_color}); return true;
    case K::OutlineWidth: request(d, {R::outline_width}); return true;
    case K::OutlineStyle: request(d, {R::outline_style}); return true;
    case K::OutlineColor: request(d, {R::outline_color}); return true;
    case K::MarginTop: request(d, {R::margin_top}); return true;
    case K::MarginRight: request(d, {R::margin_right}); return true;
    case K::MarginBottom: request(d, {R::margin_bottom}); return true;
    case K::MarginLeft: request(d, {R::margin_left}); return true;
    case K::Margin: request_group(d, RevertGroup::margin); return true;
    case K::PaddingTop: request(d, {R::padding_top}); return true;
    case K::PaddingRight: request(d, {R::padding_right}); return true;
    case K::PaddingBottom: request(d, {R::padding_bottom}); return true;
    case K::PaddingLeft: request(d, {R::padding_left}); return true;
    case K::Padding: request_group(d, RevertGroup::padding); return true;
    // Logical margins and paddings have flags separate from the physical ones, and this code
    // clears no physical side for them, unlike the logical insets further down.
    case K::MarginBlockStart: request(d, {R::margin_block_start}); return true;
    case K::MarginBlockEnd: request(d, {R::margin_block_end}); return true;
    case K::MarginInlineStart: request(d, {R::margin_inline_start}); return true;
    case K::MarginInlineEnd: request(d, {R::margin_inline_end}); return true;
    case K::MarginBlock: request(d, {R::margin_block_start, R::margin_block_end}); return true;
    case K::MarginInline: request(d, {R::margin_inline_start, R::margin_inline_end}); return true;
    case K::PaddingBlockStart: request(d, {R::padding_block_start}); return true;
    case K::PaddingBlockEnd: request(d, {R::padding_block_end}); return true;
    case K::PaddingInlineStart: request(d, {R::padding_inline_start}); return true;
    case K::PaddingInlineEnd: request(d, {R::padding_inline_end}); return true;
    case K::PaddingBlock: request(d, {R::padding_block_start, R::padding_block_end}); return true;
    case K::PaddingInline: request(d, {R::padding_inline_start, R::padding_inline_end}); return true;
    case K::Top: request(d, {R::inset_top}); return true;
    case K::Right: request(d, {R::inset_right}); return true;
    case K::Bottom: request(d, {R::inset_bottom}); return true;
    case K::Left: request(d, {R::inset_left}); return true;
    case K::Inset: request(d, {R::inset_top, R::inset_right, R::inset_bottom, R::inset_left}); return true;
    // Logical insets are paired with fixed physical sides: block start with top, block end with
    // bottom, inline start with left and inline end with right. No direction or writing mode is
    // consulted at this stage. For inset-block-start the delta loses inset_top and its deferred
    // text, and the request raised is inset_block_start, not inset_top.
    case K::InsetBlockStart: request_logical_inset(d, R::inset_block_start, F::inset_top, F::inset_top_var); return true;
    case K::InsetBlockEnd:
      request_logical_inset(d, R::inset_block_end, F::inset_bottom, F::inset_bottom_var);
      return true;
    case K::InsetInlineStart:
      request_logical_inset(d, R::inset_inline_start, F::inset_left, F::inset_left_var);
      return true;
    case K::InsetInlineEnd:
      request_logical_inset(d, R::inset_inline_end, F::inset_right, F::inset_right_var);
      return true;
    case K::InsetBlock:
      // The shorthand is its two longhand cases run in turn, so the pairing here has to match
      // theirs.
      request_logical_inset(d, R::inset_block_start, F::inset_top, F::inset_top_var);
      request_logical_inset(d, R::inset_block_end, F::inset_bottom, F::inset_bottom_var);
      return true;
    case K::InsetInline:
      request_logical_inset(d, R::inset_inline_start, F::inset_left, F::inset_left_var);
      request_logical_inset(d, R::inset_inline_end, F::inset_right, F::inset_right_var);
      return true;
    // These go through request_border_color; the logical colours below raise their flag by a plain
    // request.
    case K::BorderTopColor: request_border_color(d, BorderTarget::Top); return true;
    case K::BorderRightColor: request_border_color(d, BorderTarget::Right); return true;
    case K::BorderBottomColor: request_border_color(d, BorderTarget::Bottom); return true;
    case K::BorderLeftColor: request_border_color(d, BorderTarget::Left); return true;
    case K::BorderColor: request_border_color(d, BorderTarget::All); return true;
    case K::BorderInlineStartColor: request(d, {R::border_inline_start_color}); return true;
    case K::BorderInlineEndColor: request(d, {R::border_inline_end_color}); return true;
    case K::BorderBlockStartColor: request(d, {R::border_block_start_color}); return true;
    case K::BorderBlockEndColor: request(d, {R::border_block_end_color}); return true;
    case K::BorderTopStyle: request(d, {R::border_top_style}); return true;
    case K::BorderRightStyle: request(d, {R::border_right_style}); return true;
    case K::BorderBottomStyle: request(d, {R::border_bottom_style}); return true;
    case K::BorderLeftStyle: request(d, {R::border_left_style}); return true;
    // Raises the flags of the border_style group; the logical sides have cases and flags of their
    // own.
    case K::BorderStyle: request_group(d, RevertGroup::border_style); return true;
    case K::BorderInlineStartStyle: request(d, {R::border_inline_start_style}); return true;
    case K::BorderInlineEndStyle: request(d, {R::border_inline_end_style}); return true;
    case K::BorderBlockStartStyle: request(d, {R::border_block_start_style}); return true;
    case K::BorderBlockEndStyle: request(d, {R::border_block_end_style}); return true;
    case K::BorderTopWidth: request(d, {R::border_top_width}); return true;
    case K::BorderRightWidth: request(d, {R::border_right_width}); return true;
    case K::BorderBottomWidth: request(d, {R::border_bottom_width}); return true;
    case K::BorderLeftWidth: request(d, {R::border_left_width}); return true;
    case K::BorderWidth: request_group(d, RevertGroup::border_width); return true;
    case K::BorderInlineStartWidth: request(d, {R::border_inline_start_width}); return true;
    case K::BorderInlineEndWidth: request(d, {R::border_inline_end_width}); return true;
    case K::BorderBlockStartWidth: request(d, {R::border_block_start_width}); return true;
    case K::BorderBlockEndWidth: request(d, {R::border_block_end_width}); return true;
    // A kind without a case keeps whatever arm it had, since the registration sees false and
    // writes nothing.
    default: return false;
  }
}

}  // namespace

// Fills the table by trial: each property kind is run once against a throwaway delta, and those
// that record_revert_layer accepts get that function as their arm. The switch is thus the one list
// to edit when a property gains support. The loop casts each index below kPropertyKindCount to a
// kind, so the enumerators must be numbered from 0 without gaps for all of them to be reached.
void register_revert_layer_arms(DeclarationArms& arms) {
  for (size_t k = 0; k < css::kPropertyKindCount; ++k) {
    // Built anew for each kind and dropped at the end of the pass, so the trial requests reach no
    // real style.
    StyleDelta probe;
    // The function itself is stored, not its result; it picks the case again from the kind it is
    // passed when called.
    if (record_revert_layer(static_cast<css::PropertyKind>(k), probe)) arms.revert_layer[k] = record_revert_layer;
  }
}

}  // namespace vellumdex::style
