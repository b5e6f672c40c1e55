#pragma once
// The shape of a CSS clip-path as the style engine describes it. The reference box is not part of the shape:
// the container keeps it in a field of its own.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/types.h"
#include "layout/border_spec.h"
#include "layout/length_spec.h"

namespace vellumdex::flowable {

// The radius of circle() and ellipse(): a length, or one of the four extent keywords.
struct ShapeRadius {
  enum class Keyword : uint8_t { None, ClosestSide, FarthestSide, ClosestCorner, FarthestCorner };

  LengthSpec length;                  // used when keyword is None
  Keyword keyword = Keyword::None;

  static ShapeRadius of_length(LengthSpec l) { return ShapeRadius{l, Keyword::None}; }
  static ShapeRadius of_keyword(Keyword k) { return ShapeRadius{LengthSpec{}, k}; }
  bool is_length() const { return keyword == Keyword::None; }
  bool operator==(const ShapeRadius&) const = default;
};

// One segment of parsed path() data, absolute, measured from the reference box origin.
struct ClipPathSegment {
  struct MoveTo {
    Pt x, y;
    bool operator==(const MoveTo&) const = default;
  };
  struct LineTo {
    Pt x, y;
    bool operator==(const LineTo&) const = default;
  };
  struct CubicTo {
    Pt x1, y1, x2, y2, x, y;
    bool operator==(const CubicTo&) const = default;
  };
  struct Close {
    bool operator==(const Close&) const = default;
  };

  std::variant<MoveTo, LineTo, CubicTo, Close> value;
  bool operator==(const ClipPathSegment&) const = default;
};

// What a shape() control point is measured from.
enum class ControlPointAnchor : uint8_t { Start, End, Origin };

struct ShapeControlPoint {
  LengthSpec x;
  LengthSpec y;
  ControlPointAnchor anchor = ControlPointAnchor::Start;
  bool operator==(const ShapeControlPoint&) const = default;
};

// One shape() command; relative is true for the "by" form.
struct ShapeCommand {
  struct Move {
    LengthSpec x, y;
    bool relative = false;
    bool operator==(const Move&) const = default;
  };
  struct Line {
    LengthSpec x, y;
    bool relative = false;
    bool operator==(const Line&) const = default;
  };
  struct HLine {
    LengthSpec x;
    bool relative = false;
    bool operator==(const HLine&) const = default;
  };
  struct VLine {
    LengthSpec y;
    bool relative = false;
    bool operator==(const VLine&) const = default;
  };
  struct Curve {
    LengthSpec x, y;  // end point
    ShapeControlPoint control1;
    std::optional<ShapeControlPoint> control2;  // absent: a quadratic curve
    bool relative = false;
    bool operator==(const Curve&) const = default;
  };
  struct Smooth {
    LengthSpec x, y;
    std::optional<ShapeControlPoint> control;
    bool relative = false;
    bool operator==(const Smooth&) const = default;
  };
  struct Arc {
    LengthSpec x, y;
    LengthSpec radius_x, radius_y;
    float rotation = 0;  // degrees
    bool relative = false;
    bool large = false;
    bool sweep = false;  // cw
    bool operator==(const Arc&) const = default;
  };
  struct Close {
    bool operator==(const Close&) const = default;
  };

  std::variant<Move, Line, HLine, VLine, Curve, Smooth, Arc, Close> value;
  bool operator==(const ShapeCommand&) const = default;
};

struct ClipPathShapeSpec {
  struct Inset {
    LengthSpec top, right, bottom, left;
    std::optional<BorderRadiiSpec> radii;
    bool operator==(const Inset&) const = default;
  };
  struct Circle {
    LengthSpec center_x, center_y;
    ShapeRadius radius;
    bool operator==(const Circle&) const = default;
  };
  struct Ellipse {
    LengthSpec center_x, center_y;
    ShapeRadius radius_x, radius_y;
    bool operator==(const Ellipse&) const = default;
  };
  struct Xywh {
    LengthSpec x, y, width, height;
    std::optional<BorderRadiiSpec> radii;
    bool operator==(const Xywh&) const = default;
  };
  struct Rect {
    LengthSpec top, right, bottom, left;
    std::optional<BorderRadiiSpec> radii;
    bool operator==(const Rect&) const = default;
  };
  struct Polygon {
    std::vector<std::pair<LengthSpec, LengthSpec>> points;
    bool evenodd = false;
    bool fill_rule_given = false;
    bool operator==(const Polygon&) const = default;
  };
  struct Path {
    std::string data;  // as written
    std::vector<ClipPathSegment> commands;
    bool evenodd = false;
    bool fill_rule_given = false;
    bool operator==(const Path&) const = default;
  };
  struct Shape {
    std::vector<ShapeCommand> commands;
    LengthSpec from_x, from_y;
    bool evenodd = false;
    bool fill_rule_given = false;
    bool operator==(const Shape&) const = default;
  };
  // A clip-path that names only a geometry box: clip to the reference box itself.
  struct ReferenceBox {
    bool operator==(const ReferenceBox&) const = default;
  };

  std::variant<Inset, Circle, Ellipse, Xywh, Rect, Polygon, Path, Shape, ReferenceBox> value;
  bool operator==(const ClipPathShapeSpec&) const = default;
};

// The clip-path reference box codes kept beside the shape.
enum class ClipPathBox : uint8_t { MarginBox, BorderBox, HalfBorderBox, PaddingBox, ContentBox };

}  // namespace vellumdex::flowable
