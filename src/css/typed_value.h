#pragma once
// Values a property's own grammar has read. Each known property kind has a grammar (see parse_typed_value); the
// value it reads is one alternative of TypedValue, the same alternative for every value of that kind:
//
//   colours (color, background-color, border-*-color, outline-color, text-decoration-color, ...): CssColor
//   width, height, min-/max-/logical sizes, flex-basis: SizeValue; box-sizing: BoxSizing
//   top/right/bottom/left, inset-*-start/-end, margin-<side>: LengthPercentageOrAuto; padding-<side>:
//     LengthPercentage; inset, margin: Sides<LengthPercentageOrAuto>; padding: Sides<LengthPercentage>;
//     inset-block/-inline, margin-block/-inline: StartEnd<LengthPercentageOrAuto>; padding-block/-inline:
//     StartEnd<LengthPercentage>; border-spacing and the corner radii: LengthPercentagePair
//   border-*-style: LineStyle; border-style: Sides<LineStyle>; border-*-width, outline-width: LineWidth;
//     border-width: Sides<LineWidth>; border-color: Sides<CssColor>; border, border-<side>: BorderValue;
//     outline: OutlineValue; outline-style: OutlineStyle; border-radius: BorderRadius
//   background: BackgroundValue; background-image, mask-image: ImageList; background-position: PositionList;
//     background-size: BackgroundSizeList; background-repeat: BackgroundRepeatList; background-clip,
//     background-origin: BackgroundBoxList; list-style-image, mask-border-source: Image
//   box-shadow, text-shadow: ShadowList; filter, backdrop-filter: FilterList; opacity: NumberValue
//   font-*: FontWeight, FontSize, FontFamilyList, FontStyle, LineHeight, FontStretch; font: FontValue
//   text properties: VerticalAlign, WhiteSpace, WordBreak, OverflowWrap (also word-wrap), LineBreak, Hyphens,
//     TextAlign, TextAlignLast, TextJustify, Direction, TextIndent, TextTransform, TabSize, Spacing
//     (word-/letter-spacing), TextDecorationLine, TextDecorationStyle, TextDecorationThickness, TextDecoration
//   display: Display; visibility: Visibility; position: PositionScheme; z-index: IntegerOrAuto; overflow:
//     Overflow; overflow-x/-y: OverflowKeyword; text-overflow: TextOverflow
//   flex-direction, flex-wrap, flex-flow, flex: FlexDirection, FlexWrap, FlexFlow, FlexValue; flex-grow,
//     flex-shrink: NumberValue; order, flex-order: IntegerValue; align-*/justify-*: Alignment; place-*:
//     PlaceAlignment; row-gap, column-gap: Gap; gap: GapPair; grid-*-start/-end: GridLine; grid-row,
//     grid-column: GridLinePair; grid-area: GridArea
//   transform: TransformList; translate, rotate, scale: TranslateValue, RotateValue, ScaleValue;
//     transform-origin: TransformOrigin; container-type, container-name, container: ContainerType,
//     ContainerName, ContainerValue
//   clip-path: ClipPath; list-style-type, list-style-position, list-style: ListStyleType, ListStylePosition,
//     ListStyleValue
//   fill, stroke: Paint; fill-rule, clip-rule: FillRule; stroke-linecap, stroke-linejoin: StrokeLinecap,
//     StrokeLinejoin; stroke-width, stroke-dashoffset: LengthPercentageOrNumber; stroke-dasharray: DashArray;
//     fill-opacity, stroke-opacity, stroke-miterlimit: NumberValue
//   the rest of the properties the engine does not apply: KeywordValue for single keywords, RawValue (the tokens,
//     checked by a grammar or, for the most involved shorthands, taken as they are) or one of the types above.
//
// A value the grammar rejects makes the declaration a custom one; `all` takes no value of its own.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "css/color.h"
#include "css/length.h"
#include "css/property_kind.h"
#include "css/tokenizer.h"
#include "css/typed_borders.h"
#include "css/typed_common.h"
#include "css/typed_display.h"
#include "css/typed_effects.h"
#include "css/typed_flex.h"
#include "css/typed_fonts.h"
#include "css/typed_images.h"
#include "css/typed_lists.h"
#include "css/typed_shapes.h"
#include "css/typed_sizes.h"
#include "css/typed_svg.h"
#include "css/typed_text.h"
#include "css/typed_transforms.h"

namespace vellumdex::css {

struct TypedValue {
  using Value = std::variant<
      // Shared pieces.
      CssColor, LengthPercentage, LengthPercentageOrAuto, LengthPercentagePair, NumberValue, IntegerValue,
      IntegerOrAuto, Position, KeywordValue, RawValue,
      // Sizes and box sides.
      SizeValue, BoxSizing, Sides<LengthPercentageOrAuto>, StartEnd<LengthPercentageOrAuto>, Sides<LengthPercentage>,
      StartEnd<LengthPercentage>,
      // Borders and outlines.
      LineStyle, Sides<LineStyle>, StartEnd<LineStyle>, LineWidth, Sides<LineWidth>, StartEnd<LineWidth>,
      Sides<CssColor>, StartEnd<CssColor>, BorderValue, OutlineValue, OutlineStyle, BorderRadius,
      // Images and backgrounds.
      Image, ImageList, PositionList, BackgroundSizeList, BackgroundRepeatList, BackgroundBoxList,
      BackgroundAttachmentList, BackgroundValue,
      // Effects.
      ShadowList, FilterList,
      // Fonts.
      FontWeight, FontSize, FontFamilyList, FontStyle, LineHeight, FontStretch, FontValue,
      // Text.
      VerticalAlign, WhiteSpace, WordBreak, OverflowWrap, LineBreak, Hyphens, TextAlign, TextAlignLast, TextJustify,
      Direction, TextOverflow, Visibility, TextIndent, TextTransform, TabSize, Spacing, TextDecorationLine,
      TextDecorationStyle, TextDecorationThickness, TextDecoration,
      // Display and positioning.
      Display, PositionScheme, OverflowKeyword, Overflow,
      // Flex, alignment and grid.
      FlexDirection, FlexWrap, FlexFlow, FlexValue, Alignment, PlaceAlignment, Gap, GapPair, GridLine, GridLinePair,
      GridArea,
      // Transforms and containers.
      TransformList, TranslateValue, RotateValue, ScaleValue, TransformOrigin, ContainerType, ContainerName,
      ContainerValue,
      // Shapes, lists, SVG.
      ClipPath, FillRule, ListStyleType, ListStylePosition, ListStyleValue, Paint, StrokeLinecap, StrokeLinejoin,
      LengthPercentageOrNumber, DashArray>;
  Value value;

  template <class T>
  const T* get() const {
    return std::get_if<T>(&value);
  }
  bool operator==(const TypedValue&) const = default;
};

// A read value as a TypedValue; none stays none.
template <class T>
std::optional<TypedValue> typed(std::optional<T> v) {
  if (!v) return std::nullopt;
  return TypedValue{std::move(*v)};
}

// The typed value of a declaration of `kind` whose value is the (trimmed) range, or nullopt when the kind's grammar
// does not accept it. Called only for values without var(), env() or CSS-wide keywords.
std::optional<TypedValue> parse_typed_value(PropertyKind kind, const TokenStream& ts, TokenRange value);
// The same for a value text (tokenized first; surrounding whitespace allowed).
std::optional<TypedValue> parse_typed_value(PropertyKind kind, std::string_view text);

// Standard CSS text of a typed value, which the kind's grammar reads back as the same value; never fails.
std::string to_css(const TypedValue& v);
void append_css(std::string& out, const TypedValue& v);

}  // namespace vellumdex::css
