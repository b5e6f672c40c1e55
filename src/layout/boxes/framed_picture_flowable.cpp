/*
 * Draws the picture at the size it wraps to within the frame, and undoes the clip afterwards so
 * later drawing is unaffected.
 */
#include "layout/boxes/framed_picture_flowable.h"

#include "core/canvas.h"

namespace vellumdex::flowable {

void FramedPicture::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt, Pt) const {
  const Size own = picture->wrap(frame.width, frame.height);
  canvas.save_state();
  canvas.clip_rect(x, y, frame.width, frame.height);
  picture->draw(canvas, x, y, own.width, own.height);
  canvas.restore_state();
}

}  // namespace vellumdex::flowable
