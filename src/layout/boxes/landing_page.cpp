#include "layout/boxes/landing_page.h"

#include "layout/pagination/element_names.h"
#include "layout/pagination/page_cap.h"
#include "layout/paint_log.h"

namespace vellumdex::flowable {

namespace {

// What two rectangles share; an empty rectangle at the first one's corner when nothing.
Rect intersection(const Rect& a, const Rect& b) {
  const Pt x0 = types::pt_max(a.x, b.x), y0 = types::pt_max(a.y, b.y);
  const Pt x1 = types::pt_min(a.x + a.width, b.x + b.width), y1 = types::pt_min(a.y + a.height, b.y + b.height);
  return Rect{x0, y0, types::pt_max(x1 - x0, Pt{}), types::pt_max(y1 - y0, Pt{})};
}

}  // namespace

std::optional<Pt> page_y_of(const canvas::Canvas& canvas, Pt py) {
  const canvas::PageMatrix& m = canvas.to_page();
  if (!m.is_translation()) return std::nullopt;
  return py + Pt::from_f64(m.f);
}

void carry_to_landing_page(canvas::Canvas& canvas, PageContinuations& pages, const Flowable& content, Pt px, Pt py,
                           Pt w, Pt h, std::optional<Rect> clip, const Carrier& by) {
  const canvas::PageMatrix& m = canvas.to_page();
  const Pt page_x = px + Pt::from_f64(m.e), page_y = py + Pt::from_f64(m.f);
  const Pt below = page_y - pages.content_bottom;
  // Where the page it lands on begins, seen from this page: the paginator moves it on a page's room at a time.
  const int64_t room = (pages.content_bottom - pages.content_top).to_millis();
  // An offset that alone asks for more pages than a render may make is refused, naming the box.
  if (!doc_template::carried_offset_within_page_cap(below, Pt::from_millis(room), element_name(by.box), by.offset)) {
    return;
  }
  Pt before = pages.content_bottom;
  if (room > 0) before += Pt::from_millis(below.to_millis() / room * room);
  if (by.clip_at_area_left) {
    // From the area's left edge and the landing page's area top (the box lands that far below it), as far right
    // and down as the box and the page reach.
    const Pt below_top = room > 0 ? Pt::from_millis(below.to_millis() % room) : below;
    const Rect area = canvas.page_area();
    const Size page = canvas.page_size();
    const Rect left{area.x - page_x, -below_top, types::pt_max(page.width - area.x, Pt{}),
                    below_top + content.wrap(w, h).height + page.height};
    clip = clip ? intersection(*clip, left) : left;
  }
  {
    // Drawn aside: what the box draws itself is dropped; the positioned boxes inside it that land above `before`
    // draw themselves on this page (AbsolutePositionedFlowable reads earlier_landing).
    canvas::Canvas aside(canvas.page_size());
    aside.copy_containing_blocks_from(canvas);
    PageContinuations aside_pages;
    aside_pages.content_top = pages.content_top;
    aside_pages.content_bottom = pages.content_bottom;
    aside_pages.content_right = pages.content_right;
    aside_pages.page = pages.page;
    aside_pages.earlier_landing = EarlierLanding{&canvas, &pages, current_paint_log(), before};
    const ScopedPageContinuations scope(&aside_pages);
    const ScopedPaintLog no_log(nullptr, std::nullopt);
    const FirstDrawnElement unnamed;
    content.draw(aside, px, py, w, h);
  }
  pages.pending.push_back(
      Continuation{content.clone_box(), page_x, w, below, std::move(clip), true, canvas.innermost_tag_slot()});
}

}  // namespace vellumdex::flowable
