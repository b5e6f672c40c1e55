// Which part of a box split over pages draws each of its out-of-flow children. In a box whose content decides its
// height, a child placed by a top offset stands against the box's top edge, so on the first part, and one placed
// by its bottom offset alone against the box's bottom edge, so on the last part. In a box of given height both
// stand where their offsets put them in the whole box: its first part draws them all, against the whole padding
// box, and each goes on to the page where its place falls. A child without either offset keeps its static place
// in the flow and is drawn by the part that holds that place.
#include <algorithm>

#include "layout/boxes/container_flowable.h"

namespace vellumdex::flowable {

namespace {

using Moved = std::vector<std::shared_ptr<const Flowable>>;

// Fixed boxes stand against the page, not the box: they stay where they are.
bool top_placed(const Flowable& f) {
  return f.out_of_flow() && !f.is_fixed_positioned() && !f.uses_static_y() && !f.placed_from_bottom();
}
bool bottom_placed(const Flowable& f) {
  return f.out_of_flow() && !f.is_fixed_positioned() && f.placed_from_bottom();
}
bool offset_placed(const Flowable& f) { return top_placed(f) || bottom_placed(f); }

std::shared_ptr<const Moved> shared_or_none(Moved moved) {
  if (moved.empty()) return nullptr;
  return std::make_shared<const Moved>(std::move(moved));
}

}  // namespace

void ContainerFlowable::place_positioned_in_parts(ContainerFlowable& first, ContainerFlowable& rest, size_t at,
                                                  std::optional<Pt> whole) const {
  first.part_before = part_before;
  first.part_after = true;
  rest.part_before = true;
  rest.part_after = part_after;
  first.whole_padding_height = rest.whole_padding_height = whole;
  const size_t n = children.size();
  if (whole) {
    // The first part draws every offset-placed child; a part after it has none to hand on.
    Moved to_first;
    if (!part_before) {
      if (moved_positioned) to_first = *moved_positioned;
      for (size_t i = at; i < n; ++i) {
        if (offset_placed(children[i])) to_first.push_back(children.shared(i));
      }
    }
    first.moved_positioned = shared_or_none(std::move(to_first));
    rest.moved_positioned = nullptr;
    return;
  }
  Moved to_first, to_rest;
  if (moved_positioned) {
    for (const auto& f : *moved_positioned) (f->placed_from_bottom() ? to_rest : to_first).push_back(f);
  }
  // A part with a part after it has handed its bottom-placed children on already, and one with a part before it
  // its top-placed ones: only the first split of a box looks through what follows the break.
  if (!part_after) {
    for (size_t i = 0; i < std::min(at, n); ++i) {
      if (bottom_placed(children[i])) to_rest.push_back(children.shared(i));
    }
  }
  if (!part_before) {
    for (size_t i = at; i < n; ++i) {
      if (top_placed(children[i])) to_first.push_back(children.shared(i));
    }
  }
  first.moved_positioned = shared_or_none(std::move(to_first));
  rest.moved_positioned = shared_or_none(std::move(to_rest));
}

bool ContainerFlowable::positioned_drawn_elsewhere(const Flowable& child) const {
  if (whole_padding_height) return part_before && offset_placed(child);
  return (part_after && bottom_placed(child)) || (part_before && top_placed(child));
}

}  // namespace vellumdex::flowable
