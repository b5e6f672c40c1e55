#pragma once
// Frame: a rectangle of a page that fills from the top down. Frame::add offers one flowable to it and draws it
// whole, draws the part that fits and hands back the rest, or hands the flowable back untouched.
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/rect.h"
#include "core/types.h"
#include "layout/flowable.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::frame {

using flowable::FlowableBox;

// The reason texts of Frame::add, one per path.
inline constexpr std::string_view kReasonNoRemainingHeight = "no_remaining_height";
inline constexpr std::string_view kReasonAvoidPageMove = "avoid_page_move";
inline constexpr std::string_view kReasonFitsInRemainingHeight = "fits_in_remaining_height";
inline constexpr std::string_view kReasonSplitToFit = "split_to_fit";
inline constexpr std::string_view kReasonUnsplittableOverflow = "unsplittable_overflow";
inline constexpr std::string_view kReasonForcedUnsplittableFullFrame = "forced_unsplittable_full_frame";
inline constexpr std::string_view kReasonForcedOversizedFirstPart = "forced_oversized_first_part";
inline constexpr std::string_view kReasonMarginTruncatedAtBreak = "margin_truncated_at_break";

// Which way an offer went; the value is also the trace's `result` byte.
enum class FrameAddResult : uint8_t { Placed = 0, Split = 1, NotPlaced = 2 };

// The sizes involved in one Frame::add call.
struct FrameAddTrace {
  std::optional<Rect> placed;  // the bounds recorded for what was drawn; none when nothing was drawn
  std::string_view reason;     // one of the kReason texts (static storage)
  Pt avail_w;                  // the frame's width
  Pt avail_h;                  // the remaining height offered (0 when none remained)
  Pt frame_x, frame_y, frame_w, frame_h;
  Pt cursor_y_before;
  Pt wrapped_w, wrapped_h;  // the whole flowable's wrapped size; 0 x 0 when it was not wrapped
  Pt forced_h;  // the height of what a forced placement drew (the oversized first part, or the whole flowable)
  uint8_t result = 0;       // FrameAddResult as a byte
  bool ended_at_forced_break = false;  // a split whose first part ended at a forced break: the rest keeps its margins
};

// The result of Frame::add. `flowable` is empty when Placed, the remainder when Split, and the offered
// flowable, unchanged, when NotPlaced.
struct FrameAddOutcome {
  FlowableBox flowable;
  FrameAddTrace trace;

  FrameAddResult result() const { return static_cast<FrameAddResult>(trace.result); }
  bool placed() const { return result() == FrameAddResult::Placed; }
  bool split() const { return result() == FrameAddResult::Split; }
  bool not_placed() const { return result() == FrameAddResult::NotPlaced; }
};

struct Frame {
  Pt x;
  Pt y;
  Pt width;  // also the available width offered to every flowable
  Pt height;
  Pt cursor_y;  // height already used from the top edge; only grows, never past `height`
  // Margins at the frame's top edge are truncated, as where the flow reached the frame through a break it did not
  // force: what is offered to the empty frame goes on without the top margins that meet its top edge. Read only
  // while the frame is empty.
  bool truncates_top_margins = false;
  // Something placed in the frame shows content: only then does a box that avoids breaks inside move on to the
  // next frame rather than split here (see content_above).
  bool holds_content = false;

  // Offers the flowable (ownership passes to the call) and records what is drawn, followed by its
  // "__vd_bbox" bounds, on the canvas. An empty frame of positive height always places or splits: a flowable
  // that neither fits nor splits usefully is asked once more for a first part that may be taller than the frame
  // (see oversized_first_part_allowed); failing that it is drawn whole. Either way the frame counts as full.
  // Margins are truncated where the page ends: a flowable taller than the rest of the frame only by the bottom
  // margins at its end is placed and fills the frame. One kept off every page of this height by the top margins
  // at its start goes on without them after the rest of this frame, which those margins fill.
  FrameAddOutcome add(FlowableBox flowable, canvas::Canvas& canvas);
};

// True on the calling thread while an empty frame asks for a split as its last resort. A flowable that cannot
// otherwise hand back a first part may then return one taller than the offered height (a table whose first row
// is taller than the page splits after that row), which the empty frame draws overflowing its bottom edge, so
// that what follows the oversized part continues on the next page instead of being drawn past the edge too.
bool oversized_first_part_allowed();

// Allows such a first part on the calling thread for its lifetime: an empty frame's last resort, or content carried
// to the top of a page that it still does not fit.
class OversizedFirstPartScope {
 public:
  OversizedFirstPartScope();
  ~OversizedFirstPartScope();
  OversizedFirstPartScope(const OversizedFirstPartScope&) = delete;
  OversizedFirstPartScope& operator=(const OversizedFirstPartScope&) = delete;

 private:
  bool previous_;
};

// The full height of the frame that is asking for a split on the calling thread; none outside Frame::add. A row of
// boxes taller than this can never be placed whole, so it is cut inside itself instead of moving on.
std::optional<Pt> splitting_frame_height();

// Sets the asking frame's height (see splitting_frame_height) on the calling thread for its lifetime. Content that
// goes on over the next pages outside any frame (past a box's given height, an absolute box) asks with the page
// area's height, so that a row taller than a page is cut inside itself there too.
class FrameHeightScope {
 public:
  explicit FrameHeightScope(Pt height);
  ~FrameHeightScope();
  FrameHeightScope(const FrameHeightScope&) = delete;
  FrameHeightScope& operator=(const FrameHeightScope&) = delete;

 private:
  std::optional<Pt> previous_;
};

// True when a row of this height can never be placed whole: the frame asking is empty and has nothing better, or
// the row is taller than that frame. A row that fits a page moves whole instead of being cut (below content: see
// row_cut_where_it_stands).
bool row_never_fits(Pt row_height);

// Whether content (Flowable::shows_content) stands above the place a split is asked at on the page being filled:
// in what the frame placed before, or in the boxes before it inside the boxes being split. Moving a box on whole
// to keep it together (a row, a given height, a box that avoids breaks inside) is worth it only then; otherwise
// the move would leave the page blank, so the box is cut where it stands. True outside a frame's request.
bool content_above();

// Sets content_above on the calling thread for its lifetime: a box asking its child for a split says whether
// content stands above the child.
class ContentAboveScope {
 public:
  explicit ContentAboveScope(bool shown);
  ~ContentAboveScope();
  ContentAboveScope(const ContentAboveScope&) = delete;
  ContentAboveScope& operator=(const ContentAboveScope&) = delete;

 private:
  bool previous_;
};

// True when a row of this height that does not fit what is left is cut where it stands rather than moved on
// whole: it can never be placed whole, or no content stands above it.
bool row_cut_where_it_stands(Pt row_height);

// True while a box whose parts are clipped by its own size asks its content for a split: one of given height that
// clips its overflow (the part on the next page is as tall as its height leaves and no taller), or one with a clip
// path (each part is clipped as the whole box, and a share of that whole is hidden on every page). There a table row
// moved on whole to keep it together would push the rows after it into what the clip hides, so a row that does not
// fit what is left is cut where it stands, as browsers print it.
bool inside_box_clipped_by_parts();

// Sets inside_box_clipped_by_parts on the calling thread for its lifetime when `clipped`, and leaves it as it is
// otherwise: what stands inside such a box is inside it however deep.
class ClippedByPartsScope {
 public:
  explicit ClippedByPartsScope(bool clipped);
  ~ClippedByPartsScope();
  ClippedByPartsScope(const ClippedByPartsScope&) = delete;
  ClippedByPartsScope& operator=(const ClippedByPartsScope&) = delete;

 private:
  bool previous_;
};

// True while a flex line that fits a page, cut inside a box clipped by its parts, asks an item for a split: a
// paragraph there keeps `orphans` lines above the cut or moves on whole, taking the line with it, and gives way to
// `widows` only while `orphans` still hold, as browsers cut such a line. Elsewhere the two counts are preferences
// (a paragraph keeps the lines that fit).
bool orphans_and_widows_held();

// Sets orphans_and_widows_held on the calling thread for its lifetime.
class OrphansAndWidowsHeldScope {
 public:
  OrphansAndWidowsHeldScope();
  ~OrphansAndWidowsHeldScope();
  OrphansAndWidowsHeldScope(const OrphansAndWidowsHeldScope&) = delete;
  OrphansAndWidowsHeldScope& operator=(const OrphansAndWidowsHeldScope&) = delete;

 private:
  bool previous_;
};

// True when `f`, whose whole height `wrapped_h` passes `room`, fits it once the bottom margins at its bottom edge
// are truncated at the break: the break cuts them where the page ends, and what follows starts the next page.
// False outside a frame's request for a split.
bool fits_with_trailing_margin_truncated(const flowable::Flowable& f, Pt avail_w, Pt room, Pt wrapped_h);

// `f` without the top margins at its top edge, when those margins keep it off every page of the asking frame's
// height: whole (`wrapped_h`) it passes that height and it neither fits nor splits there, while the margins fill
// all of `room` or it fits or splits there without them. None otherwise, and outside a frame's request.
FlowableBox without_blocking_leading_margin(const flowable::Flowable& f, Pt avail_w, Pt room, Pt wrapped_h);

}  // namespace vellumdex::frame
