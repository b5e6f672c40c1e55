#pragma once
// Tables made by CSS display values on elements other than table: a box with role Table holding the captions,
// the row groups (THead, TBody, TFoot) and the rows, each row a box with role TR around one flex row whose items
// are the cells (TH or TD). Rows and other content outside a row group are tagged into a body element. Content of
// the table that is no table part (its text, inline elements, blocks) stands in an anonymous cell: each run of
// text and inline elements in it is one paragraph, as in any block. Cells share the row width equally unless
// they have a width; columns serve only to drop collapsed columns.
#include "html/story_items.h"

namespace vellumdex::html {

// Empty, or one item holding the Table box (inline for inline-table). The element's info ends the ancestors list.
LayoutItems table_container_flowables(NodeId element, const style::ComputedStyle& style, WalkState& state,
                                      const WalkContext& context);

}  // namespace vellumdex::html
