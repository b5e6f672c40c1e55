/*
 * Finds out whether a box shows in the page area by drawing it on a scratch canvas and taking the
 * extent of the recorded commands in page coordinates. Extents are kept in the caller's memo, and
 * the area test is applied to the kept extent afterwards. A per-thread count tells nested drawing
 * that a measurement is running, so that a box already let in is replaced by a rectangle of its
 * extent.
 */
#include "layout/boxes/page_area_reach.h"

#include "core/drawn_extent.h"
#include "layout/pagination/element_names.h"
#include "layout/pagination/page_continuations.h"
#include "layout/paint_log.h"
#include "layout/perf_context.h"

namespace vellumdex::flowable {

namespace {

// Less than this inside the area is rounding (text set flush against a sidebar's edge, measured again), not
// content a reader sees.
const Pt kReachTolerance = Pt::from_millis(500);

// How many measurements aside are running on this thread around what is being drawn.
thread_local uint32_t tls_measuring = 0;

// A count rather than a flag, so that the end of an inner measurement leaves the outer one in
// force. Copying is barred because a copy would decrement without having incremented.
struct Measuring {
  Measuring() { ++tls_measuring; }
  ~Measuring() { --tls_measuring; }
  Measuring(const Measuring&) = delete;
  Measuring& operator=(const Measuring&) = delete;
};

void log_measured(const canvas::Canvas& aside) {
  if (const PerfContext* perf = current_perf_context()) {
    perf->logger.log_counts("layout.off_area.counts", perf->doc_index,
                            {{"measured", 1}, {"commands", aside.current_commands().size()}});
  }
}

}  // namespace

Rect on_page(const canvas::Canvas& canvas, const Rect& r) {
  const canvas::PageMatrix& m = canvas.to_page();
  if (m.is_identity()) return r;
  return m.bounds_of(r);
}

bool outside_page_area(const Rect& r, const Rect& area, PastBottom below) {
  // Exact edges, without the tolerance: a box that only touches the area counts as outside. With
  // the area from x 50 to 550, a box starting at 550 or ending at 50 is out.
  return !(r.x < area.x + area.width) || !(r.x + r.width > area.x) || !(r.y + r.height > area.y) ||
         (below == PastBottom::Outside && !(r.y < area.y + area.height));
}

bool reaches_into(const Rect& drawn, const Rect& area, PastBottom below) {
  // The comparisons are strict after a tolerance of 0.5 pt: with the area's left edge at 50, a
  // drawing ending at 50.5 does not reach in, one ending at 50.6 does.
  return drawn.x + kReachTolerance < area.x + area.width && drawn.x + drawn.width > area.x + kReachTolerance &&
         drawn.y + drawn.height > area.y + kReachTolerance &&
         (below == PastBottom::GoesOn || drawn.y + kReachTolerance < area.y + area.height);
}

bool reaches_across(const Rect& drawn, const Rect& area) {
  return drawn.x + kReachTolerance < area.x + area.width && drawn.x + drawn.width > area.x + kReachTolerance;
}

std::optional<Rect> drawn_aside(const canvas::Canvas& canvas, const std::function<void(canvas::Canvas&)>& draw) {
  canvas::Canvas aside(canvas.page_size());
  aside.copy_containing_blocks_from(canvas);
  {
    // With no page continuations current, positioned boxes inside neither move to a landing page
    // nor queue a rest for the next one; they draw whole where they stand, which is what the
    // extent needs. The block ends these scopes before the measurement is logged.
    const ScopedPageContinuations no_pages(nullptr);
    const ScopedPaintLog no_log(nullptr, std::nullopt);
    const FirstDrawnElement unnamed;
    const Measuring measuring;
    draw(aside);
  }
  log_measured(aside);
  return canvas::drawn_extent(aside.current_commands(), canvas.to_page(), aside.text_registry());
}

bool measuring_aside() { return tls_measuring > 0; }

std::optional<Rect> drawn_by_box(const canvas::Canvas& canvas, DrawnExtentMemo& memo, const Rect& placed,
                                 const std::function<void(canvas::Canvas&)>& draw) {
  // The key covers the canvas state and the placement but not `draw` itself, so a memo must serve
  // the drawing of one box only. Anything else the drawing comes to depend on has to join the key,
  // or an old extent is returned.
  const DrawnExtentKey key{canvas.to_page(), placed, canvas.page_size(), canvas.page_area(),
                           canvas.containing_block()};
  std::optional<Rect> drawn;
  // The outer optional says whether this key was measured, the inner one whether anything was
  // drawn. A box that draws nothing is thus remembered too and not measured again.
  if (std::optional<std::optional<Rect>> kept = memo.find(key)) {
    drawn = *kept;
  } else {
    drawn = drawn_aside(canvas, draw);
    memo.store(key, drawn);
  }
  return drawn;
}

std::optional<Rect> reach_of_box_out_of_area(const canvas::Canvas& canvas, DrawnExtentMemo& memo, const Rect& placed,
                                             const Rect& area, PastBottom below,
                                             const std::function<void(canvas::Canvas&)>& draw) {
  const std::optional<Rect> drawn = drawn_by_box(canvas, memo, placed, draw);
  // Tested on every call, since the memo holds the extent alone: `area` and `below` may differ
  // between calls without a new measurement.
  if (!drawn || !reaches_into(*drawn, area, below)) return std::nullopt;
  return drawn;
}

void draw_box_let_in(canvas::Canvas& canvas, const Rect& drawn, const std::function<void(canvas::Canvas&)>& draw) {
  const std::optional<canvas::PageMatrix> back = canvas.to_page().inverted();
  // Without an inverse map the mark could not be placed, so the box is drawn in full even while
  // measuring.
  if (!measuring_aside() || !back) {
    draw(canvas);
    return;
  }
  draw_mark_on_page(canvas, drawn);
}

void draw_mark_on_page(canvas::Canvas& canvas, const Rect& on_page) {
  const std::optional<canvas::PageMatrix> back = canvas.to_page().inverted();
  if (!back) return;
  // The mark is set on the page: the map back from the page undone inside a saved state.
  canvas.save_state();
  // Adding the inverse cancels the current map, so page coordinates can be used as they are. Under
  // a shift of (30, 40) the inverse is (-30, -40), and a rectangle given at x 100 lands at x 100
  // on the page.
  if (back->is_translation()) {
    canvas.translate(Pt::from_f64(back->e), Pt::from_f64(back->f));
  } else {
    canvas.push_command(canvas::cmd::ConcatMatrix{static_cast<float>(back->a), static_cast<float>(back->b),
                                                static_cast<float>(back->c), static_cast<float>(back->d),
                                                  Pt::from_f64(back->e), Pt::from_f64(back->f)});
  }
  canvas.draw_rect(on_page.x, on_page.y, on_page.width, on_page.height);
  canvas.restore_state();
}

}  // namespace vellumdex::flowable
