#include "layout/boxes/landing_page.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "layout/boxes/page_area_reach.h"
#include "layout/pagination/element_names.h"
#include "layout/pagination/page_cap.h"
#include "layout/paint_log.h"
#include "layout/perf_context.h"

namespace vellumdex::flowable {

namespace {

// What two rectangles share; an empty rectangle at the first one's corner when nothing.
Rect intersection(const Rect& a, const Rect& b) {
  const Pt x0 = types::pt_max(a.x, b.x), y0 = types::pt_max(a.y, b.y);
  const Pt x1 = types::pt_min(a.x + a.width, b.x + b.width), y1 = types::pt_min(a.y + a.height, b.y + b.height);
  return Rect{x0, y0, types::pt_max(x1 - x0, Pt{}), types::pt_max(y1 - y0, Pt{})};
}

// How many boxes left out of the page are being drawn on this thread for what they send on. A box left out inside
// one is drawn so at once, without trying aside first: the box around it sorts what goes on, and a try at every
// level of boxes nested so would cost twice the drawing per level.
thread_local uint32_t tls_sending_on = 0;

struct SendingOn {
  SendingOn() { ++tls_sending_on; }
  ~SendingOn() { --tls_sending_on; }
  SendingOn(const SendingOn&) = delete;
  SendingOn& operator=(const SendingOn&) = delete;
};

// Each drawing of a box left out, for what it sends on: with the commands it recorded.
void log_sent_on(size_t commands) {
  if (const PerfContext* perf = current_perf_context()) {
    perf->logger.log_counts("layout.left_out.counts", perf->doc_index, {{"drawn", 1}, {"commands", commands}});
  }
}

// Whether a box carried to a later page reaches in between the area's left and right edges where it lands.
bool lands_across_area(const canvas::Canvas& canvas, const Continuation& c) {
  if (!c.landed) return false;
  const Rect area = canvas.page_area();
  canvas::Canvas page(canvas.page_size());
  page.set_page_area(area);
  const Pt h = types::pt_max(c.rest->wrap(c.width, area.height).height, area.height);
  const std::optional<Rect> drawn =
      drawn_aside(page, [&](canvas::Canvas& on) { c.rest->draw(on, c.x, area.y, c.width, h); });
  return drawn && reaches_across(*drawn, area);
}

// The page's notes that drawing adds to: a box drawn only for what it sends on notes nothing of its own.
struct PageNotes {
  WideContent wide;
  SkippedBackgrounds skipped_backgrounds;
  size_t clipped;
  explicit PageNotes(const PageContinuations& pages)
      : wide(pages.wide), skipped_backgrounds(pages.skipped_backgrounds), clipped(pages.clipped.size()) {}
  void restore(PageContinuations& pages) {
    pages.wide = std::move(wide);
    pages.skipped_backgrounds = std::move(skipped_backgrounds);
    pages.clipped.resize(clipped);
  }
};

// Records for drawing aside on the page `pages` holds: its content's edges and number, nothing carried yet.
PageContinuations page_records_aside(const PageContinuations& pages) {
  PageContinuations aside;
  aside.content_top = pages.content_top;
  aside.content_bottom = pages.content_bottom;
  aside.content_right = pages.content_right;
  aside.page = pages.page;
  return aside;
}

// Whether drawing the box on a canvas made aside sends on anything that lands across the area.
bool sends_on_across(const canvas::Canvas& canvas, const PageContinuations& pages,
                     const std::function<void(canvas::Canvas&)>& draw) {
  canvas::Canvas aside(canvas.page_size());
  aside.copy_containing_blocks_from(canvas);
  PageContinuations aside_pages = page_records_aside(pages);
  aside_pages.flow_placing = pages.flow_placing;
  {
    const ScopedPageContinuations scope(&aside_pages);
    const ScopedPaintLog no_log(nullptr, std::nullopt);
    const FirstDrawnElement unnamed;
    const SendingOn sending;
    draw(aside);
  }
  log_sent_on(aside.current_commands().size());
  return std::any_of(aside_pages.pending.begin(), aside_pages.pending.end(),
                     [&](const Continuation& c) { return lands_across_area(canvas, c); });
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
    PageContinuations aside_pages = page_records_aside(pages);
    aside_pages.earlier_landing = EarlierLanding{&canvas, &pages, current_paint_log(), before};
    const ScopedPageContinuations scope(&aside_pages);
    const ScopedPaintLog no_log(nullptr, std::nullopt);
    const FirstDrawnElement unnamed;
    content.draw(aside, px, py, w, h);
  }
  pages.pending.push_back(
      Continuation{content.clone_box(), page_x, w, below, std::move(clip), true, canvas.innermost_tag_slot()});
}

void carry_from_box_left_out(canvas::Canvas& canvas, const Rect& drawn,
                             const std::function<void(canvas::Canvas&)>& draw) {
  const Rect area = canvas.page_area();
  PageContinuations* pages = current_page_continuations();
  const Pt bottom = pages ? pages->content_bottom : area.y + area.height;
  // Only what it draws past the bottom edge, between the left and right edges, can land on a later page in sight.
  if (!reaches_across(drawn, area) || !(drawn.y + drawn.height > bottom)) return;
  if (measuring_aside()) {
    draw_mark_on_page(canvas, Rect{drawn.x, bottom, drawn.width, drawn.y + drawn.height - bottom});
    return;
  }
  // A box repeated on every page sends nothing on; one drawn aside for what lands earlier stands outside there.
  if (!pages || pages->drawing_fixed || pages->earlier_landing) return;
  // Tried aside first, so that a box sending nothing on leaves the page as it was.
  if (tls_sending_on == 0 && !sends_on_across(canvas, *pages, draw)) return;
  // Drawn on the page itself, so that what it sends on keeps its place among the page's elements, inside a clip
  // holding nothing: the run's end takes back all it drew here.
  PageNotes notes(*pages);
  const size_t from = pages->pending.size();
  {
    const ScopedPaintLog no_log(nullptr, std::nullopt);
    const FirstDrawnElement unnamed;
    const SendingOn sending;
    const canvas::Canvas::ClipRun run = canvas.begin_clip_run();
    canvas.save_state();
    canvas.clip_rect(Pt{}, Pt{}, Pt{}, Pt{});
    draw(canvas);
    log_sent_on(canvas.current_commands().size() - run.from);
    canvas.end_clip_run(run);
    canvas.restore_state();
  }
  notes.restore(*pages);
  // Only what lands across the area goes on: a part of a child cut at the bottom edge here, or one landing out of
  // sight beside the area, stays out as the box does.
  std::vector<Continuation> sent;
  for (size_t i = from; i < pages->pending.size(); ++i) {
    if (lands_across_area(canvas, pages->pending[i])) sent.push_back(std::move(pages->pending[i]));
  }
  pages->pending.erase(pages->pending.begin() + static_cast<std::ptrdiff_t>(from), pages->pending.end());
  for (Continuation& c : sent) pages->pending.push_back(std::move(c));
}

}  // namespace vellumdex::flowable
