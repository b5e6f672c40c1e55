#pragma once
// The painting operations every drawing command goes through: paints, strokes, gradient stops, blended fills,
// strokes and pixmap draws (with clip masks and the hand-made PlusDarker), and image decoding to pixmaps.
#include <cairo.h>

#include <optional>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "raster/affine.h"
#include "raster/clip_mask.h"
#include "raster/pixmap.h"
#include "raster/raster_state.h"

namespace vellumdex::raster {

// A solid colour with alpha, each 0..1.
struct SolidPaint {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const SolidPaint&) const = default;
};

struct StrokeStyle {
  float width = 1;
  float miter_limit = 4;
  cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
  cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
  std::vector<double> dash;  // empty: solid; otherwise an even count of lengths with a positive sum
  float dash_offset = 0;
};

struct GradientStop {
  float offset = 0;
  SolidPaint color;
  bool operator==(const GradientStop&) const = default;
};

// The colour clamped into 0..1 with `opacity` as alpha; opaque black when any part is not a number.
SolidPaint fill_paint(const Color& color, float opacity);
StrokeStyle build_stroke(const RasterState& state);
std::vector<GradientStop> shading_stops(const std::vector<types::ShadingStop>& stops, float opacity);
// The rasterizer's operator for a blend mode (PlusDarker: source-over, composited by hand instead).
cairo_operator_t blend_operator(MixBlendMode mode);

// Paths given to the blended operations are added by a callback in command coordinates, under the
// transform the operation sets.
class PathSource {
 public:
  virtual ~PathSource() = default;
  // Adds the path to `cr` (whose matrix maps command coordinates to pixels); false when it has no drawable
  // segment.
  virtual bool add_to(cairo_t* cr) const = 0;
};

class RecordedPath final : public PathSource {
 public:
  explicit RecordedPath(const PathRecord& path) : path_(path) {}
  bool add_to(cairo_t* cr) const override;
 private:
  const PathRecord& path_;
};

// A rectangle given by corner and size, in command coordinates.
class RectPath final : public PathSource {
 public:
  RectPath(double x, double y, double w, double h) : x_(x), y_(y), w_(w), h_(h) {}
  bool add_to(cairo_t* cr) const override;
 private:
  double x_, y_, w_, h_;
};

// Fills the path with a solid paint or (when `pattern` is set) a gradient pattern in the path's space.
void fill_path_blended(Pixmap& target, const PathSource& path, const SolidPaint& paint, cairo_pattern_t* pattern,
                       cairo_fill_rule_t rule, const Affine& transform, const ClipMask* clip, MixBlendMode blend);
void stroke_path_blended(Pixmap& target, const PathSource& path, const SolidPaint& paint, const StrokeStyle& stroke,
                         const Affine& transform, const ClipMask* clip, MixBlendMode blend);
// Draws `source` with its top-left pixel at the transform's origin, one source pixel per unit, with bilinear
// filtering and `opacity` (0..1).
void draw_pixmap_blended(Pixmap& target, const Pixmap& source, float opacity, const Affine& transform,
                         const ClipMask* clip, MixBlendMode blend);

// dst = plus-darker(dst, src) on premultiplied pixels; nothing when the sizes differ.
void composite_plus_darker(Pixmap& destination, const Pixmap& source);

// PNG or JPEG bytes to a premultiplied pixmap: a hint containing "png" picks PNG, else "jpeg" or "jpg" picks JPEG,
// anything else guesses from the bytes. None when decoding fails.
std::optional<Pixmap> decode_image_to_pixmap(std::string_view bytes, std::optional<std::string_view> hint);

// The count of page-sized scratch layers alive, against kMaxLiveLayers. A Layer is a transparent pixmap of the
// target's size that only exists while under the cap.
class LayerBudget {
 public:
  bool acquire();
  void release() { --live_; }
  size_t skipped() const { return skipped_; }
 private:
  size_t live_ = 0;
  size_t skipped_ = 0;
};

// One layer of the budget held for a scope; false when the budget was spent (the layer is then skipped).
class LayerLease {
 public:
  explicit LayerLease(LayerBudget& budget) : budget_(budget.acquire() ? &budget : nullptr) {}
  ~LayerLease() {
    if (budget_) budget_->release();
  }
  LayerLease(const LayerLease&) = delete;
  LayerLease& operator=(const LayerLease&) = delete;
  explicit operator bool() const { return budget_ != nullptr; }

 private:
  LayerBudget* budget_;
};

}  // namespace vellumdex::raster
