#include "layout/boxes/page_area_reach.h"

#include "core/drawn_extent.h"
#include "layout/pagination/element_names.h"
#include "layout/pagination/page_continuations.h"
#include "layout/paint_log.h"

namespace vellumdex::flowable {

namespace {

// Less than this inside the area is rounding (text set flush against a sidebar's edge, measured again), not
// content a reader sees.
const Pt kReachTolerance = Pt::from_millis(500);

}  // namespace

Rect on_page(const canvas::Canvas& canvas, const Rect& r) {
  const canvas::PageMatrix& m = canvas.to_page();
  if (m.is_identity()) return r;
  return m.bounds_of(r);
}

bool outside_page_area(const Rect& r, const Rect& area, PastBottom below) {
  return !(r.x < area.x + area.width) || !(r.x + r.width > area.x) || !(r.y + r.height > area.y) ||
         (below == PastBottom::Outside && !(r.y < area.y + area.height));
}

bool reaches_into(const Rect& drawn, const Rect& area, PastBottom below) {
  return drawn.x + kReachTolerance < area.x + area.width && drawn.x + drawn.width > area.x + kReachTolerance &&
         drawn.y + drawn.height > area.y + kReachTolerance &&
         (below == PastBottom::GoesOn || drawn.y + kReachTolerance < area.y + area.height);
}

std::optional<Rect> drawn_aside(const canvas::Canvas& canvas, const std::function<void(canvas::Canvas&)>& draw) {
  canvas::Canvas aside(canvas.page_size());
  aside.copy_containing_blocks_from(canvas);
  {
    const ScopedPageContinuations no_pages(nullptr);
    const ScopedPaintLog no_log(nullptr, std::nullopt);
    const FirstDrawnElement unnamed;
    draw(aside);
  }
  return canvas::drawn_extent(aside.current_commands(), canvas.to_page(), aside.text_registry());
}

}  // namespace vellumdex::flowable
