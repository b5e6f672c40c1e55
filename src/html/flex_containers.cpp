#include "html/flex_containers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "html/block_container.h"
#include "html/generated_content.h"
#include "html/list_item_tags.h"
#include "layout/boxes/container_flowable.h"
#include "layout/flex/flex_flowable.h"
#include "layout/boxes/spacer_flowable.h"

namespace vellumdex::html {

using flowable::LengthKind;
using flowable::LengthSpec;
using style::ComputedStyle;
using style::DisplayMode;

namespace {

struct Entry {
  int32_t order = 0;
  size_t index = 0;
  std::shared_ptr<const flowable::Flowable> flowable;
  float grow = 0.0f;
  float shrink = 1.0f;
  std::optional<LengthSpec> basis;
  std::optional<flowable::AlignItems> align;
  flowable::FlexMainSizes sizes;
  uint64_t cell = 0;  // grids only
  GridItemArea area;  // grids only
  std::optional<LengthSpec> min_width;  // grids only: the item's given minimum width, as an outer width
  bool scroll_box = false;              // grids only: its overflow is not visible
};

std::optional<flowable::AlignItems> align_of(style::AlignSelfMode mode) {
  using M = style::AlignSelfMode;
  switch (mode) {
    case M::FlexStart:
      return flowable::AlignItems::FlexStart;
    case M::FlexEnd:
      return flowable::AlignItems::FlexEnd;
    case M::Center:
      return flowable::AlignItems::Center;
    case M::Stretch:
      return flowable::AlignItems::Stretch;
    case M::Auto:
      break;
  }
  return std::nullopt;
}

float non_negative(float v) { return std::isnan(v) ? 0.0f : std::max(v, 0.0f); }

// A grid cell's sizes: its column is its width, whatever its content.
const flowable::FlexMainSizes kFixedColumn{std::nullopt, LengthSpec::Points(Pt{}), std::nullopt};

uint32_t grid_column_count(const ComputedStyle& style, size_t element_children) {
  const uint32_t template_columns = style.grid_template_areas.columns;
  if (style.grid_columns || template_columns > 0) {
    return std::max<uint32_t>({style.grid_columns.value_or(0), template_columns, 1});
  }
  if (style.grid_rows) {
    const uint64_t rows = std::max<uint32_t>(*style.grid_rows, 1);
    const uint64_t children = std::max<size_t>(element_children, 1);
    const uint64_t columns = (children + rows - 1) / rows;
    return static_cast<uint32_t>(std::clamp<uint64_t>(columns, 1, UINT32_MAX));
  }
  return 1;
}

// Adds a length to a calc sum, em and rem at the given font sizes; false when it adds nothing.
bool add_length(flowable::CalcLength& sum, const LengthSpec& l, Pt font_size, Pt root_font_size) {
  switch (l.kind()) {
    case LengthKind::Points:
      sum.points += l.points();
      return l.points() != Pt{};
    case LengthKind::Percent:
      sum.percent += l.factor();
      return !(l.factor() == 0);
    case LengthKind::Em:
    case LengthKind::Rem: {
      const Pt v = flowable::length_term(l.factor(), l.kind() == LengthKind::Em ? font_size : root_font_size);
      sum.points += v;
      return v != Pt{};
    }
    case LengthKind::Calc: {
      const flowable::CalcLength& c = l.calc();
      sum.points += c.points + flowable::length_term(c.em, font_size) + flowable::length_term(c.rem, root_font_size);
      sum.percent += c.percent;
      return true;
    }
    case LengthKind::Auto:
    case LengthKind::Inherit:
    case LengthKind::Initial:
      break;
  }
  return false;
}

// A length of the item's box, in its box-sizing, as the outer width a flex row works with.
std::optional<LengthSpec> outer_width(const LengthSpec& inner, const ComputedStyle& s) {
  if (inner.is_unset()) return std::nullopt;
  flowable::CalcLength sum;
  bool edges = add_length(sum, s.margin.left, s.font_size, s.root_font_size);
  edges = add_length(sum, s.margin.right, s.font_size, s.root_font_size) || edges;
  if (s.box_sizing == types::BoxSizingMode::ContentBox) {
    for (const LengthSpec* l : {&s.padding.left, &s.padding.right, &s.border_width.left, &s.border_width.right}) {
      edges = add_length(sum, *l, s.font_size, s.root_font_size) || edges;
    }
  }
  // Without edges the length stays as given: a calc sum can round apart from it.
  if (!edges) return inner;
  add_length(sum, inner, s.font_size, s.root_font_size);
  return LengthSpec::Calc(sum);
}

}  // namespace

FlexItemSizing flex_item_sizing(const ComputedStyle& item, const ComputedStyle& container) {
  FlexItemSizing out;
  const std::optional<LengthSpec> flex_basis = given_length(item.flex_basis);
  if (container.display == DisplayMode::Grid || container.display == DisplayMode::InlineGrid) {
    // A grid item stands in its column: flex-basis and flex do not apply to it, so a `flex: 1` meant for a flex
    // layout leaves the item its column's width. Its own width stays on its box, inside the column, so the
    // items after it keep their columns.
    out.grid_item = true;
    return out;
  }
  if (container.flex_direction != flowable::FlexDirectionMode::Row) {
    out.basis = flex_basis;
    return out;
  }
  out.basis = outer_width(flex_basis ? *flex_basis : item.width, item);
  out.sizes.size = outer_width(item.width, item);
  out.sizes.min = outer_width(item.min_width, item);
  out.sizes.max = outer_width(item.max_width, item);
  // The box's own scroll container takes no automatic minimum.
  if (!out.sizes.min && item.overflow == style::OverflowMode::Hidden) out.sizes.min = LengthSpec::Points(Pt{});
  return out;
}

DisplayMode flex_item_display(DisplayMode display) {
  switch (display) {
    case DisplayMode::Inline:
    case DisplayMode::InlineBlock:
      return DisplayMode::Block;
    case DisplayMode::InlineListItem:
      return DisplayMode::ListItem;
    case DisplayMode::InlineTable:
      return DisplayMode::Table;
    case DisplayMode::InlineFlex:
      return DisplayMode::Flex;
    case DisplayMode::InlineGrid:
      return DisplayMode::Grid;
    default:
      return display;
  }
}

LengthSpec grid_column_basis(uint32_t columns, const LengthSpec& gap, uint32_t span) {
  return flowable::equal_column_basis(columns, gap, span);
}

LayoutItems flex_container_flowables(NodeId container, const ComputedStyle& style, WalkState& state,
                                     const WalkContext& context, std::optional<std::string_view> role,
                                     const PseudoParts* pseudo) {
  const DomTree& tree = *context.tree;
  const bool grid = style.display == DisplayMode::Grid || style.display == DisplayMode::InlineGrid;
  // ::before is the container's first item, ::after its last.
  const bool has_before = pseudo && pseudo->before && !pseudo->before->empty();
  const bool has_after = pseudo && pseudo->after && !pseudo->after->items().empty();
  uint32_t columns = 1;
  std::optional<LengthSpec> column_basis;
  if (grid) {
    size_t element_children = (has_before ? 1 : 0) + (has_after ? 1 : 0);
    for (NodeId child : tree.children(container)) element_children += tree.is_element(child) ? 1 : 0;
    columns = grid_column_count(style, element_children);
    column_basis = grid_column_basis(columns, style.gap);
  }
  const bool visible = style.visibility == style::VisibilityMode::Visible;

  std::vector<Entry> entries;
  // Absolutely positioned children are no flex items: they take no slot and are placed from their containing
  // block, at the content edge when they have no offsets. The container notes their places among its items.
  LayoutItems out_of_flow;
  std::vector<flowable::FlexSiblingPlace> sibling_places;
  const auto children = tree.children(container);
  const size_t slots = children.size() + 2;
  for (size_t index = 0; index < slots; ++index) {
    // Slot 0 is the ::before, the last slot the ::after (built once the children are walked).
    const NodeId child = index > 0 && index <= children.size() ? children[index - 1] : kNoNode;
    LayoutItems items;
    if (child != kNoNode) {
      items = node_to_flowables(child, style, state, context);
    } else if (index == 0 ? has_before : has_after) {
      items = inject_pseudo_items(index == 0 ? *pseudo->before : pseudo->after->live_items(), {}, {});
    }
    if (items.empty()) continue;
    if (std::all_of(items.begin(), items.end(),
                    [](const LayoutItem& item) { return item.flowable && item.flowable->out_of_flow(); })) {
      for (LayoutItem& item : items) {
        item.kind = ItemKind::Block;
        if (const std::optional<flowable::SourcePlace> place = item.flowable->source_place();
            place && !place->noted_apart) {
          item.flowable->set_source_place(flowable::SourcePlace{place->number, true});
          sibling_places.push_back(flowable::FlexSiblingPlace{static_cast<uint32_t>(index), place->number});
        }
        out_of_flow.push_back(std::move(item));
      }
      continue;
    }
    Entry entry;
    entry.index = index;
    entry.grow = 0.0f;
    entry.shrink = 0.0f;
    entry.order = std::numeric_limits<int32_t>::max();
    for (const LayoutItem& item : items) {
      entry.grow = std::fmax(entry.grow, item.grow);
      entry.shrink = std::fmax(entry.shrink, item.shrink);
      entry.order = std::min(entry.order, item.order);
      if (!entry.basis && item.basis) entry.basis = item.basis;
      if (entry.sizes == flowable::FlexMainSizes{}) entry.sizes = item.flex_sizes;
    }
    if (!entry.basis) entry.basis = column_basis;
    const bool list_item = role == "L" && holds_list_item(items);
    std::vector<flowable::FlowableBox> flowables = layout_children_to_flowables(std::move(items), std::nullopt);
    if (flowables.empty()) continue;
    if (flowables.size() == 1) {
      entry.flowable = std::move(flowables.front());
    } else {
      auto box = std::make_shared<flowable::ContainerFlowable>(
          flowable::ContainerFlowable::new_pt(std::move(flowables), style.font_size, style.root_font_size));
      box->visible = visible;
      entry.flowable = std::move(box);
    }
    // A list laid out as a flex or grid box holds items only: a child that is no list item (an li displayed
    // inline, say) is the body of an item of its own.
    if (role == "L" && !list_item) entry.flowable = as_list_item(std::move(entry.flowable));
    if (grid) {
      // Grid columns neither grow, shrink nor widen for their content.
      entry.grow = 0.0f;
      entry.shrink = 0.0f;
      entry.sizes = kFixedColumn;
    }
    if (child != kNoNode && tree.is_element(child)) {
      const style::ElementInfo info = walk_element_info(context, state, child);
      const ComputedStyle child_style =
          context.resolver->compute_style(info, style, inline_style_of(tree, child), state.ancestors);
      entry.align = align_of(child_style.align_self);
      if (grid) {
        entry.area = grid_item_area(child_style, style, columns);
        entry.min_width = outer_width(child_style.min_width, child_style);
        entry.scroll_box = child_style.overflow != style::OverflowMode::Visible;
      }
    }
    entries.push_back(std::move(entry));
  }
  if (grid) {
    std::vector<GridItemArea> areas;
    areas.reserve(entries.size());
    for (const Entry& e : entries) areas.push_back(e.area);
    const std::vector<uint64_t> cells = place_grid_items(areas, columns, *context.resolver);
    for (size_t i = 0; i < entries.size(); ++i) {
      entries[i].cell = cells[i];
      entries[i].order = static_cast<int32_t>(std::min<uint64_t>(cells[i], INT32_MAX));
    }
  }

  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.index < b.index;
  });

  std::vector<flowable::FlexItem> items;
  // A grid item whose alignment is `stretch` (as `normal` is for a grid) is drawn as tall as its row.
  auto stretches = [&](std::optional<flowable::AlignItems> align) {
    return grid && align.value_or(style.align_items) == flowable::AlignItems::Stretch;
  };
  auto push = [&](std::shared_ptr<const flowable::Flowable> f, float grow, float shrink,
                  std::optional<LengthSpec> basis, std::optional<flowable::AlignItems> align,
                  flowable::FlexMainSizes sizes, std::optional<flowable::GridCell> cell,
                  std::optional<size_t> rank) {
    flowable::FlexItem item{std::move(basis), std::move(f), non_negative(grow), non_negative(shrink), align, sizes,
                            stretches(align), cell, false, false, std::nullopt, nullptr};
    if (rank) item.source_rank = static_cast<uint32_t>(std::min<size_t>(*rank, UINT32_MAX));
    items.push_back(std::move(item));
  };
  // The track sizes the template gives the columns: a track list read whole, or the areas' columns alone,
  // which are sized as `auto`. Without them the columns are equal shares.
  const bool sized_tracks =
      grid && (style.grid_columns ? style.grid_column_tracks.tracks.size() == *style.grid_columns &&
                                        !style.grid_column_tracks.empty()
                                  : style.grid_template_areas.columns > 0);
  std::vector<flowable::GridColumnItem> grid_items;
  auto cell_of = [&](uint64_t cell, uint64_t span) {
    return flowable::GridCell{static_cast<uint32_t>(cell % columns), static_cast<uint32_t>(span),
                              static_cast<uint32_t>(std::min<uint64_t>(cell / columns, UINT32_MAX))};
  };
  bool wrap = false;
  if (grid) {
    uint64_t last = 0;
    for (const Entry& e : entries) last = std::max(last, e.cell);
    size_t next = 0;
    // The end of the columns an item spans in the row at hand: its cells after the first take no spacer.
    uint64_t covered_end = 0;
    for (uint64_t cell = 0; cell <= last; ++cell) {
      if (next < entries.size() && entries[next].cell == cell) {
        Entry& e = entries[next];
        size_t last_in_cell = next + 1;
        while (last_in_cell < entries.size() && entries[last_in_cell].cell == cell) ++last_in_cell;
        // Items sharing a cell may span different columns: the cell is as wide as the widest.
        uint64_t span = e.area.column.span;
        for (size_t k = next + 1; k < last_in_cell; ++k) span = std::max(span, entries[k].area.column.span);
        covered_end = std::max(covered_end, cell + span);
        if (last_in_cell - next == 1) {
          // An item spanning columns is as wide as they are with the gaps between them.
          if (span > 1) e.basis = grid_column_basis(columns, style.gap, static_cast<uint32_t>(span));
          if (sized_tracks) {
            grid_items.push_back({e.flowable, cell_of(cell, span).column, static_cast<uint32_t>(span), e.min_width,
                                  e.scroll_box});
          }
          push(std::move(e.flowable), e.grow, e.shrink, std::move(e.basis), e.align, e.sizes, cell_of(cell, span),
               e.index);
        } else {
          // Items given the same cell share it, one under the other in document order, where a browser draws
          // them over each other: every word stays readable.
          std::vector<flowable::FlowableBox> stacked;
          size_t rank = SIZE_MAX;
          // Each stands in the structure at its own place among the grid's children.
          auto places = std::make_shared<std::vector<flowable::FlexSiblingPlace>>();
          auto slots = std::make_shared<std::vector<uint32_t>>();
          for (size_t k = next; k < last_in_cell; ++k) {
            stacked.push_back(entries[k].flowable->clone_box());
            rank = std::min(rank, entries[k].index);
            const uint32_t place = state.new_place().number;
            const auto entry_rank = static_cast<uint32_t>(std::min<size_t>(entries[k].index, UINT32_MAX));
            places->push_back(flowable::FlexSiblingPlace{entry_rank, place});
            slots->push_back(place);
          }
          auto box = std::make_shared<flowable::ContainerFlowable>(
              flowable::ContainerFlowable::new_pt(std::move(stacked), style.font_size, style.root_font_size));
          box->visible = visible;
          box->child_slots = std::move(slots);
          const std::optional<LengthSpec> basis =
              span > 1 ? grid_column_basis(columns, style.gap, static_cast<uint32_t>(span)) : column_basis;
          if (sized_tracks) {
            grid_items.push_back({box, cell_of(cell, span).column, static_cast<uint32_t>(span), std::nullopt, false});
          }
          push(std::move(box), 0.0f, 0.0f, basis, e.align, kFixedColumn, cell_of(cell, span), rank);
          items.back().entry_places = std::move(places);
        }
        next = last_in_cell;
      } else if (cell >= covered_end) {
        push(std::make_shared<flowable::Spacer>(Pt{}), 0.0f, 0.0f, column_basis, std::nullopt, kFixedColumn,
             cell_of(cell, 1), std::nullopt);
      }
    }
    wrap = last >= columns;
  } else {
    for (Entry& e : entries) {
      push(std::move(e.flowable), e.grow, e.shrink, std::move(e.basis), e.align, e.sizes, std::nullopt, e.index);
    }
  }

  flowable::FlexFlowable flex;
  flex.items = flowable::FlexItemList(std::move(items));
  flex.gap = style.gap;
  flex.font_size = style.font_size;
  flex.root_font_size = style.root_font_size;
  flex.direction = grid ? flowable::FlexDirectionMode::Row : style.flex_direction;
  flex.wrap_mode = grid ? (wrap ? flowable::FlexWrapMode::Wrap : flowable::FlexWrapMode::NoWrap) : style.flex_wrap;
  flex.align_items = style.align_items;
  flex.justify_content = style.justify_content;
  flex.align_content = style.align_content;
  if (sized_tracks) {
    flex.grid = std::make_shared<const flowable::GridColumns>(style.grid_column_tracks, columns,
                                                              style.grid_row_tracks, std::move(grid_items),
                                                              style.gap, style.font_size, style.root_font_size);
  }

  if (!sibling_places.empty()) {
    flex.sibling_places = std::make_shared<const std::vector<flowable::FlexSiblingPlace>>(std::move(sibling_places));
  }
  LayoutItems inner = std::move(out_of_flow);
  LayoutItem item;
  item.flowable = std::make_unique<flowable::FlexFlowable>(std::move(flex));
  inner.push_back(std::move(item));
  return container_flowables_with_role(std::move(inner), style, role, context.bundle.get());
}

}  // namespace vellumdex::html
