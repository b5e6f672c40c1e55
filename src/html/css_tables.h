#pragma once
// Tables made by CSS display values on elements other than table: a box with role Table holding the captions,
// the row groups (THead, TBody, TFoot) and the rows, each row a box with role TR around one flex row whose items
// are the cells (TH or TD). Rows and other content outside a row group are tagged into a body element. Cells
// share the row width equally unless they have a width; columns serve only to drop collapsed columns.
#include <vector>

#include "html/story_items.h"

namespace vellumdex::html {

// Empty, or one item holding the Table box (inline for inline-table). The element's info ends the ancestors list.
LayoutItems table_container_flowables(NodeId element, const style::ComputedStyle& style, WalkState& state,
                                      const WalkContext& context);

// What building a row reads of one cell's style. A row of many cells holds these, not the cells' whole styles.
struct CssCellStyle {
  Pt font_size;
  Pt root_font_size;
  bool containing_block = false;  // positioned or transformed
  bool visible = true;
  flowable::LengthSpec width = flowable::LengthSpec::Auto();

  static CssCellStyle of(const style::ComputedStyle& style);
};

// One row from its cells (element, style), with anonymous cells of generated items `before` and `after` them
// (none when empty): each cell a flex item of basis 1/n (n counting dropped cells) and grow
// 1, or its own width and grow 0; cells in collapsed columns are dropped (and no cell grows then). The TR box
// takes its settings from `parent_style`; without a box the bare flex row is returned. Each cell is tagged
// `cell_role` ("TD", or "TH" in a header group); with a `table_id`, by their column in that table as well, so that
// data cells name their column's header cell. With a `table_width`, the row's cell count raises it, and the last
// cell's structure element spans up to its final value.
std::optional<flowable::FlowableBox> table_row_flowable_from_cells(
    std::vector<std::pair<NodeId, CssCellStyle>> cells, const style::ComputedStyle& parent_style,
    WalkState& state, const WalkContext& context, const std::vector<bool>& collapsed_columns,
    std::string_view cell_role = "TD", std::optional<uint32_t> table_id = std::nullopt, LayoutItems before = {},
    LayoutItems after = {}, std::shared_ptr<size_t> table_width = nullptr);

}  // namespace vellumdex::html
