/*
 * Reads CSS transform lists, the single translate, rotate and scale values and transform-origin
 * into 2D operations. transform_ops_from_string cuts the text into names with their arguments and
 * hands each to transform_function, which picks the reader and returns one operation; the list
 * keeps the order of the text, on which the combined transform depends. One unreadable function
 * refuses the whole list. "none" gives an empty list, which is not the same as the empty optional
 * for an unreadable text. 3D functions are accepted only where they amount to a 2D operation.
 */
#include "style/values/value_transforms.h"

#include <cmath>
#include <string>

#include "core/number_text.h"
#include "style/values/value_angles.h"
#include "style/values/value_lengths.h"
#include "style/values/value_split.h"
#include "style/values/value_text_util.h"

namespace vellumdex::style {

using flowable::TransformOp;
using namespace value_text;

namespace {

// How far a 3D component may stray from its 2D value and still count as 2D: one float epsilon for the
// unit-scale and axis tests, a millionth for the matrix entries.
constexpr float kUnitTolerance = 1.1920929e-7f;
constexpr double kMatrixTolerance = 0.000001;

std::optional<float> number(std::string_view text) {
  return number_text::parse_f32(trim(text));  // non-finite spellings are refused
}

std::optional<float> factor(std::string_view text) {
  const std::string_view t = trim(text);
  if (!t.empty() && t.back() == '%') {
    const auto v = number(t.substr(0, t.size() - 1));
    if (!v) return std::nullopt;
    // Percentages become plain factors, so "150%" gives 1.5.
    return *v / 100.0f;
  }
  return number(t);
}

// Commas first; when they give fewer than two pieces, blanks.
std::vector<std::string> argument_pieces(std::string_view text) {
  // "10px 20px" makes a single comma piece and is then split again at blanks. Commas inside nested
  // parentheses do not count, and an empty middle piece does, so "1,,2" has three pieces and fails
  // a two-argument reader.
  auto pieces = split_top_level_delimited(text, U',');
  if (pieces.size() >= 2) return pieces;
  return split_top_level_whitespace(text);
}

std::optional<LengthSpec> one_length(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  return length_spec_from_string(t);
}

bool is_none(std::string_view text) { return ascii_lower(trim(text)) == "none"; }

std::optional<TransformOp> scale3d(std::string_view args) {
  const auto pieces = argument_pieces(args);
  if (pieces.size() != 3) return std::nullopt;
  const auto x = factor(pieces[0]), y = factor(pieces[1]), z = factor(pieces[2]);
  // A scale along z has no 2D counterpart, so z must be 1: "2, 3, 1" becomes Scale{2, 3}, and "2,
  // 3, 2" is refused.
  if (!x || !y || !z || std::fabs(*z - 1.0f) > kUnitTolerance) return std::nullopt;
  return TransformOp{TransformOp::Scale{*x, *y}};
}

std::optional<TransformOp> rotate3d(std::string_view args) {
  const auto pieces = argument_pieces(args);
  if (pieces.size() != 4) return std::nullopt;
  const auto x = factor(pieces[0]), y = factor(pieces[1]), z = factor(pieces[2]);
  const auto angle = parse_angle_radians(trim(pieces[3]));
  if (!x || !y || !z || !angle) return std::nullopt;
  const float ax = std::fabs(*x), ay = std::fabs(*y), az = std::fabs(*z);
  // Only an axis along z turns the plane in itself, so x and y must be near zero and z must not
  // be, which also refuses the zero vector.
  if (ax > kUnitTolerance || ay > kUnitTolerance || !(az > kUnitTolerance)) return std::nullopt;
  // The length of the axis has no effect, but its direction does: "0, 0, -5, 90deg" turns by -90
  // degrees.
  return TransformOp{TransformOp::Rotate{*z < 0 ? -*angle : *angle}};
}

std::optional<TransformOp> skew(std::string_view args) {
  const auto pieces = argument_pieces(args);
  if (pieces.empty() || pieces.size() > 2) return std::nullopt;
  const auto ax = parse_angle_radians(trim(pieces[0]));
  if (!ax) return std::nullopt;
  // A missing second angle means no skew along y.
  float ay = 0;
  if (pieces.size() == 2) {
    const auto a = parse_angle_radians(trim(pieces[1]));
    if (!a) return std::nullopt;
    ay = *a;
  }
  return TransformOp{TransformOp::Skew{*ax, ay}};
}

// CSS pixels to points, then milli-point rounding.
Pt px_to_pt(float px) { return Pt::from_f32(px * 0.75f); }

std::optional<TransformOp> matrix3d(std::string_view args) {
  const auto m = parse_numeric_components(args, 16);
  if (!m) return std::nullopt;
  const auto& v = *m;
  // The sixteen values come column by column. These eight tie z or perspective to the plane and
  // must be 0, while the two diagonal entries tested next must be 1.
  for (int i : {2, 3, 6, 7, 8, 9, 11, 14}) {
    if (std::fabs(static_cast<double>(v[i])) > kMatrixTolerance) return std::nullopt;
  }
  for (int i : {10, 15}) {
    if (std::fabs(static_cast<double>(v[i]) - 1.0) > kMatrixTolerance) return std::nullopt;
  }
  // Indexes 0, 1, 4 and 5 are the upper-left 2x2 part, and 12 and 13 are the shifts in CSS pixels,
  // so a v[12] of 40 becomes 30 pt.
  return TransformOp{TransformOp::Matrix{v[0], v[1], v[4], v[5], px_to_pt(v[12]), px_to_pt(v[13])}};
}

// Expects the name already in lower case, as transform_ops_from_string passes it; "translateX"
// would match none of these tests. An unknown name gives nothing.
std::optional<TransformOp> transform_function(std::string_view name, std::string_view args) {
  if (name == "translate") {
    const auto p = parse_translate_components(args);
    if (!p) return std::nullopt;
    return TransformOp{TransformOp::Translate{p->x, p->y}};
  }
  if (name == "translatex" || name == "translatey") {
    const auto l = one_length(args);
    if (!l) return std::nullopt;
    const LengthSpec zero = LengthSpec::Points(Pt{});
    return name == "translatex" ? TransformOp{TransformOp::Translate{*l, zero}}
                                : TransformOp{TransformOp::Translate{zero, *l}};
  }
  if (name == "scale") {
    const auto s = parse_scale_components(args);
    if (!s) return std::nullopt;
    return TransformOp{TransformOp::Scale{s->first, s->second}};
  }
  if (name == "scalex" || name == "scaley") {
    const auto f = parse_single_scale_factor(args);
    if (!f) return std::nullopt;
    // The axis that is not named gets 1, the neutral factor; 0 would flatten the content.
    return name == "scalex" ? TransformOp{TransformOp::Scale{*f, 1}} : TransformOp{TransformOp::Scale{1, *f}};
  }
  if (name == "scale3d") return scale3d(args);
  if (name == "rotate" || name == "rotatez") {
    const auto a = parse_angle_radians(trim(args));
    if (!a) return std::nullopt;
    return TransformOp{TransformOp::Rotate{*a}};
  }
  if (name == "rotate3d") return rotate3d(args);
  if (name == "skew") return skew(args);
  if (name == "skewx" || name == "skewy") {
    const auto a = parse_angle_radians(trim(args));
    if (!a) return std::nullopt;
    return name == "skewx" ? TransformOp{TransformOp::Skew{*a, 0}} : TransformOp{TransformOp::Skew{0, *a}};
  }
  if (name == "matrix") {
    const auto m = parse_numeric_components(args, 6);
    if (!m) return std::nullopt;
    const auto& v = *m;
    // The last two numbers carry no unit and count as CSS pixels: in "1, 0, 0, 1, 40, 20" they
    // become 30 pt and 15 pt. The first four are bare factors and stay as they are.
    return TransformOp{TransformOp::Matrix{v[0], v[1], v[2], v[3], px_to_pt(v[4]), px_to_pt(v[5])}};
  }
  if (name == "matrix3d") return matrix3d(args);
  return std::nullopt;
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

std::optional<float> parse_single_scale_factor(std::string_view text) {
  if (trim(text).empty()) return std::nullopt;
  return factor(text);
}

std::optional<std::pair<float, float>> parse_scale_components(std::string_view text) {
  if (trim(text).empty()) return std::nullopt;
  const auto pieces = argument_pieces(trim(text));
  if (pieces.empty() || pieces.size() > 2) return std::nullopt;
  const auto x = factor(pieces[0]);
  if (!x) return std::nullopt;
  // One factor serves both axes: "2" gives (2, 2), while "2 50%" gives (2, 0.5).
  if (pieces.size() == 1) return std::pair{*x, *x};
  const auto y = factor(pieces[1]);
  if (!y) return std::nullopt;
  return std::pair{*x, *y};
}

std::optional<LengthPair> parse_translate_components(std::string_view text) {
  if (trim(text).empty()) return std::nullopt;
  const auto pieces = argument_pieces(trim(text));
  if (pieces.empty() || pieces.size() > 2) return std::nullopt;
  const auto x = one_length(pieces[0]);
  if (!x) return std::nullopt;
  // Unlike scale, a single value is not repeated: "10px" moves along x only.
  if (pieces.size() == 1) return LengthPair{*x, LengthSpec::Points(Pt{})};
  const auto y = one_length(pieces[1]);
  if (!y) return std::nullopt;
  return LengthPair{*x, *y};
}

std::optional<std::vector<float>> parse_numeric_components(std::string_view text, size_t count) {
  if (trim(text).empty()) return std::nullopt;
  const auto pieces = argument_pieces(trim(text));
  // The count must be exact, since the matrix readers index the result without checking its size
  // again.
  if (pieces.size() != count) return std::nullopt;
  std::vector<float> out;
  out.reserve(count);
  for (const auto& p : pieces) {
    const auto v = number(p);
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

std::optional<TransformOps> transform_ops_from_translate_string(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  if (is_none(t)) return TransformOps{};
  const auto p = parse_translate_components(t);
  if (!p) return std::nullopt;
  return TransformOps{TransformOp{TransformOp::Translate{p->x, p->y}}};
}

std::optional<TransformOps> transform_ops_from_rotate_string(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  if (is_none(t)) return TransformOps{};
  const auto a = parse_angle_radians(t);
  if (!a) return std::nullopt;
  return TransformOps{TransformOp{TransformOp::Rotate{*a}}};
}

std::optional<TransformOps> transform_ops_from_scale_string(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  if (is_none(t)) return TransformOps{};
  const auto s = parse_scale_components(t);
  if (!s) return std::nullopt;
  return TransformOps{TransformOp{TransformOp::Scale{s->first, s->second}}};
}

std::optional<TransformOps> transform_ops_from_string(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  if (is_none(t)) return TransformOps{};
  TransformOps ops;
  size_t i = 0;
  while (true) {
    while (i < t.size() && is_ascii_blank(t[i])) ++i;
    if (i >= t.size()) break;
    const size_t name_start = i;
    while (i < t.size() && is_name_char(t[i])) ++i;
    // The parenthesis must follow the name directly, so "rotate (45deg)" is refused, and so is a
    // comma between two functions.
    if (i == name_start || i >= t.size() || t[i] != '(') return std::nullopt;
    const std::string name = ascii_lower(t.substr(name_start, i - name_start));
    // The step past "(" is why the depth starts at 1. In "translate(calc(1px + 2px), 0)" it goes
    // to 2, back to 1 and to 0 at the last ")", which leaves "calc(1px + 2px), 0" as the
    // arguments.
    const size_t args_start = ++i;
    int depth = 1;
    for (; i < t.size(); ++i) {
      if (t[i] == '(') ++depth;
      else if (t[i] == ')' && --depth == 0) break;
    }
    // A depth above 0 means the text ended before the function was closed.
    if (depth != 0) return std::nullopt;
    const auto op = transform_function(name, t.substr(args_start, i - args_start));
    if (!op) return std::nullopt;
    ops.push_back(*op);
    // Blanks between functions are optional, as the next round may start on a name at once.
    ++i;  // past ")"
  }
  return ops;
}

std::optional<LengthPair> transform_origin_from_string(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  const auto words = split_top_level_whitespace(t);
  if (words.empty() || words.size() > 2) return std::nullopt;
  // Side words name their axis and may come in either order; "center" and lengths take the first
  // free slot, x before y. "top left" gives (0%, 0%) and "left 10px" gives (0%, 10px), while "10px
  // left" is refused because the length already holds x.
  std::optional<LengthSpec> x, y;
  for (const auto& word : words) {
    const std::string k = ascii_lower(word);
    if (k == "left" || k == "right") {
      if (x) return std::nullopt;
      x = LengthSpec::Percent(k == "left" ? 0.0f : 1.0f);
    } else if (k == "top" || k == "bottom") {
      if (y) return std::nullopt;
      y = LengthSpec::Percent(k == "top" ? 0.0f : 1.0f);
    } else if (k == "center") {
      if (!x) x = LengthSpec::Percent(0.5f);
      else if (!y) y = LengthSpec::Percent(0.5f);
      else return std::nullopt;
    } else {
      const auto l = one_length(word);
      if (!l) return std::nullopt;
      if (!x) x = *l;
      else if (!y) y = *l;
      else return std::nullopt;
    }
  }
  // An axis that was not given is centred, so "top" alone gives (50%, 0%). Percentages are held as
  // fractions, with 1 for 100%.
  return LengthPair{x.value_or(LengthSpec::Percent(0.5f)), y.value_or(LengthSpec::Percent(0.5f))};
}

}  // namespace vellumdex::style
