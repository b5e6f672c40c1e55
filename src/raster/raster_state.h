#pragma once
// The graphics state of the command interpreter and the path under construction.
#include <memory>
#include <string>
#include <vector>

#include "core/types.h"
#include "raster/affine.h"
#include "raster/clip_mask.h"

namespace vellumdex::raster {

struct RasterState {
  std::vector<Pt> dash_pattern;
  Pt dash_phase;
  std::string font_name = "Helvetica";
  Pt font_size = Pt::new_pt(12);
  std::shared_ptr<const ClipMask> clip_mask;  // none: nothing clipped
  Affine transform;                           // command space (points, y down) to page points
  Pt line_width = Pt::new_pt(1);
  Pt miter_limit = Pt::new_pt(4);
  Color fill_color = Color::black();
  Color stroke_color = Color::black();
  float fill_opacity = 1;
  float stroke_opacity = 1;
  MixBlendMode blend_mode = MixBlendMode::Normal;
  uint8_t line_cap = 0;
  uint8_t line_join = 0;
};

// The current path in command coordinates (points, y down). It is kept apart from the state: a path built
// before a RestoreState is filled under the restored state.
struct PathRecord {
  enum class Op : uint8_t { Move, Line, Curve, Close };
  struct Segment {
    Op op;
    float pts[6];
  };
  std::vector<Segment> segments;
  bool pending = false;

  void move_to(float x, float y) { segments.push_back({Op::Move, {x, y}}); }
  void line_to(float x, float y) { segments.push_back({Op::Line, {x, y}}); }
  void curve_to(float x1, float y1, float x2, float y2, float x, float y) {
    segments.push_back({Op::Curve, {x1, y1, x2, y2, x, y}});
  }
  void close() { segments.push_back({Op::Close, {}}); }
  // Whether the path draws anything: some line or curve.
  bool has_drawable_segment() const;
  // Empties the path and clears the flag, handing the segments out.
  PathRecord take() {
    PathRecord out = std::move(*this);
    *this = PathRecord{};
    return out;
  }
};

}  // namespace vellumdex::raster
