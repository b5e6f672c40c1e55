/*
 * Turns an elliptical arc, given as in SVG paths by its end points, radii, rotation and two flags,
 * into cubic curves. compute_arc recovers the ellipse's centre and the start angle and sweep, then
 * builds each piece on the unit circle and maps it onto the ellipse. It lets overflow and NaN run
 * through to the coordinates, so both public functions test its result with finite_segments. They
 * differ in the answer to a failed test: none, or a straight line to the end point.
 */
#include "core/elliptical_arc.h"

#include <algorithm>
#include <cmath>

#include "core/saturate.h"

namespace vellumdex::svg {

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kFullTurn = 6.2831855f;
constexpr float kQuarterTurn = 1.5707964f;
// The control-point distance of a cubic piece is tan(angle / 4) × 4/3 of the radius.
constexpr float kControlFactor = 1.3333334f;

bool finite_segments(const Path& path) {
  for (const PathSeg& s : path) {
    const bool ok = std::visit(
        [](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, PathSeg::CurveTo>) {
            return std::isfinite(v.x1) && std::isfinite(v.y1) && std::isfinite(v.x2) && std::isfinite(v.y2) &&
                   std::isfinite(v.x) && std::isfinite(v.y);
          } else if constexpr (std::is_same_v<T, PathSeg::ClosePath>) {
            return true;
          } else {
            // Other segment types are checked by x and y alone; one with further coordinates needs
            // its own branch.
            return std::isfinite(v.x) && std::isfinite(v.y);
          }
        },
        s.value);
    if (!ok) return false;
  }
  return true;
}

Path compute_arc(float x0, float y0, float rx, float ry, float rotation_deg, bool large_arc, bool sweep, float x,
                 float y) {
  // A zero radius would be divided by below, and equal end points fix no centre.
  if (rx == 0.0f || ry == 0.0f || (x0 == x && y0 == y)) return Path{PathSeg{PathSeg::LineTo{x, y}}};

  const float phi = rotation_deg * kRadiansPerDegree;
  const float cos_phi = std::cos(phi);
  const float sin_phi = std::sin(phi);
  const float dx = (x0 - x) * 0.5f;
  const float dy = (y0 - y) * 0.5f;
  // Half the chord, turned into the ellipse's own axes: with the chord's midpoint as origin, the
  // start is (x1p, y1p) and the end its negative.
  const float x1p = cos_phi * dx + sin_phi * dy;
  const float y1p = -sin_phi * dx + cos_phi * dy;

  rx = std::fabs(rx);
  ry = std::fabs(ry);
  // Above 1, the radii are too short to span the chord and both grow by the same factor until they
  // just do. From (0,0) to (10,0) with radii 3, lambda is 25/9, so they become 5 and the centre
  // falls on the midpoint.
  const float lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
  if (lambda > 1.0f) {
    const float s = std::sqrt(lambda);
    rx = rx * s;
    ry = ry * s;
  }

  const float rx2 = rx * rx;
  const float ry2 = ry * ry;
  const float denominator = rx2 * (y1p * y1p) + ry2 * (x1p * x1p);
  float coefficient = 0.0f;
  if (denominator != 0.0f) {
    const float numerator = rx2 * ry2 - rx2 * (y1p * y1p) - ry2 * (x1p * x1p);
    // Rounding can leave the quotient slightly negative when the radii only just fit; the clamp
    // keeps the root real.
    coefficient = std::sqrt(std::max(numerator / denominator, 0.0f));
    // Two centres fit the same end points and radii; the sign picks the one that matches the
    // flags.
    if (large_arc == sweep) coefficient = -coefficient;
  }

  const float cxp = coefficient * rx * y1p / ry;
  const float cyp = coefficient * (-ry * x1p / rx);
  const float cx = cos_phi * cxp - sin_phi * cyp + (x0 + x) * 0.5f;
  const float cy = sin_phi * cxp + cos_phi * cyp + (y0 + y) * 0.5f;

  const float ux = (x1p - cxp) / rx;
  const float uy = (y1p - cyp) / ry;
  const float vx = (-x1p - cxp) / rx;
  const float vy = (-y1p - cyp) / ry;
  const float theta1 = std::atan2(uy, ux);
  // atan2 gives the signed angle between -π and π, so a full turn is added or taken away when its
  // sign disagrees with sweep. With sweep set, -1 becomes about 5.28, which is cut into four
  // pieces.
  float dtheta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
  if (sweep && dtheta < 0.0f) dtheta += kFullTurn;
  if (!sweep && dtheta > 0.0f) dtheta -= kFullTurn;

  // At most four pieces: the sweep is at most a full turn. A NaN sweep gives one piece, whose coordinates the
  // finiteness check then rejects.
  const uint32_t n = std::max<uint32_t>(1, saturating_cast<uint32_t>(std::ceil(std::fabs(dtheta) / kQuarterTurn)));
  const float step = dtheta / static_cast<float>(n);

  auto place = [&](float ux_, float uy_, float& ox, float& oy) {
    const float px = ux_ * rx;
    const float py = uy_ * ry;
    ox = cos_phi * px - sin_phi * py + cx;
    oy = sin_phi * px + cos_phi * py + cy;
  };

  Path out;
  out.reserve(n);
  float t1 = theta1;
  for (uint32_t i = 0; i < n; ++i) {
    const float t2 = t1 + step;
    // k takes the sign of the step, so the control points lie along the direction of travel either
    // way round. A quarter turn gives about 0.552.
    const float k = std::tan((t2 - t1) * 0.25f) * kControlFactor;
    const float cos1 = std::cos(t1), sin1 = std::sin(t1);
    const float cos2 = std::cos(t2), sin2 = std::sin(t2);
    PathSeg::CurveTo c;
    place(cos1 - k * sin1, sin1 + k * cos1, c.x1, c.y1);
    place(cos2 + k * sin2, sin2 - k * cos2, c.x2, c.y2);
    place(cos2, sin2, c.x, c.y);
    out.push_back(PathSeg{c});
    t1 = t2;
  }
  return out;
}

}  // namespace

std::optional<Path> arc_to_cubics_if_finite(float x0, float y0, float rx, float ry, float rotation_deg,
                                            bool large_arc, bool sweep, float x, float y) {
  Path out = compute_arc(x0, y0, rx, ry, rotation_deg, large_arc, sweep, x, y);
  if (!finite_segments(out)) return std::nullopt;
  return out;
}

Path arc_to_cubics(float x0, float y0, float rx, float ry, float rotation_deg, bool large_arc, bool sweep, float x,
                   float y) {
  if (auto out = arc_to_cubics_if_finite(x0, y0, rx, ry, rotation_deg, large_arc, sweep, x, y)) return *out;
  return Path{PathSeg{PathSeg::LineTo{x, y}}};
}

}  // namespace vellumdex::svg
