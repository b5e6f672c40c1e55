// The inline-block row's drawing: each child in its line, aligned vertically; the row records nothing itself.
#include "core/canvas.h"
#include "layout/boxes/positioned_flowables.h"
#include "layout/inline/inline_block_flowable.h"
#include "layout/perf_context.h"

namespace vellumdex::flowable {

Pt item_top_in_line(const InlineLineLayout& line, const InlineItemLayout& item) {
  if (item.valign == VerticalAlign::Middle) return (line.height - item.height) / 2;
  if (item.valign == VerticalAlign::Bottom) return line.height - item.height;
  return item.drop;
}

void InlineBlockLayoutFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  const PerfSpan span;
  const std::shared_ptr<const InlineLayoutCache> layout = shared_layout(avail_w);
  Pt top = y;
  for (const InlineLineLayout& line : layout->lines) {
    Pt shift;
    if (align_share > 0.0f && !line.items.empty()) {
      // The line's right edge: a box placed at the end of a wrapped run before it stands left of that run's edge.
      Pt right;
      for (const InlineItemLayout& item : line.items) right = types::pt_max(right, item.x + item.width);
      shift = types::pt_max((avail_w - right) * align_share, Pt{});
    }
    for (const InlineItemLayout& item : line.items) {
      const Pt offset = item_top_in_line(line, item);
      const InlineChild& child = children[item.child_index];
      if (child.flowable) {
        const Pt slot = child.flowable->width_relative_to_available() ? avail_w : types::pt_min(item.width, avail_w);
        const Pt h = types::pt_min(item.height, avail_h);
        // A piece moved by relative offsets takes percentages of them of the line's width, its containing block's.
        if (const auto* moved = dynamic_cast<const RelativePositionedFlowable*>(child.flowable.get())) {
          moved->draw_in_line(canvas, x + shift + item.x, top + offset, slot, h, avail_w);
        } else {
          child.flowable->draw(canvas, x + shift + item.x, top + offset, slot, h);
        }
      }
    }
    top += line.height;
  }
  span.log("layout.inline.draw");
}

}  // namespace vellumdex::flowable
