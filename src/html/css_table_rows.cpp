#include "html/css_table_rows.h"

#include <algorithm>
#include <utility>

#include "html/block_container.h"
#include "html/child_in_line.h"
#include "html/css_table_cells.h"
#include "html/css_table_parts.h"
#include "html/own_text.h"
#include "html/percent_heights.h"
#include "html/relative_offsets.h"
#include "html/table_wrapper.h"
#include "html/text_normalization.h"
#include "layout/boxes/container_flowable.h"
#include "layout/boxes/positioned_flowables.h"
#include "layout/boxes/tagged_group_flowable.h"
#include "layout/flex/flex_flowable.h"

namespace vellumdex::html {

using style::ComputedStyle;
using style::DisplayMode;

CssCellStyle CssCellStyle::of(const ComputedStyle& style) {
  CssCellStyle out;
  out.font_size = style.font_size;
  out.root_font_size = style.root_font_size;
  out.containing_block = style.position != style::PositionMode::Static || !style.transform.empty();
  out.visible = style.visibility == style::VisibilityMode::Visible;
  out.width = style.width;
  return out;
}

CssRowCell CssRowCell::element(NodeId node, const ComputedStyle& style) {
  CssRowCell out;
  out.node = node;
  out.style = CssCellStyle::of(style);
  out.anonymous = style.display != DisplayMode::TableCell;
  return out;
}

CssRowCell CssRowCell::of_nodes(std::vector<NodeId> nodes) {
  CssRowCell out;
  out.content = std::move(nodes);
  return out;
}

CssRowCell CssRowCell::of_items(LayoutItems items) {
  CssRowCell out;
  out.items = std::move(items);
  return out;
}

CssRowCell CssRowCell::positioned_element(NodeId node, const ComputedStyle& style) {
  CssRowCell out = element(node, style);
  out.positioned = true;
  return out;
}

void LooseRun::add_element(NodeId node, const ComputedStyle& style) {
  nodes_.push_back({node, Kind::Element, CssRowCell::element(node, style)});
  ++in_flow_;
  block_ = block_ || !is_inline_level(style.display);
}

void LooseRun::add_positioned(NodeId node, const ComputedStyle& style) {
  nodes_.push_back(
      {node, Kind::Positioned, CssRowCell::positioned_element(node, style), stands_apart_from_content(style)});
}

bool LooseRun::holds_content(const DomTree& tree, style::WhiteSpaceMode mode) const {
  return std::any_of(nodes_.begin(), nodes_.end(), [&](const Node& n) {
    return n.kind == Kind::Element ||
           (n.kind == Kind::Text && !normalize_text(tree.text(n.id), mode).empty());
  });
}

void LooseRun::flush_into(std::vector<CssRowCell>& cells, const DomTree& tree, style::WhiteSpaceMode mode) {
  const auto content = [&](const Node& n) {
    return n.kind == Kind::Element || (n.kind == Kind::Text && !normalize_text(tree.text(n.id), mode).empty());
  };
  bool text = false;
  for (const Node& n : nodes_) text = text || (n.kind == Kind::Text && content(n));
  if (text || (block_ && in_flow_ > 1)) {
    // One anonymous cell from the first content on; positioned children before it, or standing apart from it,
    // stand ahead of the cell.
    std::vector<NodeId> held;
    for (Node& n : nodes_) {
      if (n.kind == Kind::Positioned && (held.empty() || n.placed)) {
        cells.push_back(std::move(n.cell));
      } else if (!held.empty() || content(n)) {
        held.push_back(n.id);
      }
    }
    cells.push_back(CssRowCell::of_nodes(std::move(held)));
  } else {
    // Each element a cell; a positioned child after one stands in its cell.
    bool after_element = false;
    for (Node& n : nodes_) {
      if (n.kind == Kind::Element) {
        cells.push_back(std::move(n.cell));
        after_element = true;
      } else if (n.kind == Kind::Positioned) {
        if (after_element) {
          cells.back().positioned_after.push_back(n.id);
        } else {
          cells.push_back(std::move(n.cell));
        }
      }
    }
  }
  nodes_.clear();
  in_flow_ = 0;
  block_ = false;
}

namespace {

// A positioned child of a row with cells: an item of no width where it stands, its boxes placed from there (the end
// of the cells before it, the row's top) and drawn above the cells. Its content is read in the row's last cell: a
// row's structure holds its cells alone, as many as the table's other rows.
flowable::FlexItem positioned_item(std::vector<flowable::FlowableBox> flowables, const ComputedStyle& parent,
                                   std::string_view cell_role) {
  auto box = std::make_shared<const flowable::ContainerFlowable>(
      flowable::ContainerFlowable::new_pt(std::move(flowables), parent.font_size, parent.root_font_size));
  flowable::FlexItem item;
  item.flowable = std::make_shared<const flowable::TaggedGroupFlowable>(std::move(box), role_string(cell_role),
                                                                         flowable::Pagination{}, /*continues=*/true);
  item.basis = flowable::LengthSpec::Points(Pt{});
  item.grow = 0.0f;
  item.shrink = 0.0f;
  item.main_sizes.min = flowable::LengthSpec::Points(Pt{});
  item.drawn_last = true;
  return item;
}

}  // namespace

std::optional<flowable::FlowableBox> table_row_flowable_from_cells(std::vector<CssRowCell> cells,
                                                                   const ComputedStyle& parent_style, WalkState& state,
                                                                   const WalkContext& context,
                                                                   const std::vector<bool>& collapsed_columns,
                                                                   std::string_view cell_role,
                                                                   std::optional<uint32_t> table_id,
                                                                   LayoutItems before, LayoutItems after,
                                                                   std::shared_ptr<size_t> table_width,
                                                                   bool anonymous_row, bool table_fits_content) {
  // Generated content stands in anonymous cells before and after the row's own.
  if (!before.empty()) cells.insert(cells.begin(), CssRowCell::of_items(std::move(before)));
  if (!after.empty()) cells.push_back(CssRowCell::of_items(std::move(after)));
  // The row's columns: its cells, without the positioned children among them.
  const size_t n = static_cast<size_t>(
      std::count_if(cells.begin(), cells.end(), [](const CssRowCell& cell) { return !cell.positioned; }));
  bool any_collapsed = false;
  for (size_t i = 0; i < n && i < collapsed_columns.size(); ++i) any_collapsed = any_collapsed || collapsed_columns[i];
  size_t last_kept = n;  // the last cell drawn: its structure element spans the columns the row lacks
  for (size_t i = n; i > 0 && last_kept == n; --i) {
    if (i - 1 >= collapsed_columns.size() || !collapsed_columns[i - 1]) last_kept = i - 1;
  }
  if (n > 0 && table_width) *table_width = std::max(*table_width, n);

  // A positioned child's boxes, built in its turn: counters run in document order.
  const auto positioned_flowables = [&](NodeId node) {
    return layout_children_to_flowables(node_to_flowables(node, parent_style, state, context), std::nullopt);
  };
  // A row without a cell drawn keeps its positioned children, each in a row and cell of the structure of its own
  // that takes no room.
  if (last_kept == n) {
    std::vector<flowable::FlowableBox> boxes;
    for (const CssRowCell& cell : cells) {
      std::vector<NodeId> placed = cell.positioned_after;
      if (cell.positioned) placed.insert(placed.begin(), cell.node);
      for (NodeId node : placed) {
        for (auto& f : positioned_flowables(node)) {
          boxes.push_back(positioned_cell(std::move(f), parent_style, table_id, table_width));
        }
      }
    }
    if (boxes.empty()) return std::nullopt;
    if (boxes.size() == 1) return std::move(boxes.front());
    return std::make_unique<flowable::ContainerFlowable>(
        flowable::ContainerFlowable::new_pt(std::move(boxes), parent_style.font_size, parent_style.root_font_size));
  }

  // The row's number in its table names its structure element and its cells' on every page a break cuts it over.
  std::optional<uint32_t> row_index;
  if (table_id) row_index = state.css_table_rows[*table_id]++;

  std::vector<flowable::FlexItem> items;
  items.reserve(cells.size());
  size_t column = 0;
  for (CssRowCell& cell : cells) {
    if (cell.positioned) {
      std::vector<flowable::FlowableBox> flowables = positioned_flowables(cell.node);
      if (!flowables.empty()) items.push_back(positioned_item(std::move(flowables), parent_style, cell_role));
      continue;
    }
    const size_t i = column++;
    if (i < collapsed_columns.size() && collapsed_columns[i]) {
      // The positioned children standing in a dropped cell stay where it would have been.
      for (NodeId node : cell.positioned_after) {
        std::vector<flowable::FlowableBox> flowables = positioned_flowables(node);
        if (!flowables.empty()) items.push_back(positioned_item(std::move(flowables), parent_style, cell_role));
      }
      continue;
    }
    // An anonymous cell takes the row's style; a cell element is built again by the dispatcher, which applies
    // its counters once. Cells are built in document order, so counters run as they stand.
    const bool generated = cell.node == kNoNode;
    const CssCellStyle cell_style = generated ? CssCellStyle::of(parent_style) : cell.style;
    std::optional<AnonymousCellScope> anonymous;
    if (cell.anonymous) anonymous.emplace(state);
    std::vector<flowable::FlowableBox> flowables = layout_children_to_flowables(
        !generated             ? node_to_flowables(cell.node, parent_style, state, context)
        : cell.content.empty() ? std::move(cell.items)
                               : anonymous_cell_items(cell.content, parent_style, state, context),
        std::nullopt);
    anonymous.reset();
    // Positioned children after an element in its anonymous cell stand there, where the element ends; the cell
    // around both is the row's anonymous one, no containing block of theirs.
    const bool holds_positioned = !cell.positioned_after.empty();
    for (NodeId node : cell.positioned_after) {
      for (auto& f : positioned_flowables(node)) flowables.push_back(std::move(f));
    }
    // The cell's own box takes the cell's tag; content without a box of its own to tag gets one.
    auto* own_box = flowables.size() == 1 && !generated
                        ? dynamic_cast<flowable::ContainerFlowable*>(flowables.front().get())
                        : nullptr;
    if (own_box && own_box->tag_role) own_box = nullptr;
    if (!own_box && !generated && flowables.size() == 1) lighten_named_box(flowables.front());
    std::shared_ptr<const flowable::TablePartTag> part;
    if (table_id && i <= UINT16_MAX) {
      part = std::make_shared<const flowable::TablePartTag>(flowable::TablePartTag{
          *table_id, static_cast<uint16_t>(i), cell_role == "TH" ? std::optional<std::string>("col") : std::nullopt,
          i == last_kept ? table_width : nullptr, row_index});
    }
    const bool containing_block = !generated && !holds_positioned && cell_style.containing_block;
    flowable::FlexItem item;
    if (!own_box && flowables.size() == 1 && !flowables.front()->out_of_flow() && !containing_block) {
      // A box made only to carry the tag around one child adds nothing else: the group is that box, without
      // building it first.
      item.flowable = std::make_shared<const flowable::TaggedGroupFlowable>(
          std::shared_ptr<const flowable::Flowable>(std::move(flowables.front())), role_string(cell_role),
          flowable::Pagination{}, false, std::nullopt, std::move(part));
    } else {
      flowable::ContainerFlowable box =
          own_box ? std::move(*own_box)
                  : flowable::ContainerFlowable::new_pt(std::move(flowables), cell_style.font_size,
                                                        cell_style.root_font_size);
      if (!own_box) {
        box.containing_block = containing_block;
        box.visible = holds_positioned ? CssCellStyle::of(parent_style).visible : cell_style.visible;
      }
      box.tag_role = role_string(cell_role);
      box.table_part = std::move(part);
      item.flowable = light_box(std::move(box));
    }
    if (!generated && cell_style.width.kind() != flowable::LengthKind::Auto) {
      item.basis = cell_style.width;
      item.grow = 0.0f;
    } else {
      item.basis = flowable::LengthSpec::Percent(1.0f / static_cast<float>(n));
      item.grow = any_collapsed ? 0.0f : 1.0f;
    }
    // A cell keeps its share of the row: it neither shrinks nor widens for its content.
    item.shrink = 0.0f;
    item.main_sizes.min = flowable::LengthSpec::Points(Pt{});
    items.push_back(std::move(item));
  }

  // Positioned children after the row's last cell stand at the row's end. In a table fitted to its content, whose
  // cells here share the whole line, a browser's narrower table ends where the last cell's content ends: they stand
  // there, rather than at the line's end, where a box would run off the sheet.
  if (table_fits_content) {
    const auto cells_share_row = std::any_of(items.begin(), items.end(), [](const auto& item) {
      return !item.drawn_last && item.grow > 0.0f;
    });
    for (auto it = items.rbegin(); cells_share_row && it != items.rend() && it->drawn_last; ++it) {
      it->after_last_content = true;
    }
  }

  auto flex = std::make_unique<flowable::FlexFlowable>();
  flex->items = flowable::FlexItemList(std::move(items));
  flex->direction = flowable::FlexDirectionMode::Row;
  flex->wrap_mode = flowable::FlexWrapMode::NoWrap;
  flex->align_items = flowable::AlignItems::Stretch;
  flex->justify_content = flowable::AlignContentMode::FlexStart;
  flex->align_content = flowable::AlignContentMode::FlexStart;
  flex->gap = parent_style.gap;
  flex->font_size = parent_style.font_size;
  flex->root_font_size = parent_style.root_font_size;

  LayoutItems row_items;
  row_items.push_back(block_item_of(std::move(flex)));
  std::optional<style::ComputedStyle> own_style;
  if (anonymous_row) {
    own_style = style::ComputedStyle::inherit_from(parent_style);
    own_style->display = DisplayMode::TableRow;
  } else if (!parent_style.height.is_unset()) {
    // A row's height is a minimum; a percentage is one of the table's height, auto when that is not known.
    own_style = parent_style;
    resolve_percent_heights(*own_style, state.containing_height);
    if (own_style->height.depends_on_reference()) own_style->height = flowable::LengthSpec::Auto();
    height_as_minimum(*own_style);
  }
  std::optional<flowable::ContainerFlowable> box = container_flowable_with_role(
      std::move(row_items), own_style ? *own_style : parent_style, "TR", context.bundle.get());
  if (!box) return std::nullopt;
  if (table_id) {
    box->table_part = std::make_shared<const flowable::TablePartTag>(
        flowable::TablePartTag{*table_id, std::nullopt, std::nullopt, nullptr, row_index});
  }
  flowable::FlowableBox row = flowable::group_if_plain(std::move(*box));
  // A relatively positioned row is drawn shifted by its offsets, the boxes placed in it with it.
  if (anonymous_row || parent_style.position != style::PositionMode::Relative) return row;
  const flowable::Pagination pagination = row->pagination();
  return moved_by_relative_offsets(std::move(row), parent_style, state.directions.block, pagination);
}

std::optional<flowable::FlowableBox> row_from_node(NodeId row, const style::ElementInfo& row_info,
                                                   const ComputedStyle& row_style, PartStyles& styles,
                                                   WalkState& state, const WalkContext& context,
                                                   const std::vector<bool>& columns,
                                                   std::optional<uint32_t> table_id,
                                                   const std::shared_ptr<size_t>& table_width,
                                                   std::string_view cell_role, bool table_fits_content) {
  // The row's generated content: anonymous cells before and after its own.
  LayoutItems before = generated_items(row_info, row_style, style::PseudoElement::Before, state, context);
  LayoutItems after = generated_items(row_info, row_style, style::PseudoElement::After, state, context);
  const DomTree& tree = *context.tree;
  std::vector<CssRowCell> cells;
  LooseRun loose;
  // The cells see the row as their parent.
  state.ancestors.push_back(row_info);
  for (NodeId child : tree.children(row)) {
    if (!tree.is_element(child)) {
      if (tree.kind(child) == NodeKind::Text) loose.add_text(child);
      continue;
    }
    const std::shared_ptr<const ComputedStyle> style = styles.of(child, row_style, state, context);
    if (style->display == DisplayMode::None) continue;
    if (is_out_of_flow(*style)) {
      loose.add_positioned(child, *style);
    } else if (style->display == DisplayMode::TableCell) {
      loose.flush_into(cells, tree, row_style.white_space);
      cells.push_back(CssRowCell::element(child, *style));
    } else {
      loose.add_element(child, *style);
    }
  }
  loose.flush_into(cells, tree, row_style.white_space);
  const CellStyleScope cell_styles(state, styles, row_style);
  std::optional<flowable::FlowableBox> out = table_row_flowable_from_cells(
      std::move(cells), row_style, state, context, columns, cell_role, table_id, std::move(before), std::move(after),
      table_width, /*anonymous_row=*/false, table_fits_content);
  state.ancestors.pop_back();
  return out;
}

}  // namespace vellumdex::html
