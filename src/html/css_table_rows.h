#pragma once
// The rows of a table made by display values: each a box with role TR around one flex row whose items are the
// cells (TH or TD), from a row element's children or from cells standing outside any row.
#include <cstdint>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "html/css_table_styles.h"
#include "html/story_items.h"

namespace vellumdex::html {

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
  // Positioned children standing after an element of its own anonymous cell: in that cell, placed where the
  // element ends, as after any block.
  std::vector<NodeId> positioned_after;

  static CssRowCell element(NodeId node, const style::ComputedStyle& style);
  static CssRowCell of_nodes(std::vector<NodeId> nodes);
  static CssRowCell of_items(LayoutItems items);
  static CssRowCell positioned_element(NodeId node, const style::ComputedStyle& style);
};

// The children of a row (or of a row group, between its rows) that are no cells, gathered while they stand
// together, and the cells they make. They stand in one anonymous cell when they hold text of their own
// ("<span>Label:</span> value" is one cell) or when several stand together and one is a block (paragraphs directly
// in the row are set one under the other in one cell); otherwise each element is a cell, whatever its display. An
// absolute or fixed child is no cell: one standing before the run's content stands where it is between the cells,
// at the start of the next; one after content stands in the content's cell where that content ends, as after any
// block, unless it stands apart from it (a fixed box, or an inline box with offsets, which the cell's lines would
// take in as words): that one stands at the cell's start.
class LooseRun {
 public:
  void add_text(NodeId node) { nodes_.push_back({node, Kind::Text, {}}); }
  void add_element(NodeId node, const style::ComputedStyle& style);
  void add_positioned(NodeId node, const style::ComputedStyle& style);
  // Whether any content stands in the run yet: a positioned child met now stands after it.
  bool holds_content(const DomTree& tree, style::WhiteSpaceMode mode) const;
  // The run's cells, appended to `cells`; the run is empty afterwards.
  void flush_into(std::vector<CssRowCell>& cells, const DomTree& tree, style::WhiteSpaceMode mode);

 private:
  enum class Kind : uint8_t { Text, Element, Positioned };
  struct Node {
    NodeId id;
    Kind kind;
    CssRowCell cell;  // an element's or positioned child's
    bool placed = false;  // a positioned child standing apart (stands_apart_from_content)
  };
  std::vector<Node> nodes_;
  size_t in_flow_ = 0;  // elements that are no positioned children
  bool block_ = false;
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


// The row of a row element: its cells, and anonymous cells around what stands in it that is no cell (its
// generated content among them). The row's parts are styled through `styles`.
std::optional<flowable::FlowableBox> row_from_node(NodeId row, const style::ElementInfo& row_info,
                                                   const style::ComputedStyle& row_style, PartStyles& styles,
                                                   WalkState& state, const WalkContext& context,
                                                   const std::vector<bool>& columns,
                                                   std::optional<uint32_t> table_id,
                                                   const std::shared_ptr<size_t>& table_width,
                                                   std::string_view cell_role, bool table_fits_content);

}  // namespace vellumdex::html
