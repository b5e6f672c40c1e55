#include "audit/images/luma_image.h"

#include <algorithm>
#include <cmath>

namespace vellumdex::audit {

namespace {

// The taps of one output sample along one axis: the first source index and the normalised weights from there.
struct Taps {
  uint32_t first = 0;
  std::vector<float> weights;
};

// Taps for resampling `in` samples to `out`: sample i's centre sits at (i + 0.5) * in / out in source
// coordinates; the triangle has radius max(1, in / out) there. Indices outside 0..in-1 fold onto the edges.
std::vector<Taps> triangle_taps(uint32_t in, uint32_t out) {
  const double scale = static_cast<double>(in) / out;
  const double radius = std::max(1.0, scale);
  std::vector<Taps> taps(out);
  for (uint32_t i = 0; i < out; ++i) {
    const double centre = (i + 0.5) * scale;
    const int64_t lo = static_cast<int64_t>(std::floor(centre - radius));
    const int64_t hi = static_cast<int64_t>(std::ceil(centre + radius));
    // Collect weights per clamped source index, so edge repeats add onto the edge sample.
    const int64_t first = std::clamp<int64_t>(lo, 0, in - 1);
    const int64_t last = std::clamp<int64_t>(hi, 0, in - 1);
    std::vector<float> weights(static_cast<std::size_t>(last - first + 1), 0.0f);
    double total = 0.0;
    for (int64_t s = lo; s <= hi; ++s) {
      const double w = 1.0 - std::fabs((s + 0.5 - centre) / radius);
      if (w <= 0.0) continue;
      weights[static_cast<std::size_t>(std::clamp<int64_t>(s, 0, in - 1) - first)] += static_cast<float>(w);
      total += w;
    }
    for (float& w : weights) w = static_cast<float>(w / total);
    taps[i] = Taps{static_cast<uint32_t>(first), std::move(weights)};
  }
  return taps;
}

uint8_t to_level(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

LumaImage luma_of_rgba(const image_rgba::RgbaImage& image) {
  LumaImage out;
  out.width = image.width;
  out.height = image.height;
  const std::size_t count =
      std::min<std::size_t>(image.pixels.size() / 4, static_cast<std::size_t>(image.width) * image.height);
  out.pixels.resize(static_cast<std::size_t>(image.width) * image.height, 255);
  const auto* px = reinterpret_cast<const unsigned char*>(image.pixels.data());
  for (std::size_t i = 0; i < count; ++i, px += 4) {
    out.pixels[i] = static_cast<uint8_t>((2126u * px[0] + 7152u * px[1] + 722u * px[2] + 5000u) / 10000u);
  }
  return out;
}

LumaImage resize_luma_triangle(const LumaImage& image, uint32_t width, uint32_t height) {
  LumaImage out;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<std::size_t>(width) * height, 255);
  if (image.width == 0 || image.height == 0 || width == 0 || height == 0) return out;

  // The axis whose pass leaves the smaller intermediate buffer goes first (rows on a tie). Rows first on a
  // 1 x 1,000,000 strip would hold a million resized rows (about 1 GB) for an image of 1 MB.
  const auto across = triangle_taps(image.width, width);
  const auto down = triangle_taps(image.height, height);
  const uint64_t rows_first_cells = uint64_t{image.height} * width;
  const uint64_t columns_first_cells = uint64_t{image.width} * height;
  if (rows_first_cells <= columns_first_cells) {
    // Each source row shrinks to `width` samples, then the columns of that narrower buffer.
    std::vector<float> rows(rows_first_cells);
    for (uint32_t y = 0; y < image.height; ++y) {
      const uint8_t* src = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
      float* dst = rows.data() + static_cast<std::size_t>(y) * width;
      for (uint32_t x = 0; x < width; ++x) {
        const Taps& t = across[x];
        float sum = 0.0f;
        for (std::size_t k = 0; k < t.weights.size(); ++k) sum += t.weights[k] * src[t.first + k];
        dst[x] = sum;
      }
    }
    std::vector<float> sums(width);
    for (uint32_t y = 0; y < height; ++y) {
      const Taps& t = down[y];
      std::fill(sums.begin(), sums.end(), 0.0f);
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const float w = t.weights[k];
        const float* src = rows.data() + static_cast<std::size_t>(t.first + k) * width;
        for (uint32_t x = 0; x < width; ++x) sums[x] += w * src[x];
      }
      uint8_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * width;
      for (uint32_t x = 0; x < width; ++x) dst[x] = to_level(sums[x]);
    }
    return out;
  }

  // Each source column shrinks to `height` samples, then the rows of that shorter buffer.
  std::vector<float> columns(columns_first_cells, 0.0f);
  for (uint32_t y = 0; y < height; ++y) {
    const Taps& t = down[y];
    float* dst = columns.data() + static_cast<std::size_t>(y) * image.width;
    for (std::size_t k = 0; k < t.weights.size(); ++k) {
      const float w = t.weights[k];
      const uint8_t* src = image.pixels.data() + static_cast<std::size_t>(t.first + k) * image.width;
      for (uint32_t x = 0; x < image.width; ++x) dst[x] += w * src[x];
    }
  }
  for (uint32_t y = 0; y < height; ++y) {
    const float* src = columns.data() + static_cast<std::size_t>(y) * image.width;
    uint8_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * width;
    for (uint32_t x = 0; x < width; ++x) {
      const Taps& t = across[x];
      float sum = 0.0f;
      for (std::size_t k = 0; k < t.weights.size(); ++k) sum += t.weights[k] * src[t.first + k];
      dst[x] = to_level(sum);
    }
  }
  return out;
}

}  // namespace vellumdex::audit
