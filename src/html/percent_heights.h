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
};

// True when resolve_percent_heights would change the style (so a shared style is copied only then).
bool percent_heights_need_resolving(const style::ComputedStyle& style, const ContainingHeight& containing);

// An in-flow box's percentage height and limits against its containing block: auto where it is not definite,
// points where its content height is known, left as they are otherwise.
void resolve_percent_heights(style::ComputedStyle& style, const ContainingHeight& containing);

// What the box's in-flow children refer to: the box itself when it is a block, its own containing block when it
// is inline (`parent` is then passed on).
ContainingHeight containing_height_of(const style::ComputedStyle& style, const ContainingHeight& parent);
// The same for an element that is a block whatever its display says (html and body).
ContainingHeight containing_height_of_box(const style::ComputedStyle& style, const ContainingHeight& parent);

// How long the columns of vertical text inside the block run (Paragraph::column_limit): its column room, or the
// page area's height `page_area` where no block gives one (as long as a browser's run), less the edges around the
// text; at least a thousandth of a point. Zero when neither is known: the columns then take the height layout
// offers.
Pt column_limit_within(const ContainingHeight& block, Pt page_area);

}  // namespace vellumdex::html
