#pragma once
// Percentage heights as CSS resolves them: only against a containing block whose height does not depend on its
// content; otherwise `height` is auto, `min-height` 0 and `max-height` none. With them, the room the columns of
// vertical text have in a block.
#include <optional>

#include "style/computed_style.h"

namespace vellumdex::html {

// What the percentage heights of in-flow boxes refer to while the walk is inside one block.
struct ContainingHeight {
  // The block's height is given (a length, or a percentage that resolved, up to the page area, which `html`
  // refers to): percentages of it resolve.
  bool definite = true;
  // Its content height when lengths alone give it; percentages are then turned into points here, so they do not
  // follow whatever room the box is later measured or split in.
  std::optional<Pt> content_height;
  // The longest a column of vertical text may run inside the block: `column_room` (the content height of the
  // nearest block around it whose height lengths give; none: the page area's) less `column_edges`, the top and
  // bottom margins, borders and padding of the blocks between that one and the text, which share its height.
  std::optional<Pt> column_room;
  Pt column_edges;
  // Its content height in points wherever it is known here: `content_height`, one the page area gives through html
  // and body, or a positioned box's (and that of the boxes of percentage heights inside such a box). Blocks take
  // percentages of the last two when they are laid out; a table needs its height in points here, to share it
  // among its rows.
  std::optional<Pt> known_height;
  // The known height is the page area's taken through html and body, which have no boxes: a block in the flow
  // takes a percentage of it from the room left on the page where it stands, so it reaches no further in.
  bool known_from_page_area = false;
  // The padding-box height, in points, of the block that absolutely positioned boxes inside refer to (the nearest
  // positioned or transformed box; the page area at the top), when it is known here; and the page area's, which
  // fixed boxes refer to.
  std::optional<Pt> positioned_height;
  std::optional<Pt> page_area;
};

// What the boxes at the top of a document refer to: the page area of height `page_area` (none when 0).
ContainingHeight page_containing_height(Pt page_area);

// True when resolve_percent_heights would change the style (so a shared style is copied only then).
bool percent_heights_need_resolving(const style::ComputedStyle& style, const ContainingHeight& containing);

// An in-flow box's percentage height and limits against its containing block: auto where it is not definite,
// points where its content height is known, left as they are otherwise.
void resolve_percent_heights(style::ComputedStyle& style, const ContainingHeight& containing);

// A table's percentage height and limits in points against its containing block, where the height of that is known
// here (an in-flow table's through `known_height`, a positioned one's through `positioned_height` or the page
// area): the table shares its height among its rows when it is built.
void resolve_table_percent_heights(style::ComputedStyle& style, const ContainingHeight& containing);
// True when resolve_table_percent_heights would change the style.
bool percent_heights_need_table_resolving(const style::ComputedStyle& style, const ContainingHeight& containing);

// What the content of a table element's cell refers to, in a table whose children refer to `table` (its content
// height): in a table of one row, the cell is as tall as that less the border spacing `spacing` above and below the
// row and its own padding and borders; in a table of several rows, the cell's share of the table's height is known
// only when the rows are laid out, so percentages there act as auto, as in a cell of auto height.
ContainingHeight cell_containing_height(const ContainingHeight& table, const style::ComputedStyle& cell, Pt spacing,
                                        bool one_row);

// What the box's in-flow children refer to: the box itself when it is a block, its own containing block when it
// is inline (`parent` is then passed on).
ContainingHeight containing_height_of(const style::ComputedStyle& style, const ContainingHeight& parent);
// The same for an element that is a block whatever its display says; `boxless` for html and body, which draw no
// box and pass the page area's height on.
ContainingHeight containing_height_of_box(const style::ComputedStyle& style, const ContainingHeight& parent,
                                          bool boxless = false);

// How long the columns of vertical text inside the block run (Paragraph::column_limit): its column room, or the
// page area's height `page_area` where no block gives one (as long as a browser's run), less the edges around the
// text; at least a thousandth of a point. Zero when neither is known: the columns then take the height layout
// offers.
Pt column_limit_within(const ContainingHeight& block, Pt page_area);

}  // namespace vellumdex::html
