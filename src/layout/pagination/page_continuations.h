#pragma once
// Absolutely positioned boxes are drawn where their position puts them, outside the flow that pages are cut from.
// One taller than the room below its top on the page would run off the bottom edge; instead its draw gives the
// part that fits and leaves the rest here, and the paginator draws that rest on the pages after, at the same x,
// from the top of the page's content area. One placed past the page's bottom edge (by its own offsets or,
// relatively positioned, shifted there from its place in the flow) is drawn whole on the page where it lands, as
// far below that page's top as it was below the bottom edge; the positioned boxes inside it that land on an earlier
// page are drawn there before it goes. Fixed boxes repeat on every page and are not continued: one taller than the
// page is cut at its edge and noted here, so that the cut is reported.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rect.h"
#include "core/types.h"
#include "layout/flowable.h"
#include "layout/pagination/skipped_backgrounds.h"
#include "layout/pagination/wide_content.h"
#include "layout/paint_log.h"

namespace vellumdex::flowable {

struct Continuation {
  FlowableBox rest;
  Pt x;
  Pt width;
  // How far below the content area's top it starts: a positioned box whose offset put it this far past the
  // bottom edge of an earlier page.
  Pt below_top;
  // The clip of the box that placed it, from where it is drawn (x and its top): a box split over pages that clips
  // its overflow clips what it places on its later pages too.
  std::optional<Rect> clip;
  // A positioned box carried to the page where it lands: the positioned boxes inside it that land above that page
  // were drawn on the page where they land before it went on.
  bool landed = false;
  // The structure slot open where it was cut (Canvas::innermost_tag_slot): a box drawn apart from its place goes
  // on in that place.
  std::optional<uint32_t> slot;
};

struct PageContinuations;

// A box going on to a later page is drawn aside once more, for the positioned boxes inside it that land on an
// earlier page (a child reaching back up by a negative offset): each of those draws itself on `canvas`, the current
// page's, with `pages` and `log` as the page's own, when its top lands above `before` (on the page, where the
// page the box lands on begins); the others are drawn with the box.
struct EarlierLanding {
  canvas::Canvas* canvas = nullptr;
  PageContinuations* pages = nullptr;
  PaintLog log;
  Pt before;
};

// The first part of a box of given height split over pages is drawing a child it places as the whole box would: a
// child landing past this page goes on to the page where it lands even inside boxes that clip (the box's parts on
// that page hold it), clipped there to `clip` (the box's whole padding box on this page) when the box clips.
struct WholeBoxPlacing {
  std::optional<Rect> clip;
};

struct ClippedNote {
  std::string name;     // the flowable's debug name
  std::string element;  // how the warning names it (element_name)
  Pt height;
  Pt room;
  bool repeats = false;  // a fixed box, cut the same way on every page
};

// The pages' side of one build: where drawing stops on the current page, and what drawing left for later.
struct PageContinuations {
  Pt content_top;     // the top edge of the current page's content area, where carried content starts
  Pt content_bottom;  // ... and its bottom edge
  Pt content_right;   // ... and its right edge
  uint64_t page = 0;  // the current page, from 1
  WideContent wide;   // content drawn past the right edge
  SkippedBackgrounds skipped_backgrounds;  // background layers past their tile limit, not drawn
  bool drawing_fixed = false;  // a fixed box is being drawn: it repeats on every page, so nothing of it goes on
  std::optional<WholeBoxPlacing> placing;  // set only around the draw of each child such a part places
  // Set while such a part that clips its overflow draws its flow (and cleared inside any box that clips within it):
  // a relatively positioned box there that its offset carries onto a later page goes on there, clipped to the
  // whole box, as the part of the box on that page holds it.
  std::optional<WholeBoxPlacing> flow_placing;
  // Set while a box going on to a later page is drawn aside for what of it lands earlier (see EarlierLanding).
  std::optional<EarlierLanding> earlier_landing;
  // Set while a carried positioned box is drawn on the page where it lands: the positioned boxes inside it that land
  // above this page were drawn already.
  bool landed_above_drawn = false;
  std::vector<Continuation> pending;
  std::vector<ClippedNote> clipped;
};

// Sets the calling thread's continuations for its lifetime and restores the previous value when it ends.
class ScopedPageContinuations {
 public:
  explicit ScopedPageContinuations(PageContinuations* pages);
  ~ScopedPageContinuations();
  ScopedPageContinuations(const ScopedPageContinuations&) = delete;
  ScopedPageContinuations& operator=(const ScopedPageContinuations&) = delete;

 private:
  PageContinuations* previous_;
};

// The calling thread's continuations; null outside a paginated build.
PageContinuations* current_page_continuations();

}  // namespace vellumdex::flowable
