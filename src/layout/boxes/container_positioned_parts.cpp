// Which part of a box split over pages draws each of its out-of-flow children. A child placed by a top offset
// stands against the box's top edge, so on the first part; one placed by its bottom offset alone stands against
// the box's bottom edge, so on the last part; a child without either keeps its static place in the flow and is
// drawn by the part that holds that place.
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

std::shared_ptr<const Moved> shared_or_none(Moved moved) {
  if (moved.empty()) return nullptr;
  return std::make_shared<const Moved>(std::move(moved));
}

}  // namespace

void ContainerFlowable::place_positioned_in_parts(ContainerFlowable& first, ContainerFlowable& rest,
                                                  size_t at) const {
  Moved to_first, to_rest;
  if (moved_positioned) {
    for (const auto& f : *moved_positioned) (f->placed_from_bottom() ? to_rest : to_first).push_back(f);
  }
  const size_t n = children.size();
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
  first.part_before = part_before;
  first.part_after = true;
  rest.part_before = true;
  rest.part_after = part_after;
  first.moved_positioned = shared_or_none(std::move(to_first));
  rest.moved_positioned = shared_or_none(std::move(to_rest));
}

bool ContainerFlowable::positioned_drawn_elsewhere(const Flowable& child) const {
  return (part_after && bottom_placed(child)) || (part_before && top_placed(child));
}

}  // namespace vellumdex::flowable
