/*
 * Applies declarations that arrive as a property name and a token list instead of a typed value.
 * The name is looked up in a constant table indexed by length, and the row's function reads the
 * tokens, mostly by way of their text, and writes the result to the StyleDelta. Many rows hand the
 * text to another declaration's operation, the border rows go through the arm table by property
 * kind, and several test for revert-layer before anything else. Names beginning with two dashes
 * that have no row are recorded as custom properties, and other unknown names are ignored. The
 * whole is reached through the custom entry of the arm table.
 */
#include "style/declarations/decl_custom.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/utf8.h"
#include "css/tokenizer.h"
#include "style/declarations/custom_property_record.h"
#include "style/declarations/decl_backgrounds.h"
#include "style/declarations/decl_border_sides.h"
#include "style/declarations/decl_borders.h"
#include "style/declarations/decl_display.h"
#include "style/declarations/decl_effects.h"
#include "style/declarations/decl_flex_grid.h"
#include "style/declarations/decl_fonts.h"
#include "style/declarations/decl_keywords.h"
#include "style/declarations/decl_lists.h"
#include "style/declarations/decl_text.h"
#include "style/declarations/decl_text_decoration.h"
#include "style/declarations/declaration_arms.h"
#include "style/values/token_serializer.h"
#include "style/values/value_clip_path.h"
#include "style/values/value_colors.h"
#include "style/values/value_content.h"
#include "style/values/value_effects.h"
#include "style/values/value_layout.h"
#include "style/values/value_shadows_filters.h"
#include "style/values/value_transforms.h"
#include "style/vars/var_capture.h"

namespace vellumdex::style {

namespace {

using css::TokenList;

// The value text: strings bare unless `quoted`.
std::string value_text(const TokenList& tokens, bool quoted = false) {
  return tokens_debug_string_with_options(tokens, quoted);
}

bool is_revert_layer(const TokenList& tokens) {
  // The entire trimmed text has to match, whatever its case, so a list that merely contains the
  // word among others is read as an ordinary value.
  return css::equals_ignore_ascii_case(utf8::trim_white_space(value_text(tokens)), "revert-layer");
}

// The first identifier of the list, ASCII-lower-cased.
std::optional<std::string> first_identifier(const TokenList& tokens) {
  // Items that are not identifiers are passed over, so the word need not come first in the list.
  // Lower-casing here lets the callers compare with plain lower-case literals.
  for (const css::TokenItem& t : tokens) {
    if (const auto* id = t.get<css::IdentItem>()) return css::ascii_lower(id->text);
  }
  return std::nullopt;
}

// --- Generated content and counters

void apply_content(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // The reader gives nothing for tokens it cannot use, and the delta then keeps its earlier
  // content. The other rows that test an optional before storing follow the same rule.
  if (std::optional<ContentSpec> v = content_from_tokens(tokens)) d.set_content(std::move(*v));
}
void apply_quotes(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (std::optional<QuotesSpec> v = quotes_from_tokens(tokens)) d.set_quotes(std::move(*v));
}
void apply_counter_reset(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // The second argument is the number for a counter written without one. As in CSS it is 0 for
  // counter-reset and counter-set and 1 for counter-increment, so counter-increment: item adds 1.
  // The reset list alone is passed through another function before it is stored.
  if (auto v = counter_mutations_from_tokens(tokens, 0)) {
    d.set_counter_reset(last_counter_reset_mutations(std::move(*v)));
  }
}
void apply_counter_increment(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (auto v = counter_mutations_from_tokens(tokens, 1)) d.set_counter_increment(std::move(*v));
}
void apply_counter_set(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (auto v = counter_mutations_from_tokens(tokens, 0)) d.set_counter_set(std::move(*v));
}

// --- Lists

void apply_list_type(std::string_view, const TokenList& tokens, StyleDelta& d) {
  apply_list_style_type_from_tokens(tokens, d);
}
void apply_list_image(std::string_view, const TokenList& tokens, StyleDelta& d) {
  apply_list_style_image_from_tokens(tokens, d);
}
void apply_list_position(std::string_view, const TokenList& tokens, StyleDelta& d) {
  apply_list_style_position_from_tokens(tokens, d);
}

// --- clip-path

void apply_clip_path(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // Asked before the grammar because revert-layer is not a value but a request to fall back to an
  // earlier cascade layer. It raises a flag in the delta, and the return keeps the word away from
  // the parser.
  if (is_revert_layer(tokens)) {
    d.request_revert_layer(RevertFlag::clip_path);
    return;
  }
  if (std::optional<ClipPathSpec> v = parse_clip_path_spec_str(value_text(tokens))) d.set_clip_path(std::move(*v));
}

// --- Table keywords: the first identifier, read as an ordinary word (CSS-wide keywords included).

void apply_border_collapse(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (std::optional<std::string> w = first_identifier(tokens)) {
    using flowable::BorderCollapseMode;
    // Two outcomes for any identifier: collapse, or separate for every other word. A list without
    // an identifier leaves the mode as it was.
    d.set_border_collapse(*w == "collapse" ? BorderCollapseMode::Collapse : BorderCollapseMode::Separate);
  }
}
void apply_caption_side(std::string_view, const TokenList& tokens, StyleDelta& d) {
  std::optional<std::string> w = first_identifier(tokens);
  if (!w) return;
  // Unlike the neighbouring rows, this one has no catch-all: a word other than top, initial or
  // bottom leaves the caption side unchanged.
  if (*w == "top" || *w == "initial") d.set_caption_side(CaptionSideMode::Top);
  if (*w == "bottom") d.set_caption_side(CaptionSideMode::Bottom);
}
void apply_empty_cells(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // The stored flag means hidden, so hide gives true, and show, like any other word, gives false.
  if (std::optional<std::string> w = first_identifier(tokens)) d.set_empty_cells(*w == "hide");
}
void apply_table_layout(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (std::optional<std::string> w = first_identifier(tokens)) {
    d.set_table_layout(*w == "fixed" ? flowable::TableLayoutMode::Fixed : flowable::TableLayoutMode::Auto);
  }
}

// --- Rows whose value text goes to another declaration's raw-value operation

template <void (*Apply)(StyleDelta&, std::string_view), bool Quoted = false>
void raw_value(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // The operation is a template argument, so each table row gets a plain function with the
  // signature of Row and no stored state. Quoted keeps the quotation marks in the text; the font
  // shorthand, font-family and hyphenate-character ask for it because their values can contain
  // strings.
  Apply(d, value_text(tokens, Quoted));
}
// The same for the text operations that report whether they stored anything.
template <bool (*Apply)(StyleDelta&, std::string_view)>
void raw_value_reporting(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // A separate template is needed because the return type is part of the function pointer's type.
  // The reported result is dropped, since a row has no way to pass it on.
  Apply(d, value_text(tokens));
}
template <void (*Apply)(std::string_view, StyleDelta&)>
void raw_text(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // These operations take the text first and the delta second, the reverse of the order raw_value
  // expects, hence a third wrapper.
  Apply(value_text(tokens), d);
}

void apply_gap(std::string_view, const TokenList& tokens, StyleDelta& d) { apply_gap_tokens(tokens, d); }

// --- Rows with a revert-layer test first

template <RevertFlag Flag, void (*Apply)(StyleDelta&, std::string_view)>
void revert_or_raw(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (is_revert_layer(tokens)) {
    // The flag is a template argument next to the operation, and nothing checks that the two
    // belong to the same property; a new row has to name a matching pair. The mask rows share one
    // flag because they also share one operation.
    d.request_revert_layer(Flag);
    return;
  }
  Apply(d, value_text(tokens));
}

void apply_box_shadow(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (is_revert_layer(tokens)) {
    d.request_revert_layer(RevertFlag::box_shadow);
    return;
  }
  // The parsed list is moved into the delta as a whole, so a shadow list the parser rejects stores
  // none of its shadows.
  if (auto shadows = parse_box_shadow_list_str(value_text(tokens))) set_delta_box_shadows(d, std::move(*shadows));
}

void apply_text_shadow(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (is_revert_layer(tokens)) {
    d.request_revert_layer(RevertFlag::text_shadow);
    return;
  }
  apply_text_shadow_from_raw(d, value_text(tokens));
}

void apply_writing_mode(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (is_revert_layer(tokens)) {
    d.request_revert_layer(RevertFlag::writing_mode);
    return;
  }
  apply_writing_mode_from_str(d, value_text(tokens));
}

template <StyleDeltaField F>
void apply_overflow_axis(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (is_revert_layer(tokens)) {
    // The flag is derived from the field, so value and request cannot drift apart. The four axis
    // rows, physical and logical, differ just in that field.
    d.request_revert_layer(StyleDeltaFieldInfo<F>::revert_flag);
    return;
  }
  if (std::optional<OverflowMode> mode = parse_overflow_mode_str(value_text(tokens))) d.set<F>(*mode);
}

void apply_overflow(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (is_revert_layer(tokens)) {
    // The shorthand requests both axes, since each physical axis has its own flag.
    d.request_revert_layer(RevertFlag::overflow_x);
    d.request_revert_layer(RevertFlag::overflow_y);
    return;
  }
  // The parser returns both axes together, so either both are stored or neither is.
  if (auto modes = parse_overflow_axis_modes_str(value_text(tokens))) {
    d.set_overflow_x(modes->first);
    d.set_overflow_y(modes->second);
  }
}

// The first identifier, or the whole value text when the list has none.
std::string keyword_text(const TokenList& tokens) {
  // With an identifier present, the rest of the list is left out of the text the keyword parsers
  // see. Without one they get the full text and decide for themselves whether it means anything.
  if (std::optional<std::string> w = first_identifier(tokens)) return *w;
  return value_text(tokens);
}

void apply_isolation(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (is_revert_layer(tokens)) {
    d.request_revert_layer(RevertFlag::isolation);
    return;
  }
  if (std::optional<IsolationSpec> v = parse_isolation_spec_str(keyword_text(tokens))) d.set_isolation(*v);
}

void apply_clip(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // The clip row has no revert-layer test, so that word reaches the rectangle parser like any
  // other text.
  if (std::optional<ClipRectDeclared> v = parse_clip_rect_str(value_text(tokens))) d.set_clip_rect(std::move(*v));
}

void apply_mix_blend_mode(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (is_revert_layer(tokens)) {
    d.request_revert_layer(RevertFlag::mix_blend_mode);
    return;
  }
  if (std::optional<MixBlendMode> v = parse_mix_blend_mode_str(keyword_text(tokens))) d.set_mix_blend_mode(*v);
}

// --- Rows read by a value grammar and stored directly

void apply_opacity(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (std::optional<OpacitySpec> v = parse_opacity_spec_str(value_text(tokens))) d.set_opacity(*v);
}
void apply_border_radius(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (auto v = parse_border_radius_str(value_text(tokens))) d.set_border_radius(*v);
}
void apply_border_spacing(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // This is the reader for border-spacing tokens; register_box_edge_arms registers the property
  // kind with a typed function and no token function.
  if (auto v = parse_border_spacing_str(value_text(tokens))) d.set_border_spacing(*v);
}
void apply_object_position(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (auto v = parse_object_position_spec_str(value_text(tokens))) d.set_object_position(*v);
}
void apply_object_fit(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (auto v = parse_object_fit_spec_str(keyword_text(tokens))) d.set_object_fit(*v);
}
void apply_transform_origin(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // A readable pair is stored at once and the wide keywords are tried after it, so at most one of
  // the two readings writes the field.
  if (std::optional<LengthPair> v = transform_origin_from_string(value_text(tokens))) {
    d.set_transform_origin(DeclaredKeyword<LengthPair>::of(*v));
  } else {
    apply_inherit_initial_transform_origin(tokens, d);
  }
}

// --- Rows that read tokens

void apply_break_before(std::string_view name, const TokenList& tokens, StyleDelta& d) {
  if (std::optional<std::string> w = first_identifier(tokens)) {
    // The property name travels with the word because page-break-before shares this function with
    // break-before, and the parser is told which of the two was written. A word it does not accept
    // changes nothing. The after and inside rows work the same way.
    if (auto v = parse_break_before_value(name, *w)) d.set_break_before(*v);
  }
}
void apply_break_after(std::string_view name, const TokenList& tokens, StyleDelta& d) {
  if (std::optional<std::string> w = first_identifier(tokens)) {
    if (auto v = parse_break_after_value(name, *w)) d.set_break_after(*v);
  }
}
void apply_break_inside(std::string_view name, const TokenList& tokens, StyleDelta& d) {
  if (std::optional<std::string> w = first_identifier(tokens)) {
    if (auto v = parse_break_inside_value(name, *w)) d.set_break_inside(*v);
  }
}
void apply_orphans(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // The count is read from the tokens, not from text, and the same reader serves orphans and
  // widows; a list it rejects leaves the stored count alone.
  if (auto v = parse_pagination_line_count(tokens)) d.set_orphans(*v);
}
void apply_widows(std::string_view, const TokenList& tokens, StyleDelta& d) {
  if (auto v = parse_pagination_line_count(tokens)) d.set_widows(*v);
}

// --- Transform lists: the list, else a CSS-wide keyword, and a var() text kept for later.

template <StyleDeltaField Field, StyleDeltaField VarField, std::optional<TransformOps> (*Read)(std::string_view)>
void apply_transform_list(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // The text is kept in its original case for Read; a lower-cased copy is made further down for
  // the var() test.
  const std::string text = value_text(tokens);
  if (std::optional<TransformOps> ops = Read(text)) {
    d.set<Field>(TransformSpec::of(std::move(*ops)));
    return;
  }
  // Reached when Read finds no transform list. The keyword step and the var() test both run, so a
  // text such as rotate: var(--r), if Read does not take it, ends up in VarField in lower case.
  apply_inherit_initial_transform<Field>(tokens, d);
  std::string lowered = css::ascii_lower(utf8::trim_white_space(text));
  if (lowered.find("var(") != std::string::npos) d.set<VarField>(std::move(lowered));
}

// --- Borders: the border properties read a token list the same way whether the parser left it as a token list
// (var()) or handed it over by name, so they share the token operation of their property kind.

void apply_border_by_kind(std::string_view name, const TokenList& tokens, StyleDelta& d) {
  // Name to kind, then kind to token function. The arm table is consulted when a value is applied,
  // not when the rows are built, so this table needs no knowledge of which function reads a
  // border.
  const std::optional<css::PropertyKind> kind = css::property_kind_from_name(name);
  if (!kind) return;
  // The kind's number is the index into the table. An entry may be null, as border-spacing shows,
  // so it is tested before the call, and a missing one leaves the delta unchanged.
  if (const TokenArm arm = declaration_arms().tokens[static_cast<size_t>(*kind)]) arm(*kind, tokens, d);
}

// --- Outline

void outline_width_part(const TokenList& tokens, StyleDelta& d) {
  if (std::optional<LengthSpec> width = length_spec_from_custom_tokens(tokens)) d.set_outline_width(*width);
}
void outline_color_part(const TokenList& tokens, StyleDelta& d) {
  std::optional<ColorWithAlpha> c = color_with_alpha_from_tokens(tokens);
  // The text parser is a second try for colours the token reader does not take. The result is
  // blended with white before it is stored, so the outline colour carries no alpha, like the text
  // colour.
  if (!c) c = parse_color_string(value_text(tokens));
  if (c) d.set_outline_color(DeclaredColor::Rgb(flatten_over_white(c->color, c->alpha)));
}
void outline_style_part(const TokenList& tokens, StyleDelta& d) {
  constexpr uint8_t kNone = 8;
  // The code has three ranges: below 8 a line style, 8 for none, above 8 no style found. The codes
  // below 8 are cast straight to OutlineLineStyle, so the enum's numbering has to stay in step
  // with the token reader.
  const uint8_t code = outline_line_style_from_tokens(tokens);
  if (code > kNone) return;  // no style keyword
  // Lowered after the early return, so a list without a style keyword leaves an earlier
  // revert-layer request in place.
  d.revert_layer_mut().set(RevertFlag::outline_style, false);
  if (code == kNone) {
    d.clear(StyleDeltaField::outline_style);
  } else {
    d.set_outline_style(static_cast<flowable::OutlineLineStyle>(code));
  }
  // None clears the style and also records the outline as not visible, which an unset style could
  // not express by itself; any line style records it as visible.
  d.set_outline_visible(code != kNone);
}

void apply_outline(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // Each part receives the complete list, not a slice of it, and stores on its own. A part that
  // finds nothing does not keep the others from storing.
  outline_width_part(tokens, d);
  outline_color_part(tokens, d);
  outline_style_part(tokens, d);
}
void apply_outline_width(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // Keywords go first and a length second, so a length found in the tokens has the last word.
  apply_inherit_initial_size<StyleDeltaField::outline_width>(tokens, d);
  outline_width_part(tokens, d);
}
void apply_outline_color(std::string_view, const TokenList& tokens, StyleDelta& d) { outline_color_part(tokens, d); }
void apply_outline_style(std::string_view, const TokenList& tokens, StyleDelta& d) { outline_style_part(tokens, d); }

void apply_outline_offset(std::string_view, const TokenList& tokens, StyleDelta& d) {
  // The lowered text serves twice, for the revert-layer test and as the stored expression, and is
  // moved away in the var() branch, after its last use.
  std::string lowered = css::ascii_lower(utf8::trim_white_space(value_text(tokens)));
  if (lowered == "revert-layer") {
    d.request_revert_layer(RevertFlag::outline_offset);
    return;
  }
  // An expression from an earlier declaration goes before the new value is read; otherwise 4px
  // after var(--a) could leave both in the delta.
  d.clear_outline_offset_var();
  apply_inherit_initial_size<StyleDeltaField::outline_offset>(tokens, d);
  // With a value in the field the revert-layer request is withdrawn, so the two do not stand side
  // by side.
  if (d.has_outline_offset()) d.revert_layer_mut().set(RevertFlag::outline_offset, false);
  // One of three readings is stored: a length, the text holding var(), or a bare variable name.
  // The length comes first so that a value readable now is not deferred.
  if (std::optional<LengthSpec> offset = length_spec_from_custom_tokens(tokens)) {
    set_delta_outline_offset(d, *offset);
  } else if (lowered.find("var(") != std::string::npos) {
    set_delta_outline_offset_var(d, std::move(lowered));
  } else if (std::optional<std::string> name = var_name_from_tokens(tokens)) {
    set_delta_outline_offset_var(d, std::move(*name));
  }
}

using Row = void (*)(std::string_view name, const TokenList& tokens, StyleDelta& delta);
// One table row. The name is a view of a string literal, so copying an entry into the index copies
// no text and the views stay valid for the whole run.
struct Entry {
  std::string_view name;
  Row apply;
};

using F = StyleDeltaField;

// The order of the rows has no effect on the result as long as names are unique; with a repeated
// name the earlier row would win. Names are in lower case because the lookup compares exact bytes.
// Aliases get a row each, so page-break-after and break-after name the same function, which can
// still see which one was used.
constexpr Entry kRows[] = {
    // Raw-value operations of other declarations.
    {"font", raw_value<apply_font_shorthand_from_raw, true>},
    {"font-family", raw_value<apply_font_family_from_raw, true>},
    {"font-size", raw_value<apply_font_size_from_raw>},
    {"font-style", raw_value<apply_font_style_from_raw>},
    {"font-weight", raw_value<apply_font_weight_from_raw>},
    {"line-height", raw_value<apply_line_height_from_raw>},
    {"hyphenate-character", raw_value<apply_hyphenate_character_from_raw, true>},
    {"-webkit-hyphenate-character", raw_value<apply_hyphenate_character_from_raw, true>},
    {"text-wrap", raw_value<apply_text_wrap_from_raw>},
    {"text-wrap-mode", raw_value<apply_text_wrap_mode_from_raw>},
    {"text-wrap-style", raw_value<apply_text_wrap_style_from_raw>},
    {"white-space", raw_value<apply_white_space_from_raw>},
    {"white-space-collapse", raw_value<apply_white_space_collapse_from_raw>},
    {"vertical-align", raw_value<apply_vertical_align_from_raw>},
    {"line-break", raw_value_reporting<apply_line_break_from_raw>},
    {"text-underline-offset", raw_value<apply_text_underline_offset_from_raw>},
    {"text-underline-position", raw_value<apply_text_underline_position_from_raw>},
    {"visibility", raw_value<apply_visibility_from_raw>},
    {"background-image", raw_text<apply_background_image_from_string>},
    {"background-position", raw_text<apply_background_position_from_string>},
    {"background-size", raw_text<apply_background_size_from_string>},
    {"background-repeat", raw_text<apply_background_repeat_from_string>},
    {"background-origin", raw_text<apply_background_origin_from_string>},
    {"background-clip", raw_text<apply_background_clip_from_string>},
    {"background-blend-mode", raw_text<apply_background_blend_mode_from_string>},
    {"gap", apply_gap},
    {"row-gap", apply_gap},
    {"column-gap", apply_gap},
    // Revert-layer first.
    {"filter", revert_or_raw<RevertFlag::filter, set_delta_paint_filter_from_raw>},
    {"backdrop-filter", revert_or_raw<RevertFlag::backdrop_filter, set_delta_backdrop_filter_from_raw>},
    {"box-shadow", apply_box_shadow},
    {"text-shadow", apply_text_shadow},
    {"will-change", revert_or_raw<RevertFlag::will_change_backdrop_root, set_delta_will_change_backdrop_root_from_raw>},
    {"mask", revert_or_raw<RevertFlag::mask_backdrop_root, set_delta_mask_backdrop_root_from_raw>},
    {"mask-image", revert_or_raw<RevertFlag::mask_backdrop_root, set_delta_mask_backdrop_root_from_raw>},
    {"mask-border", revert_or_raw<RevertFlag::mask_backdrop_root, set_delta_mask_backdrop_root_from_raw>},
    {"mask-border-source", revert_or_raw<RevertFlag::mask_backdrop_root, set_delta_mask_backdrop_root_from_raw>},
    {"-webkit-mask", revert_or_raw<RevertFlag::mask_backdrop_root, set_delta_mask_backdrop_root_from_raw>},
    {"-webkit-mask-image", revert_or_raw<RevertFlag::mask_backdrop_root, set_delta_mask_backdrop_root_from_raw>},
    {"writing-mode", apply_writing_mode},
    {"overflow-x", apply_overflow_axis<F::overflow_x>},
    {"overflow-y", apply_overflow_axis<F::overflow_y>},
    {"overflow-inline", apply_overflow_axis<F::overflow_inline>},
    {"overflow-block", apply_overflow_axis<F::overflow_block>},
    {"overflow", apply_overflow},
    {"isolation", apply_isolation},
    {"clip", apply_clip},
    {"mix-blend-mode", apply_mix_blend_mode},
    // Value grammars stored directly.
    {"opacity", apply_opacity},
    {"border-radius", apply_border_radius},
    {"border-spacing", apply_border_spacing},
    {"object-position", apply_object_position},
    {"object-fit", apply_object_fit},
    {"transform-origin", apply_transform_origin},
    // Token readers.
    {"break-before", apply_break_before},
    {"page-break-before", apply_break_before},
    {"break-after", apply_break_after},
    {"page-break-after", apply_break_after},
    {"break-inside", apply_break_inside},
    {"page-break-inside", apply_break_inside},
    {"orphans", apply_orphans},
    {"widows", apply_widows},
    {"transform", apply_transform_list<F::transform, F::transform_var, transform_ops_from_string>},
    {"translate", apply_transform_list<F::translate, F::translate_var, transform_ops_from_translate_string>},
    {"rotate", apply_transform_list<F::rotate, F::rotate_var, transform_ops_from_rotate_string>},
    {"scale", apply_transform_list<F::scale, F::scale_var, transform_ops_from_scale_string>},
    // Borders, by their property kind's token operation.
    {"border", apply_border_by_kind},
    {"border-top", apply_border_by_kind},
    {"border-right", apply_border_by_kind},
    {"border-bottom", apply_border_by_kind},
    {"border-left", apply_border_by_kind},
    {"border-inline-start", apply_border_by_kind},
    {"border-inline-end", apply_border_by_kind},
    {"border-block-start", apply_border_by_kind},
    {"border-block-end", apply_border_by_kind},
    {"border-color", apply_border_by_kind},
    {"border-top-color", apply_border_by_kind},
    {"border-right-color", apply_border_by_kind},
    {"border-bottom-color", apply_border_by_kind},
    {"border-left-color", apply_border_by_kind},
    {"border-inline-start-color", apply_border_by_kind},
    {"border-inline-end-color", apply_border_by_kind},
    {"border-block-start-color", apply_border_by_kind},
    {"border-block-end-color", apply_border_by_kind},
    {"border-width", apply_border_by_kind},
    {"border-top-width", apply_border_by_kind},
    {"border-right-width", apply_border_by_kind},
    {"border-bottom-width", apply_border_by_kind},
    {"border-left-width", apply_border_by_kind},
    {"border-inline-start-width", apply_border_by_kind},
    {"border-inline-end-width", apply_border_by_kind},
    {"border-block-start-width", apply_border_by_kind},
    {"border-block-end-width", apply_border_by_kind},
    {"border-style", apply_border_by_kind},
    {"border-top-style", apply_border_by_kind},
    {"border-right-style", apply_border_by_kind},
    {"border-bottom-style", apply_border_by_kind},
    {"border-left-style", apply_border_by_kind},
    {"border-inline-start-style", apply_border_by_kind},
    {"border-inline-end-style", apply_border_by_kind},
    {"border-block-start-style", apply_border_by_kind},
    {"border-block-end-style", apply_border_by_kind},
    // Outline.
    {"outline", apply_outline},
    {"outline-width", apply_outline_width},
    {"outline-color", apply_outline_color},
    {"outline-style", apply_outline_style},
    {"outline-offset", apply_outline_offset},
    {"content", apply_content},
    {"quotes", apply_quotes},
    {"counter-reset", apply_counter_reset},
    {"counter-increment", apply_counter_increment},
    {"counter-set", apply_counter_set},
    {"list-style-type", apply_list_type},
    {"list-style-image", apply_list_image},
    {"list-style-position", apply_list_position},
    {"clip-path", apply_clip_path},
    {"border-collapse", apply_border_collapse},
    {"caption-side", apply_caption_side},
    {"empty-cells", apply_empty_cells},
    {"table-layout", apply_table_layout},
};

// The bounds match the table: gap has 3 bytes and -webkit-hyphenate-character has 27. A longer
// name needs a larger kLongestName, which also enlarges the index.
constexpr size_t kShortestName = 3;
constexpr size_t kLongestName = 27;

// The rows ordered by name length, with the first row of each length: a name is compared only with the rows of
// its own length.
struct RowIndex {
  // Holds a copy of kRows regrouped by length; kRows itself stays in its readable order.
  std::array<Entry, std::size(kRows)> rows{};
  // The rows of length n run from first[n] up to but not including first[n + 1]. Two extra places
  // are needed: one because the lengths start at 0, one for the end mark after the longest.
  // Offsets are a single byte, so the table must stay below 256 rows.
  std::array<uint8_t, kLongestName + 2> first{};
};
// Walks the whole table once for each length and appends the rows that fit, noting where each
// length begins. No name is shorter than 3, so first[0] to first[3] are 0; gap fills row 0, which
// makes first[4] 1; font, mask and clip follow, so first[5] is 4. The cost falls on compilation,
// not on lookup.
constexpr RowIndex make_row_index() {
  RowIndex index;
  size_t at = 0;
  for (size_t len = 0; len <= kLongestName; ++len) {
    index.first[len] = static_cast<uint8_t>(at);
    for (const Entry& e : kRows) {
      if (e.name.size() == len) index.rows[at++] = e;
    }
  }
  // Marks the end of the longest group, so the search for a 27-byte name has an upper bound like
  // any other.
  index.first[kLongestName + 1] = static_cast<uint8_t>(at);
  return index;
}
constexpr RowIndex kRowIndex = make_row_index();
// A name longer than the bound matches no pass of the loop and is not copied, so the total falls
// short of the table's size and the build stops. Without this the row would be missing from every
// lookup with no sign of it.
static_assert(kRowIndex.first[kLongestName + 1] == std::size(kRows), "every name is between 3 and 27 bytes long");

const Entry* find_row(std::string_view name) {
  // This test has to precede the indexing: a length above 27 would read past the end of first.
  if (name.size() < kShortestName || name.size() > kLongestName) return nullptr;
  // A search for mask looks at rows 1 to 3 and compares at most three names. The comparison is
  // exact, so callers must pass the name in lower case.
  for (size_t i = kRowIndex.first[name.size()]; i < kRowIndex.first[name.size() + 1]; ++i) {
    if (kRowIndex.rows[i].name == name) return &kRowIndex.rows[i];
  }
  return nullptr;
}

}  // namespace

// Shares find_row with apply_custom_property, so the answer agrees with what would be applied from
// the table. Names starting with two dashes get false here although apply_custom_property records
// them.
bool is_custom_applied_property(std::string_view name) { return find_row(name) != nullptr; }

void apply_custom_property(std::string_view name, const TokenList& tokens, StyleDelta& delta) {
  // The table is asked first, and its row receives the name as well, because the break and border
  // rows need it.
  if (const Entry* row = find_row(name)) {
    row->apply(name, tokens, delta);
    return;
  }
  // The size test comes before substr, and a name of just two dashes passes as well. No row begins
  // with two dashes, so the lookup above cannot take such a name. Any other name leaves the delta
  // untouched.
  if (name.size() >= 2 && name.substr(0, 2) == "--") record_custom_property(name, tokens, delta);
}


// Sets a single function for this whole group instead of one per property kind, since the choice
// is made by name inside apply_custom_property.
void register_custom_arms(DeclarationArms& arms) { arms.custom = apply_custom_property; }

}  // namespace vellumdex::style
