/*
 * Delegates painting to draw_background_paint at the stored size, so the available space passed to
 * draw plays no part.
 */
#include "layout/paint/background_paint_flowable.h"

#include "core/canvas.h"
#include "layout/paint/background_painter.h"

namespace vellumdex::flowable {

BackgroundPaintFlowable BackgroundPaintFlowable::with_tag_role(std::string_view role) && {
  tag_role = std::make_shared<const std::string>(role);
  return std::move(*this);
}

void BackgroundPaintFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt, Pt) const {
  // Leaving before begin_tag means a hidden box opens no tag that would need closing.
  if (!visible) return;
  if (tag_role) canvas.begin_tag(*tag_role, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  draw_background_paint(canvas, x, y, width, height, paint);
  if (tag_role) canvas.end_tag();
}

}  // namespace vellumdex::flowable
