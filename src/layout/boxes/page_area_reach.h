#pragma once
// Whether what a box draws shows in the page area. A box that its offsets, margins or own transform move out of
// the area is left out only when nothing it draws reaches in: the area's left, right and top edges bound what a
// reader sees, while past the bottom edge content goes on over the next pages. Every road that moves a box
// (absolute and fixed offsets, relative offsets, transforms, the carry to the page where a box lands) asks the
// one test below.
#include <functional>
#include <optional>

#include "core/canvas.h"
#include "core/rect.h"
#include "layout/boxes/drawn_extent_memo.h"

namespace vellumdex::flowable {

// Where a rectangle of the canvas's user space lies on the page, after the transforms recorded so far.
Rect on_page(const canvas::Canvas& canvas, const Rect& r);

// What lies past the area's bottom edge: content that goes on over the next pages (a box placed there), or content
// no page shows (a box its own transform moved there, a fixed box repeated on every page).
enum class PastBottom { GoesOn, Outside };

// Whether a rectangle on the page lies wholly left of, right of or above the area, or below it when that is
// outside.
bool outside_page_area(const Rect& on_page, const Rect& area, PastBottom below = PastBottom::GoesOn);

// Whether something drawn at `drawn` on the page shows in the area: it reaches right of the area's left edge,
// left of its right edge and below its top (and above its bottom when past it is outside), by more than rounding.
bool reaches_into(const Rect& drawn, const Rect& area, PastBottom below = PastBottom::GoesOn);

// Whether something drawn at `drawn` on the page reaches in between the area's left and right edges, by more than
// rounding: whatever page it stands on, a reader sees it there.
bool reaches_across(const Rect& drawn, const Rect& area);

// Where on the page what `draw` draws on a canvas made aside for it lies: its children wherever their margins and
// offsets put them, its text wherever it runs. Nothing of the drawing reaches the pages' records (continuations,
// notes, logs). None when it draws nothing.
std::optional<Rect> drawn_aside(const canvas::Canvas& canvas, const std::function<void(canvas::Canvas&)>& draw);

// Whether what is being drawn is drawn aside to be measured (by drawn_aside, on this thread).
bool measuring_aside();

// The off-area test, for a box whose own rectangle lies wholly out of `area` (where a road judges it): where on
// the page what `draw` draws lies when something of it reaches in, none when the box is left out. `placed` is the
// box's place and room in the canvas's user space; the drawing is measured aside once for it and kept in `memo`,
// so that a box measured and then drawn (at every level of boxes nested so) is not drawn aside again. The first
// gives where on the page the box draws (none when nothing), whether or not that reaches in.
std::optional<Rect> drawn_by_box(const canvas::Canvas& canvas, DrawnExtentMemo& memo, const Rect& placed,
                                 const std::function<void(canvas::Canvas&)>& draw);
std::optional<Rect> reach_of_box_out_of_area(const canvas::Canvas& canvas, DrawnExtentMemo& memo, const Rect& placed,
                                             const Rect& area, PastBottom below,
                                             const std::function<void(canvas::Canvas&)>& draw);

// Draws a box the off-area test let in (`drawn`: what the test found it draws). While a box around it is being
// measured aside, a mark as large as that drawing stands in for it: measuring a box costs its own drawing, not
// its whole subtree's once more at every level.
void draw_box_let_in(canvas::Canvas& canvas, const Rect& drawn, const std::function<void(canvas::Canvas&)>& draw);

// Draws the mark that stands in for a box measured aside: a rectangle covering `on_page` (page coordinates).
void draw_mark_on_page(canvas::Canvas& canvas, const Rect& on_page);

}  // namespace vellumdex::flowable
