/*
 * Settles which offsets and directions apply to a positioned box: the left/right choice made first
 * is what the relative wrapper is then filled with.
 */
#include "html/relative_offsets.h"

#include <utility>

#include "layout/boxes/positioned_flowables.h"

namespace vellumdex::html {

HorizontalOffsets horizontal_offsets(const style::ComputedStyle& style, style::DirectionMode direction,
                                     bool over_constrained) {
  HorizontalOffsets out{style.inset_left, style.inset_right};
  const auto set = [](const flowable::LengthSpec& l) { return l.kind() != flowable::LengthKind::Auto; };
  // With left 10 and right 20 in a right-to-left block, left turns auto and 20 holds; a lone
  // offset survives whatever the direction.
  if (!over_constrained || !set(out.left) || !set(out.right)) return out;
  (direction == style::DirectionMode::Rtl ? out.left : out.right) = flowable::LengthSpec::Auto();
  return out;
}

OffsetDirections directions_inside(const style::ComputedStyle& style, const OffsetDirections& outer, bool root) {
  OffsetDirections inner = outer;
  if (root) inner.root = inner.positioned = style.direction;
  // Inline and contents elements pass the outer block direction through, even when their own
  // differs.
  if (style.display != style::DisplayMode::Inline && style.display != style::DisplayMode::Contents) {
    inner.block = style.direction;
  }
  // A transform counts here even on a static element.
  if (style.position != style::PositionMode::Static || !style.transform.empty()) inner.positioned = style.direction;
  return inner;
}

flowable::FlowableBox moved_by_relative_offsets(flowable::FlowableBox content, const style::ComputedStyle& style,
                                                style::DirectionMode direction, flowable::Pagination pagination) {
  auto wrapper = std::make_unique<flowable::RelativePositionedFlowable>(std::move(content));
  // Relative offsets move a box without resizing it, so left and right can't both hold.
  const HorizontalOffsets across = horizontal_offsets(style, direction, /*over_constrained=*/true);
  wrapper->left = across.left;
  wrapper->right = across.right;
  // Unlike left and right, top and bottom are passed on even when both are set.
  wrapper->top = style.inset_top;
  wrapper->bottom = style.inset_bottom;
  wrapper->font_size = style.font_size;
  wrapper->root_font_size = style.root_font_size;
  wrapper->z = style.z_index;
  wrapper->pagination_record = pagination;
  return wrapper;
}

}  // namespace vellumdex::html
