#pragma once
// A box's overflow clips only what stands in its containing blocks: an absolutely positioned or fixed box whose
// containing block lies outside the clipping box (no positioned or transformed box between them) shows past that
// clip, as browsers draw it. A clip path still cuts everything inside its box.
//
// A box that clips and is no containing block holds such boxes back while its clips are on and draws them once
// its overflow clip is undone, inside its clip path. A hold whose boxes would only be handed on to the enclosing
// hold (no clip path of its own, the same canvas, containing block and user space) hands each box straight to the
// hold that draws it, so that a box is held once however deep the clipping boxes nest.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/page_matrix.h"
#include "core/types.h"
#include "layout/flowable.h"
#include "layout/pagination/page_continuations.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

class PositionedPastClips {
 public:
  // Opens a hold for what is drawn on `canvas` while it lives, for a box that clips its overflow (`overflow`)
  // or has a clip path (`clip_path`), or both. A box with a clip path draws what it holds inside that path, rather
  // than handing it to an enclosing hold; one without overflow clip takes only what the holds inside it hand on
  // (its own positioned children draw in place, inside its clip path, as before).
  PositionedPastClips(const canvas::Canvas& canvas, bool overflow, bool clip_path);
  ~PositionedPastClips();
  PositionedPastClips(const PositionedPastClips&) = delete;
  PositionedPastClips& operator=(const PositionedPastClips&) = delete;

  // Draws the boxes held here, in the order they were met, and closes the hold: called where the box's overflow
  // clip is undone.
  void draw_held(canvas::Canvas& canvas);

  // Takes a positioned box about to be drawn at (x, y) when a hold is open for its containing block on this
  // canvas: true when it was taken (the caller draws nothing now). Its elements stand among those beside it in the
  // source, though drawn after them: at its own place (SourcePlace) when it has one, else at a slot noted here.
  static bool hold(canvas::Canvas& canvas, const Flowable& box, Pt x, Pt y, Pt avail_w, Pt avail_h);

 private:
  struct Held {
    FlowableBox box;
    Pt x, y, avail_w, avail_h;
    std::optional<WholeBoxPlacing> placing;
    std::optional<uint32_t> slot;
  };
  const canvas::Canvas* canvas_;
  size_t page_;
  size_t containing_blocks_;
  canvas::PageMatrix to_page_;
  PositionedPastClips* previous_;
  PositionedPastClips* draws_at_;  // this hold, or the enclosing one that draws what this one takes
  bool takes_;  // takes positioned boxes drawn in it
  bool open_ = true;
  std::vector<Held> held_;
};

}  // namespace vellumdex::flowable
