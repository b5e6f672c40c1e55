#pragma once
// BackgroundPaintFlowable: one background paint (an image or a gradient) in a box of fixed size, used for
// list-style-image markers; optionally wrapped in a structure tag.
#include <memory>
#include <string>
#include <string_view>

#include "layout/background_spec.h"
#include "layout/flowable.h"

namespace vellumdex::flowable {

class BackgroundPaintFlowable final : public FlowableClone<BackgroundPaintFlowable> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::BackgroundPaintFlowable";

  BackgroundPaintFlowable(BackgroundPaint paint_value, Pt width_pt, Pt height_pt)
      : paint(std::move(paint_value)), width(width_pt), height(height_pt) {}

  // The tag role becomes a new shared copy of the text.
  BackgroundPaintFlowable with_tag_role(std::string_view role) &&;

  // Its own size, whatever the space.
  Size wrap(Pt, Pt) const override { return Size{width, height}; }
  std::optional<SplitParts> split(Pt, Pt) const override { return std::nullopt; }
  // The paint in the own box at (x, y), inside the tag when there is a role; nothing at all when hidden.
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  std::optional<Pt> intrinsic_width() const override { return width; }
  Pagination pagination() const override { return pagination_record; }

  BackgroundPaint paint;
  Pagination pagination_record;
  Pt width;
  Pt height;
  std::shared_ptr<const std::string> tag_role;  // shared by copies
  bool visible = true;
};

}  // namespace vellumdex::flowable
