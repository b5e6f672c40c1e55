#include "layout/paint/marker_shape_flowable.h"

#include "core/canvas.h"
#include "layout/paint/rounded_corners.h"

namespace vellumdex::flowable {

namespace {

namespace cmd = canvas::cmd;

// In ems of the marker's font, after the bullets of the usual text faces: the shape is centred this far above
// the baseline and is this wide; a circle's ring is this thick.
constexpr float kCentreRise = 0.33f;
constexpr float kDiscSize = 0.27f;
constexpr float kSquareSize = 0.24f;
constexpr float kTriangleBase = 0.3f;
constexpr float kTriangleHeight = 0.26f;
constexpr float kRingWidth = 0.045f;

// A circle: the rounded rectangle whose corners meet.
void circle_path(canvas::Canvas& canvas, Pt cx, Pt cy, Pt r) {
  rounded_rect_path(canvas, cx - r, cy - r, r * 2.0f, r * 2.0f, r);
}

void polygon_path(canvas::Canvas& canvas, std::initializer_list<std::pair<Pt, Pt>> points) {
  bool first = true;
  for (const auto& [px, py] : points) {
    if (first) {
      canvas.push_command(cmd::MoveTo{px, py});
      first = false;
    } else {
      canvas.push_command(cmd::LineTo{px, py});
    }
  }
  canvas.push_command(cmd::ClosePath{});
}

}  // namespace

void MarkerShapeFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt, Pt) const {
  const TextStyle& style = sizing.style;
  if (!style.visible) return;
  if (sizing.tag_role) {
    canvas.begin_tag(*sizing.tag_role, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  }
  const Pt em = style.font_size;
  // A text line's em box starts at its top: the baseline lies one font size lower.
  const Pt cx = x + glyph_width / 2;
  const Pt cy = y + em - em * kCentreRise;
  canvas.save_state();
  canvas.set_fill_color(style.color);
  switch (shape) {
    case MarkerShape::Disc:
      circle_path(canvas, cx, cy, em * (kDiscSize / 2));
      canvas.fill();
      break;
    case MarkerShape::Circle:
      canvas.set_stroke_color(style.color);
      canvas.set_line_width(em * kRingWidth);
      circle_path(canvas, cx, cy, em * ((kDiscSize - kRingWidth) / 2));
      canvas.push_command(cmd::Stroke{});
      break;
    case MarkerShape::Square: {
      const Pt side = em * kSquareSize;
      canvas.draw_rect(cx - side / 2, cy - side / 2, side, side);
      canvas.fill();
      break;
    }
    case MarkerShape::TriangleDown: {
      const Pt half = em * (kTriangleBase / 2), h = em * (kTriangleHeight / 2);
      polygon_path(canvas, {{cx - half, cy - h}, {cx + half, cy - h}, {cx, cy + h}});
      canvas.fill();
      break;
    }
    case MarkerShape::TriangleRight: {
      const Pt half = em * (kTriangleBase / 2), w = em * (kTriangleHeight / 2);
      polygon_path(canvas, {{cx - w, cy - half}, {cx + w, cy}, {cx - w, cy + half}});
      canvas.fill();
      break;
    }
  }
  canvas.restore_state();
  if (sizing.tag_role) canvas.end_tag();
}

}  // namespace vellumdex::flowable
