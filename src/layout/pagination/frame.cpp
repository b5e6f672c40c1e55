#include "layout/pagination/frame.h"

#include <algorithm>

#include "core/canvas.h"

namespace vellumdex::frame {
namespace {

thread_local bool tls_oversized_first_part = false;
thread_local std::optional<Pt> tls_frame_height;
thread_local bool tls_content_above = true;
thread_local bool tls_clipped_by_parts = false;
thread_local bool tls_orphans_and_widows_held = false;

}  // namespace

FrameHeightScope::FrameHeightScope(Pt height) : previous_(tls_frame_height) { tls_frame_height = height; }
FrameHeightScope::~FrameHeightScope() { tls_frame_height = previous_; }

OversizedFirstPartScope::OversizedFirstPartScope() : previous_(tls_oversized_first_part) {
  tls_oversized_first_part = true;
}
OversizedFirstPartScope::~OversizedFirstPartScope() { tls_oversized_first_part = previous_; }

bool oversized_first_part_allowed() { return tls_oversized_first_part; }

std::optional<Pt> splitting_frame_height() { return tls_frame_height; }

bool row_never_fits(Pt row_height) {
  return tls_oversized_first_part || (tls_frame_height && row_height > *tls_frame_height);
}

ContentAboveScope::ContentAboveScope(bool shown) : previous_(tls_content_above) { tls_content_above = shown; }
ContentAboveScope::~ContentAboveScope() { tls_content_above = previous_; }

bool content_above() { return tls_content_above; }

ClippedByPartsScope::ClippedByPartsScope(bool clipped) : previous_(tls_clipped_by_parts) {
  tls_clipped_by_parts = previous_ || clipped;
}
ClippedByPartsScope::~ClippedByPartsScope() { tls_clipped_by_parts = previous_; }

bool inside_box_clipped_by_parts() { return tls_clipped_by_parts; }

OrphansAndWidowsHeldScope::OrphansAndWidowsHeldScope(bool held) : previous_(tls_orphans_and_widows_held) {
  tls_orphans_and_widows_held = held;
}
OrphansAndWidowsHeldScope::~OrphansAndWidowsHeldScope() { tls_orphans_and_widows_held = previous_; }

bool orphans_and_widows_held() { return tls_orphans_and_widows_held; }

std::optional<uint64_t> lines_kept_holding_orphans(uint64_t fit, uint64_t total, uint64_t orphans, uint64_t widows) {
  orphans = std::max<uint64_t>(orphans, 1);
  widows = std::max<uint64_t>(widows, 1);
  if (fit < orphans) return std::nullopt;
  // Fewer than widows left below: lines move down until widows hold, or as many as orphans let go.
  return total - fit < widows ? std::max(orphans, total > widows ? total - widows : 0) : fit;
}

bool row_cut_where_it_stands(Pt row_height) { return row_never_fits(row_height) || !tls_content_above; }

bool fits_with_trailing_margin_truncated(const flowable::Flowable& f, Pt avail_w, Pt room, Pt wrapped_h) {
  if (!tls_frame_height || !(wrapped_h > room)) return false;
  const Pt margin = f.trailing_margin(avail_w);
  return margin > Pt::zero() && wrapped_h - margin <= room;
}

namespace {

// Whether `f` fits `room` whole or hands back a first part that does, bottom margins truncated where they must be.
bool fits_or_splits(const flowable::Flowable& f, Pt avail_w, Pt room) {
  auto fits = [&](const flowable::Flowable& part) {
    const Pt h = part.wrap(avail_w, room).height;
    return h <= room || fits_with_trailing_margin_truncated(part, avail_w, room, h);
  };
  if (fits(f)) return true;
  const std::optional<flowable::SplitParts> parts = f.split(avail_w, room);
  return parts && parts->first && parts->rest && parts->first->wrap(avail_w, room).height > Pt::zero() &&
         fits(*parts->first);
}

}  // namespace

FlowableBox without_blocking_leading_margin(const flowable::Flowable& f, Pt avail_w, Pt room, Pt wrapped_h) {
  if (!tls_frame_height || !(wrapped_h > *tls_frame_height) || !(room > Pt::zero())) return nullptr;
  const Pt margin = f.leading_margin(avail_w);
  if (!(margin > Pt::zero())) return nullptr;
  if (fits_or_splits(f, avail_w, *tls_frame_height)) return nullptr;
  FlowableBox stripped = f.without_leading_margin(avail_w);
  if (!stripped || margin >= room || fits_or_splits(*stripped, avail_w, room)) return stripped;
  return nullptr;
}

FrameAddOutcome Frame::add(FlowableBox f, canvas::Canvas& canvas) {
  FrameAddTrace trace;
  trace.avail_w = width;
  trace.frame_x = x;
  trace.frame_y = y;
  trace.frame_w = width;
  trace.frame_h = height;
  trace.cursor_y_before = cursor_y;

  auto outcome = [&](FrameAddResult result, std::string_view reason, FlowableBox back) {
    trace.reason = reason;
    trace.result = static_cast<uint8_t>(result);
    return FrameAddOutcome{std::move(back), trace};
  };

  const Pt rem = height - cursor_y;
  if (!(rem > Pt::zero())) return outcome(FrameAddResult::NotPlaced, kReasonNoRemainingHeight, std::move(f));
  trace.avail_h = rem;

  if (cursor_y == Pt::zero() && truncates_top_margins) {
    if (FlowableBox stripped = f->without_leading_margin(width)) f = std::move(stripped);
  }

  const flowable::Pagination pagination = f->pagination();
  const Size wrapped = f->wrap(width, rem);
  trace.wrapped_w = wrapped.width;
  trace.wrapped_h = wrapped.height;

  // A flowable that avoids breaks inside and does not fit the rest of the frame starts on the next one, even when
  // it is taller than a frame: there it breaks only where it must. One already at the top splits here, and so does
  // one below nothing but boxes without content (a rule), which the move would leave alone on the page.
  if (cursor_y > Pt::zero() && holds_content && flowable::break_inside_avoids_page(pagination.break_inside) &&
      wrapped.height > rem && (wrapped.height <= height || !pagination.avoid_only_when_fitting)) {
    return outcome(FrameAddResult::NotPlaced, kReasonAvoidPageMove, std::move(f));
  }

  const Pt px = x;
  const Pt py = y + cursor_y;

  auto place = [&](const flowable::Flowable& what, Rect bounds, Pt new_cursor) {
    what.draw(canvas, px, py, width, rem);
    canvas.record_flowable_bounds(bounds.x, bounds.y, bounds.width, bounds.height);
    cursor_y = new_cursor;
    holds_content = holds_content || what.shows_content();
    trace.placed = bounds;
  };

  if (wrapped.height <= rem) {
    place(*f, Rect{px, py, wrapped.width, wrapped.height}, cursor_y + wrapped.height);
    return outcome(FrameAddResult::Placed, kReasonFitsInRemainingHeight, nullptr);
  }

  const FrameHeightScope asking(height);
  const ContentAboveScope above(holds_content);
  if (auto parts = f->split(width, rem); parts && parts->first && parts->rest) {
    const Size first = parts->first->wrap(width, rem);
    // A first part with no height is no progress, except when a forced break ended it: the content before
    // the break then simply has no height, and refusing the part would push everything after the break onto
    // this page and past its edge.
    const bool ends_at_forced_break = flowable::break_forces_page(parts->first->pagination().break_after);
    const bool progress = first.height > Pt::zero() || (first.height == Pt::zero() && ends_at_forced_break);
    if (progress && first.height <= rem) {
      trace.ended_at_forced_break = ends_at_forced_break;
      place(*parts->first, Rect{px, py, first.width, first.height}, cursor_y + first.height);
      return outcome(FrameAddResult::Split, kReasonSplitToFit, std::move(parts->rest));
    }
    if (progress && fits_with_trailing_margin_truncated(*parts->first, width, rem, first.height)) {
      trace.ended_at_forced_break = ends_at_forced_break;
      place(*parts->first, Rect{px, py, first.width, rem}, height);
      return outcome(FrameAddResult::Split, kReasonMarginTruncatedAtBreak, std::move(parts->rest));
    }
  }

  if (fits_with_trailing_margin_truncated(*f, width, rem, wrapped.height)) {
    place(*f, Rect{px, py, wrapped.width, rem}, height);
    return outcome(FrameAddResult::Placed, kReasonMarginTruncatedAtBreak, nullptr);
  }
  if (cursor_y > Pt::zero()) return outcome(FrameAddResult::NotPlaced, kReasonUnsplittableOverflow, std::move(f));

  if (FlowableBox stripped = without_blocking_leading_margin(*f, width, rem, wrapped.height)) {
    // They fill this frame and end at the break (a frame that truncates them took them off already).
    canvas.record_flowable_bounds(px, py, width, rem);
    cursor_y = height;
    trace.placed = Rect{px, py, width, rem};
    return outcome(FrameAddResult::Split, kReasonMarginTruncatedAtBreak, std::move(stripped));
  }

  // An empty frame takes anything. A first part taller than the frame is still better than the whole flowable:
  // it overflows the frame's bottom edge, and the rest continues on the next page.
  std::optional<flowable::SplitParts> last_resort;
  {
    const OversizedFirstPartScope allow;
    last_resort = f->split(width, rem);
  }
  if (last_resort && last_resort->first && last_resort->rest) {
    const Size first = last_resort->first->wrap(width, rem);
    const bool ends_at_forced_break = flowable::break_forces_page(last_resort->first->pagination().break_after);
    if (first.height > Pt::zero() || ends_at_forced_break) {
      trace.ended_at_forced_break = ends_at_forced_break;
      if (first.height <= rem) {
        place(*last_resort->first, Rect{px, py, first.width, first.height}, cursor_y + first.height);
        return outcome(FrameAddResult::Split, kReasonSplitToFit, std::move(last_resort->rest));
      }
      trace.forced_h = first.height;
      place(*last_resort->first, Rect{px, py, width, rem}, height);
      return outcome(FrameAddResult::Split, kReasonForcedOversizedFirstPart, std::move(last_resort->rest));
    }
  }

  // Otherwise draw it whole (unclipped) and count the frame as full.
  trace.forced_h = wrapped.height;
  place(*f, Rect{px, py, width, rem}, height);
  return outcome(FrameAddResult::Placed, kReasonForcedUnsplittableFullFrame, nullptr);
}

}  // namespace vellumdex::frame
