#pragma once
// ImageFlowable: a replaced image in a box of fixed size, fitted by object-fit and object-position, clipped to
// the box where the fit overflows it, optionally tagged with alternative text. It never decodes the image: it
// records one DrawImage with the source text and the output back ends load it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/shared_text.h"
#include "layout/background_spec.h"
#include "layout/flowable.h"
#include "layout/replaced_sizing.h"

namespace vellumdex::flowable {

enum class ObjectFitMode : uint8_t { Fill = 0, Contain = 1, Cover = 2, None = 3, ScaleDown = 4 };

// Where the image lands relative to the box, and whether it must be clipped to the box.
struct ObjectRect {
  Pt dx, dy, width, height;
  bool clip = false;
  bool operator==(const ObjectRect&) const = default;
};

class ImageFlowable final : public FlowableClone<ImageFlowable> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::ImageFlowable";

  ImageFlowable(std::string source_text, Pt width_pt, Pt height_pt)
      : source(std::move(source_text)), width(width_pt), height(height_pt) {}

  // The alternative text when it is present and not blank (stored untrimmed); cleared otherwise.
  ImageFlowable with_alt(std::optional<std::string> text) &&;
  // The tag role becomes a new shared copy of the text.
  ImageFlowable with_tag_role(std::string_view role) &&;

  Size wrap(Pt avail_w, Pt) const override { return box_size(avail_w); }
  std::optional<SplitParts> split(Pt, Pt) const override { return std::nullopt; }
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  std::optional<Pt> intrinsic_width() const override { return width; }
  std::optional<IntrinsicWidths> contribution_widths() const override {
    return IntrinsicWidths{sizing ? sizing->least_width(width) : width, width};
  }
  Pagination pagination() const override { return pagination_record; }
  bool width_relative_to_available() const override { return sizing.has_value(); }
  std::optional<FirstLine> first_line(Pt, Pt) const override { return std::nullopt; }

  // The box at this available width: `sizing` resolved there when set, else width x height.
  Size box_size(Pt avail_w) const { return sizing ? sizing->resolve(avail_w) : Size{width, height}; }

  // The intrinsic size times the scale, each product in 32-bit floats (a non-finite one gives 0).
  static Size object_fit_rect(Pt intrinsic_w, Pt intrinsic_h, float scale);
  // The object of the given size placed in a box of this size (this box by default) by the object position.
  ObjectRect positioned_object_rect(Pt object_w, Pt object_h, bool clip) const {
    return positioned_object_rect(Size{width, height}, object_w, object_h, clip);
  }
  ObjectRect positioned_object_rect(Size box, Pt object_w, Pt object_h, bool clip) const;
  // The offset along one axis: free space = box - object (may be negative); Start takes the offset (a
  // percentage of the free space), Center half the free space, End the free space minus the offset.
  static Pt resolve_object_position_component(Pt font_size, Pt root_font_size, BackgroundAnchor anchor,
                                              const LengthSpec& offset, Pt box_length, Pt object_length);
  // The fitted object rectangle of a box of this size (this box by default; the whole box, unclipped, when the fit
  // cannot apply).
  ObjectRect fitted_object_rect() const { return fitted_object_rect(Size{width, height}); }
  ObjectRect fitted_object_rect(Size box) const;

  std::optional<Size> intrinsic_size;  // the image's natural size, when known
  BackgroundPositionSpec object_position{BackgroundAnchor::Center, LengthSpec::Points(Pt{}),
                                         BackgroundAnchor::Center, LengthSpec::Points(Pt{})};
  types::SharedText source;  // a data URI or a file path
  std::optional<std::string> alt;
  Pagination pagination_record;
  Pt width;   // when `sizing` is set: the size wanted when not stretched
  Pt height;
  std::optional<ReplacedSizing> sizing;  // set when the size depends on the available width
  Pt font_size = Pt::new_pt(12);
  Pt root_font_size = Pt::new_pt(12);
  std::shared_ptr<const std::string> tag_role;  // shared by copies
  bool visible = true;
  bool decorative = false;  // drawn as an artifact in tagged output (an image with no meaning), not tagged
  ObjectFitMode object_fit = ObjectFitMode::Fill;
};

}  // namespace vellumdex::flowable
