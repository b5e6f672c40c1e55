#include "style/values/value_angles.h"

#include <cmath>
#include <string>

#include "core/utf8.h"
#include "style/values/value_number.h"

namespace vellumdex::style {
namespace {

// The number before a unit suffix of `len` bytes, trimmed, finite.
std::optional<float> number_before(std::string_view text, size_t len) {
  return parse_finite_value_number(utf8::trim_white_space(text.substr(0, text.size() - len)));
}

// A finite product, or nothing (a huge number times the unit factor can overflow).
std::optional<float> finite(float v) {
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<float> times(std::optional<float> n, float factor) {
  if (!n) return std::nullopt;
  return finite(*n * factor);
}

}  // namespace

std::optional<float> parse_angle_radians(std::string_view text) {
  const std::string_view trimmed = utf8::trim_white_space(text);
  if (trimmed.empty()) return std::nullopt;
  const std::string t = ascii_lower(trimmed);
  if (t == "0") return 0.0f;
  if (t.size() < 3) return std::nullopt;
  if (t.ends_with("deg")) return times(number_before(t, 3), 0.017453292f);
  if (t.size() == 3) return std::nullopt;  // "rad" alone, or any other unit without a number
  if (t.ends_with("grad")) return times(number_before(t, 4), 0.015707964f);
  if (t.ends_with("rad")) return number_before(t, 3);
  if (t.ends_with("turn")) return times(number_before(t, 4), 6.2831855f);
  return std::nullopt;
}

std::optional<float> parse_angle_to_degrees(std::string_view text) {
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  if (t.size() < 3) return std::nullopt;
  if (t.ends_with("deg")) return number_before(t, 3);
  if (t.size() != 3) {
    if (t.ends_with("turn")) return times(number_before(t, 4), 360.0f);
    if (t.ends_with("grad")) return times(number_before(t, 4), 0.9f);
  }
  if (t.ends_with("rad")) return times(number_before(t, 3), 57.295776f);
  return std::nullopt;
}

}  // namespace vellumdex::style
