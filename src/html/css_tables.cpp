#include "html/css_tables.h"

#include <utility>
#include <vector>

#include "html/block_container.h"
#include "html/css_table_cells.h"
#include "html/css_table_parts.h"
#include "html/css_table_rows.h"
#include "html/css_table_styles.h"
#include "html/relative_offsets.h"
#include "html/table_element.h"
#include "html/table_wrapper.h"
#include "layout/boxes/container_flowable.h"
#include "layout/boxes/tagged_group_flowable.h"

namespace vellumdex::html {

using style::ComputedStyle;
using style::DisplayMode;

namespace {

void apply_counters(const ComputedStyle& style, WalkState& state) {
  apply_counter_mutations(style.counter_reset, style, state.counters, static_cast<uint32_t>(state.ancestors.size()));
}

// A relatively positioned row group drawn shifted by its offsets, the boxes placed in it with it.
flowable::FlowableBox shifted_by_offsets(flowable::FlowableBox f, const ComputedStyle& style,
                                         const WalkState& state) {
  if (style.position != style::PositionMode::Relative) return f;
  const flowable::Pagination pagination = f->pagination();
  return moved_by_relative_offsets(std::move(f), style, state.directions.block, pagination);
}

}  // namespace

LayoutItems table_container_flowables(NodeId element, const ComputedStyle& style, WalkState& state,
                                      const WalkContext& context) {
  const DomTree& tree = *context.tree;
  PartStyles styles(style);
  const std::vector<bool> columns = collapsed_column_flags(element, style, styles, state, context);
  // The id by which data cells name the header cells of their column.
  const uint32_t table_id = state.table_ids ? state.table_ids->next() : flowable::process_table_id_counter().next();
  // The widest row's cell count, which every row's last cell spans up to in the structure.
  const auto table_width = std::make_shared<size_t>(0);
  // A table without a width is as wide as the line here, where a browser fits it to its content.
  const bool fits_content = style.width.kind() == flowable::LengthKind::Auto;

  // What stands in the body outside a row group (a row, an anonymous row, other content) is tagged into the
  // table's body element: a table's structure holds row groups only.
  const auto in_body = [table_id](flowable::FlowableBox flowable) {
    return tagged(std::move(flowable), "TBody", table_id);
  };

  std::vector<flowable::FlowableBox> top, headers, body, footers, bottom;
  std::vector<CssRowCell> pending;
  auto flush_pending = [&] {
    if (pending.empty()) return;
    const CellStyleScope cell_styles(state, styles, style);
    if (auto row = table_row_flowable_from_cells(std::move(pending), style, state, context, columns, "TD", table_id,
                                                 {}, {}, table_width, /*anonymous_row=*/true, fits_content)) {
      body.push_back(in_body(std::move(*row)));
    }
    pending.clear();
  };

  // Content that is no table part (text, inline elements, blocks) stands in an anonymous cell, each run of text
  // and inline elements in it one paragraph as in any block: "<dt style='display:table'><span>f</span>(<em>a</em>,
  // <em>b</em>)</dt>" is one line "f(a, b)". Beside cells, the anonymous cell joins their row; alone, each of its
  // boxes stands in a row and cell of its own, as each child of a one-column table would.
  // Absolute or fixed children after content of the run stand in it, where that content ends (those standing
  // apart from it, before it).
  std::vector<NodeId> loose;
  // Where a positioned child stands outside any cell: among the cells of an anonymous row, or between rows.
  const auto place_positioned = [&](NodeId child, const ComputedStyle& child_style) {
    if (!pending.empty()) {
      pending.push_back(CssRowCell::positioned_element(child, child_style));
      return;
    }
    for (auto& f : layout_children_to_flowables(node_to_flowables(child, style, state, context), std::nullopt)) {
      body.push_back(in_body(positioned_cell(std::move(f), style, table_id, table_width)));
    }
  };
  auto flush_loose = [&](bool beside_cells) {
    if (!holds_content(tree, loose, style.white_space)) {
      loose.clear();
      return;
    }
    if (beside_cells || !pending.empty()) {
      pending.push_back(CssRowCell::of_nodes(std::exchange(loose, {})));
      return;
    }
    LayoutItems items = anonymous_cell_items(loose, style, state, context);
    loose.clear();
    for (auto& f : layout_children_to_flowables(std::move(items), std::nullopt)) {
      // The cell spans every column in the structure, as a short row's last cell does: a reader walking the
      // grid finds every row as wide as the others.
      const flowable::Pagination pagination = f->pagination();
      auto cell = std::make_unique<flowable::TaggedGroupFlowable>(
          std::shared_ptr<const flowable::Flowable>(std::move(f)), role_string("TD"), pagination, false,
          std::nullopt, std::make_shared<const flowable::TablePartTag>(
                            flowable::TablePartTag{table_id, uint16_t{0}, std::nullopt, table_width, std::nullopt}));
      body.push_back(in_body(tagged(std::move(cell), "TR")));
    }
  };

  for (NodeId child : tree.children(element)) {
    if (!tree.is_element(child)) {
      if (tree.kind(child) == NodeKind::Text) loose.push_back(child);
      continue;
    }
    style::ElementInfo child_info;
    const std::shared_ptr<const ComputedStyle> child_held = styles.of(child, style, state, context, &child_info);
    const ComputedStyle& child_style = *child_held;
    const DisplayMode display = child_style.display;
    if (display == DisplayMode::None) continue;
    if (is_out_of_flow(child_style)) {
      // Placed by its offsets from where it stands, it takes no cell and parts no run of content (a chart's axis
      // labels beside its bars leave the bars their whole row).
      if (holds_content(tree, loose, style.white_space) && !stands_apart_from_content(child_style)) {
        loose.push_back(child);
      } else {
        place_positioned(child, child_style);
      }
      continue;
    }
    if (display == DisplayMode::TableCell) {
      flush_loose(true);
      // Its counters are applied when the dispatcher builds it.
      pending.push_back(CssRowCell::element(child, child_style));
      continue;
    }
    if (!is_table_part(display)) {
      // Its counters are applied when the dispatcher builds it.
      loose.push_back(child);
      continue;
    }
    flush_loose(false);
    apply_counters(child_style, state);
    flush_pending();
    switch (display) {
      case DisplayMode::TableColumnGroup:
      case DisplayMode::TableColumn:
        break;
      case DisplayMode::TableRowGroup:
      case DisplayMode::TableHeaderGroup:
      case DisplayMode::TableFooterGroup: {
        LayoutItems rows;
        const std::string_view cell_role = display == DisplayMode::TableHeaderGroup ? "TH" : "TD";
        // The group's generated content: anonymous rows before its first row and after its last.
        const auto generated_row = [&](style::PseudoElement kind) {
          if (is_collapsed(child_style)) return;
          LayoutItems items = generated_items(child_info, child_style, kind, state, context);
          if (items.empty()) return;
          if (auto f = table_row_flowable_from_cells({}, child_style, state, context, columns, cell_role, table_id,
                                                     std::move(items), {}, table_width, /*anonymous_row=*/true)) {
            rows.push_back(block_item_of(std::move(*f)));
          }
        };
        generated_row(style::PseudoElement::Before);
        // The rows see the group as their parent.
        state.ancestors.push_back(child_info);
        // Cells standing in the group itself, between its rows, and other content there (text, other elements,
        // in anonymous cells as in a row): one anonymous row holds each run of them.
        std::vector<CssRowCell> group_cells;
        LooseRun group_loose;
        const auto flush_group_cells = [&] {
          group_loose.flush_into(group_cells, tree, child_style.white_space);
          if (group_cells.empty() || is_collapsed(child_style)) {
            group_cells.clear();
            return;
          }
          const CellStyleScope cell_styles(state, styles, child_style);
          if (auto f = table_row_flowable_from_cells(std::move(group_cells), child_style, state, context, columns,
                                                     cell_role, table_id, {}, {}, table_width,
                                                     /*anonymous_row=*/true, fits_content)) {
            rows.push_back(block_item_of(std::move(*f)));
          }
          group_cells.clear();
        };
        for (NodeId row : tree.children(child)) {
          if (!tree.is_element(row)) {
            if (tree.kind(row) == NodeKind::Text) group_loose.add_text(row);
            continue;
          }
          style::ElementInfo row_info;
          const std::shared_ptr<const ComputedStyle> row_held = styles.of(row, child_style, state, context, &row_info);
          const ComputedStyle& row_style = *row_held;
          if (row_style.display == DisplayMode::None) continue;
          if (is_out_of_flow(row_style)) {
            // Among cells or other content, it stands between them; between rows, in a row of the structure of
            // its own.
            if (!group_cells.empty() || group_loose.holds_content(tree, child_style.white_space)) {
              group_loose.add_positioned(row, row_style);
            } else if (!is_collapsed(child_style)) {
              for (auto& f : layout_children_to_flowables(node_to_flowables(row, child_style, state, context),
                                                          std::nullopt)) {
                rows.push_back(block_item_of(positioned_cell(std::move(f), child_style, table_id, table_width)));
              }
            }
            continue;
          }
          if (row_style.display == DisplayMode::TableCell) {
            group_loose.flush_into(group_cells, tree, child_style.white_space);
            group_cells.push_back(CssRowCell::element(row, row_style));
            continue;
          }
          if (!is_table_part(row_style.display)) {
            group_loose.add_element(row, row_style);
            continue;
          }
          if (row_style.display != DisplayMode::TableRow) continue;
          flush_group_cells();
          apply_counters(row_style, state);
          if (is_collapsed(child_style) || is_collapsed(row_style)) continue;
          if (auto f = row_from_node(row, row_info, row_style, styles, state, context, columns, table_id, table_width,
                                     cell_role, fits_content)) {
            rows.push_back(block_item_of(std::move(*f)));
          }
        }
        flush_group_cells();
        state.ancestors.pop_back();
        generated_row(style::PseudoElement::After);
        if (rows.empty()) break;
        const std::string_view role = display == DisplayMode::TableHeaderGroup   ? "THead"
                                      : display == DisplayMode::TableFooterGroup ? "TFoot"
                                                                                 : "TBody";
        std::optional<style::ComputedStyle> grown;
        if (!child_style.height.is_unset()) {
          grown = child_style;
          height_as_minimum(*grown);
        }
        std::optional<flowable::ContainerFlowable> box =
            container_flowable_with_role(std::move(rows), grown ? *grown : child_style, role, context.bundle.get());
        if (!box) break;
        box->table_part = table_part(table_id);
        (display == DisplayMode::TableHeaderGroup   ? headers
         : display == DisplayMode::TableFooterGroup ? footers
                                                    : body)
            .push_back(shifted_by_offsets(std::make_unique<flowable::ContainerFlowable>(std::move(*box)), child_style,
                                        state));
        break;
      }
      case DisplayMode::TableRow:
        if (is_collapsed(child_style)) break;
        if (auto f = row_from_node(child, child_info, child_style, styles, state, context, columns, table_id,
                                   table_width, "TD", fits_content)) {
          body.push_back(in_body(std::move(*f)));
        }
        break;
      case DisplayMode::TableCaption:
        if (auto f = caption_box(child, child_style, state, context)) {
          tag_caption_of_table(**f, table_id);
          (child_style.caption_side == style::CaptionSideMode::Bottom ? bottom : top).push_back(std::move(*f));
        }
        break;
      default:
        break;
    }
  }
  flush_loose(false);
  flush_pending();

  LayoutItems top_items, table_items, bottom_items;
  for (auto& f : top) top_items.push_back(block_item_of(std::move(f)));
  for (auto* list : {&headers, &body, &footers}) {
    for (auto& f : *list) table_items.push_back(block_item_of(std::move(f)));
  }
  for (auto& f : bottom) bottom_items.push_back(block_item_of(std::move(f)));
  LayoutItems out;
  if (std::optional<flowable::ContainerFlowable> box =
          table_box_with_captions(std::move(top_items), std::move(table_items), std::move(bottom_items), style,
                                  "Table", context.bundle.get())) {
    LayoutItem item;
    item.grow = style.flex_grow;
    item.shrink = style.flex_shrink;
    item.basis = given_length(style.flex_basis);
    box->table_part = table_part(table_id);
    item.flowable = std::make_unique<flowable::ContainerFlowable>(std::move(*box));
    out.push_back(std::move(item));
  }
  if (style.display == DisplayMode::InlineTable) {
    for (LayoutItem& item : out) {
      item.kind = ItemKind::Inline;
      align_in_line(item, style.vertical_align);
    }
  }
  return out;
}

}  // namespace vellumdex::html
