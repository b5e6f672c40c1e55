/*
 * Checks the value of a property the engine recognises but does not apply, and packs it into a
 * TypedValue. parse_unapplied_value is the entry point: it turns away an empty range, then a
 * switch on the property kind picks a shared parser, a local checker or any_value. The local
 * checkers walk the range with a ValueCursor and mostly keep the tokens instead of a decoded form,
 * so their real work is to accept or reject. No state is carried between calls; beyond the
 * arguments there are just the constant keyword tables.
 */
#include "css/typed_extra.h"

#include "css/token_list.h"
#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

using PK = PropertyKind;

// The involved shorthands and lists the engine never reads (animations, transitions, border images ...): any value
// is taken as it is.
std::optional<TypedValue> any_value(const TokenStream& ts, TokenRange r) {
  return TypedValue{RawValue{build_token_list(ts, r)}};
}

// Keyword lists are lower case: CSS matches them ASCII case-insensitively, so "sRGB" reads as "srgb".
template <std::size_t N>
std::optional<TypedValue> keyword(const TokenStream& ts, TokenRange r, const std::array<std::string_view, N>& names) {
  return typed(parse_keyword_value(ts, r, names));
}

// A comma-separated list whose items are each one keyword of `names`.
template <std::size_t N>
std::optional<TypedValue> keyword_list(const TokenStream& ts, TokenRange r,
                                       const std::array<std::string_view, N>& names) {
  // Items and commas must alternate and the list must end on an item. For "alpha, luminance" the
  // loop takes alpha, sees more input, takes the comma, takes luminance and then finds the end.
  ValueCursor c(ts, r);
  while (true) {
    // done() is tested before token() so that nothing is read past the end. It also rejects a
    // trailing comma: after "alpha," the next round starts with no tokens left.
    if (c.done() || keyword_index(c.token(), names) < 0) return std::nullopt;
    c.advance();
    if (c.done()) return TypedValue{RawValue{build_token_list(ts, r)}};
    if (!c.consume_comma()) return std::nullopt;
  }
}

// Values that are each a colour or `auto` (caret-color, accent-color).
std::optional<TypedValue> auto_or_color(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  // The keyword is tried first and a colour only if it is absent. The colour that was read serves
  // as a check and is not stored.
  if (!c.consume_ident("auto") && !read_color(c)) return std::nullopt;
  // "auto red" gets past the first test with red left over, so the end has to be checked
  // separately.
  if (!c.done()) return std::nullopt;
  return TypedValue{RawValue{build_token_list(ts, r)}};
}

// aspect-ratio: auto || <number [0,∞]> [/ <number [0,∞]>]?
std::optional<TypedValue> aspect_ratio(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  // Each flag lets its part appear once, in either order, so "auto 16 / 9" and "16 / 9 auto" both
  // pass. An empty range would skip the loop and be accepted, so this relies on
  // parse_unapplied_value turning empty ranges away first.
  bool automatic = false, ratio = false;
  while (!c.done()) {
    if (!automatic && c.consume_ident("auto")) {
      automatic = true;
      continue;
    }
    if (!ratio && read_number(c, ValueRange::NonNegative)) {
      // The slash is optional, but once taken it needs a number behind it: "16" passes and "16 /"
      // does not. In "16 / 9 / 2" the second slash is left for the next round, where nothing
      // accepts it.
      if (c.consume_delim('/') && !read_number(c, ValueRange::NonNegative)) return std::nullopt;
      ratio = true;
      continue;
    }
    return std::nullopt;
  }
  return TypedValue{RawValue{build_token_list(ts, r)}};
}

// text-size-adjust: none | auto | <percentage [0,∞]>
std::optional<TypedValue> text_size_adjust(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  // The alternatives are tried left to right and the first match stops the test, so at most one is
  // consumed. The NonNegative range refuses a negative percentage.
  if (!c.consume_ident("none") && !c.consume_ident("auto") && !read_fraction(c, ValueRange::NonNegative))
    return std::nullopt;
  if (!c.done()) return std::nullopt;
  return TypedValue{RawValue{build_token_list(ts, r)}};
}

// color-scheme: normal | [light | dark | <custom-ident>]+ && only?
std::optional<TypedValue> color_scheme(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  // normal cannot be combined with anything, so it is settled before the loop: it must be the
  // whole value.
  if (c.consume_ident("normal")) return c.done() ? std::optional<TypedValue>(any_value(ts, r)) : std::nullopt;
  bool only = false, scheme = false;
  while (!c.done()) {
    // Tested ahead of the custom identifiers. When only comes a second time the flag blocks this
    // branch, and the exclusion list below refuses it.
    if (!only && c.consume_ident("only")) {
      only = true;
      continue;
    }
    // light and dark need no cases of their own, since they are read as plain custom identifiers.
    // normal is excluded because it may not stand next to a scheme name.
    if (!read_custom_ident(c, {"normal", "only"})) return std::nullopt;
    scheme = true;
  }
  // "only" by itself names no scheme and is rejected, while "only light" passes.
  if (!scheme) return std::nullopt;
  return any_value(ts, r);
}

// scroll-margin-*: lengths (no percentages, any sign).
std::optional<LengthPercentage> read_scroll_margin(ValueCursor& c) { return read_length(c); }
// The single sides, the start/end pairs and the four-sided shorthand all read through this
// function, so a change to its range changes every scroll-padding property together.
std::optional<LengthPercentageOrAuto> read_scroll_padding(ValueCursor& c) {
  return read_length_percentage_or_auto(c, ValueRange::NonNegative);
}

// The declared length of these tables has to match the entries. One too few fails to compile, but
// one too many leaves an empty string at the end of the table as an additional name.
constexpr std::array<std::string_view, 4> kBoxOrient = {"horizontal", "vertical", "inline-axis", "block-axis"};
constexpr std::array<std::string_view, 2> kBoxDirection = {"normal", "reverse"};
// Serves both box-align and flex-align, so an added word becomes valid in both.
constexpr std::array<std::string_view, 5> kBoxAlign = {"start", "end", "center", "baseline", "stretch"};
constexpr std::array<std::string_view, 4> kBoxPack = {"start", "end", "center", "justify"};
constexpr std::array<std::string_view, 2> kBoxLines = {"single", "multiple"};
constexpr std::array<std::string_view, 5> kFlexPack = {"start", "end", "center", "justify", "distribute"};
constexpr std::array<std::string_view, 6> kFlexItemAlign = {"auto", "start", "end", "center", "baseline", "stretch"};
constexpr std::array<std::string_view, 6> kFlexLinePack = {"start", "end", "center", "justify", "distribute",
                                                           "stretch"};
constexpr std::array<std::string_view, 7> kFontVariantCaps = {"normal",          "small-caps", "all-small-caps",
                                                              "petite-caps",     "all-petite-caps", "unicase",
                                                              "titling-caps"};
constexpr std::array<std::string_view, 2> kTransformStyle = {"flat", "preserve-3d"};
constexpr std::array<std::string_view, 5> kTransformBox = {"content-box", "border-box", "fill-box", "stroke-box",
                                                           "view-box"};
constexpr std::array<std::string_view, 2> kVisibleHidden = {"visible", "hidden"};
constexpr std::array<std::string_view, 3> kSkipInk = {"auto", "none", "all"};
constexpr std::array<std::string_view, 6> kUnicodeBidi = {"normal",        "embed",           "isolate",
                                                          "bidi-override", "isolate-override", "plaintext"};
constexpr std::array<std::string_view, 2> kBoxDecorationBreak = {"slice", "clone"};
constexpr std::array<std::string_view, 6> kResize = {"none", "both", "horizontal", "vertical", "block", "inline"};
constexpr std::array<std::string_view, 4> kCaretShape = {"auto", "bar", "block", "underscore"};
constexpr std::array<std::string_view, 5> kUserSelect = {"auto", "text", "none", "contain", "all"};
constexpr std::array<std::string_view, 2> kMarkerSide = {"match-self", "match-parent"};
constexpr std::array<std::string_view, 3> kColorInterpolation = {"auto", "srgb", "linearrgb"};
constexpr std::array<std::string_view, 3> kColorRendering = {"auto", "optimizespeed", "optimizequality"};
constexpr std::array<std::string_view, 4> kShapeRendering = {"auto", "optimizespeed", "crispedges",
                                                             "geometricprecision"};
constexpr std::array<std::string_view, 4> kTextRendering = {"auto", "optimizespeed", "optimizelegibility",
                                                            "geometricprecision"};
constexpr std::array<std::string_view, 8> kImageRendering = {"auto",          "smooth",          "high-quality",
                                                             "crisp-edges",   "pixelated",       "optimizespeed",
                                                             "optimizequality", "-webkit-optimize-contrast"};
constexpr std::array<std::string_view, 3> kMaskModes = {"alpha", "luminance", "match-source"};
constexpr std::array<std::string_view, 8> kMaskBoxes = {"border-box", "padding-box", "content-box", "margin-box",
                                                        "fill-box",   "stroke-box",  "view-box",    "no-clip"};
constexpr std::array<std::string_view, 4> kMaskComposite = {"add", "subtract", "intersect", "exclude"};
// Shared by mask-type and mask-border-mode, which take one keyword and no list.
constexpr std::array<std::string_view, 2> kMaskType = {"luminance", "alpha"};
constexpr std::array<std::string_view, 2> kPrintColorAdjust = {"economy", "exact"};

}  // namespace

std::optional<TypedValue> parse_unapplied_value(PropertyKind kind, const TokenStream& ts, TokenRange r) {
  // Must stay ahead of the switch: any_value takes whatever it gets and aspect_ratio accepts when
  // its loop has nothing to do, so both would turn an empty range into a value.
  if (r.empty()) return std::nullopt;
  switch (kind) {
    // The last argument picks the axis, true for x and false for y; the mask position cases
    // further down use the same convention.
    case PK::BackgroundPositionX: return typed(parse_background_position_axis(ts, r, true));
    case PK::BackgroundPositionY: return typed(parse_background_position_axis(ts, r, false));
    case PK::BackgroundAttachment: return typed(parse_background_attachment_list(ts, r));
    case PK::AspectRatio: return aspect_ratio(ts, r);
    case PK::BorderTopLeftRadius:
    case PK::BorderTopRightRadius:
    case PK::BorderBottomLeftRadius:
    case PK::BorderBottomRightRadius:
    case PK::BorderStartStartRadius:
    case PK::BorderStartEndRadius:
    case PK::BorderEndStartRadius:
    case PK::BorderEndEndRadius: return typed(parse_corner_radius(ts, r));
    case PK::BorderImageSource:
    case PK::MaskBoxImageSource: return typed(parse_image_or_none(ts, r));
    case PK::BorderBlockColor:
    case PK::BorderInlineColor: return typed(parse_color_start_end(ts, r));
    case PK::BorderBlockStyle:
    case PK::BorderInlineStyle: return typed(parse_line_style_start_end(ts, r));
    case PK::BorderBlockWidth:
    case PK::BorderInlineWidth: return typed(parse_line_width_start_end(ts, r));
    case PK::BorderBlock:
    case PK::BorderInline: return typed(parse_border(ts, r));
    // The property argument selects which alignment words are allowed: justify-self takes auto,
    // while justify-items takes legacy instead.
    case PK::JustifySelf: return typed(parse_alignment(ts, r, AlignmentProperty::JustifySelf));
    case PK::JustifyItems: return typed(parse_alignment(ts, r, AlignmentProperty::JustifyItems));
    case PK::BoxOrient: return keyword(ts, r, kBoxOrient);
    case PK::BoxDirection: return keyword(ts, r, kBoxDirection);
    case PK::BoxAlign: return keyword(ts, r, kBoxAlign);
    case PK::BoxPack: return keyword(ts, r, kBoxPack);
    case PK::BoxLines: return keyword(ts, r, kBoxLines);
    case PK::BoxOrdinalGroup:
    case PK::BoxFlexGroup: {
      // The integer reader is given no range, so negatives are filtered by hand afterwards: 0
      // passes and -1 is rejected.
      const auto n = parse_whole(ts, r, read_integer);
      if (!n || *n < 0) return std::nullopt;
      return TypedValue{IntegerValue{*n}};
    }
    case PK::BoxFlex:
    case PK::FlexPositive:
    case PK::FlexNegative: {
      // The lambda supplies the range argument, because parse_whole hands its reader the cursor
      // alone. These factors may be fractional, unlike the groups above: 0.5 is accepted and -1 is
      // not.
      const auto n = parse_whole(ts, r, [](ValueCursor& c) { return read_number(c, ValueRange::NonNegative); });
      if (!n) return std::nullopt;
      return TypedValue{NumberValue{*n}};
    }
    case PK::FlexPack: return keyword(ts, r, kFlexPack);
    case PK::FlexAlign: return keyword(ts, r, kBoxAlign);
    case PK::FlexItemAlign: return keyword(ts, r, kFlexItemAlign);
    case PK::FlexLinePack: return keyword(ts, r, kFlexLinePack);
    case PK::FlexPreferredSize: return typed(parse_size(ts, r, SizeContext::FlexBasis));
    case PK::GridAutoColumns:
    case PK::GridAutoRows: return typed(parse_grid_auto_tracks(ts, r));
    case PK::GridAutoFlow: return typed(parse_grid_auto_flow(ts, r));
    case PK::GridTemplateAreas: return typed(parse_grid_template_areas(ts, r));
    case PK::GridRowEnd:
    case PK::GridColumnEnd: return typed(parse_grid_line(ts, r));
    case PK::ScrollMarginTop:
    case PK::ScrollMarginBottom:
    case PK::ScrollMarginLeft:
    case PK::ScrollMarginRight:
    case PK::ScrollMarginBlockStart:
    case PK::ScrollMarginBlockEnd:
    case PK::ScrollMarginInlineStart:
    case PK::ScrollMarginInlineEnd: return typed(parse_whole(ts, r, read_scroll_margin));
    case PK::ScrollMarginBlock:
    case PK::ScrollMarginInline:
      // The pair reader is given the longhand's own reader, so each half follows the same rule as
      // a single side.
      return typed(parse_whole(ts, r, [](ValueCursor& c) { return read_start_end<LengthPercentage>(c, read_scroll_margin); }));
    case PK::ScrollMargin:
      return typed(parse_whole(ts, r, [](ValueCursor& c) { return read_sides<LengthPercentage>(c, read_scroll_margin); }));
    case PK::ScrollPaddingTop:
    case PK::ScrollPaddingBottom:
    case PK::ScrollPaddingLeft:
    case PK::ScrollPaddingRight:
    case PK::ScrollPaddingBlockStart:
    case PK::ScrollPaddingBlockEnd:
    case PK::ScrollPaddingInlineStart:
    // Padding differs from margin in that it admits auto and percentages and refuses negative
    // values.
    case PK::ScrollPaddingInlineEnd: return typed(parse_whole(ts, r, read_scroll_padding));
    case PK::ScrollPaddingBlock:
    case PK::ScrollPaddingInline:
      return typed(parse_whole(
          ts, r, [](ValueCursor& c) { return read_start_end<LengthPercentageOrAuto>(c, read_scroll_padding); }));
    case PK::ScrollPadding:
      return typed(
          parse_whole(ts, r, [](ValueCursor& c) { return read_sides<LengthPercentageOrAuto>(c, read_scroll_padding); }));
    case PK::FontStretch: return typed(parse_font_stretch(ts, r));
    case PK::FontVariantCaps: return keyword(ts, r, kFontVariantCaps);
    case PK::TransformStyle: return keyword(ts, r, kTransformStyle);
    case PK::TransformBox: return keyword(ts, r, kTransformBox);
    case PK::BackfaceVisibility: return keyword(ts, r, kVisibleHidden);
    case PK::Perspective: return typed(parse_perspective(ts, r));
    case PK::PerspectiveOrigin:
      return typed(parse_whole(ts, r, [](ValueCursor& c) { return read_position(c, false); }));
    case PK::TextDecorationSkipInk: return keyword(ts, r, kSkipInk);
    case PK::TextEmphasisColor: return typed(parse_color(ts, r));
    case PK::TextSizeAdjust: return text_size_adjust(ts, r);
    case PK::UnicodeBidi: return keyword(ts, r, kUnicodeBidi);
    case PK::BoxDecorationBreak: return keyword(ts, r, kBoxDecorationBreak);
    case PK::Resize: return keyword(ts, r, kResize);
    case PK::CaretColor:
    case PK::AccentColor: return auto_or_color(ts, r);
    case PK::CaretShape: return keyword(ts, r, kCaretShape);
    case PK::UserSelect: return keyword(ts, r, kUserSelect);
    case PK::MarkerSide: return keyword(ts, r, kMarkerSide);
    case PK::MarkerStart:
    case PK::MarkerMid:
    case PK::MarkerEnd:
    case PK::Marker: return typed(parse_marker(ts, r));
    case PK::ColorInterpolation:
    case PK::ColorInterpolationFilters: return keyword(ts, r, kColorInterpolation);
    case PK::ColorRendering: return keyword(ts, r, kColorRendering);
    case PK::ShapeRendering: return keyword(ts, r, kShapeRendering);
    case PK::TextRendering: return keyword(ts, r, kTextRendering);
    case PK::ImageRendering: return keyword(ts, r, kImageRendering);
    // For properties with one entry per mask layer; the plain keyword helper takes a single word
    // and no commas.
    case PK::MaskMode: return keyword_list(ts, r, kMaskModes);
    // The mask layers reuse the background list parsers for repeat, position and size, so a change
    // to those parsers changes both property families.
    case PK::MaskRepeat: return typed(parse_background_repeat_list(ts, r));
    case PK::MaskPositionX: return typed(parse_background_position_axis(ts, r, true));
    case PK::MaskPositionY: return typed(parse_background_position_axis(ts, r, false));
    case PK::MaskPosition: return typed(parse_position_list(ts, r));
    case PK::MaskClip:
    case PK::MaskOrigin: return keyword_list(ts, r, kMaskBoxes);
    case PK::MaskSize: return typed(parse_background_size_list(ts, r));
    case PK::MaskComposite: return keyword_list(ts, r, kMaskComposite);
    case PK::MaskType:
    case PK::MaskBorderMode: return keyword(ts, r, kMaskType);
    case PK::ColorScheme: return color_scheme(ts, r);
    case PK::PrintColorAdjust: return keyword(ts, r, kPrintColorAdjust);

    // Shorthands and lists with grammars of their own that nothing reads: taken as written.
    case PK::BorderImageOutset:
    // Adding a checker for one of these means moving its label out of this group. From then on,
    // values that were accepted as they stand can be rejected.
    case PK::BorderImageRepeat:
    case PK::BorderImageWidth:
    case PK::BorderImageSlice:
    case PK::BorderImage:
    case PK::GridTemplate:
    case PK::Grid:
    case PK::FontPalette:
    case PK::TransitionProperty:
    case PK::TransitionDuration:
    case PK::TransitionDelay:
    case PK::TransitionTimingFunction:
    case PK::Transition:
    case PK::AnimationName:
    case PK::AnimationDuration:
    case PK::AnimationTimingFunction:
    case PK::AnimationIterationCount:
    case PK::AnimationDirection:
    case PK::AnimationPlayState:
    case PK::AnimationDelay:
    case PK::AnimationFillMode:
    case PK::AnimationComposition:
    case PK::AnimationTimeline:
    case PK::AnimationRangeStart:
    case PK::AnimationRangeEnd:
    case PK::AnimationRange:
    case PK::Animation:
    case PK::TextEmphasisStyle:
    case PK::TextEmphasis:
    case PK::TextEmphasisPosition:
    case PK::Cursor:
    case PK::Caret:
    case PK::Appearance:
    case PK::Composes:
    case PK::MaskBorderSlice:
    case PK::MaskBorderWidth:
    case PK::MaskBorderOutset:
    case PK::MaskBorderRepeat:
    case PK::WebkitMaskComposite:
    case PK::MaskSourceType:
    case PK::MaskBoxImage:
    case PK::MaskBoxImageSlice:
    case PK::MaskBoxImageWidth:
    case PK::MaskBoxImageOutset:
    case PK::MaskBoxImageRepeat:
    case PK::ViewTransitionName:
    case PK::ViewTransitionClass:
    case PK::ViewTransitionGroup: return any_value(ts, r);
    // A new kind needs its own case above, since without one every value for it ends up here as
    // rejected.
    default: return std::nullopt;
  }
}

}  // namespace vellumdex::css
