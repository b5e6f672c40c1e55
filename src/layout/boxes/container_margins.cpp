// The block container's margins at a page break: the ones that meet its top and bottom edges, which the break
// truncates, and copies without them.
#include "layout/boxes/container_flowable.h"

namespace vellumdex::flowable {

namespace {

// A nonzero top border or padding stands between the box's own margin and its first child's, so
// both methods below then stop at the box itself.
bool parted_at_top(const ResolvedBox& box) { return box.border.top != Pt{} || box.padding.top != Pt{}; }

}  // namespace

Pt ContainerFlowable::leading_margin(Pt avail_w) const {
  const ResolvedBox box = resolve_box(avail_w);
  // A negative margin counts as zero here, matching the test in without_leading_margin, which
  // leaves it in place.
  Pt margin = types::pt_max(box.margin.top, Pt{});
  if (parted_at_top(box)) return margin;
  if (const std::optional<size_t> first = children.first_in_flow()) {
    // The margins add up rather than collapse: 10pt on the box and 6pt on its first in-flow child
    // give 16pt.
    margin += children[*first].leading_margin(box.content_width);
  }
  return margin;
}

FlowableBox ContainerFlowable::without_leading_margin(Pt avail_w) const {
  const ResolvedBox box = resolve_box(avail_w);
  const bool own = box.margin.top > Pt{};
  std::optional<size_t> first;
  FlowableBox child;
  if (!parted_at_top(box) && (first = children.first_in_flow())) {
    child = children[*first].without_leading_margin(box.content_width);
  }
  // Null means there was nothing to remove, which also spares an enclosing container its own copy.
  if (!own && !child) return nullptr;
  // Dereferencing first is sound because child is only ever set after first was found.
  ContainerFlowable copy(static_cast<const ContainerFields&>(*this),
                         child ? children.replaced(*first, std::move(child)) : children);
  // The copy needs its own cache, since layouts measured with the margin do not fit it.
  copy.layout_cache = std::make_shared<ContainerLayoutCache>();
  if (own) copy.margin.top = LengthSpec::Points(Pt{});
  return std::make_unique<ContainerFlowable>(std::move(copy));
}

namespace {

// Unlike at the top, a height or limit that is merely set also parts the margins, because the
// box's bottom edge need not then follow its last child.
bool parted_at_bottom(const ContainerFields& f, const ResolvedBox& box) {
  return box.border.bottom != Pt{} || box.padding.bottom != Pt{} || !f.height.is_unset() || !f.min_height.is_unset() ||
         !f.max_height.is_unset();
}

}  // namespace

Pt ContainerFlowable::trailing_margin(Pt avail_w) const {
  const ResolvedBox box = resolve_box(avail_w);
  Pt margin = types::pt_max(box.margin.bottom, Pt{});
  if (parted_at_bottom(*this, box)) return margin;
  if (const std::optional<size_t> last = children.last_in_flow()) {
    margin += children[*last].trailing_margin(box.content_width);
  }
  return margin;
}

FlowableBox ContainerFlowable::without_trailing_margin(Pt avail_w) const {
  const ResolvedBox box = resolve_box(avail_w);
  const bool own = box.margin.bottom > Pt{};
  std::optional<size_t> last;
  FlowableBox child;
  // This must stay the same condition as in trailing_margin, so that the margin removed is the one
  // reported.
  if (!parted_at_bottom(*this, box) && (last = children.last_in_flow())) {
    child = children[*last].without_trailing_margin(box.content_width);
  }
  if (!own && !child) return nullptr;
  ContainerFlowable copy(static_cast<const ContainerFields&>(*this),
                         child ? children.replaced(*last, std::move(child)) : children);
  copy.layout_cache = std::make_shared<ContainerLayoutCache>();
  if (own) copy.margin.bottom = LengthSpec::Points(Pt{});
  return std::make_unique<ContainerFlowable>(std::move(copy));
}

}  // namespace vellumdex::flowable
