#include "layout/boxes/landing_page.h"

#include "layout/pagination/element_names.h"
#include "layout/paint_log.h"

namespace vellumdex::flowable {

std::optional<Pt> page_y_of(const canvas::Canvas& canvas, Pt py) {
  const canvas::PageMatrix& m = canvas.to_page();
  if (!m.is_translation()) return std::nullopt;
  return py + Pt::from_f64(m.f);
}

void carry_to_landing_page(canvas::Canvas& canvas, PageContinuations& pages, const Flowable& content, Pt px, Pt py,
                           Pt w, Pt h, std::optional<Rect> clip) {
  const canvas::PageMatrix& m = canvas.to_page();
  const Pt page_x = px + Pt::from_f64(m.e), page_y = py + Pt::from_f64(m.f);
  const Pt below = page_y - pages.content_bottom;
  // Where the page it lands on begins, seen from this page: the paginator moves it on a page's room at a time.
  const int64_t room = (pages.content_bottom - pages.content_top).to_millis();
  Pt before = pages.content_bottom;
  if (room > 0) before += Pt::from_millis(below.to_millis() / room * room);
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
  pages.pending.push_back(Continuation{content.clone_box(), page_x, w, below, std::move(clip), true});
}

}  // namespace vellumdex::flowable
