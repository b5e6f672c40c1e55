#pragma once
// Tables made by CSS display values on elements other than table: a box with role Table holding the captions,
// the row groups (THead, TBody, TFoot) and the rows, each row a box with role TR around one flex row whose items
// are the cells (TH or TD). Rows and other content outside a row group are tagged into a body element. Content of
// the table that is no table part (its text, inline elements, blocks) stands in an anonymous cell: each run of
// text and inline elements in it is one paragraph, as in any block. Cells share the row width equally unless
// they have a width; columns serve only to drop collapsed columns.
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

// One cell of a row: a cell element with what the row reads of its style, or an anonymous cell in the style of
// the row's parent element: its items already built (generated content), or children of that element that are no
// table cells (text, inline elements), built in the row's turn as one block's children are. A positioned child
// (absolute or fixed) is no cell: it stands where it is among the cells, taking no room and no column.
struct CssRowCell {
  NodeId node = kNoNode;  // kNoNode: anonymous
  CssCellStyle style;
  std::vector<NodeId> content;  // an anonymous cell's nodes
  LayoutItems items;            // an anonymous cell's items
  bool anonymous = false;       // an element that is no cell, standing in an anonymous cell of its own
  bool positioned = false;      // out of flow: no cell

  static CssRowCell element(NodeId node, const style::ComputedStyle& style);
  static CssRowCell of_nodes(std::vector<NodeId> nodes);
  static CssRowCell of_items(LayoutItems items);
  static CssRowCell positioned_element(NodeId node, const style::ComputedStyle& style);
};

// One row from its cells, with anonymous cells of generated items `before` and `after` them (none when empty):
// each cell a flex item of basis 1/n (n counting dropped cells) and grow
// 1, or its own width and grow 0; cells in collapsed columns are dropped (and no cell grows then). The TR box
// takes its settings from `parent_style`, or, for an `anonymous_row`, only what it inherits from it (an anonymous
// row draws no box of the table's own again); without a box the bare flex row is returned. Each cell is tagged
// `cell_role` ("TD", or "TH" in a header group); with a `table_id`, by their column in that table as well, so that
// data cells name their column's header cell. With a `table_width`, the row's cell count raises it, and the last
// cell's structure element spans up to its final value. Positioned children take no room: each is placed where it
// stands, at the end of the cells before it and the row's top (after the last of cells sharing the row of a
// `table_fits_content`, at the end of that cell's content), drawn above the cells, its content read in the row's
// last cell. A row of positioned children alone keeps them in a row and cell of the structure each, spanning the
// table.
std::optional<flowable::FlowableBox> table_row_flowable_from_cells(
    std::vector<CssRowCell> cells, const style::ComputedStyle& parent_style,
    WalkState& state, const WalkContext& context, const std::vector<bool>& collapsed_columns,
    std::string_view cell_role = "TD", std::optional<uint32_t> table_id = std::nullopt, LayoutItems before = {},
    LayoutItems after = {}, std::shared_ptr<size_t> table_width = nullptr, bool anonymous_row = false,
    bool table_fits_content = false);

}  // namespace vellumdex::html
