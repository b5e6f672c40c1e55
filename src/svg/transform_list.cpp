/*
 * Reads a transform list into one matrix, function by function, and maps path segments through
 * such a matrix. Text that cannot be read never raises an error: it adds the identity or ends the
 * list.
 */
#include "svg/transform_list.h"

#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "core/utf8.h"
#include "svg/number_list.h"

namespace vellumdex::svg {

namespace {

// Degrees to radians as a 32-bit float.
constexpr float kDegToRad = 0.017453292f;

// Names are matched with their exact letter case, and surplus arguments are ignored. A lone
// translate argument leaves y unmoved, while a lone scale argument applies to both axes.
Matrix function_matrix(std::string_view name, const std::vector<float>& args) {
  if (name == "matrix") {
    if (args.size() < 6) return Matrix::identity();
    return Matrix{args[0], args[1], args[2], args[3], args[4], args[5]};
  }
  if (args.empty()) return Matrix::identity();
  if (name == "translate") return Matrix{1, 0, 0, 1, args[0], args.size() > 1 ? args[1] : 0.0f};
  if (name == "scale") {
    const float sy = args.size() > 1 ? args[1] : args[0];
    return Matrix{args[0], 0, 0, sy, 0, 0};
  }
  if (name == "rotate") {
    const float rad = args[0] * kDegToRad;
    const float cs = std::cos(rad);
    const float sn = std::sin(rad);
    // With two arguments the centre is incomplete and the rotation is about the origin.
    if (args.size() >= 3) {
      const float cx = args[1], cy = args[2];
      // The last two entries keep the centre in place. For 90 degrees about (10, 0) they are about
      // 10 and -10, so (10, 0) turns to (0, 10) and is moved back to (10, 0).
      return Matrix{cs, sn, -sn, cs, cx - cs * cx + sn * cy, cy - sn * cx - cs * cy};
    }
    return Matrix{cs, sn, -sn, cs, 0, 0};
  }
  return Matrix::identity();
}

}  // namespace

Matrix parse_transform(std::string_view text) {
  Matrix current = Matrix::identity();
  std::string_view rest = utf8::trim_white_space(text);
  while (!rest.empty()) {
    const size_t open = rest.find('(');
    if (open == std::string_view::npos) break;
    const size_t close = rest.find(')', open + 1);
    if (close == std::string_view::npos) break;
    // The name is all the text before the parenthesis, so a comma left between two functions
    // becomes part of the second name and makes it the identity.
    const std::string_view name = utf8::trim_white_space(rest.substr(0, open));
    const std::vector<float> args = parse_number_list(rest.substr(open + 1, close - open - 1));
    // The new function goes on the right, so it acts on a point first: "translate(10) scale(2)"
    // takes x = 3 to 6, then to 16.
    current = Matrix::mul(current, function_matrix(name, args));
    rest = utf8::trim_white_space(rest.substr(close + 1));
  }
  return current;
}

Path transform_path_segs(const Path& path, const Matrix& m) {
  Path out;
  out.reserve(path.size());
  for (const PathSeg& seg : path) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, PathSeg::ClosePath>) {
            out.push_back(PathSeg{v});
          } else if constexpr (std::is_same_v<T, PathSeg::CurveTo>) {
            // Mapping the control points is enough, because an affine map of a Bezier curve is the
            // curve of the mapped points.
            PathSeg::CurveTo c;
            m.apply(v.x1, v.y1, c.x1, c.y1);
            m.apply(v.x2, v.y2, c.x2, c.y2);
            m.apply(v.x, v.y, c.x, c.y);
            out.push_back(PathSeg{c});
          } else {
            T p;
            m.apply(v.x, v.y, p.x, p.y);
            out.push_back(PathSeg{p});
          }
        },
        seg.value);
  }
  return out;
}

}  // namespace vellumdex::svg
