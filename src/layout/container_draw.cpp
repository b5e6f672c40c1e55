// The block container's drawing: its children in stacking order at their static positions.
#include <algorithm>

#include "core/canvas.h"
#include "layout/container_flowable.h"

namespace vellumdex::flowable {

void ContainerFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  const ContainerLayout layout = cached_layout(avail_w, avail_h);
  // The box's own painting (structure tag, transforms, clip path, shadows, backgrounds, borders, outline,
  // overflow clip and containing block) brackets this call once box painting is in place; the children are
  // always recorded at this point of the painting order.
  draw_children(canvas, layout, x, y);
}

void ContainerFlowable::draw_children(canvas::Canvas& canvas, const ContainerLayout& layout, Pt x, Pt y) const {
  const Pt zero{};
  // Border box, padding box and content origin.
  const Pt bx = x + layout.margin.left;
  const Pt by = y + layout.margin.top;
  const Pt px = bx + layout.border.left;
  const Pt py = by + layout.border.top;
  const Pt pw = types::pt_max(layout.border_box_width - layout.border.left - layout.border.right, zero);
  const Pt ph = types::pt_max(layout.border_box_height - layout.border.top - layout.border.bottom, zero);
  const Pt cx = px + layout.padding.left;
  const Pt cy = py + layout.padding.top;

  auto measured_height = [&](size_t i) {
    if (i < layout.children.size() && layout.children[i].measured) return layout.children[i].height;
    return children[i].wrap(layout.content_width, layout.child_available_height).height;
  };

  // Out-of-flow children keep their static position: the content left edge, below the in-flow children
  // before them.
  struct Positioned {
    size_t index;
    Pt y;
    int32_t z;
  };
  std::vector<Positioned> below, at_zero, above;
  Pt cursor = cy;
  for (size_t i = 0; i < children.size(); ++i) {
    const Flowable& child = children[i];
    if (child.out_of_flow()) {
      const int32_t z = child.z_index();
      (z < 0 ? below : z == 0 ? at_zero : above).push_back(Positioned{i, cursor, z});
    } else {
      cursor += measured_height(i);
    }
  }
  // Entries are made in child order, so a stable sort by z-index keeps child order among equals.
  auto by_z = [](const Positioned& a, const Positioned& b) { return a.z < b.z; };
  std::stable_sort(below.begin(), below.end(), by_z);
  std::stable_sort(above.begin(), above.end(), by_z);

  auto draw_positioned = [&](const std::vector<Positioned>& list) {
    for (const auto& e : list) children[e.index].draw(canvas, cx, e.y, pw, ph);
  };

  draw_positioned(below);
  cursor = cy;
  // A space of this size or more counts as unbounded for children that draw with the containing block's space.
  const Pt unbounded_draw_space = Pt::new_pt(100'000'000);
  for (size_t i = 0; i < children.size(); ++i) {
    const Flowable& child = children[i];
    if (child.out_of_flow()) continue;
    const Pt h = measured_height(i);
    Pt draw_h = h;
    if (child.prefers_containing_block_draw_space() && layout.child_available_height < unbounded_draw_space) {
      draw_h = layout.child_available_height;
    }
    child.draw(canvas, cx, cursor, layout.content_width, draw_h);
    cursor += h;
  }
  draw_positioned(at_zero);
  draw_positioned(above);
}

}  // namespace vellumdex::flowable
