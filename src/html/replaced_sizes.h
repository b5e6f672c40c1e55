#pragma once
// Sizes of replaced elements: an inline svg from its style attribute, width / height / viewBox attributes and
// computed style; an img from the same sources and the intrinsic pixel size of its image.
#include <optional>
#include <string_view>

#include "core/types.h"
#include "layout/replaced_sizing.h"
#include "style/computed_style.h"
#include "svg/svg_root_size.h"

namespace vellumdex::html {

// The absolute width and height a style attribute gives (the last effective declaration of each side, the
// !important ones read after the normal ones); a side set to anything but an absolute length is cleared.
struct InlineDimensions {
  std::optional<Pt> width;
  std::optional<Pt> height;
  bool operator==(const InlineDimensions&) const = default;
};

struct ReplacedSize {
  Pt width;  // when `sizing` is set: the size wanted when not stretched
  Pt height;
  std::optional<Size> intrinsic;  // the source's own size in points (pixels x 0.75), when known
  // Set when the size depends on the width the box is laid out in; the flowable resolves it there.
  std::optional<flowable::ReplacedSizing> sizing;
  bool operator==(const ReplacedSize&) const = default;
};

InlineDimensions inline_dimensions(std::optional<std::string_view> style_attribute);

// A width or height attribute in pixels ("12", "12px", " 12pxpx") as points.
std::optional<Pt> pixel_attribute_value(std::string_view text);

// The height of the content box of an element with this style when its height is given as a length (a percentage
// or auto gives none): what percentages of the heights of the boxes inside refer to.
std::optional<Pt> definite_content_height(const style::ComputedStyle& style);
// The same for a box whatever its display; with `reference`, percentages of the height and its limits are taken
// of it.
std::optional<Pt> given_content_height_of(const style::ComputedStyle& style,
                                          std::optional<Pt> reference = std::nullopt);

// Both sizes below: inline style, then attribute, then style sheets; percentages of the width refer to the width
// the box is laid out in, percentages of the heights to `containing_height` (without it a height is auto and a
// height limit absent); min-width, max-width, min-height and max-height then apply. Each side at least 1 pt.

// The svg element's size: a missing side from the view box ratio; with a usable view box and neither side given,
// the available width at the view box's ratio; 225 x 112.5 pt without any information.
ReplacedSize resolve_svg_dimensions(const InlineDimensions& inline_dims, std::optional<std::string_view> width_attr,
                                    std::optional<std::string_view> height_attr,
                                    std::optional<std::string_view> view_box, const style::ComputedStyle& style,
                                    std::optional<Pt> containing_height = std::nullopt);

// The img element's size: given sides first, a missing side from the intrinsic ratio, else the intrinsic size
// (in CSS pixels), else 4 x 3 font sizes.
ReplacedSize resolve_image_dimensions(const InlineDimensions& inline_dims, std::optional<std::string_view> width_attr,
                                      std::optional<std::string_view> height_attr,
                                      std::optional<std::pair<float, float>> intrinsic_pixels,
                                      const style::ComputedStyle& style,
                                      std::optional<Pt> containing_height = std::nullopt);

// The iframe element's size: given sides, each missing one the default object size's (300 x 150 CSS pixels); no
// ratio ties them.
ReplacedSize resolve_iframe_dimensions(const InlineDimensions& inline_dims, std::optional<std::string_view> width_attr,
                                       std::optional<std::string_view> height_attr, const style::ComputedStyle& style,
                                       std::optional<Pt> containing_height);

// The size in CSS pixels of an SVG drawn as an image: the root's width and height where they are absolute
// lengths, a missing one from the view box's ratio, else the default object size (300 x 150).
std::pair<float, float> svg_image_intrinsic_pixels(const svg::SvgRootSize& root);

// The size in CSS pixels of an SVG drawing shown as the document of a frame of `frame` CSS pixels: each of the
// root's width and height where it is an absolute length, a percentage of the frame's side, else the frame's side.
std::pair<float, float> svg_frame_pixels(const svg::SvgRootSize& root, std::pair<float, float> frame);

// The root's width and height in CSS pixels when both are absolute lengths above 0 and it has no viewBox: the
// user space that such a drawing is scaled from when shown as an image.
std::optional<std::pair<float, float>> svg_image_given_pixels(const svg::SvgRootSize& root);

}  // namespace vellumdex::html
