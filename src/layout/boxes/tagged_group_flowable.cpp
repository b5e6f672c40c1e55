/*
 * Swaps a container that adds no box, paint or effect around its single child for a thin wrapper,
 * and implements that wrapper. group_if_plain makes the choice; from then on the child does the
 * measuring, splitting and drawing, while the wrapper supplies a structure tag and its own
 * pagination record. Widths are raised to zero before they reach the child, and heights are mostly
 * measured unbounded. Where the child yields a changed piece (a split half or a copy without a
 * margin), around() wraps it again so that the tag data goes with it.
 */
#include "layout/boxes/tagged_group_flowable.h"

#include <algorithm>

#include "core/canvas.h"
#include "layout/boxes/container_layout.h"

namespace vellumdex::flowable {

namespace {

bool is_zero(const LengthSpec& l) { return l == LengthSpec::Points(Pt{}); }

bool all_zero(const EdgeSpecs& e) { return is_zero(e.top) && is_zero(e.right) && is_zero(e.bottom) && is_zero(e.left); }

// Auto margins of a box as wide as its room come to nothing as well.
bool margins_nothing(const EdgeSpecs& e) {
  // Auto can pass here because adds_nothing also requires an auto width: the box then fills its
  // room and leaves nothing for auto margins to share.
  auto nothing = [](const LengthSpec& l) { return is_zero(l) || l.kind() == LengthKind::Auto; };
  return nothing(e.top) && nothing(e.right) && nothing(e.bottom) && nothing(e.left);
}

// Every field that could make the box lay out or draw differently from its child inside its tag.
bool adds_nothing(const ContainerFlowable& b) {
  // Sizes have to be unset, not merely harmless: a height that happens to equal the child's still
  // keeps the container.
  const bool box_model = margins_nothing(b.margin) && all_zero(b.border_width) && all_zero(b.padding) &&
                         b.width.kind() == LengthKind::Auto && b.height.is_unset() && b.min_width.is_unset() &&
                         b.max_width.is_unset() && b.min_height.is_unset() && b.max_height.is_unset();
  const bool paints_nothing = !b.background_color && !b.background_paint && b.background_layers.empty() &&
                              b.box_shadows.empty() && !b.box_shadow && !b.outline_visible;
  // As the form levels read it: a NaN opacity counts as opaque.
  const bool no_effects = b.transforms.empty() && !b.clip_path && !b.clip_rect && !b.paint_filter && !b.backdrop_filter &&
                          !(std::clamp(b.opacity, 0.0f, 1.0f) < 0.999999f) &&
                          b.mix_blend_mode == MixBlendMode::Normal && !b.isolation && !b.will_change_backdrop_root &&
                          !b.mask_backdrop_root;
  // Being a containing block counts even with nothing to paint, since positioned descendants take
  // their place from it.
  return box_model && paints_nothing && no_effects && !b.overflow_clip && !b.containing_block;
}


// Raises each width to zero separately, so (-3, 40) becomes (0, 40); an absent answer stays
// absent.
std::optional<IntrinsicWidths> not_negative(std::optional<IntrinsicWidths> w) {
  if (!w) return std::nullopt;
  return IntrinsicWidths{types::pt_max(w->min_content, Pt{}), types::pt_max(w->max_content, Pt{})};
}

}  // namespace

FlowableBox group_if_plain(ContainerFlowable box) {
  // The count is tested first because the next test reads children[0]; an empty container is
  // returned as it came.
  if (box.children.size() != 1 || box.children[0].out_of_flow() || !adds_nothing(box)) {
    return std::make_unique<ContainerFlowable>(std::move(box));
  }
  return std::make_unique<TaggedGroupFlowable>(std::shared_ptr<const Flowable>(box.children[0].clone_box()),
                                               box.tag_role, box.pagination_record, false, std::nullopt,
                                               box.table_part);
}

FlowableBox TaggedGroupFlowable::around(std::shared_ptr<const Flowable> child, Pagination pagination) const {
  return std::make_unique<TaggedGroupFlowable>(std::move(child), tag_role_, pagination, continues_, table_id_,
                                               table_part_);
}

Size TaggedGroupFlowable::wrap(Pt avail_w, Pt) const {
  const Pt w = types::pt_max(avail_w, Pt{});
  // The width reported is the room offered, not the child's own: a child 80 wide in a room of 200
  // gives 200.
  return Size{w, child_->wrap(w, kUnboundedHeight).height};
}

std::optional<SplitParts> TaggedGroupFlowable::split(Pt avail_w, Pt avail_h) const {
  const Pt w = types::pt_max(avail_w, Pt{});
  if (!(avail_h > Pt{})) return std::nullopt;
  // A child that fits, even exactly, is not split: 300 high in 300 gives nothing, in 200 it goes
  // on to the child's split.
  if (child_->wrap(w, avail_h).height <= avail_h) return std::nullopt;
  std::optional<SplitParts> parts = child_->split(w, avail_h);
  if (!parts || !parts->first || !parts->rest) return std::nullopt;

  // The group's start and end each belong to one half. Neither half keeps break_before, and
  // break_after stays with the rest, so a forced break after the group is not taken in its middle.
  Pagination first = pagination_record_;
  first.break_before = BreakAfter::Auto;
  const BreakAfter inner = parts->first->pagination().break_after;
  // A forced break that the child's first part ends with is passed up to this half; other values
  // become Auto.
  first.break_after = break_forces_page(inner) ? inner : BreakAfter::Auto;
  Pagination rest = pagination_record_;
  rest.break_before = BreakAfter::Auto;
  return SplitParts{around(std::shared_ptr<const Flowable>(std::move(parts->first)), first),
                    around(std::shared_ptr<const Flowable>(std::move(parts->rest)), rest)};
}

void TaggedGroupFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt) const {
  if (tag_role_ && table_part_) {
    // As a container with this table part tags itself: the cell's column, scope, row and the columns it spans.
    canvas.begin_tag(table_part_begin_tag(*tag_role_, *table_part_));
  } else if (tag_role_) {
    canvas::cmd::BeginTag tag;
    tag.role = *tag_role_;
    tag.group_only = true;
    tag.continues = continues_;
    tag.table_id = table_id_;
    canvas.begin_tag(std::move(tag));
  }
  const Pt w = types::pt_max(avail_w, Pt{});
  // The child gets its own measured height, not the height offered: 120 when it measures 120 in a
  // room of 500.
  child_->draw(canvas, x, y, w, child_->wrap(w, kUnboundedHeight).height);
  // Closes the tag of either branch above; without a role none was opened, even if a table part is
  // set.
  if (tag_role_) canvas.end_tag();
}

std::optional<FirstLine> TaggedGroupFlowable::first_line(Pt avail_w, Pt) const {
  return child_->first_line(types::pt_max(avail_w, Pt{}), kUnboundedHeight);
}

std::optional<Pt> TaggedGroupFlowable::last_line_bottom(Pt avail_w, Pt) const {
  return child_->last_line_bottom(types::pt_max(avail_w, Pt{}), kUnboundedHeight);
}

Pt TaggedGroupFlowable::leading_margin(Pt avail_w) const {
  return child_->leading_margin(types::pt_max(avail_w, Pt{}));
}

FlowableBox TaggedGroupFlowable::without_leading_margin(Pt avail_w) const {
  FlowableBox stripped = child_->without_leading_margin(types::pt_max(avail_w, Pt{}));
  // Null from the child is passed on as null, never wrapped, so callers can test the result as
  // they would the child's.
  if (!stripped) return nullptr;
  return around(std::shared_ptr<const Flowable>(std::move(stripped)), pagination_record_);
}

Pt TaggedGroupFlowable::trailing_margin(Pt avail_w) const {
  return child_->trailing_margin(types::pt_max(avail_w, Pt{}));
}

FlowableBox TaggedGroupFlowable::without_trailing_margin(Pt avail_w) const {
  FlowableBox stripped = child_->without_trailing_margin(types::pt_max(avail_w, Pt{}));
  if (!stripped) return nullptr;
  return around(std::shared_ptr<const Flowable>(std::move(stripped)), pagination_record_);
}

std::optional<Pt> TaggedGroupFlowable::intrinsic_width() const {
  const std::optional<Pt> w = child_->intrinsic_width();
  if (!w) return std::nullopt;
  return types::pt_max(*w, Pt{});
}

std::optional<IntrinsicWidths> TaggedGroupFlowable::intrinsic_widths() const {
  return not_negative(child_->intrinsic_widths());
}

std::optional<IntrinsicWidths> TaggedGroupFlowable::contribution_widths() const {
  return not_negative(child_->contribution_widths());
}

}  // namespace vellumdex::flowable
