/*
 * Gives each CSS property the parser recognises a small dense number, so that later code can work
 * with a kind instead of comparing strings. One function turns a written name into a kind and the
 * other gives back the canonical spelling, so names that differ only in ASCII case come back in
 * one form. A nullopt carries no text, so a caller that still needs an unknown name has to keep it
 * itself. The enum and the count beside it describe the same set and have to change together.
 */
#pragma once
// The property names the parser knows. Every other name (prefixed aliases included) is an unknown property, whose
// declarations arrive as custom declarations with the name as written.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vellumdex::css {

// No enumerator sets its own value, so they run from 0 without gaps in the order written:
// BackgroundColor is 0, BackgroundImage 1, Background 7. Inserting or moving a name renumbers what
// follows it, which matters to any table laid out in this order. The underlying type has to be
// wider than 8 bits, because the last value, 348, is above 255.
enum class PropertyKind : std::uint16_t {
  BackgroundColor, BackgroundImage, BackgroundPosition, BackgroundSize, BackgroundRepeat, BackgroundClip,
  BackgroundOrigin, Background, Color, Width, Height, MinWidth, MinHeight, MaxWidth, MaxHeight, BlockSize,
  InlineSize, MinBlockSize, MinInlineSize, MaxBlockSize, MaxInlineSize, BoxSizing, Top, Bottom, Left, Right,
  // Physical sides, logical sides and the shorthands over them each have a kind of their own (Top,
  // InsetBlockStart, InsetBlock, Inset), so code that means more than one form has to name each of
  // them.
  InsetBlockStart, InsetBlockEnd, InsetInlineStart, InsetInlineEnd, InsetBlock, InsetInline, Inset, BorderSpacing,
  MarginTop, MarginBottom, MarginLeft, MarginRight, MarginBlockStart, MarginBlockEnd, MarginInlineStart,
  MarginInlineEnd, MarginBlock, MarginInline, Margin, PaddingTop, PaddingBottom, PaddingLeft, PaddingRight,
  PaddingBlockStart, PaddingBlockEnd, PaddingInlineStart, PaddingInlineEnd, PaddingBlock, PaddingInline, Padding,
  BorderTopColor, BorderBottomColor, BorderLeftColor, BorderRightColor, BorderBlockStartColor, BorderBlockEndColor,
  BorderInlineStartColor, BorderInlineEndColor, BorderTopStyle, BorderBottomStyle, BorderLeftStyle, BorderRightStyle,
  BorderBlockStartStyle, BorderBlockEndStyle, BorderInlineStartStyle, BorderInlineEndStyle, BorderTopWidth,
  BorderBottomWidth, BorderLeftWidth, BorderRightWidth, BorderBlockStartWidth, BorderBlockEndWidth,
  BorderInlineStartWidth, BorderInlineEndWidth, BorderRadius, BorderColor, BorderStyle, BorderWidth, Border,
  BorderTop, BorderBottom, BorderLeft, BorderRight, BorderBlockStart, BorderBlockEnd, BorderInlineStart,
  BorderInlineEnd, Outline, OutlineColor, OutlineStyle, OutlineWidth, BoxShadow, Opacity, MaskImage, Mask,
  MaskBorderSource, MaskBorder, Filter, BackdropFilter, FontWeight, FontSize, FontFamily, FontStyle, LineHeight,
  // OverflowWrap and WordWrap are separate kinds, 118 and 119, though CSS treats the second name
  // as a legacy alias of the first; comparing kinds does not make them equal.
  Font, VerticalAlign, TextTransform, WhiteSpace, TabSize, WordBreak, LineBreak, Hyphens, OverflowWrap, WordWrap,
  TextAlign, TextAlignLast, TextJustify, WordSpacing, LetterSpacing, TextIndent, Direction, TextDecorationLine,
  TextDecorationStyle, TextDecorationColor, TextDecorationThickness, TextDecoration, TextShadow, Display, Visibility,
  Overflow, OverflowX, OverflowY, TextOverflow, Position, ZIndex, FlexDirection, FlexWrap, FlexFlow, FlexGrow,
  FlexShrink, FlexBasis, Flex, Order, AlignContent, JustifyContent, PlaceContent, AlignSelf, PlaceSelf, AlignItems,
  PlaceItems, RowGap, ColumnGap, Gap, FlexOrder, GridTemplateColumns, GridTemplateRows, GridRowStart,
  GridColumnStart, GridRow, GridColumn, GridArea, Transform, TransformOrigin, Translate, Rotate, Scale,
  ContainerType, ContainerName, Container, ClipPath, ListStyleType, ListStyleImage, ListStylePosition, ListStyle,
  // Related names are not always neighbours: the first background kinds are 0 to 7, while the
  // three on this line are 180 to 182. A range test between two enumerators therefore cannot stand
  // for a property family.
  BackgroundPositionX, BackgroundPositionY, BackgroundAttachment, AspectRatio, BorderTopLeftRadius,
  BorderTopRightRadius, BorderBottomLeftRadius, BorderBottomRightRadius, BorderStartStartRadius,
  BorderStartEndRadius, BorderEndStartRadius, BorderEndEndRadius, BorderImageSource, BorderImageOutset,
  BorderImageRepeat, BorderImageWidth, BorderImageSlice, BorderImage, BorderBlockColor, BorderBlockStyle,
  BorderBlockWidth, BorderInlineColor, BorderInlineStyle, BorderInlineWidth, BorderBlock, BorderInline, JustifySelf,
  JustifyItems, BoxOrient, BoxDirection, BoxOrdinalGroup, BoxAlign, BoxFlex, BoxFlexGroup, BoxPack, BoxLines,
  FlexPack, FlexAlign, FlexItemAlign, FlexLinePack, FlexPositive, FlexNegative, FlexPreferredSize, GridAutoColumns,
  GridAutoRows, GridAutoFlow, GridTemplateAreas, GridTemplate, Grid, GridRowEnd, GridColumnEnd, ScrollMarginTop,
  ScrollMarginBottom, ScrollMarginLeft, ScrollMarginRight, ScrollMarginBlockStart, ScrollMarginBlockEnd,
  ScrollMarginInlineStart, ScrollMarginInlineEnd, ScrollMarginBlock, ScrollMarginInline, ScrollMargin,
  ScrollPaddingTop, ScrollPaddingBottom, ScrollPaddingLeft, ScrollPaddingRight, ScrollPaddingBlockStart,
  ScrollPaddingBlockEnd, ScrollPaddingInlineStart, ScrollPaddingInlineEnd, ScrollPaddingBlock, ScrollPaddingInline,
  ScrollPadding, FontStretch, FontVariantCaps, FontPalette, TransitionProperty, TransitionDuration, TransitionDelay,
  TransitionTimingFunction, Transition, AnimationName, AnimationDuration, AnimationTimingFunction,
  AnimationIterationCount, AnimationDirection, AnimationPlayState, AnimationDelay, AnimationFillMode,
  AnimationComposition, AnimationTimeline, AnimationRangeStart, AnimationRangeEnd, AnimationRange, Animation,
  TransformStyle, TransformBox, BackfaceVisibility, Perspective, PerspectiveOrigin, TextDecorationSkipInk,
  TextEmphasisStyle, TextEmphasisColor, TextEmphasis, TextEmphasisPosition, TextSizeAdjust, UnicodeBidi,
  BoxDecorationBreak, Resize, Cursor, CaretColor, CaretShape, Caret, UserSelect, AccentColor, Appearance, MarkerSide,
  Composes, Fill, FillRule, FillOpacity, Stroke, StrokeOpacity, StrokeWidth, StrokeLinecap, StrokeLinejoin,
  StrokeMiterlimit, StrokeDasharray, StrokeDashoffset, MarkerStart, MarkerMid, MarkerEnd, Marker, ColorInterpolation,
  ColorInterpolationFilters, ColorRendering, ShapeRendering, TextRendering, ImageRendering, ClipRule, MaskMode,
  MaskRepeat, MaskPositionX, MaskPositionY, MaskPosition, MaskClip, MaskOrigin, MaskSize, MaskComposite, MaskType,
  MaskBorderMode, MaskBorderSlice, MaskBorderWidth, MaskBorderOutset, MaskBorderRepeat, WebkitMaskComposite,
  MaskSourceType, MaskBoxImage, MaskBoxImageSource, MaskBoxImageSlice, MaskBoxImageWidth, MaskBoxImageOutset,
  MaskBoxImageRepeat, ViewTransitionName, ViewTransitionClass, ViewTransitionGroup, ColorScheme, PrintColorAdjust,
  All,
};

// One more than the value of All, the last enumerator (348 + 1), so an array of this size has a
// slot for each kind when indexed by its numeric value. It is written by hand and does not follow
// the enum: adding or removing a name needs the same step here.
inline constexpr std::size_t kPropertyKindCount = 349;

// The kind of a property name, matched ASCII case-insensitively; nullopt for unknown names and "--" names.
std::optional<PropertyKind> property_kind_from_name(std::string_view name);

// The canonical lower-case name ("background-color").
std::string_view property_name(PropertyKind kind);

}  // namespace vellumdex::css
