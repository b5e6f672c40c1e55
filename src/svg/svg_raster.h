#pragma once
// The whole-image raster fallback: a test for SVG that uses what the vector compiler lacks (text, masks,
// filters, markers, patterns, foreign objects, rotated or skewed images: raster_only_content.h), and the rendering
// of such SVG into a PNG data URI at one pixel per point.
#include <optional>
#include <string>
#include <string_view>

#include "core/types.h"
#include "svg/svg_limits.h"

namespace vellumdex::svg {

// False for markup that is not well-formed XML or that carries a document type declaration.
bool svg_needs_raster_fallback(std::string_view svg);

// "data:image/png;base64,..." of the SVG stretched to the box (width x height points, one pixel per point,
// rounded, at least 1). Boxes past the raster caps (svg_limits.h) are rendered scaled down to fit them. The
// markup is rendered self-contained: references to anything outside it (files, network, XInclude) are dropped
// before rendering. None when the SVG cannot be built, the buffer cannot be made or the PNG cannot be encoded.
// Markup from outside is first compiled under the compiler's caps: when the compilation meets a cap, or a
// transform is degenerate or near-singular (kMinTransformConditioning), it is not rasterized (none), and `notes`
// tells why; so too when it asks more of the rasterizer than its caps allow (raster_work.h: font sizes, kernels,
// element renders through references). Turbulence octaves past kMaxRasterOctaves are lowered to it.
std::optional<std::string> rasterize_svg_to_data_uri(std::string_view svg, Pt width, Pt height);
std::optional<std::string> rasterize_svg_to_data_uri(std::string_view svg, Pt width, Pt height,
                                                     SvgCompileNotes& notes);

// The pixel size of the buffer for a box: each side rounded (halves away from zero), at least 1, then scaled
// down together until both sides and the pixel count fit the caps.
struct RasterSize {
  uint32_t width = 1, height = 1;
  bool operator==(const RasterSize&) const = default;
};
RasterSize raster_pixel_size(Pt width, Pt height);

}  // namespace vellumdex::svg
