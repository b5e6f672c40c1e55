/*
 * Holds back boxes that stack above the flow until the flow is drawn: a StackedInFlow's draw only
 * records a StackedDraw in the PageStacking, whose own draw later sorts and paints the records.
 * Wrappers keep a plain pointer to the PageStacking, so it has to outlive them.
 */
#include "layout/pagination/page_stacking.h"

#include <algorithm>

#include "core/canvas.h"

namespace vellumdex::flowable {

void PageStacking::draw(canvas::Canvas& canvas) {
  // The list is emptied before drawing, so an item added meanwhile cannot disturb this loop; it
  // waits for the next call.
  std::vector<StackedDraw> items = std::move(items_);
  items_.clear();
  std::stable_sort(items.begin(), items.end(), [](const StackedDraw& a, const StackedDraw& b) {
    return a.z != b.z ? a.z < b.z : a.order < b.order;
  });
  for (const StackedDraw& item : items) {
    const canvas::TagSlotScope slot(canvas, item.slot);
    item.flowable->draw(canvas, item.x, item.y, item.width, item.height);
  }
}

FlowableBox StackedInFlow::unwrap(FlowableBox wrapper) {
  // The cast is unchecked: a box that is not null must be a StackedInFlow.
  if (!wrapper) return wrapper;
  return std::move(static_cast<StackedInFlow&>(*wrapper).inner_);
}

std::optional<SplitParts> StackedInFlow::split(Pt avail_w, Pt avail_h) const {
  std::optional<SplitParts> parts = inner_->split(avail_w, avail_h);
  if (!parts || !parts->first || !parts->rest) return parts;
  // Both parts keep the box's order, so each sorts at the box's place in the document.
  return SplitParts{std::make_unique<StackedInFlow>(std::move(parts->first), *stacking_, order_),
                    std::make_unique<StackedInFlow>(std::move(parts->rest), *stacking_, order_)};
}

FlowableBox StackedInFlow::without_leading_margin(Pt avail_w) const {
  FlowableBox stripped = inner_->without_leading_margin(avail_w);
  if (!stripped) return nullptr;
  return std::make_unique<StackedInFlow>(std::move(stripped), *stacking_, order_);
}

FlowableBox StackedInFlow::without_trailing_margin(Pt avail_w) const {
  FlowableBox stripped = inner_->without_trailing_margin(avail_w);
  if (!stripped) return nullptr;
  return std::make_unique<StackedInFlow>(std::move(stripped), *stacking_, order_);
}

void StackedInFlow::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  // Drawn later, above the flow: its elements stand here in the structure, at its own place when it has one.
  std::optional<uint32_t> slot;
  if (const std::optional<SourcePlace> place = inner_->source_place(); place && !place->noted_apart) {
    canvas.note_tag_slot(place->number);
    slot = place->number;
  } else {
    slot = canvas.note_tag_slot();
  }
  // The record holds a clone, because the wrapper may be gone by the time the page's stack is
  // drawn.
  stacking_->add(StackedDraw{std::shared_ptr<const Flowable>(inner_->clone_box()), x, y, avail_w, avail_h,
                             inner_->z_index(), order_, slot});
}

}  // namespace vellumdex::flowable
