#pragma once
// An HTML table element's rows and cells: the tr elements of the table and of its thead, tbody and tfoot
// children become header and body rows of TableCells carrying their own box, their row's and row group's
// borders, and either text or laid-out content; the col and colgroup children give the column lists.
#include "html/story_items.h"
#include "layout/tables/table_flowable.h"

namespace vellumdex::html {

// The table of the element (whose info ends the ancestors list). Rows and cells that cannot differ share one
// computed style per row group; the sharing is off whenever the stylesheets could tell them apart (sibling,
// positional or attribute selectors). The table's id comes from the walk state's counter. Never fails.
flowable::TableFlowable table_flowable(NodeId table, const style::ComputedStyle& table_style, WalkState& state,
                                       const WalkContext& context);

}  // namespace vellumdex::html
