/*
 * Estimates the contrast between text and background from the pixels of one page image. The path
 * entry point loads the file and hands the decoded image to the pixel function. That turns the
 * pixels into luminances, takes a high percentile as the background, gathers the clearly darker
 * values as ink and takes a low percentile of those as the foreground. Too few usable pixels or
 * too little ink ends early with "manual_needed" and no ratio; otherwise the ratio decides between
 * "pass" and "warn".
 */
#include "audit/images/render_contrast_seed.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "audit/images/image_file_load.h"

namespace vellumdex::audit {

namespace {

// Linear-light value of each 8-bit channel value; the per-pixel sum below keeps the red, green, blue order.
const std::array<double, 256>& linear_channel_table() {
  // Built on the first call and shared afterwards; the language makes this initialisation safe
  // across threads.
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int v = 0; v < 256; ++v) {
      const double s = v / 255.0;
      // The sRGB decoding curve, linear near black and a power above: 10 / 255 = 0.0392 takes the
      // linear branch, 11 / 255 = 0.0431 the power branch.
      t[v] = s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table;
}

// The element a full ascending sort would put at the percentile's index, found without sorting everything.
double select_percentile(std::vector<double>& values, double fraction) {
  if (values.empty()) return 0.0;
  const double position = std::round(static_cast<double>(values.size() - 1) * fraction);
  const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(std::max(0.0, position)));
  // This reorders the caller's vector, so callers may not rely on the order of the values
  // afterwards.
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
  return values[index];
}

std::string ratio_message(double ratio, bool pass) {
  char buffer[160];
  // Both formats consume exactly one double; a changed text must keep that and fit the buffer, or
  // its end is cut off.
  std::snprintf(buffer, sizeof buffer,
                pass ? "Render-based contrast seed estimate is %.2f:1 (>= 4.5:1)."
                     : "Render-based contrast seed estimate is %.2f:1 (< 4.5:1); manual confirmation required.",
                ratio);
  return buffer;
}

}  // namespace

double contrast_percentile(std::span<const double> ascending, double fraction) {
  if (ascending.empty()) return 0.0;
  // Same index rule as select_percentile, but the input must already be sorted and is left
  // untouched.
  const double position = std::round(static_cast<double>(ascending.size() - 1) * fraction);
  const std::size_t index = std::min(ascending.size() - 1, static_cast<std::size_t>(std::max(0.0, position)));
  return ascending[index];
}

RenderContrastSeed render_contrast_seed_of_pixels(const image_rgba::RgbaImage& image) {
  RenderContrastSeed seed;
  seed.width = image.width;
  seed.height = image.height;
  const auto& linear = linear_channel_table();
  const auto* px = reinterpret_cast<const unsigned char*>(image.pixels.data());
  // The smaller count keeps the loop inside the buffer when it holds fewer bytes than the
  // dimensions call for.
  const std::size_t pixel_count = std::min<std::size_t>(image.pixels.size() / 4,
                                                        static_cast<std::size_t>(image.width) * image.height);
  std::vector<double> luminances;
  luminances.reserve(pixel_count);
  for (std::size_t i = 0; i < pixel_count; ++i, px += 4) {
    if (px[3] == 0) continue;  // alpha only selects pixels; nothing is composited
    luminances.push_back(0.2126 * linear[px[0]] + 0.7152 * linear[px[1]] + 0.0722 * linear[px[2]]);
  }
  // Partly transparent pixels count too, since only alpha 0 was skipped.
  seed.opaque_pixel_count = luminances.size();
  if (luminances.empty()) {
    seed.verdict = "manual_needed";
    seed.confidence = "low";
    seed.message = "Render preview PNG has no opaque pixels; contrast could not be estimated.";
    return seed;
  }

  // With 101 luminances this is index 98, so the two brightest cannot set the background alone.
  seed.background_luminance = select_percentile(luminances, 0.98);
  // A background of 1.0 gives a threshold of 0.98, one of 0.5 gives 0.45. Below 0.05 the threshold
  // is negative and no pixel can be ink.
  const double offset = seed.background_luminance > 0.9 ? 0.02 : 0.05;
  const double threshold = seed.background_luminance - offset;
  std::vector<double> ink;
  for (double l : luminances) {
    if (l < threshold) ink.push_back(l);
  }
  seed.ink_pixel_count = ink.size();
  const double ink_share = static_cast<double>(ink.size()) / static_cast<double>(luminances.size());
  // The share is the stricter limit above 320,000 counted pixels: a million of them need 100 ink
  // pixels, not 32.
  if (ink.size() < 32 || ink_share < 0.0001) {
    seed.verdict = "manual_needed";
    seed.confidence = "low";
    seed.message = "Insufficient foreground signal in render preview PNG for contrast estimation.";
    return seed;
  }

  // Near the dark end, so lighter edge pixels of strokes weigh little: of 100 ink values it picks
  // index 5.
  const double foreground = select_percentile(ink, 0.05);
  // The WCAG contrast formula: luminances 1.0 and 0.0 give 1.05 / 0.05 = 21. On a background of
  // 1.0, a foreground up to about 0.183 passes.
  const double ratio = (std::max(seed.background_luminance, foreground) + 0.05) /
                       (std::min(seed.background_luminance, foreground) + 0.05);
  seed.foreground_luminance = foreground;
  seed.estimated_contrast_ratio = ratio;
  seed.confidence = "medium";
  const bool pass = ratio >= 4.5;
  seed.verdict = pass ? "pass" : "warn";
  seed.message = ratio_message(ratio, pass);
  return seed;
}

std::variant<RenderContrastSeed, std::string> analyze_render_contrast_seed_png(std::string_view path) {
  auto image = load_image_file_rgba(path, {"failed to open render preview PNG: ",
                                           "failed to detect render preview image format: ",
                                           "failed to decode render preview image: "});
  if (auto* error = std::get_if<std::string>(&image)) return std::move(*error);
  return render_contrast_seed_of_pixels(std::get<image_rgba::RgbaImage>(image));
}

Value render_contrast_seed_value(const RenderContrastSeed& seed) {
  // None tells an estimate that was not made from a measured 0.0.
  auto optional_real = [](const std::optional<double>& v) { return v ? Value::real(*v) : Value::none(); };
  Value out = Value::object();
  out.set("schema", Value::text("vellumdex.contrast.render_seed.v1"));
  out.set("width", Value::unsigned_integer(seed.width));
  out.set("height", Value::unsigned_integer(seed.height));
  out.set("opaque_pixel_count", Value::unsigned_integer(seed.opaque_pixel_count));
  out.set("ink_pixel_count", Value::unsigned_integer(seed.ink_pixel_count));
  out.set("background_luminance", Value::real(seed.background_luminance));
  out.set("foreground_luminance", optional_real(seed.foreground_luminance));
  out.set("estimated_contrast_ratio", optional_real(seed.estimated_contrast_ratio));
  out.set("verdict", Value::text(seed.verdict));
  out.set("confidence", Value::text(seed.confidence));
  out.set("message", Value::text(seed.message));
  return out;
}

}  // namespace vellumdex::audit
