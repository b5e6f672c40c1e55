#pragma once
// An estimate, from one rendered page image, of the contrast between the page background and its text: the
// dominant light luminance is the background, the dark tail of the clearly darker pixels the foreground. A low
// estimate only asks for manual confirmation ("warn"), never fails.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "audit/value_tree.h"
#include "core/image_rgba.h"

namespace vellumdex::audit {

struct RenderContrastSeed {
  uint32_t width = 0;
  uint32_t height = 0;
  uint64_t opaque_pixel_count = 0;
  uint64_t ink_pixel_count = 0;
  double background_luminance = 0.0;
  std::optional<double> foreground_luminance;
  std::optional<double> estimated_contrast_ratio;
  std::string verdict;
  std::string confidence;
  std::string message;

  bool operator==(const RenderContrastSeed&) const = default;
};

// The seed of the image file at `path` (PNG or JPEG, told by its content), or one of the error texts
// "failed to open render preview PNG: ...", "failed to detect render preview image format: ...",
// "failed to decode render preview image: ...". Images over image_pixels::kMaxImagePixels, and files over
// file_read::kMaxInputFileBytes, are refused before any pixel buffer is allocated.
std::variant<RenderContrastSeed, std::string> analyze_render_contrast_seed_png(std::string_view path);

// The seed of decoded pixels (8-bit RGBA, straight alpha).
RenderContrastSeed render_contrast_seed_of_pixels(const image_rgba::RgbaImage& image);

// The element at index round((n - 1) * fraction) of an ascending list, halves away from zero, clamped to the
// list; 0.0 for an empty list.
double contrast_percentile(std::span<const double> ascending, double fraction);

// The dictionary form: "schema" first, then the fields in order; absent estimates are None.
Value render_contrast_seed_value(const RenderContrastSeed& seed);

}  // namespace vellumdex::audit
