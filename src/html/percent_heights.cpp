#include "html/percent_heights.h"

#include "html/replaced_sizes.h"

namespace vellumdex::html {

namespace {

bool is_percentage(const flowable::LengthSpec& l) { return !l.is_unset() && l.depends_on_reference(); }

// The box's top and bottom margins (without `margins`, none), borders and padding where lengths give them
// (percentages count nothing).
Pt vertical_edges(const style::ComputedStyle& style, bool margins = true) {
  Pt sum;
  auto add = [&](const flowable::LengthSpec& l) {
    if (!l.is_unset() && !l.depends_on_reference()) {
      sum += types::pt_max(l.resolve_width(Pt{}, style.font_size, style.root_font_size), Pt{});
    }
  };
  if (margins) {
    add(style.margin.top);
    add(style.margin.bottom);
  }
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

bool out_of_flow(const style::ComputedStyle& style) {
  return style.position == style::PositionMode::Absolute || style.position == style::PositionMode::Fixed;
}

// The height in points that the box's own percentage heights refer to, where it is known here.
std::optional<Pt> reference_of(const style::ComputedStyle& style, const ContainingHeight& containing) {
  if (style.position == style::PositionMode::Fixed) return containing.page_area;
  if (out_of_flow(style)) return containing.positioned_height;
  return containing.definite ? containing.known_height : std::nullopt;
}

// The box's top and bottom padding; none where a percentage (of the width) gives one.
std::optional<Pt> padding_height(const style::ComputedStyle& style) {
  if (style.padding.top.depends_on_reference() || style.padding.bottom.depends_on_reference()) return std::nullopt;
  const auto points = [&](const flowable::LengthSpec& l) {
    return types::pt_max(l.resolve_height(Pt{}, style.font_size, style.root_font_size), Pt{});
  };
  return points(style.padding.top) + points(style.padding.bottom);
}

// The box's top and bottom padding and borders; none where a percentage (of the width) gives one.
std::optional<Pt> vertical_box_edges(const style::ComputedStyle& style) {
  if (style.padding.top.depends_on_reference() || style.padding.bottom.depends_on_reference()) return std::nullopt;
  return vertical_edges(style, /*margins=*/false);
}

// The content height of a box of auto height placed between a top and a bottom offset in a containing block of
// height `room`; none where a margin or an edge is a percentage (of the width).
std::optional<Pt> stretched_content_height(const style::ComputedStyle& style, Pt room) {
  Pt h = room;
  for (const flowable::LengthSpec* l : {&style.inset_top, &style.inset_bottom}) {
    h -= l->resolve_height(room, style.font_size, style.root_font_size);
  }
  for (const flowable::LengthSpec* l : {&style.margin.top, &style.margin.bottom}) {
    if (l->is_unset()) continue;
    if (l->depends_on_reference()) return std::nullopt;
    h -= l->resolve_height(Pt{}, style.font_size, style.root_font_size);
  }
  const std::optional<Pt> edges = vertical_box_edges(style);
  if (!edges) return std::nullopt;
  h = types::pt_max(h - *edges, Pt{});
  const auto limit = [&](const flowable::LengthSpec& l) {
    return types::pt_max(l.resolve_height(room, style.font_size, style.root_font_size), Pt{});
  };
  // Limits bound the box, which holds its padding and borders under border-box sizing.
  const Pt inside = style.box_sizing == types::BoxSizingMode::BorderBox ? *edges : Pt{};
  if (!style.max_height.is_unset()) h = types::pt_min(h, types::pt_max(limit(style.max_height) - inside, Pt{}));
  if (!style.min_height.is_unset()) h = types::pt_max(h, types::pt_max(limit(style.min_height) - inside, Pt{}));
  return h;
}

// The box's content height in points where it is known here (see ContainingHeight::known_height).
std::optional<Pt> known_content_height(const style::ComputedStyle& style, const ContainingHeight& parent,
                                       std::optional<Pt> own, bool boxless) {
  if (own) return own;
  const std::optional<Pt> reference = reference_of(style, parent);
  if (!reference || (parent.known_from_page_area && !boxless && !out_of_flow(style))) return std::nullopt;
  if (!style.height.is_unset()) return given_content_height_of(style, reference);
  if (out_of_flow(style) && !style.inset_top.is_unset() && !style.inset_bottom.is_unset()) {
    return stretched_content_height(style, *reference);
  }
  return std::nullopt;
}

}  // namespace

ContainingHeight page_containing_height(Pt page_area) {
  ContainingHeight out;
  if (page_area > Pt{}) out.known_height = out.positioned_height = out.page_area = page_area;
  out.known_from_page_area = true;
  return out;
}

bool percent_heights_need_table_resolving(const style::ComputedStyle& style, const ContainingHeight& containing) {
  return (is_percentage(style.height) || is_percentage(style.min_height) || is_percentage(style.max_height)) &&
         reference_of(style, containing);
}

void resolve_table_percent_heights(style::ComputedStyle& style, const ContainingHeight& containing) {
  const std::optional<Pt> reference = reference_of(style, containing);
  if (!reference) return;
  for (flowable::LengthSpec* l : {&style.height, &style.min_height, &style.max_height}) {
    if (is_percentage(*l)) {
      *l = flowable::LengthSpec::Points(l->resolve_height(*reference, style.font_size, style.root_font_size));
    }
  }
}

bool percent_heights_need_resolving(const style::ComputedStyle& style, const ContainingHeight& containing) {
  if (containing.definite && !containing.content_height) return false;
  return is_percentage(style.height) || is_percentage(style.min_height) || is_percentage(style.max_height);
}

void resolve_percent_heights(style::ComputedStyle& style, const ContainingHeight& containing) {
  for (flowable::LengthSpec* l : {&style.height, &style.min_height, &style.max_height}) {
    if (is_percentage(*l)) *l = resolved(*l, containing, style);
  }
}

ContainingHeight cell_containing_height(const ContainingHeight& table, const style::ComputedStyle& cell, Pt spacing,
                                        bool one_row) {
  ContainingHeight out = table;
  const std::optional<Pt> edges = vertical_box_edges(cell);
  if (one_row && edges) {
    for (std::optional<Pt>* h : {&out.content_height, &out.known_height}) {
      if (*h) **h = types::pt_max(**h - spacing - spacing - *edges, Pt{});
    }
  } else {
    out.definite = false;
    out.content_height.reset();
    out.known_height.reset();
  }
  // A cell of given height is at least that tall, whatever share of the table its row takes: its content refers
  // to that height where the table gives it no more.
  if (const std::optional<Pt> given = given_content_height_of(cell)) {
    for (std::optional<Pt>* h : {&out.content_height, &out.known_height}) {
      if (!*h || **h < *given) {
        *h = given;
        out.known_from_page_area = false;
      }
    }
    out.definite = true;
  }
  if (cell.position != style::PositionMode::Static || !cell.transform.empty()) {
    // Absolutely positioned boxes inside stand in its padding box.
    out.positioned_height.reset();
    const std::optional<Pt> padding = padding_height(cell);
    if (out.known_height && padding) out.positioned_height = *out.known_height + *padding;
  }
  return out;
}

ContainingHeight containing_height_of(const style::ComputedStyle& style, const ContainingHeight& parent) {
  if (style.display == style::DisplayMode::Inline || style.display == style::DisplayMode::Contents) return parent;
  return containing_height_of_box(style, parent);
}

ContainingHeight containing_height_of_box(const style::ComputedStyle& style, const ContainingHeight& parent,
                                          bool boxless) {
  // An absolute or fixed box of auto height set between its top and bottom offsets is as tall as the room between
  // them, whatever its content: its children's percentages resolve at layout, against that height.
  const bool stretched =
      out_of_flow(style) && style.height.is_unset() && !style.inset_top.is_unset() && !style.inset_bottom.is_unset();
  ContainingHeight own;
  own.definite = stretched || !style.height.is_unset();
  if (!stretched) own.content_height = given_content_height_of(style);
  own.known_height = known_content_height(style, parent, own.content_height, boxless);
  own.known_from_page_area = own.known_height && !own.content_height && boxless && parent.known_from_page_area;
  own.page_area = parent.page_area;
  own.positioned_height = parent.positioned_height;
  if (style.position != style::PositionMode::Static || !style.transform.empty()) {
    // Absolutely positioned boxes inside stand in its padding box.
    own.positioned_height.reset();
    const std::optional<Pt> padding = padding_height(style);
    if (own.known_height && padding) own.positioned_height = *own.known_height + *padding;
  }
  return with_column_room(own, style, parent);
}

Pt column_limit_within(const ContainingHeight& block, Pt page_area) {
  Pt room = page_area;
  if (block.column_room) room = room > Pt{} ? types::pt_min(room, *block.column_room) : *block.column_room;
  if (!(room > Pt{}) && !block.column_room) return Pt{};
  return types::pt_max(room - block.column_edges, Pt::from_millis(1));
}

}  // namespace vellumdex::html
