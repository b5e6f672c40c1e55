/*
 * Turns SVG path data into absolute move, line, cubic and close segments. The reader's loop takes
 * a command letter, then lets that command consume argument groups until one is incomplete or
 * gives a non-finite point. Relative coordinates are resolved against the current point,
 * quadratics are raised to cubics and arcs go through the elliptical-arc helper. Remembered
 * control points let the smooth commands continue a curve. Bad input raises no error: the segments
 * gathered so far are returned.
 */
#include "core/path_data.h"

#include <array>
#include <cmath>
#include <optional>

#include "core/elliptical_arc.h"
#include "core/path_number.h"

namespace vellumdex::svg {

namespace {

// The quadratic-to-cubic control-point factor, 2/3 as a 32-bit float.
constexpr float kQuadToCubic = 0.6666667f;

struct Point {
  float x = 0, y = 0;
};

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

class PathDataReader {
 public:
  explicit PathDataReader(std::string_view text) : p_(text) {}

  // Each pass takes a letter, moves the position or ends the loop, so it terminates. The command
  // outlives its pass, so numbers left after a failed group are tried again under the same letter.
  // In "M0 0 Z 5" the 5 is read by nothing and parsing ends there.
  Path run() {
    while (true) {
      p_.skip_separators();
      if (p_.at_end()) break;
      const size_t before = p_.position();
      const char c = p_.peek();
      const bool letter = is_ascii_letter(c);
      if (letter) {
        command_ = c;
        p_.advance();
        // Set anew at each letter, so a move that never got its point does not carry over into the
        // next command.
        move_pending_ = (c == 'M' || c == 'm');
      }
      run_command(letter);
      // Without a new letter, a command that read nothing can never read anything here: stop.
      if (!letter && p_.position() == before) break;
    }
    // A member is not moved implicitly on return. The reader is spent afterwards, so run is called
    // once per object.
    return std::move(out_);
  }

 private:
  // Reads n numbers. Pair readers stop at the first missing number; the other groups read all n first.
  template <size_t N>
  std::optional<std::array<float, N>> read(bool stop_at_missing) {
    // An incomplete group is dropped whole: "L 10 20 30" gives one line to (10, 20) and no segment
    // for the 30.
    std::array<float, N> v{};
    bool complete = true;
    for (size_t i = 0; i < N; ++i) {
      std::optional<float> n = p_.next_number();
      if (!n) {
        complete = false;
        if (stop_at_missing) return std::nullopt;
        continue;
      }
      v[i] = *n;
    }
    if (!complete) return std::nullopt;
    return v;
  }

  Point at(float x, float y, bool relative) const {
    return relative ? Point{cur_.x + x, cur_.y + y} : Point{x, y};
  }

  // Leaves the reflection flags alone; the callers clear them.
  void line_to(Point p) {
    out_.push_back(PathSeg{PathSeg::LineTo{p.x, p.y}});
    cur_ = p;
  }

  void curve_to(Point c1, Point c2, Point end) {
    out_.push_back(PathSeg{PathSeg::CurveTo{c1.x, c1.y, c2.x, c2.y, end.x, end.y}});
    cubic_ref_ = c2;
    cur_ = end;
  }

  // The cubic of the quadratic from the current point over q to end.
  void quad_to(Point q, Point end) {
    // From (0, 0) over (3, 3) to (6, 0) the control points come out at about (2, 2) and (4, 2). If
    // either is not finite, nothing is added and no state changes.
    const Point p0 = cur_;
    const Point c1{p0.x + (q.x - p0.x) * kQuadToCubic, p0.y + (q.y - p0.y) * kQuadToCubic};
    const Point c2{end.x + (q.x - end.x) * kQuadToCubic, end.y + (q.y - end.y) * kQuadToCubic};
    if (!finite(c1) || !finite(c2)) return;
    curve_to(c1, c2, end);
    quad_ref_ = q;
    cubic_available_ = true;
    quad_available_ = true;
  }

  // Mirrors the last control point through the current point: with the current point (10, 0) and
  // the reference (8, 5) the result is (12, -5). With nothing to mirror, the control point falls
  // on the current point.
  Point reflect(Point ref, bool available) const {
    if (!available) return cur_;
    return Point{2.0f * cur_.x - ref.x, 2.0f * cur_.y - ref.y};
  }

  void run_command(bool letter) {
    const bool rel = command_ >= 'a' && command_ <= 'z';
    switch (command_) {
      case 'M':
      case 'm':
        while (auto v = read<2>(true)) {
          const Point p = at((*v)[0], (*v)[1], rel);
          // Two finite numbers can still overflow when a relative offset is added. Returning
          // before any state changes keeps the current point usable, and a pending move stays
          // pending.
          if (!finite(p)) return;
          // "M 1 1 5 5" moves to (1, 1), then draws a line to (5, 5).
          if (move_pending_) {
            out_.push_back(PathSeg{PathSeg::MoveTo{p.x, p.y}});
            start_ = p;
            cur_ = p;
            move_pending_ = false;
          } else {
            line_to(p);
          }
          cubic_available_ = quad_available_ = false;
        }
        return;
      case 'L':
      case 'l':
        // Cleared before reading, so even a line command without arguments ends the smooth
        // continuation.
        cubic_available_ = quad_available_ = false;
        while (auto v = read<2>(true)) {
          const Point p = at((*v)[0], (*v)[1], rel);
          if (!finite(p)) return;
          line_to(p);
        }
        return;
      case 'H':
      case 'h':
        cubic_available_ = quad_available_ = false;
        // The loop tests whether a number was read, not its value, so "h 0" still adds a line.
        while (auto v = p_.next_number()) {
          const Point p{rel ? cur_.x + *v : *v, cur_.y};
          if (!finite(p)) return;
          line_to(p);
        }
        return;
      case 'V':
      case 'v':
        cubic_available_ = quad_available_ = false;
        while (auto v = p_.next_number()) {
          const Point p{cur_.x, rel ? cur_.y + *v : *v};
          if (!finite(p)) return;
          line_to(p);
        }
        return;
      case 'C':
      case 'c':
        while (auto v = read<6>(false)) {
          const Point c1 = at((*v)[0], (*v)[1], rel), c2 = at((*v)[2], (*v)[3], rel), e = at((*v)[4], (*v)[5], rel);
          if (!finite(c1) || !finite(c2) || !finite(e)) return;
          curve_to(c1, c2, e);
          cubic_available_ = true;
          quad_available_ = false;
        }
        return;
      case 'S':
      case 's':
        while (auto v = read<4>(false)) {
          const Point c1 = reflect(cubic_ref_, cubic_available_);
          const Point c2 = at((*v)[0], (*v)[1], rel), e = at((*v)[2], (*v)[3], rel);
          if (!finite(c1) || !finite(c2) || !finite(e)) return;
          curve_to(c1, c2, e);
          cubic_available_ = true;
          quad_available_ = false;
        }
        return;
      case 'Q':
      case 'q':
        while (auto v = read<4>(false)) {
          const Point q = at((*v)[0], (*v)[1], rel), e = at((*v)[2], (*v)[3], rel);
          if (!finite(q) || !finite(e)) return;
          // quad_to returns nothing, so an unchanged segment count is how a refused curve is
          // noticed.
          const size_t n = out_.size();
          quad_to(q, e);
          if (out_.size() == n) return;
        }
        return;
      case 'T':
      case 't':
        while (auto v = read<2>(true)) {
          // quad_to stores this mirrored point as the new reference, so a chain of T commands
          // keeps alternating: after "M0 0 Q5 5 10 0", "T20 0" uses (15, -5) as its control point.
          const Point q = reflect(quad_ref_, quad_available_);
          const Point e = at((*v)[0], (*v)[1], rel);
          if (!finite(q) || !finite(e)) return;
          const size_t n = out_.size();
          quad_to(q, e);
          if (out_.size() == n) return;
        }
        return;
      case 'A':
      case 'a':
        while (auto group = read_arc()) {
          const ArcGroup& g = *group;
          const Point e = at(g.x, g.y, rel);
          if (!finite(e)) return;
          // Gives none when the arc has no finite form; the command then stops with the current
          // point where it was.
          std::optional<Path> arc = arc_to_cubics_if_finite(cur_.x, cur_.y, g.rx, g.ry, g.rotation, g.large, g.sweep,
                                                            e.x, e.y);
          if (!arc) return;
          bool curve = false;
          for (const PathSeg& s : *arc) {
            if (const auto* c = std::get_if<PathSeg::CurveTo>(&s.value)) {
              cubic_ref_ = Point{c->x2, c->y2};
              curve = true;
            }
            out_.push_back(s);
          }
          // Taken from the written end point, not from the last segment, so later relative
          // commands do not depend on how the arc was split.
          cur_ = e;
          cubic_available_ = curve;
          quad_available_ = false;
        }
        return;
      case 'Z':
      case 'z':
        // A close reads no arguments, so it acts once per letter.
        if (!letter) return;
        out_.push_back(PathSeg{PathSeg::ClosePath{}});
        // Drawing after a close goes on from the subpath's start: "M10 10 L20 10 Z l5 0" ends at
        // (15, 10).
        cur_ = start_;
        cubic_available_ = quad_available_ = false;
        return;
      default:
        // No command yet, or a letter that is no command: reads nothing, adds nothing.
        return;
    }
  }

  struct ArcGroup {
    float rx = 0, ry = 0, rotation = 0;
    bool large = false, sweep = false;
    float x = 0, y = 0;
  };

  // The seven values of one arc; all are read before the group is judged complete.
  std::optional<ArcGroup> read_arc() {
    std::optional<float> rx = p_.next_number();
    std::optional<float> ry = p_.next_number();
    std::optional<float> rotation = p_.next_number();
    // SVG lets a flag, a single 0 or 1, run straight into the next value. In "a5 5 0 0110 0" the
    // flags are 0 and 1 and x is 10, where a number reader could take "0110" as one value.
    std::optional<bool> large = p_.next_flag();
    std::optional<bool> sweep = p_.next_flag();
    std::optional<float> x = p_.next_number();
    std::optional<float> y = p_.next_number();
    if (!rx || !ry || !rotation || !large || !sweep || !x || !y) return std::nullopt;
    return ArcGroup{*rx, *ry, *rotation, *large, *sweep, *x, *y};
  }

  PathParser p_;
  Path out_;
  // Zero matches no command, so numbers before the first letter end the parse with an empty path.
  char command_ = 0;
  bool move_pending_ = false;  // the next M group starts a subpath; later groups draw lines
  // Starts at (0, 0), which makes a leading relative move act like an absolute one.
  Point cur_;
  Point start_;
  // Both reference points are absolute and count only while their flag below is set.
  Point cubic_ref_;
  Point quad_ref_;
  bool cubic_available_ = false;
  bool quad_available_ = false;
};

}  // namespace

Path parse_path_data(std::string_view text) { return PathDataReader(text).run(); }

}  // namespace vellumdex::svg
