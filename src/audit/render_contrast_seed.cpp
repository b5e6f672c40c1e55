/*
 * Estimates text contrast from a rendered page image, without knowing where the text is. The file
 * is read and decoded, each visible pixel becomes a luminance, a high percentile stands for the
 * background, and a low percentile of the clearly darker pixels stands for the ink. The ratio of
 * the two gives "pass" or "warn", and too little ink gives "manual_needed". Failures to read or
 * decode come back as a message, separate from any verdict.
 */
#include "audit/render_contrast_seed.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/image_pixel_size.h"

namespace vellumdex::audit {

namespace {

// Linear-light value of each 8-bit channel value; the per-pixel sum below keeps the red, green, blue order.
const std::array<double, 256>& linear_channel_table() {
  // Filled once on first use and shared afterwards, so the costly pow runs 256 times in total and
  // not three times per pixel.
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int v = 0; v < 256; ++v) {
      const double s = v / 255.0;
      t[v] = s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table;
}

// The element a full ascending sort would put at the percentile's index, found without sorting everything.
double select_percentile(std::vector<double>& values, double fraction) {
  if (values.empty()) return 0.0;
  // Nearest rank: 101 values at 0.98 give index 98. The empty case has returned already, so size()
  // - 1 cannot wrap.
  const double position = std::round(static_cast<double>(values.size() - 1) * fraction);
  const std::size_t index = std::min(values.size() - 1, static_cast<std::size_t>(std::max(0.0, position)));
  // Reorders the caller's vector. That is harmless here because the later steps depend on which
  // values it holds, not on their order.
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
  return values[index];
}

// The number is rounded for display but the wording follows the unrounded test, so a ratio of
// 4.496 reads "4.50:1 (< 4.5:1)".
std::string ratio_message(double ratio, bool pass) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer,
                pass ? "Render-based contrast seed estimate is %.2f:1 (>= 4.5:1)."
                     : "Render-based contrast seed estimate is %.2f:1 (< 4.5:1); manual confirmation required.",
                ratio);
  return buffer;
}

// Closes the descriptor on every return path of the analysis. Copying is disabled because two
// owners would close the same number twice; a negative value, from a failed open, is held but
// never closed.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads up to `limit` more bytes (all when none); false with errno set on a read error.
bool read_into(int fd, std::string& out, std::optional<std::size_t> limit) {
  char buffer[65536];
  // The limit is compared with the total length of out, not with what this call added; the two
  // agree when out starts empty. The loop is needed because one read may return fewer bytes than
  // asked for.
  while (!limit || out.size() < *limit) {
    const std::size_t want = limit ? std::min(sizeof buffer, *limit - out.size()) : sizeof buffer;
    const ssize_t got = ::read(fd, buffer, want);
    if (got < 0) {
      // A signal interrupted the call before any data arrived, so it is simply tried again.
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Bytes enough for any signature the decoder tells formats by.
constexpr std::size_t kFormatProbeBytes = 16;

}  // namespace

// Same index rule as select_percentile, but for values the caller has already sorted; on unsorted
// input the result means nothing.
double contrast_percentile(std::span<const double> ascending, double fraction) {
  if (ascending.empty()) return 0.0;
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
  // Takes the smaller of what the buffer holds and what the dimensions promise, so a short buffer
  // is never read past its end.
  const std::size_t pixel_count = std::min<std::size_t>(image.pixels.size() / 4,
                                                        static_cast<std::size_t>(image.width) * image.height);
  std::vector<double> luminances;
  luminances.reserve(pixel_count);
  for (std::size_t i = 0; i < pixel_count; ++i, px += 4) {
    if (px[3] == 0) continue;  // alpha only selects pixels; nothing is composited
    luminances.push_back(0.2126 * linear[px[0]] + 0.7152 * linear[px[1]] + 0.0722 * linear[px[2]]);
  }
  // Counts pixels with any alpha above 0, so partly transparent ones are included.
  seed.opaque_pixel_count = luminances.size();
  if (luminances.empty()) {
    seed.verdict = "manual_needed";
    seed.confidence = "low";
    seed.message = "Render preview PNG has no opaque pixels; contrast could not be estimated.";
    // This return and the one for too little ink come before the foreground luminance and the
    // ratio are assigned.
    return seed;
  }

  seed.background_luminance = select_percentile(luminances, 0.98);
  // A near-white background gets the narrower margin: at 1.0 pixels below 0.98 count as ink, at
  // 0.5 those below 0.45.
  const double offset = seed.background_luminance > 0.9 ? 0.02 : 0.05;
  const double threshold = seed.background_luminance - offset;
  std::vector<double> ink;
  for (double l : luminances) {
    if (l < threshold) ink.push_back(l);
  }
  seed.ink_pixel_count = ink.size();
  const double ink_share = static_cast<double>(ink.size()) / static_cast<double>(luminances.size());
  // Both floors must be met. Up to 320,000 visible pixels the fixed 32 decides; beyond that the
  // share does, so a million pixels need 100 of ink.
  if (ink.size() < 32 || ink_share < 0.0001) {
    seed.verdict = "manual_needed";
    seed.confidence = "low";
    seed.message = "Insufficient foreground signal in render preview PNG for contrast estimation.";
    return seed;
  }

  // A low percentile leans towards the solid core of the strokes and away from their lighter
  // smoothed edges, without resting on the single darkest pixel.
  const double foreground = select_percentile(ink, 0.05);
  // Ink lies below the threshold, so the background is the larger value here. With a background of
  // 1.0, ink at 0.1 gives 1.05 / 0.15 = 7 and passes, while ink at 0.2 gives 1.05 / 0.25 = 4.2 and
  // warns.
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
  // open needs a terminated string, which a string_view does not promise.
  const std::string path_text(path);
  FileDescriptor file(::open(path_text.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return std::string("failed to open render preview PNG: ") + std::strerror(errno);

  std::string bytes;
  // Only a short prefix is read at first, so a large file of another kind is turned down without
  // being loaded.
  if (!read_into(file.get(), bytes, kFormatProbeBytes)) {
    return std::string("failed to detect render preview image format: ") + std::strerror(errno);
  }
  const std::string decode_prefix = "failed to decode render preview image: ";
  if (!image_pixels::is_png_or_jpeg(bytes)) return decode_prefix + "unrecognised image format";
  // Continues from the descriptor's current position and appends, so bytes ends up holding the
  // file from its first byte on.
  if (!read_into(file.get(), bytes, std::nullopt)) return decode_prefix + std::strerror(errno);

  // The header's size is checked before decoding, so a few bytes declaring a huge image allocate nothing.
  const auto size = image_pixels::image_pixel_size(bytes);
  if (!size) return decode_prefix + "unreadable image header";
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and slip under the limit.
  const uint64_t pixels = uint64_t{size->width} * size->height;
  if (pixels > image_pixels::kMaxImagePixels) {
    return decode_prefix + "image of " + std::to_string(size->width) + " x " + std::to_string(size->height) +
           " pixels exceeds the limit of " + std::to_string(image_pixels::kMaxImagePixels) + " pixels";
  }
  const auto image = image_rgba::decode_rgba(bytes);
  if (!image) return decode_prefix + "corrupt or truncated image data";
  return render_contrast_seed_of_pixels(*image);
}

Value render_contrast_seed_value(const RenderContrastSeed& seed) {
  // An unset value is written as an explicit none, so both keys are present even when no ratio
  // could be estimated.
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
