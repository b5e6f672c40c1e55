#pragma once
// What the parts of a table made by display values share: the tests of a part's style, the one text per
// structure role, the structure elements their boxes are tagged with, and the light boxes a row of many cells
// holds.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "html/story_items.h"
#include "layout/boxes/container_flowable.h"

namespace vellumdex::html {

// visibility: collapse, which drops a row, row group or column.
bool is_collapsed(const style::ComputedStyle& style);
// Placed by its offsets (absolute, fixed): no cell and in none.
bool is_out_of_flow(const style::ComputedStyle& style);
// A positioned box that stands apart from the content of an anonymous cell it follows: a fixed one (drawn on every
// page, out of the cell), or one of inline level with an offset given (their lines would take it in as words of
// their own, its offsets unread).
bool stands_apart_from_content(const style::ComputedStyle& style);
// The parts a table holds besides cells: what is none of these is content of an anonymous cell.
bool is_table_part(style::DisplayMode d);

// A block item holding the flowable, with the default flex values.
LayoutItem block_item_of(flowable::FlowableBox flowable);

// One text per role for all the parts of every table: a table of many rows holds no copy per row or cell.
std::shared_ptr<const std::string> role_string(std::string_view role);

// The cell's own box with the tag and table part taken off: a box that adds nothing around its one child is a
// group of a few dozen bytes (a row of many cells holds one per cell), otherwise the box itself.
std::shared_ptr<const flowable::Flowable> light_box(flowable::ContainerFlowable box);
// A cell element's box inside the metadata that names its element: the same box, as light as it can be.
void lighten_named_box(flowable::FlowableBox& flowable);

// `flowable` inside a structure element of `role` that adds nothing to its layout or drawing.
flowable::FlowableBox tagged(flowable::FlowableBox flowable, std::string_view role,
                             std::optional<uint32_t> table_id = std::nullopt);
// The part tag of a table's own box and its row groups.
std::shared_ptr<const flowable::TablePartTag> table_part(uint32_t table_id);

// A box placed by its offsets among a table's parts, in a cell of its own in the structure (a table holds rows
// and cells only): a box that takes no room, spanning every column of the table.
flowable::FlowableBox positioned_cell(flowable::FlowableBox f, const style::ComputedStyle& parent,
                                      std::optional<uint32_t> table_id, const std::shared_ptr<size_t>& table_width);

}  // namespace vellumdex::html
