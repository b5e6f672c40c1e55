#pragma once
// What a page draws above its flow, in stacking order: positioned boxes and in-flow boxes with a positive z-index
// (relatively positioned ones), sorted by z-index, then document order, and drawn after the page's flow. The
// pagination driver places in-flow boxes through frames, which draw them at once; a box that stacks is offered to
// the frame inside a StackedInFlow wrapper, laid out like the box but recording where it was drawn instead.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/types.h"
#include "layout/flowable.h"

namespace vellumdex::canvas {
class Canvas;
}

namespace vellumdex::flowable {

// Document order among a story's items, counted through the in-flow ones: a positioned box that stands before the
// k-th in-flow item (counted from 0) has key 2k, that item 2k + 1.
inline uint64_t positioned_order(uint64_t in_flow_before) { return 2 * in_flow_before; }
inline uint64_t in_flow_order(uint64_t source_order) { return 2 * source_order + 1; }

struct StackedDraw {
  std::shared_ptr<const Flowable> flowable;
  Pt x, y, width, height;  // the draw call's position and space
  int32_t z = 0;
  uint64_t order = 0;
  // The structure slot noted at its place in the flow, so that its elements read there (Canvas::note_tag_slot).
  std::optional<uint32_t> slot = std::nullopt;
};

class PageStacking {
 public:
  void add(StackedDraw item) { items_.push_back(std::move(item)); }
  // Draws the items by z-index, then order, and forgets them.
  void draw(canvas::Canvas& canvas);

 private:
  std::vector<StackedDraw> items_;
};

// An in-flow box that stacks above the flow: wrap and split are the box's, drawing adds it to the page's stacking
// list. The driver wraps a box for one Frame::add and takes the box back out of what the frame hands back.
class StackedInFlow final : public FlowableClone<StackedInFlow> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::StackedInFlow";

  StackedInFlow(FlowableBox inner, PageStacking& stacking, uint64_t order)
      : inner_(std::move(inner)), stacking_(&stacking), order_(order) {}
  StackedInFlow(const StackedInFlow& other)
      : inner_(other.inner_->clone_box()), stacking_(other.stacking_), order_(other.order_) {}

  // The box itself back from a wrapper the frame handed back.
  static FlowableBox unwrap(FlowableBox wrapper);

  Size wrap(Pt avail_w, Pt avail_h) const override { return inner_->wrap(avail_w, avail_h); }
  std::optional<SplitParts> split(Pt avail_w, Pt avail_h) const override;
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  std::optional<Pt> intrinsic_width() const override { return inner_->intrinsic_width(); }
  std::optional<IntrinsicWidths> intrinsic_widths() const override { return inner_->intrinsic_widths(); }
  std::optional<IntrinsicWidths> contribution_widths() const override { return inner_->contribution_widths(); }
  std::optional<Pt> min_content_width() const override { return inner_->min_content_width(); }
  int32_t z_index() const override { return inner_->z_index(); }
  bool is_positioned() const override { return inner_->is_positioned(); }
  Pagination pagination() const override { return inner_->pagination(); }
  std::string_view debug_name() const override { return inner_->debug_name(); }
  DiagnosticMetadata diagnostic_metadata() const override { return inner_->diagnostic_metadata(); }
  bool shows_content() const override { return inner_->shows_content(); }
  std::optional<SourcePlace> source_place() const override { return inner_->source_place(); }
  Pt leading_margin(Pt avail_w) const override { return inner_->leading_margin(avail_w); }
  // The box's copy, in a wrapper of its own as a split part is.
  FlowableBox without_leading_margin(Pt avail_w) const override;
  Pt trailing_margin(Pt avail_w) const override { return inner_->trailing_margin(avail_w); }
  FlowableBox without_trailing_margin(Pt avail_w) const override;

 private:
  FlowableBox inner_;
  PageStacking* stacking_;
  uint64_t order_;
};

}  // namespace vellumdex::flowable
