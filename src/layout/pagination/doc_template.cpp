#include "layout/pagination/doc_template.h"

#include <algorithm>
#include <charconv>
#include <deque>

#include "core/canvas.h"
#include "core/xobject_draws.h"
#include "layout/pagination/clipped_content.h"
#include "layout/pagination/element_names.h"
#include "layout/pagination/fixed_replay.h"
#include "layout/perf_context.h"
#include "layout/pagination/frame.h"
#include "layout/pagination/page_cap.h"
#include "layout/pagination/page_continuations.h"
#include "layout/pagination/page_stacking.h"
#include "layout/pagination/pagination_events.h"
#include "layout/paint_log.h"
#include "layout/pagination/story_premeasure.h"

namespace vellumdex::doc_template {

using flowable::FlowableBox;

std::string format_error_length(Pt value) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value.to_f32(), std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

std::string format_cannot_fit_text(std::string_view name, Size wrapped, Size frame,
                                   const flowable::Pagination& pagination) {
  std::string out(name);
  out += " size=";
  out += format_error_length(wrapped.width);
  out += 'x';
  out += format_error_length(wrapped.height);
  out += "pt frame=";
  out += format_error_length(frame.width);
  out += 'x';
  out += format_error_length(frame.height);
  out += "pt break_inside=";
  out += flowable::break_inside_name(pagination.break_inside);
  out += " break_before=";
  out += flowable::break_after_name(pagination.break_before);
  out += " break_after=";
  out += flowable::break_after_name(pagination.break_after);
  return out;
}

namespace {

// The state of one build: the canvas, the sorted positioned items, the current page and its frames.
class Paginator {
 public:
  explicit Paginator(DocTemplate&& t)
      : doc_index_(t.doc_index),
        templates_(std::move(t.page_templates)),
        story_(std::move(t.story)),
        logger_(std::move(t.debug_logger)),
        canvas_(templates_.front().page_size),
        premeasure_(templates_) {}

  Result<canvas::Document> run();

 private:
  // The flowable currently offered, as the event records name it.
  struct Current {
    std::string_view name;
    const flowable::DiagnosticMetadata* metadata = nullptr;
    uint64_t source_order = 0;
    uint64_t segment_index = 0;
  };

  void sort_story();
  void make_frames(const PageTemplate& t);
  void page_start();
  // Ends the page: page_content_end then page_close.
  void page_end();
  // The out-of-flow content drawn last on a page: the document's positioned boxes above the flow on the first page,
  // then what absolutely positioned boxes carried over from the page before.
  void page_content_end();
  // The fixed boxes above the flow, the report of content cut at the page edge, and the page itself.
  // `last`: no page follows (the canvas makes no room for one).
  void page_close(bool last = false);
  void draw_carried();
  // Draws the fixed boxes of one side on the current page. Nothing of them goes on to the next page, which draws
  // them again: what one would hand on is left out and named, or every page would make one more.
  void draw_fixed(const std::vector<FlowableBox>& boxes, flowable::FixedSide side, const std::vector<uint32_t>* slots);
  // Runs `draw`, which draws `c` at `top`, inside the clip `c` carries when it has one.
  template <class Draw>
  void draw_clipped(const flowable::Continuation& c, Pt top, Draw draw);
  // Puts the positioned boxes that stand before the in-flow item `flow_index` where the flow stands now, when the
  // current frame has room left there: z-index below 0 drawn at once, the others kept for above the page's flow.
  void place_statics(uint64_t flow_index);
  // The positioned boxes after the last in-flow item: where the flow ended, or atop the next frame (of a page of
  // their own) when it ended at a frame's bottom.
  Result<void> place_trailing_statics(uint64_t flow_index);
  // Closes the page (its content already ended) and opens the next for positioned content; fails past the limit.
  Result<void> next_page_for_positioned();
  // Moves to the next page; fails only when the page limit would be passed.
  Result<void> switch_page(std::string_view reason, uint64_t from_frame, const Current& cur);
  void transition(uint64_t to_page, uint64_t from_frame, uint64_t to_frame, std::string_view reason,
                  const Current& cur);
  // Names content that an empty frame had to draw past its bottom edge.
  // `drawn`: the first named element the placement drew, for content without a selector of its own.
  void report_if_clipped(const frame::FrameAddTrace& trace, std::string_view name,
                         const flowable::DiagnosticMetadata& metadata, const std::string* drawn) const;
  const PageTemplate& current_template() const {
    return templates_[std::min<size_t>(page_ - 1, templates_.size() - 1)];
  }

  std::optional<uint64_t> doc_index_;
  std::vector<PageTemplate> templates_;
  std::vector<FlowableBox> story_;
  std::optional<debug::DebugLogger> logger_;
  canvas::Canvas canvas_;

  std::vector<FlowableBox> fixed_below_, fixed_above_;
  std::vector<uint32_t> fixed_below_slots_, fixed_above_slots_;  // their structure slots, box for box
  // Positioned boxes placed by their offsets below the flow of the first page, with their structure slots.
  struct SlottedBox {
    FlowableBox flowable;
    uint32_t slot;
  };
  std::vector<SlottedBox> positioned_below_;
  // Positioned boxes at their static y, in story order, with the number of in-flow items before each.
  struct StaticItem {
    FlowableBox flowable;
    uint64_t flow_index;
    uint32_t slot;
  };
  std::deque<StaticItem> statics_;
  // The structure slots of the positioned boxes, in story order with the number of in-flow items before each:
  // noted when the flow reaches that item, so that their elements read where the source puts them, wherever (and
  // whenever) they are drawn.
  struct SlotNote {
    uint64_t flow_index;
    uint32_t slot;
  };
  std::deque<SlotNote> slot_notes_;
  void note_slots_before(uint64_t flow_index);
  flowable::PageStacking stacking_;  // drawn above the flow of the current page
  // The in-flow items before the first out-of-flow box of z-index 0 (none: the largest value).
  size_t first_positioned_at_zero_ = SIZE_MAX;
  flowable::FixedReplay fixed_;
  std::deque<FlowableBox> queue_;
  flowable::PageContinuations pages_;
  std::vector<flowable::Continuation> carried_;  // drawn on this page, left by the page before
  Pt content_top_;

  uint64_t page_ = 1;
  std::vector<frame::Frame> frames_;
  size_t frame_index_ = 0;
  bool placed_on_page_ = false;
  bool repeated_content_reported_ = false;
  // The last split ended at a forced break: the frame its rest goes to keeps the rest's top margins.
  bool after_forced_split_ = false;
  flowable::StoryPremeasure premeasure_;
};

void Paginator::sort_story() {
  const Size page = canvas_.page_size();
  // An axis without offsets keeps the static position: the page area's corner, where the flow starts.
  const Rect area = canvas_.page_area();
  // Each box drawn apart from the flow stands in the structure where the flow reaches its place: at its own place
  // when it has one (noted here unless another box notes it), else at a slot of the page's own. A box of the flow
  // with a place of its own notes it where it is placed (it is drawn apart only when stacked by its z-index).
  const auto note_at = [&](const flowable::Flowable& f) {
    const std::optional<flowable::SourcePlace> place = f.source_place();
    if (place && place->noted_apart) return place->number;
    const uint32_t slot = place ? place->number : canvas_.new_tag_slot();
    slot_notes_.push_back(SlotNote{queue_.size(), slot});
    return slot;
  };
  std::vector<SlottedBox> fixed_below, fixed_above;
  for (auto& f : story_) {
    const bool below = f->z_index() < 0;
    if (!f->is_fixed_positioned() && !f->out_of_flow()) {
      if (const std::optional<flowable::SourcePlace> place = f->source_place(); place && !place->noted_apart) {
        note_at(*f);
      }
      queue_.push_back(std::move(f));
      continue;
    }
    const uint32_t slot = note_at(*f);
    if (f->is_fixed_positioned()) {
      (below ? fixed_below : fixed_above).push_back(SlottedBox{std::move(f), slot});
    } else if (f->uses_static_y()) {
      if (f->z_index() == 0) first_positioned_at_zero_ = std::min(first_positioned_at_zero_, queue_.size());
      statics_.push_back(StaticItem{std::move(f), queue_.size(), slot});
    } else if (below) {
      // Placed by its offsets on the first page: below the flow, or above it among the page's stacked boxes.
      positioned_below_.push_back(SlottedBox{std::move(f), slot});
    } else {
      const int32_t z = f->z_index();
      if (z == 0) first_positioned_at_zero_ = std::min(first_positioned_at_zero_, queue_.size());
      stacking_.add(flowable::StackedDraw{std::shared_ptr<const flowable::Flowable>(std::move(f)), area.x, area.y,
                                          page.width, page.height, z, flowable::positioned_order(queue_.size()),
                                          slot});
    }
  }
  story_.clear();
  const auto by_z = [](const SlottedBox& a, const SlottedBox& b) {
    return a.flowable->z_index() < b.flowable->z_index();
  };
  for (auto* list : {&fixed_below, &fixed_above, &positioned_below_}) {
    std::stable_sort(list->begin(), list->end(), by_z);
  }
  for (SlottedBox& b : fixed_below) {
    fixed_below_.push_back(std::move(b.flowable));
    fixed_below_slots_.push_back(b.slot);
  }
  for (SlottedBox& b : fixed_above) {
    fixed_above_.push_back(std::move(b.flowable));
    fixed_above_slots_.push_back(b.slot);
  }
}

void Paginator::note_slots_before(uint64_t flow_index) {
  while (!slot_notes_.empty() && slot_notes_.front().flow_index <= flow_index) {
    canvas_.note_tag_slot(slot_notes_.front().slot);
    slot_notes_.pop_front();
  }
}

void Paginator::make_frames(const PageTemplate& t) {
  frames_.clear();
  frames_.reserve(t.frames.size());
  // The flow moves from one frame of a page to the next only when the frame before is full.
  for (const Rect& r : t.frames) frames_.push_back(frame::Frame{r.x, r.y, r.width, r.height, Pt{}, !frames_.empty()});
  frame_index_ = 0;
  content_top_ = frames_.empty() ? Pt{} : frames_.front().y;
  Pt bottom = content_top_;
  Pt left = frames_.empty() ? Pt{} : frames_.front().x;
  Pt right = frames_.empty() ? Pt{} : frames_.front().x + frames_.front().width;
  for (const frame::Frame& f : frames_) {
    content_top_ = types::pt_min(content_top_, f.y);
    bottom = types::pt_max(bottom, f.y + f.height);
    left = types::pt_min(left, f.x);
    right = types::pt_max(right, f.x + f.width);
  }
  pages_.content_top = content_top_;
  pages_.content_bottom = bottom;
  pages_.content_right = right;
  // Positioned boxes without a positioned ancestor are placed in the page area the frames cover.
  const Size page = canvas_.page_size();
  canvas_.set_page_area(frames_.empty() ? Rect{Pt{}, Pt{}, page.width, page.height}
                                        : Rect{left, content_top_, right - left, bottom - content_top_});
}

void Paginator::report_if_clipped(const frame::FrameAddTrace& trace, std::string_view name,
                                  const flowable::DiagnosticMetadata& metadata, const std::string* drawn) const {
  const bool forced = trace.reason == frame::kReasonForcedUnsplittableFullFrame ||
                      trace.reason == frame::kReasonForcedOversizedFirstPart;
  if (!forced || trace.forced_h <= trace.avail_h) return;
  flowable::ClippedContent c;
  c.doc_index = doc_index_;
  c.page = page_;
  c.name = name;
  c.metadata = &metadata;
  if (drawn) c.element = std::string(flowable::flowable_kind_words(name)) + " holding " + *drawn;
  c.height = trace.forced_h;
  c.room = trace.avail_h;
  flowable::report_clipped_content(c, logger_ ? &*logger_ : nullptr);
}

void Paginator::draw_fixed(const std::vector<FlowableBox>& boxes, flowable::FixedSide side,
                           const std::vector<uint32_t>* slots) {
  const size_t before = pages_.pending.size();
  fixed_.draw(canvas_, boxes, side, slots);
  if (pages_.pending.size() == before) return;
  // Named once: the same boxes would hand the same content on from every page.
  if (!repeated_content_reported_) {
    repeated_content_reported_ = true;
    flowable::report_repeated_content(doc_index_, page_, flowable::element_name(*pages_.pending[before].rest),
                                      logger_ ? &*logger_ : nullptr);
  }
  pages_.pending.erase(pages_.pending.begin() + static_cast<std::ptrdiff_t>(before), pages_.pending.end());
}

void Paginator::page_start() {
  const PageTemplate& t = current_template();
  if (t.on_page && *t.on_page) (*t.on_page)(canvas_, DocContext{page_, t.name});
  canvas_.meta("vd.page_template", t.name);
  pages_.page = page_;
  carried_ = std::move(pages_.pending);
  pages_.pending.clear();
  draw_fixed(fixed_below_, flowable::FixedSide::Below, page_ == 1 ? &fixed_below_slots_ : nullptr);
  if (page_ == 1) {
    const Size page = canvas_.page_size();
    const Rect area = canvas_.page_area();
    for (const SlottedBox& b : positioned_below_) {
      const canvas::TagSlotScope slot(canvas_, b.slot);
      b.flowable->draw(canvas_, area.x, area.y, page.width, page.height);
    }
  }
  frame_index_ = 0;
  placed_on_page_ = false;
}

namespace {

// A carried box's clip seen from a point `by` lower in the flow of pages: where the part of it that goes on starts.
std::optional<Rect> clip_below(const std::optional<Rect>& clip, Pt by) {
  if (!clip) return std::nullopt;
  return Rect{clip->x, clip->y - by, clip->width, clip->height};
}

}  // namespace

template <class Draw>
void Paginator::draw_clipped(const flowable::Continuation& c, Pt top, Draw draw) {
  if (!c.clip) {
    draw();
    return;
  }
  const canvas::Canvas::ClipRun run = canvas_.begin_clip_run();
  canvas_.save_state();
  canvas_.clip_rect(c.x + c.clip->x, top + c.clip->y, c.clip->width, c.clip->height);
  draw();
  canvas_.end_clip_run(run);
  canvas_.restore_state();
}

void Paginator::draw_carried() {
  const Pt room = pages_.content_bottom - content_top_;
  std::vector<flowable::Continuation> carried = std::move(carried_);
  carried_.clear();
  for (flowable::Continuation& c : carried) {
    // A piece of a box drawn apart goes on in its place in the structure.
    const canvas::TagSlotScope in_place(canvas_, c.slot);
    if (c.below_top >= room) {
      // Its offset lands past this page too.
      c.below_top -= room;
      pages_.pending.push_back(std::move(c));
      continue;
    }
    pages_.landed_above_drawn = c.landed;
    if (c.below_top > Pt{}) {
      // Drawn whole where its offset lands; what runs past the bottom edge continues as any carried box does.
      const Pt top = content_top_ + c.below_top;
      const Pt left = room - c.below_top;
      const Size s = c.rest->wrap(c.width, left);
      if (s.height > left) {
        const frame::FrameHeightScope asking(room);
        if (auto parts = c.rest->split(c.width, left); parts && parts->first && parts->rest) {
          const Pt first_h = parts->first->wrap(c.width, left).height;
          if (first_h > Pt{} && first_h <= left) {
            draw_clipped(c, top, [&] { parts->first->draw(canvas_, c.x, top, c.width, left); });
            pages_.pending.push_back(flowable::Continuation{std::move(parts->rest), c.x, c.width, Pt{},
                                                            clip_below(c.clip, left), false, c.slot});
            continue;
          }
        }
      }
      draw_clipped(c, top, [&] { c.rest->draw(canvas_, c.x, top, c.width, types::pt_max(s.height, left)); });
      continue;
    }
    const Size s = c.rest->wrap(c.width, room);
    if (s.height > room) {
      // The top of the page is an empty frame: a first part that fits, or else, as the last resort, one taller
      // than the page (cut at its bottom edge), so that what follows it still goes on over the next pages.
      const frame::FrameHeightScope asking(room);
      auto first_height = [&](const std::optional<flowable::SplitParts>& parts) {
        return parts && parts->first && parts->rest ? parts->first->wrap(c.width, room).height : Pt{};
      };
      std::optional<flowable::SplitParts> parts = c.rest->split(c.width, room);
      Pt first_h = first_height(parts);
      if (!(first_h > Pt{} && first_h <= room)) {
        const frame::OversizedFirstPartScope allow;
        parts = c.rest->split(c.width, room);
        first_h = first_height(parts);
      }
      if (first_h > Pt{}) {
        if (first_h > room) {
          pages_.clipped.push_back(flowable::ClippedNote{std::string(parts->first->debug_name()),
                                                         flowable::element_name(*parts->first), first_h, room, false});
        }
        draw_clipped(c, content_top_,
                     [&] { parts->first->draw(canvas_, c.x, content_top_, c.width, types::pt_max(first_h, room)); });
        pages_.pending.push_back(flowable::Continuation{std::move(parts->rest), c.x, c.width, Pt{},
                                                        clip_below(c.clip, room), false, c.slot});
        continue;
      }
      pages_.clipped.push_back(flowable::ClippedNote{std::string(c.rest->debug_name()), flowable::element_name(*c.rest),
                                                     s.height, room, false});
    }
    draw_clipped(c, content_top_,
                 [&] { c.rest->draw(canvas_, c.x, content_top_, c.width, types::pt_max(s.height, room)); });
  }
  pages_.landed_above_drawn = false;
}

void Paginator::page_content_end() {
  stacking_.draw(canvas_);
  draw_carried();
}

void Paginator::place_statics(uint64_t flow_index) {
  if (statics_.empty() || statics_.front().flow_index != flow_index || frame_index_ >= frames_.size()) return;
  const frame::Frame& fr = frames_[frame_index_];
  if (!(fr.height - fr.cursor_y > Pt{})) return;
  const Size page = canvas_.page_size();
  const Pt x = fr.x;
  const Pt y = fr.y + fr.cursor_y;
  while (!statics_.empty() && statics_.front().flow_index == flow_index) {
    FlowableBox f = std::move(statics_.front().flowable);
    const uint32_t slot = statics_.front().slot;
    statics_.pop_front();
    const int32_t z = f->z_index();
    if (z < 0) {
      // Below what the flow draws after it; what it drew before lies above the box's place anyway.
      const canvas::TagSlotScope in_slot(canvas_, slot);
      f->draw(canvas_, x, y, page.width, page.height);
      continue;
    }
    stacking_.add(flowable::StackedDraw{std::shared_ptr<const flowable::Flowable>(std::move(f)), x, y, page.width,
                                        page.height, z, flowable::positioned_order(flow_index), slot});
  }
}

Result<void> Paginator::place_trailing_statics(uint64_t flow_index) {
  if (statics_.empty()) return {};
  while (frame_index_ < frames_.size() && !(frames_[frame_index_].height - frames_[frame_index_].cursor_y > Pt{})) {
    ++frame_index_;
  }
  if (frame_index_ >= frames_.size()) {
    page_content_end();
    if (auto r = next_page_for_positioned(); !r) return r;
    if (frames_.empty()) return VellumDexError::no_page_template();
  }
  place_statics(flow_index);
  return {};
}

Result<void> Paginator::next_page_for_positioned() {
  // A box whose offset alone lands past the cap was refused while it was drawn.
  if (std::optional<VellumDexError> breach = take_page_cap_breach()) return std::move(*breach);
  if (page_ >= kMaxPagesPerRender) {
    return page_cap_error("positioned content");
  }
  page_close();
  ++page_;
  make_frames(current_template());
  page_start();
  return {};
}

void Paginator::page_close(bool last) {
  draw_fixed(fixed_above_, flowable::FixedSide::Above, page_ == 1 ? &fixed_above_slots_ : nullptr);
  for (const flowable::ClippedNote& note : pages_.clipped) {
    if (note.repeats && page_ != 1) continue;
    flowable::ClippedContent c;
    c.doc_index = doc_index_;
    c.page = page_;
    c.name = note.name;
    c.element = note.element;
    c.height = note.height;
    c.room = note.room;
    c.repeats = note.repeats;
    flowable::report_clipped_content(c, logger_ ? &*logger_ : nullptr);
  }
  pages_.clipped.clear();
  if (last) {
    canvas_.close_page();
  } else {
    canvas_.show_page();
  }
}

void Paginator::page_end() {
  page_content_end();
  page_close();
}

void Paginator::transition(uint64_t to_page, uint64_t from_frame, uint64_t to_frame, std::string_view reason,
                           const Current& cur) {
  static const flowable::DiagnosticMetadata kNoMetadata;
  emit_pagination_transition_event(canvas_, logger_ ? &*logger_ : nullptr, doc_index_, page_, to_page, from_frame,
                                   to_frame, reason, cur.name, cur.metadata ? *cur.metadata : kNoMetadata,
                                   cur.source_order, cur.segment_index);
}

Result<void> Paginator::switch_page(std::string_view reason, uint64_t from_frame, const Current& cur) {
  if (page_ >= kMaxPagesPerRender) {
    return page_cap_error(flowable::named_content(cur.name, cur.metadata));
  }
  transition(page_ + 1, from_frame, 0, reason, cur);
  page_end();
  ++page_;
  make_frames(current_template());
  if (!frames_.empty()) {
    frames_.front().truncates_top_margins = reason == kTransitionFrameExhausted && !after_forced_split_;
  }
  after_forced_split_ = false;
  page_start();
  return {};
}

Result<canvas::Document> Paginator::run() {
  // Box painting reports what it skips to this document's debug log while the pages are drawn.
  const flowable::ScopedPaintLog paint_log(logger_ ? &*logger_ : nullptr, doc_index_);
  const flowable::ScopedPageContinuations continuations(&pages_);
  (void)take_page_cap_breach();  // none left from another build on this thread
  make_frames(templates_.front());
  sort_story();
  page_start();

  uint64_t taken = 0;
  while (!queue_.empty()) {
    FlowableBox f = std::move(queue_.front());
    queue_.pop_front();
    premeasure_.taken(*f, queue_);
    Current cur;
    cur.source_order = taken++;
    bool continuation = false;

    while (true) {
      // Positioned boxes before this item stand at the end of what came before it, before any forced break.
      note_slots_before(cur.source_order);
      place_statics(cur.source_order);
      const std::string name(f->debug_name());
      const flowable::DiagnosticMetadata metadata = f->diagnostic_metadata();
      const flowable::Pagination pagination = f->pagination();
      cur.name = name;
      cur.metadata = &metadata;

      if (!continuation && flowable::break_forces_page(pagination.break_before) &&
          (frame_index_ != 0 || placed_on_page_)) {
        if (auto r = switch_page(kTransitionBreakBeforePage, frame_index_, cur); !r) return std::move(r).error();
      }
      if (frame_index_ >= frames_.size()) {
        if (auto r = switch_page(kTransitionFrameExhausted, frame_index_ == 0 ? 0 : frame_index_ - 1, cur); !r) {
          return std::move(r).error();
        }
        if (frames_.empty()) return VellumDexError::no_page_template();
      }

      const bool last = frame_index_ + 1 >= frames_.size();
      const bool can_go_on = !last || placed_on_page_;
      frame::Frame& fr = frames_[frame_index_];
      std::string cannot_fit;
      if (!can_go_on) {
        // Worded now: Frame::add consumes the flowable.
        const Size wrapped = f->wrap(fr.width, fr.height);
        cannot_fit = format_cannot_fit_text(name, wrapped, Size{fr.width, fr.height}, pagination);
      }

      const bool placed_before = placed_on_page_;
      // A forced break before the flowable keeps its top margins, even where the page began anyway.
      if (!continuation && flowable::break_forces_page(pagination.break_before)) fr.truncates_top_margins = false;
      place_statics(cur.source_order);
      // An in-flow box with a z-index (relatively positioned) is drawn above the flow, in stacking order.
      // So is a relatively positioned box of z-index 0 after an absolutely positioned one: positioned boxes of one
      // level paint in document order.
      const bool stacks = f->z_index() > 0 || (f->z_index() == 0 && cur.source_order >= first_positioned_at_zero_ &&
                                                f->is_positioned());
      if (stacks) {
        const uint64_t order = flowable::in_flow_order(cur.source_order);
        f = std::make_unique<flowable::StackedInFlow>(std::move(f), stacking_, order);
      }
      // What the placement draws first by name, for a warning about content that has none of its own.
      const flowable::FirstDrawnElement drawn;
      frame::FrameAddOutcome outcome = fr.add(std::move(f), canvas_);
      // A given height that alone needs more pages than the cap was refused while cutting it.
      if (std::optional<VellumDexError> breach = take_page_cap_breach()) {
        return std::move(*breach);
      }
      if (stacks) outcome.flowable = flowable::StackedInFlow::unwrap(std::move(outcome.flowable));
      const uint64_t to_page = last ? page_ + 1 : page_;
      const uint64_t to_frame = last ? 0 : frame_index_ + 1;

      report_if_clipped(outcome.trace, name, metadata, drawn.selector());
      if (outcome.placed()) {
        emit_pagination_layout_event(canvas_, cur.source_order, cur.segment_index, name, metadata, frame_index_,
                                     last, placed_before, outcome.trace, kSeverityNone);
        placed_on_page_ = true;
        // A forced break after the document's last content makes no empty page.
        if (flowable::break_forces_page(pagination.break_after) && !queue_.empty()) {
          if (auto r = switch_page(kTransitionBreakAfterPage, frame_index_, cur); !r) return std::move(r).error();
        }
        break;
      }
      if (outcome.split()) {
        emit_pagination_layout_event(canvas_, cur.source_order, cur.segment_index, name, metadata, frame_index_,
                                     last, placed_before, outcome.trace, kSeverityNone);
        transition(to_page, frame_index_, to_frame, kTransitionFlowableSplit, cur);
        placed_on_page_ = true;
        continuation = true;
        if (cur.segment_index != UINT64_MAX) ++cur.segment_index;
        ++frame_index_;
        if (frame_index_ < frames_.size()) {
          if (outcome.trace.ended_at_forced_break) frames_[frame_index_].truncates_top_margins = false;
        } else {
          after_forced_split_ = outcome.trace.ended_at_forced_break;
        }
        f = std::move(outcome.flowable);
        continue;
      }
      const std::string_view severity = !last           ? kSeverityFrameAdvance
                                        : placed_on_page_ ? kSeverityPageAdvance
                                                          : kSeverityFatalUnplaceable;
      emit_pagination_layout_event(canvas_, cur.source_order, cur.segment_index, name, metadata, frame_index_, last,
                                   placed_before, outcome.trace, severity);
      transition(to_page, frame_index_, to_frame, kTransitionFrameOverflow, cur);
      if (!can_go_on) return VellumDexError::flowable_cannot_fit(std::move(cannot_fit));
      ++frame_index_;
      f = std::move(outcome.flowable);
    }
  }

  note_slots_before(taken);
  if (auto r = place_trailing_statics(taken); !r) return std::move(r).error();
  // Absolutely positioned boxes still continuing get pages of their own.
  page_content_end();
  while (!pages_.pending.empty()) {
    if (auto r = next_page_for_positioned(); !r) return std::move(r).error();
    page_content_end();
  }
  if (std::optional<VellumDexError> breach = take_page_cap_breach()) return std::move(*breach);
  page_close(/*last=*/true);
  // The take-back of empty tags reads each command about once: the cost tests hold it to that.
  if (const flowable::PerfContext* perf = flowable::current_perf_context()) {
    perf->logger.log_counts("layout.tags", perf->doc_index, {{"read", canvas_.tag_scan_steps()}});
  }
  // The first frame's width stands for the page's content width in the report.
  const Pt content_width = templates_.front().frames.empty() ? Pt{} : templates_.front().frames.front().width;
  flowable::report_wide_content(pages_.wide, doc_index_, content_width, logger_ ? &*logger_ : nullptr);
  flowable::report_skipped_backgrounds(pages_.skipped_backgrounds, doc_index_,
                                       kMaxTilesPerBackgroundLayer);
  return canvas_.finish_without_show();
}

}  // namespace

Result<canvas::Document> DocTemplate::build() && {
  if (page_templates.empty()) return VellumDexError::no_page_template();
  Paginator p(std::move(*this));
  return p.run();
}

}  // namespace vellumdex::doc_template
