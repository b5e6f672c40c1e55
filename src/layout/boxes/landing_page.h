#pragma once
// Content that its offsets place wholly past the bottom edge of the current page's content area (an absolutely
// positioned box far down, a relatively positioned one shifted down from its place in the flow) is drawn on the
// page where it lands, not lost below this one. The positioned boxes inside it that land on an earlier page (a
// child reaching back up by a negative offset) are drawn there, before it goes on.
#include <functional>
#include <optional>

#include "core/canvas.h"
#include "core/rect.h"
#include "layout/flowable.h"
#include "layout/pagination/page_continuations.h"

namespace vellumdex::flowable {

// Where content drawn at y `py` of the canvas's user space starts on the page, when the map to the page only moves.
std::optional<Pt> page_y_of(const canvas::Canvas& canvas, Pt py);

// What carries content to the page where it lands: the positioned box (named when its offset lands past the page
// cap), that offset, and whether the box was clipped to the page area's left edge (moved left of the area, and
// let in by the off-area test): the clip goes with it.
struct Carrier {
  const Flowable& box;
  Pt offset;
  bool clip_at_area_left = false;
};

// Carries `content`, which would be drawn at (px, py) with width w and height h, to the page where it lands; `clip`
// (from where it will be drawn) goes with it. The canvas's map to the page only moves, and py lies past the
// bottom edge.
void carry_to_landing_page(canvas::Canvas& canvas, PageContinuations& pages, const Flowable& content, Pt px, Pt py,
                           Pt w, Pt h, std::optional<Rect> clip, const Carrier& by);

// A box left out of the page as outside its area (its own transform moved it wholly out) still sends on the
// positioned and relatively shifted boxes inside it whose offsets carry them to a later page, where they reach in
// between the area's left and right edges: they land there as they would from a box drawn in the area, and
// nothing else of the box is written. `drawn`: where on the page the box's drawing lies, as measured aside;
// `draw` draws the box. While a box around it is measured aside, a mark of what it draws past the bottom edge
// stands in for what it sends on.
void carry_from_box_left_out(canvas::Canvas& canvas, const Rect& drawn,
                             const std::function<void(canvas::Canvas&)>& draw);

}  // namespace vellumdex::flowable
