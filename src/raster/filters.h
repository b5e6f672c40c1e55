#pragma once
// CSS filter chains on raster pages: the colour steps, the blur and the drop shadows used by backdrop filters
// and filtered forms.
#include <cstdint>
#include <vector>

#include "core/paint_filter.h"
#include "core/types.h"
#include "raster/affine.h"

namespace vellumdex::raster {

// Rotates the hue of a straight colour on the 0..255 scale (the hueRotate colour matrix), in place.
void apply_hue_rotate_rgb(float& r, float& g, float& b, float radians);

// The colour steps of a filter in their fixed order: saturate, contrast, hue-rotate, invert, sepia, brightness.
// Each runs only when it changes something; each clamps its results to 0..255.
class ColorFilterChain {
 public:
  explicit ColorFilterChain(const PaintFilterSpec& filter);
  void apply(float& r, float& g, float& b) const;

 private:
  float s_, k_, angle_, i_, p_, b_;
  bool do_s_, do_k_, do_hue_, do_i_, do_p_, do_b_;
};

// The blur's standard deviation in pixels for a radius in points under a transform (0 when the radius is 0 or
// less): the radius times the transform's mean scale.
float backdrop_blur_sigma_px(Pt radius, const Affine& transform);

enum class BlurEdges : uint8_t {
  Transparent,  // pixels beyond the edge count as transparent black
  Extend,       // the edge pixels repeat outwards
};

// Gaussian blur of an RGBA byte image (4 bytes per pixel, rows packed) in place, approximated by three box passes
// each way, so the cost does not grow with sigma. Nothing happens for sigma <= 0.05.
void gaussian_blur_rgba(std::vector<uint8_t>& rgba, uint32_t width, uint32_t height, float sigma, BlurEdges edges);
// How far (in pixels) the blur of sigma spreads a pixel: 0 when it does not blur.
int gaussian_blur_margin(float sigma);

}  // namespace vellumdex::raster
