#pragma once
// One segment of a path in user units, 32-bit floats (SVG paths and CSS shapes share it; it lives in core so
// layout can build shape paths without including the SVG area). Quadratic curves and arcs are always converted to
// cubic segments before they reach a list of these.
#include <variant>
#include <vector>

namespace vellumdex::svg {

struct PathSeg {
  struct MoveTo {
    float x = 0, y = 0;
    bool operator==(const MoveTo&) const = default;
  };
  struct LineTo {
    float x = 0, y = 0;
    bool operator==(const LineTo&) const = default;
  };
  // A cubic Bezier from the current point with control points (x1, y1) and (x2, y2), ending at (x, y).
  struct CurveTo {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
    bool operator==(const CurveTo&) const = default;
  };
  // Back to the first point of the subpath.
  struct ClosePath {
    bool operator==(const ClosePath&) const = default;
  };

  std::variant<MoveTo, LineTo, CurveTo, ClosePath> value;
  bool operator==(const PathSeg&) const = default;
};

// A path in drawing order. It may begin with a segment other than MoveTo.
using Path = std::vector<PathSeg>;

}  // namespace vellumdex::svg
