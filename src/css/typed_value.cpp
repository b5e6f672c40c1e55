/*
 * Turns the value of a CSS declaration into a TypedValue and writes such a value back as CSS text.
 * Text input is tokenized and screened first, then handed to the token overload, which trims the
 * range and picks one grammar by property kind. That grammar's result is wrapped as an alternative
 * of the variant, and a refusal travels back as nullopt. Writing goes the other way: the
 * alternative held by the variant selects the append_css overload. No state is kept between calls,
 * and the value does not record its kind, so a caller that needs the kind must keep it alongside.
 */
#include "css/typed_value.h"

#include "css/syntax.h"
#include "css/typed_extra.h"
#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

using PK = PropertyKind;

// Shared by the flex factors and stroke-miterlimit. The lambda exists to bind the non-negative
// range to read_number, since parse_whole calls its reader with the cursor alone. The result is
// wrapped explicitly as NumberValue, the alternative documented for these kinds.
std::optional<TypedValue> parse_number_property(const TokenStream& ts, TokenRange r) {
  const auto v = parse_whole(ts, r, [](ValueCursor& c) { return read_number(c, ValueRange::NonNegative); });
  if (!v) return std::nullopt;
  return TypedValue{NumberValue{*v}};
}

// The integer counterpart, used for order and flex-order. No range is bound here because CSS
// allows negative order values such as -1, so read_integer can be passed as it is.
std::optional<TypedValue> parse_integer_property(const TokenStream& ts, TokenRange r) {
  const auto v = parse_whole(ts, r, read_integer);
  if (!v) return std::nullopt;
  return TypedValue{IntegerValue{*v}};
}

}  // namespace

// Kinds grouped under one return share a grammar and therefore a variant alternative. This
// overload does not test for tokenizer limits or broken tokens; the text overload does that before
// calling it, and a caller with its own stream has to have dealt with them already. The range must
// belong to the given stream.
std::optional<TypedValue> parse_typed_value(PropertyKind kind, const TokenStream& ts, TokenRange r) {
  // Trimming comes before the empty test so that a value of nothing but whitespace is refused
  // here, and each grammar below starts with a non-empty range.
  r = ts.trim(r);
  if (r.empty()) return std::nullopt;
  switch (kind) {
    case PK::Color:
    case PK::BackgroundColor:
    case PK::BorderTopColor:
    case PK::BorderBottomColor:
    case PK::BorderLeftColor:
    case PK::BorderRightColor:
    case PK::BorderBlockStartColor:
    case PK::BorderBlockEndColor:
    case PK::BorderInlineStartColor:
    case PK::BorderInlineEndColor:
    case PK::OutlineColor:
    // typed() deduces the alternative from the parser's return type, so an optional CssColor
    // becomes a TypedValue holding a CssColor. A parser with a new result type therefore also
    // needs an entry in the variant and an append_css overload.
    case PK::TextDecorationColor: return typed(parse_color(ts, r));

    case PK::BackgroundImage:
    case PK::MaskImage: return typed(parse_image_list(ts, r));
    case PK::BackgroundPosition: return typed(parse_position_list(ts, r));
    case PK::BackgroundSize: return typed(parse_background_size_list(ts, r));
    case PK::BackgroundRepeat: return typed(parse_background_repeat_list(ts, r));
    // Clip and origin both produce a BackgroundBoxList; the flag is what tells the shared parser
    // which of the two it is reading.
    case PK::BackgroundClip: return typed(parse_background_box_list(ts, r, true));
    case PK::BackgroundOrigin: return typed(parse_background_box_list(ts, r, false));
    case PK::Background: return typed(parse_background(ts, r));

    case PK::Width:
    case PK::Height:
    case PK::MinWidth:
    case PK::MinHeight:
    case PK::BlockSize:
    case PK::InlineSize:
    case PK::MinBlockSize:
    // The context separates properties that share SizeValue but not their keywords: in CSS, auto
    // belongs to width, none to max-width and content to flex-basis.
    case PK::MinInlineSize: return typed(parse_size(ts, r, SizeContext::Size));
    case PK::MaxWidth:
    case PK::MaxHeight:
    case PK::MaxBlockSize:
    case PK::MaxInlineSize: return typed(parse_size(ts, r, SizeContext::MaxSize));
    case PK::BoxSizing: return typed(parse_box_sizing(ts, r));
    case PK::Top:
    case PK::Bottom:
    case PK::Left:
    case PK::Right:
    case PK::InsetBlockStart:
    case PK::InsetBlockEnd:
    case PK::InsetInlineStart:
    case PK::InsetInlineEnd:
    case PK::MarginTop:
    case PK::MarginBottom:
    case PK::MarginLeft:
    case PK::MarginRight:
    case PK::MarginBlockStart:
    case PK::MarginBlockEnd:
    case PK::MarginInlineStart:
    case PK::MarginInlineEnd: return typed(parse_length_percentage_or_auto(ts, r));
    case PK::InsetBlock:
    case PK::InsetInline:
    case PK::MarginBlock:
    case PK::MarginInline: return typed(parse_start_end_or_auto(ts, r));
    case PK::Inset:
    case PK::Margin: return typed(parse_sides_or_auto(ts, r));
    case PK::PaddingTop:
    case PK::PaddingBottom:
    case PK::PaddingLeft:
    case PK::PaddingRight:
    case PK::PaddingBlockStart:
    case PK::PaddingBlockEnd:
    case PK::PaddingInlineStart:
    // Padding has its own parsers because CSS gives it neither auto nor negative lengths, both of
    // which margins accept.
    case PK::PaddingInlineEnd: return typed(parse_padding(ts, r));
    case PK::PaddingBlock:
    case PK::PaddingInline: return typed(parse_padding_start_end(ts, r));
    case PK::Padding: return typed(parse_padding_sides(ts, r));
    case PK::BorderSpacing: return typed(parse_border_spacing(ts, r));

    case PK::BorderTopStyle:
    case PK::BorderBottomStyle:
    case PK::BorderLeftStyle:
    case PK::BorderRightStyle:
    case PK::BorderBlockStartStyle:
    case PK::BorderBlockEndStyle:
    case PK::BorderInlineStartStyle:
    case PK::BorderInlineEndStyle: return typed(parse_line_style(ts, r));
    case PK::BorderTopWidth:
    case PK::BorderBottomWidth:
    case PK::BorderLeftWidth:
    case PK::BorderRightWidth:
    case PK::BorderBlockStartWidth:
    case PK::BorderBlockEndWidth:
    case PK::BorderInlineStartWidth:
    case PK::BorderInlineEndWidth:
    case PK::OutlineWidth: return typed(parse_line_width(ts, r));
    case PK::BorderRadius: return typed(parse_border_radius(ts, r));
    case PK::BorderColor: return typed(parse_color_sides(ts, r));
    case PK::BorderStyle: return typed(parse_line_style_sides(ts, r));
    case PK::BorderWidth: return typed(parse_line_width_sides(ts, r));
    case PK::Border:
    case PK::BorderTop:
    case PK::BorderBottom:
    case PK::BorderLeft:
    case PK::BorderRight:
    case PK::BorderBlockStart:
    case PK::BorderBlockEnd:
    case PK::BorderInlineStart:
    case PK::BorderInlineEnd: return typed(parse_border(ts, r));
    case PK::Outline: return typed(parse_outline(ts, r));
    // Kept apart from the border styles because CSS accepts auto as an outline style but not as a
    // border style.
    case PK::OutlineStyle: return typed(parse_outline_style(ts, r));

    // box-shadow and text-shadow share a parser and a result type. The kind is passed because
    // their syntax differs, for example inset belongs to box-shadow.
    case PK::BoxShadow: return typed(parse_shadow_list(ts, r, ShadowKind::Box));
    case PK::Opacity: return typed(parse_alpha_value(ts, r));
    case PK::Mask: return typed(parse_mask(ts, r));
    case PK::MaskBorderSource: return typed(parse_image_or_none(ts, r));
    case PK::MaskBorder: return typed(parse_mask_border(ts, r));
    case PK::Filter:
    case PK::BackdropFilter: return typed(parse_filter_list(ts, r));

    case PK::FontWeight: return typed(parse_font_weight(ts, r));
    case PK::FontSize: return typed(parse_font_size(ts, r));
    case PK::FontFamily: return typed(parse_font_family(ts, r));
    case PK::FontStyle: return typed(parse_font_style(ts, r));
    case PK::LineHeight: return typed(parse_line_height(ts, r));
    case PK::Font: return typed(parse_font(ts, r));

    case PK::VerticalAlign: return typed(parse_vertical_align(ts, r));
    case PK::TextTransform: return typed(parse_text_transform(ts, r));
    case PK::WhiteSpace: return typed(parse_white_space(ts, r));
    case PK::TabSize: return typed(parse_tab_size(ts, r));
    case PK::WordBreak: return typed(parse_word_break(ts, r));
    case PK::LineBreak: return typed(parse_line_break(ts, r));
    case PK::Hyphens: return typed(parse_hyphens(ts, r));
    case PK::OverflowWrap:
    case PK::WordWrap: return typed(parse_overflow_wrap(ts, r));
    case PK::TextAlign: return typed(parse_text_align(ts, r));
    case PK::TextAlignLast: return typed(parse_text_align_last(ts, r));
    case PK::TextJustify: return typed(parse_text_justify(ts, r));
    case PK::WordSpacing:
    case PK::LetterSpacing: return typed(parse_spacing(ts, r));
    case PK::TextIndent: return typed(parse_text_indent(ts, r));
    case PK::Direction: return typed(parse_direction(ts, r));
    case PK::TextDecorationLine: return typed(parse_text_decoration_line(ts, r));
    case PK::TextDecorationStyle: return typed(parse_text_decoration_style(ts, r));
    case PK::TextDecorationThickness: return typed(parse_text_decoration_thickness(ts, r));
    case PK::TextDecoration: return typed(parse_text_decoration(ts, r));
    case PK::TextShadow: return typed(parse_shadow_list(ts, r, ShadowKind::Text));

    case PK::Display: return typed(parse_display(ts, r));
    case PK::Visibility: return typed(parse_visibility(ts, r));
    case PK::Overflow: return typed(parse_overflow(ts, r));
    case PK::OverflowX:
    case PK::OverflowY: return typed(parse_overflow_keyword(ts, r));
    case PK::TextOverflow: return typed(parse_text_overflow(ts, r));
    case PK::Position: return typed(parse_position_scheme(ts, r));
    case PK::ZIndex: return typed(parse_z_index(ts, r));

    case PK::FlexDirection: return typed(parse_flex_direction(ts, r));
    case PK::FlexWrap: return typed(parse_flex_wrap(ts, r));
    case PK::FlexFlow: return typed(parse_flex_flow(ts, r));
    case PK::FlexGrow:
    // The helper already returns an optional TypedValue, so typed() is not needed here, nor for
    // the other number and integer kinds.
    case PK::FlexShrink: return parse_number_property(ts, r);
    case PK::FlexBasis: return typed(parse_size(ts, r, SizeContext::FlexBasis));
    case PK::Flex: return typed(parse_flex(ts, r));
    case PK::Order:
    case PK::FlexOrder: return parse_integer_property(ts, r);
    case PK::AlignContent: return typed(parse_alignment(ts, r, AlignmentProperty::AlignContent));
    case PK::JustifyContent: return typed(parse_alignment(ts, r, AlignmentProperty::JustifyContent));
    case PK::AlignSelf: return typed(parse_alignment(ts, r, AlignmentProperty::AlignSelf));
    case PK::AlignItems: return typed(parse_alignment(ts, r, AlignmentProperty::AlignItems));
    // Each place-* shorthand is identified to the parser by its align-* half, so place-items
    // passes AlignItems.
    case PK::PlaceContent: return typed(parse_place_alignment(ts, r, AlignmentProperty::AlignContent));
    case PK::PlaceSelf: return typed(parse_place_alignment(ts, r, AlignmentProperty::AlignSelf));
    case PK::PlaceItems: return typed(parse_place_alignment(ts, r, AlignmentProperty::AlignItems));
    case PK::RowGap:
    case PK::ColumnGap: return typed(parse_gap(ts, r));
    case PK::Gap: return typed(parse_gap_pair(ts, r));
    case PK::GridTemplateColumns:
    case PK::GridTemplateRows: return typed(parse_grid_template_tracks(ts, r));
    case PK::GridRowStart:
    case PK::GridColumnStart: return typed(parse_grid_line(ts, r));
    case PK::GridRow:
    case PK::GridColumn: return typed(parse_grid_line_pair(ts, r));
    case PK::GridArea: return typed(parse_grid_area(ts, r));

    case PK::Transform: return typed(parse_transform_list(ts, r));
    case PK::TransformOrigin: return typed(parse_transform_origin(ts, r));
    case PK::Translate: return typed(parse_translate(ts, r));
    case PK::Rotate: return typed(parse_rotate(ts, r));
    // ScaleValue keeps none as a flag that takes part in comparison, so "none" and "1" are unequal
    // values even though a factor of 1 scales nothing.
    case PK::Scale: return typed(parse_scale(ts, r));
    case PK::ContainerType: return typed(parse_container_type(ts, r));
    case PK::ContainerName: return typed(parse_container_name(ts, r));
    case PK::Container: return typed(parse_container(ts, r));

    case PK::ClipPath: return typed(parse_clip_path(ts, r));
    case PK::ListStyleType: return typed(parse_list_style_type(ts, r));
    case PK::ListStyleImage: return typed(parse_image_or_none(ts, r));
    case PK::ListStylePosition: return typed(parse_list_style_position(ts, r));
    case PK::ListStyle: return typed(parse_list_style(ts, r));

    case PK::Fill:
    case PK::Stroke: return typed(parse_paint(ts, r));
    case PK::FillRule:
    case PK::ClipRule: return typed(parse_fill_rule(ts, r));
    case PK::FillOpacity:
    case PK::StrokeOpacity: return typed(parse_alpha_value(ts, r));
    // The flag differs because SVG forbids a negative stroke-width while a dash offset may be
    // negative.
    case PK::StrokeWidth: return typed(parse_length_percentage_or_number(ts, r, true));
    case PK::StrokeDashoffset: return typed(parse_length_percentage_or_number(ts, r, false));
    case PK::StrokeLinecap: return typed(parse_stroke_linecap(ts, r));
    case PK::StrokeLinejoin: return typed(parse_stroke_linejoin(ts, r));
    case PK::StrokeMiterlimit: return parse_number_property(ts, r);
    case PK::StrokeDasharray: return typed(parse_dash_array(ts, r));

    // Needs its own case, since the default branch would pass it on to parse_unapplied_value.
    case PK::All: return std::nullopt;  // only the CSS-wide keywords, which never reach a grammar
    // A property kind added without a case above ends up here, and the default label keeps
    // compilers from warning about it under the usual switch checks. The kind is passed along
    // because this one function serves many properties.
    default: return parse_unapplied_value(kind, ts, r);
  }
}

// The token stream is local and ends with this call, so a parser must not leave references to its
// tokens in the value it returns.
std::optional<TypedValue> parse_typed_value(PropertyKind kind, std::string_view text) {
  const TokenStream ts = tokenize(text);
  // Tested before anything else looks at the tokens, so input beyond the tokenizer's limits is
  // refused as a whole.
  if (ts.over_limits()) return std::nullopt;
  // What a declaration refuses (a bad url(), a bad string, an unmatched closer) is refused here too.
  if (has_broken_tokens(ts, ts.all())) return std::nullopt;
  // The full range is passed untrimmed because the token overload trims it; an empty text becomes
  // nullopt there.
  return parse_typed_value(kind, ts, ts.all());
}

// Appends to whatever the string already holds. The generic lambda is instantiated for every
// alternative of the variant, so each one needs an append_css overload visible at this point,
// including those that no case above produces directly.
void append_css(std::string& out, const TypedValue& v) {
  std::visit([&](const auto& x) { append_css(out, x); }, v.value);
}

// Starts from an empty string; code assembling a longer text can call append_css on its own buffer
// and avoid the temporary.
std::string to_css(const TypedValue& v) {
  std::string out;
  append_css(out, v);
  return out;
}

}  // namespace vellumdex::css
