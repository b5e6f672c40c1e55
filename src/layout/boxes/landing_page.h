#pragma once
// Content that its offsets place wholly past the bottom edge of the current page's content area (an absolutely
// positioned box far down, a relatively positioned one shifted down from its place in the flow) is drawn on the
// page where it lands, not lost below this one. The positioned boxes inside it that land on an earlier page (a
// child reaching back up by a negative offset) are drawn there, before it goes on.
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

}  // namespace vellumdex::flowable
