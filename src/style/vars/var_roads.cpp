#include "style/vars/var_roads.h"

#include <array>

#include "style/vars/var_substitution.h"

namespace vellumdex::style {

namespace {

using K = css::PropertyKind;

// Kinds whose arms read a lone var() themselves: single lengths, colours, font sizes and the keyword properties
// keep that road for `prop: var(--x)` (it resolves against the element's custom properties after the cascade).
// Kinds of several parts (inset and gap pairs, border-width and border-color sides, font, flex, grid tracks,
// transforms) read a whole custom value poorly and always take substitution.
constexpr K kOwnVarRoad[] = {
    K::BackgroundColor, K::Color, K::Width, K::Height, K::MinWidth, K::MinHeight, K::MaxWidth, K::MaxHeight,
    K::BlockSize, K::InlineSize, K::MinBlockSize, K::MinInlineSize, K::MaxBlockSize, K::MaxInlineSize, K::Top,
    K::Bottom, K::Left, K::Right, K::InsetBlockStart, K::InsetBlockEnd, K::InsetInlineStart, K::InsetInlineEnd,
    K::PaddingTop, K::PaddingBottom, K::PaddingLeft, K::PaddingRight, K::PaddingBlockStart, K::PaddingBlockEnd,
    K::PaddingInlineStart, K::PaddingInlineEnd, K::BorderTopColor, K::BorderBottomColor, K::BorderLeftColor,
    K::BorderRightColor, K::BorderBlockStartColor, K::BorderBlockEndColor, K::BorderInlineStartColor,
    K::BorderInlineEndColor, K::BorderTopWidth, K::BorderBottomWidth, K::BorderLeftWidth, K::BorderRightWidth,
    K::BorderBlockStartWidth, K::BorderBlockEndWidth, K::BorderInlineStartWidth, K::BorderInlineEndWidth,
    K::FontWeight, K::FontSize, K::FontStyle, K::LineHeight, K::VerticalAlign, K::WhiteSpace, K::LineBreak,
    K::Hyphens, K::TextJustify, K::TextDecorationColor, K::TextDecorationThickness, K::FlexBasis, K::RowGap,
    K::ColumnGap, K::ContainerName,
};

constexpr std::array<bool, css::kPropertyKindCount> own_var_road_table() {
  std::array<bool, css::kPropertyKindCount> t{};
  for (const K k : kOwnVarRoad) t[static_cast<size_t>(k)] = true;
  return t;
}

constexpr auto kOwnVarRoadTable = own_var_road_table();

// One var() reference and nothing else but white space (its fallback may hold anything).
bool is_lone_var(const css::TokenList& value) {
  bool seen = false;
  for (const css::TokenItem& item : value) {
    if (item.is_whitespace()) continue;
    if (seen || !item.get<css::VarItem>()) return false;
    seen = true;
  }
  return seen;
}

}  // namespace

bool substitutes_var_as_text(css::PropertyKind kind, const css::TokenList& value) {
  if (!holds_var(value)) return false;
  return !kOwnVarRoadTable[static_cast<size_t>(kind)] || !is_lone_var(value);
}

}  // namespace vellumdex::style
