#include "html/percent_heights.h"

#include "html/replaced_sizes.h"

namespace vellumdex::html {

namespace {

bool is_percentage(const flowable::LengthSpec& l) { return !l.is_unset() && l.depends_on_reference(); }

// The box's top and bottom margins, borders and padding where lengths give them (percentages count nothing).
Pt vertical_edges(const style::ComputedStyle& style) {
  Pt sum;
  auto add = [&](const flowable::LengthSpec& l) {
    if (!l.is_unset() && !l.depends_on_reference()) {
      sum += types::pt_max(l.resolve_width(Pt{}, style.font_size, style.root_font_size), Pt{});
    }
  };
  add(style.margin.top);
  add(style.margin.bottom);
  add(style.padding.top);
  add(style.padding.bottom);
  if (style.border_style[0] != style::BorderLineStyle::None) add(style.border_width.top);
  if (style.border_style[2] != style::BorderLineStyle::None) add(style.border_width.bottom);
  return sum;
}

// The column room of a block inside `parent`: its own content height where lengths give it, otherwise what is
// left of the parent's.
ContainingHeight with_column_room(ContainingHeight own, const style::ComputedStyle& style,
                                  const ContainingHeight& parent) {
  if (own.content_height) {
    own.column_room = own.content_height;
    own.column_edges = Pt{};
  } else {
    own.column_room = parent.column_room;
    own.column_edges = parent.column_edges + vertical_edges(style);
  }
  return own;
}

flowable::LengthSpec resolved(const flowable::LengthSpec& l, const ContainingHeight& containing,
                              const style::ComputedStyle& style) {
  if (!containing.definite) return flowable::LengthSpec::Auto();
  if (!containing.content_height) return l;
  return flowable::LengthSpec::Points(l.resolve_height(*containing.content_height, style.font_size,
                                                       style.root_font_size));
}

}  // namespace

bool percent_heights_need_resolving(const style::ComputedStyle& style, const ContainingHeight& containing) {
  if (containing.definite && !containing.content_height) return false;
  return is_percentage(style.height) || is_percentage(style.min_height) || is_percentage(style.max_height);
}

void resolve_percent_heights(style::ComputedStyle& style, const ContainingHeight& containing) {
  for (flowable::LengthSpec* l : {&style.height, &style.min_height, &style.max_height}) {
    if (is_percentage(*l)) *l = resolved(*l, containing, style);
  }
}

ContainingHeight containing_height_of(const style::ComputedStyle& style, const ContainingHeight& parent) {
  if (style.display == style::DisplayMode::Inline || style.display == style::DisplayMode::Contents) return parent;
  return containing_height_of_box(style, parent);
}

ContainingHeight containing_height_of_box(const style::ComputedStyle& style, const ContainingHeight& parent) {
  // An absolute or fixed box of auto height set between its top and bottom offsets is as tall as the room between
  // them, whatever its content: its children's percentages resolve at layout, against that height.
  const bool out_of_flow =
      style.position == style::PositionMode::Absolute || style.position == style::PositionMode::Fixed;
  if (out_of_flow && style.height.is_unset() && !style.inset_top.is_unset() && !style.inset_bottom.is_unset())
    return with_column_room(ContainingHeight{true, std::nullopt, std::nullopt, Pt{}}, style, parent);
  const ContainingHeight own{!style.height.is_unset(), given_content_height_of(style), std::nullopt, Pt{}};
  return with_column_room(own, style, parent);
}

Pt column_limit_within(const ContainingHeight& block, Pt page_area) {
  Pt room = page_area;
  if (block.column_room) room = room > Pt{} ? types::pt_min(room, *block.column_room) : *block.column_room;
  if (!(room > Pt{}) && !block.column_room) return Pt{};
  return types::pt_max(room - block.column_edges, Pt::from_millis(1));
}

}  // namespace vellumdex::html
