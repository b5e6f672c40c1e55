#include "layout/boxes/positioned_past_clips.h"

#include <utility>

#include "core/canvas.h"

namespace vellumdex::flowable {

namespace {

// The innermost hold open on this thread (pages are drawn on one thread each).
thread_local PositionedPastClips* tls_innermost = nullptr;

bool same_map(const canvas::PageMatrix& m, const canvas::PageMatrix& n) {
  return m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d && m.e == n.e && m.f == n.f;
}

}  // namespace

PositionedPastClips::PositionedPastClips(const canvas::Canvas& canvas, bool overflow, bool clip_path)
    : canvas_(&canvas),
      page_(canvas.finished_pages().size()),
      containing_blocks_(canvas.containing_block_count()),
      to_page_(canvas.to_page()),
      previous_(tls_innermost),
      draws_at_(this),
      takes_(overflow) {
  // Undone, this box's overflow clip leaves what it held in the enclosing hold's containing block, on the same
  // canvas: that hold would take it again, so it takes it now.
  const PositionedPastClips* out = previous_;
  if (!clip_path && out && out->open_ && out->canvas_ == canvas_ && out->page_ == page_ &&
      out->containing_blocks_ == containing_blocks_ && same_map(out->to_page_, to_page_)) {
    draws_at_ = out->draws_at_;
  }
  tls_innermost = this;
}

PositionedPastClips::~PositionedPastClips() {
  if (tls_innermost == this) tls_innermost = previous_;
}

void PositionedPastClips::draw_held(canvas::Canvas& canvas) {
  if (!open_) return;
  open_ = false;
  if (tls_innermost == this) tls_innermost = previous_;
  std::vector<Held> held = std::move(held_);
  PageContinuations* pages = current_page_continuations();
  for (const Held& h : held) {
    // A box split over pages that placed this one passes its placing on, without its clip: the box shows past it.
    if (pages && h.placing) pages->placing = h.placing;
    const canvas::TagSlotScope slot(canvas, h.slot);
    h.box->draw(canvas, h.x, h.y, h.avail_w, h.avail_h);
    if (pages) pages->placing.reset();
  }
}

bool PositionedPastClips::hold(canvas::Canvas& canvas, const Flowable& box, Pt x, Pt y, Pt avail_w, Pt avail_h) {
  const PositionedPastClips* in = tls_innermost;
  if (!in || !in->takes_ || !in->open_ || in->canvas_ != &canvas || in->page_ != canvas.finished_pages().size() ||
      in->containing_blocks_ != canvas.containing_block_count() || !same_map(in->to_page_, canvas.to_page())) {
    return false;
  }
  PositionedPastClips& at = *in->draws_at_;
  std::optional<WholeBoxPlacing> placing;
  if (PageContinuations* pages = current_page_continuations()) placing = std::exchange(pages->placing, std::nullopt);
  if (placing) placing->clip.reset();
  // A box with a place of its own opens it when it is drawn; one without is given one here, where it was met.
  std::optional<uint32_t> slot;
  if (!box.source_place()) slot = canvas.note_tag_slot();
  // A copy: the box may belong to a part made for this draw alone (a split box's first part), gone by then.
  at.held_.push_back(Held{box.clone_box(), x, y, avail_w, avail_h, std::move(placing), slot});
  return true;
}

}  // namespace vellumdex::flowable
