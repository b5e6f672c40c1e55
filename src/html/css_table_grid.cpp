#include "html/css_table_grid.h"

#include <algorithm>
#include <utility>

#include "html/counters.h"
#include "html/css_table_cells.h"
#include "html/css_table_parts.h"

namespace vellumdex::html {

using style::ComputedStyle;
using style::DisplayMode;

namespace {

// Whether a cell holds anything a browser gives room to: an anonymous cell always does (it is made of content);
// a cell element when it holds an element or text of its own.
bool cell_holds_content(const CssRowCell& cell, const DomTree& tree) {
  if (cell.node == kNoNode) return true;
  return holds_content(tree, tree.children(cell.node), cell.style.white_space);
}

}  // namespace

std::vector<size_t> grid_columns_of(const std::vector<CssRowCell>& cells) {
  std::vector<size_t> out;
  out.reserve(cells.size());
  size_t next = 0;
  bool after_positioned = false;
  for (const CssRowCell& cell : cells) {
    if (cell.positioned) {
      if (!after_positioned) ++next;
      after_positioned = true;
    } else if (after_positioned && (cell.node == kNoNode || cell.anonymous)) {
      after_positioned = false;
    } else {
      ++next;
      after_positioned = false;
    }
    out.push_back(next - 1);
  }
  return out;
}

void CssColumnGrid::add_row(const std::vector<CssRowCell>& cells, const DomTree& tree) {
  // A row of positioned children alone is built as no row of the grid.
  if (std::none_of(cells.begin(), cells.end(), [](const CssRowCell& cell) { return !cell.positioned; })) return;
  const std::vector<size_t> at = grid_columns_of(cells);
  if (columns_.size() <= at.back()) columns_.resize(at.back() + 1);
  for (size_t i = 0; i < cells.size(); ++i) {
    const CssRowCell& cell = cells[i];
    if (cell.positioned) continue;
    Column& column = columns_[at[i]];
    if (!column.holds_cell) ++cell_columns_;
    column.holds_cell = true;
    holds_content_ = holds_content_ || cell_holds_content(cell, tree);
    // The widest width given, where two can be compared before layout; otherwise the first.
    const flowable::LengthSpec& width = cell.node == kNoNode ? flowable::LengthSpec::Auto() : cell.style.width;
    if (width.kind() == flowable::LengthKind::Auto) continue;
    gives_width_ = true;
    if (column.given.kind() == flowable::LengthKind::Auto ||
        (column.given.kind() == width.kind() &&
         (width.kind() == flowable::LengthKind::Points ? column.given.points() < width.points()
          : width.kind() == flowable::LengthKind::Percent ? column.given.factor() < width.factor()
                                                           : false))) {
      column.given = width;
    }
  }
}

std::optional<CssColumnGrid::Room> CssColumnGrid::room_of(size_t column) const {
  if (column >= columns_.size()) return std::nullopt;
  const Column& c = columns_[column];
  if (c.given.kind() != flowable::LengthKind::Auto) return Room{c.given, false};
  // The columns holding cells share the row. A column of a positioned child alone asks for no room while a cell
  // holds content or gives a width; in a table of empty cells sharing the row evenly, it shares it with them.
  const bool all_share = !holds_content_ && !gives_width_;
  if (!all_share && !c.holds_cell) return std::nullopt;
  const size_t sharing = all_share ? columns_.size() : cell_columns_;
  return Room{flowable::LengthSpec::Percent(1.0f / static_cast<float>(sharing)), true};
}

CssColumnGrid css_table_column_grid(NodeId table, const ComputedStyle& style, PartStyles& styles, WalkState& state,
                                    const WalkContext& context) {
  const DomTree& tree = *context.tree;
  CssColumnGrid grid;
  // Generated content is built here only to see whether it shows: what it does to counters is taken back.
  const CounterState::Trial trial(state.counters);
  const auto with_generated = [&](std::vector<CssRowCell> cells, const style::ElementInfo& info,
                                  const ComputedStyle& part_style) {
    LayoutItems before = generated_items(info, part_style, style::PseudoElement::Before, state, context);
    LayoutItems after = generated_items(info, part_style, style::PseudoElement::After, state, context);
    if (!before.empty()) cells.insert(cells.begin(), CssRowCell::of_items(std::move(before)));
    if (!after.empty()) cells.push_back(CssRowCell::of_items(std::move(after)));
    return cells;
  };

  // The table's own cells and content that is no table part, as the build gathers them into anonymous rows.
  std::vector<CssRowCell> pending;
  std::vector<NodeId> loose;
  const auto flush_loose = [&](bool beside_cells) {
    if (holds_content(tree, loose, style.white_space) && (beside_cells || !pending.empty())) {
      pending.push_back(CssRowCell::of_nodes(std::exchange(loose, {})));
    }
    loose.clear();
  };
  const auto flush_pending = [&] {
    grid.add_row(pending, tree);
    pending.clear();
  };

  for (NodeId child : tree.children(table)) {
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
      if (holds_content(tree, loose, style.white_space) && !stands_apart_from_content(child_style)) {
        loose.push_back(child);
      } else if (!pending.empty()) {
        pending.push_back(CssRowCell::positioned_element(child, child_style));
      }
      continue;
    }
    if (display == DisplayMode::TableCell) {
      flush_loose(true);
      pending.push_back(CssRowCell::element(child, child_style));
      continue;
    }
    if (!is_table_part(display)) {
      loose.push_back(child);
      continue;
    }
    flush_loose(false);
    flush_pending();
    if (display == DisplayMode::TableRow) {
      if (is_collapsed(child_style)) continue;
      state.ancestors.push_back(child_info);
      std::vector<CssRowCell> cells = row_cells(child, child_style, styles, state, context);
      state.ancestors.pop_back();
      grid.add_row(with_generated(std::move(cells), child_info, child_style), tree);
      continue;
    }
    if (display != DisplayMode::TableRowGroup && display != DisplayMode::TableHeaderGroup &&
        display != DisplayMode::TableFooterGroup) {
      continue;
    }
    if (is_collapsed(child_style)) continue;
    // A row group: its generated rows, and its rows and the cells and other content standing between them.
    const auto generated_row = [&](style::PseudoElement kind) {
      LayoutItems items = generated_items(child_info, child_style, kind, state, context);
      if (items.empty()) return;
      std::vector<CssRowCell> cells;
      cells.push_back(CssRowCell::of_items(std::move(items)));
      grid.add_row(cells, tree);
    };
    generated_row(style::PseudoElement::Before);
    state.ancestors.push_back(child_info);
    std::vector<CssRowCell> group_cells;
    LooseRun group_loose;
    const auto flush_group_cells = [&] {
      group_loose.flush_into(group_cells, tree, child_style.white_space);
      grid.add_row(group_cells, tree);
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
        if (!group_cells.empty() || group_loose.holds_content(tree, child_style.white_space)) {
          group_loose.add_positioned(row, row_style);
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
      if (is_collapsed(row_style)) continue;
      state.ancestors.push_back(row_info);
      std::vector<CssRowCell> cells = row_cells(row, row_style, styles, state, context);
      state.ancestors.pop_back();
      grid.add_row(with_generated(std::move(cells), row_info, row_style), tree);
    }
    flush_group_cells();
    state.ancestors.pop_back();
    generated_row(style::PseudoElement::After);
  }
  flush_loose(false);
  flush_pending();
  return grid;
}

}  // namespace vellumdex::html
