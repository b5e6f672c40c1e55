#include "style/vars/var_roads.h"

#include <array>

namespace vellumdex::style {

namespace {

using K = css::PropertyKind;

// Kinds whose arms read var() themselves: single lengths, colours, font sizes, transforms and the keyword
// properties keep that road (it resolves against the element's custom properties after the cascade). Every other
// kind is substituted as token text: lists, multi-value shorthands (margin, padding, border, background,
// font-family, shadows) and every kind whose arm has no var() reading.
constexpr K kOwnVarRoad[] = {
    K::BackgroundColor, K::Color, K::Width, K::Height, K::MinWidth, K::MinHeight, K::MaxWidth, K::MaxHeight,
    K::BlockSize, K::InlineSize, K::MinBlockSize, K::MinInlineSize, K::MaxBlockSize, K::MaxInlineSize, K::Top,
    K::Bottom, K::Left, K::Right, K::InsetBlockStart, K::InsetBlockEnd, K::InsetInlineStart, K::InsetInlineEnd,
    K::InsetBlock, K::InsetInline, K::Inset, K::PaddingTop, K::PaddingBottom, K::PaddingLeft, K::PaddingRight,
    K::PaddingBlockStart, K::PaddingBlockEnd, K::PaddingInlineStart, K::PaddingInlineEnd, K::BorderTopColor,
    K::BorderBottomColor, K::BorderLeftColor, K::BorderRightColor, K::BorderBlockStartColor, K::BorderBlockEndColor,
    K::BorderInlineStartColor, K::BorderInlineEndColor, K::BorderTopWidth, K::BorderBottomWidth, K::BorderLeftWidth,
    K::BorderRightWidth, K::BorderBlockStartWidth, K::BorderBlockEndWidth, K::BorderInlineStartWidth,
    K::BorderInlineEndWidth, K::BorderColor, K::BorderWidth, K::FontWeight, K::FontSize, K::FontStyle,
    K::LineHeight, K::Font, K::VerticalAlign, K::WhiteSpace, K::LineBreak, K::Hyphens, K::TextJustify,
    K::TextDecorationColor, K::TextDecorationThickness, K::TextDecoration, K::FlexBasis, K::Flex, K::RowGap,
    K::ColumnGap, K::Gap, K::GridTemplateColumns, K::GridTemplateRows, K::Transform, K::Translate, K::Rotate,
    K::Scale, K::ContainerName, K::Container,
};

constexpr std::array<bool, css::kPropertyKindCount> own_var_road_table() {
  std::array<bool, css::kPropertyKindCount> t{};
  for (const K k : kOwnVarRoad) t[static_cast<size_t>(k)] = true;
  return t;
}

constexpr auto kOwnVarRoadTable = own_var_road_table();

}  // namespace

bool substitutes_var_as_text(css::PropertyKind kind) { return !kOwnVarRoadTable[static_cast<size_t>(kind)]; }

}  // namespace vellumdex::style
