/*
 * Does the arithmetic of lengths held as signed 64-bit fixed point with 32 fraction bits, and
 * turns lengths, sizes, colours and shadings into text. Scaling and dividing work on whole
 * thousandths of a point: the count is computed, rounded half away from zero, clamped to 64 bits
 * and converted back to a raw value. Input without a usable result, such as a zero divisor or a
 * NaN, gives a default Pt instead of an error. The append functions add to the end of the caller's
 * string, so nested values share one buffer, and the to_text forms wrap them with a fresh string.
 */
#include "core/types.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

#include "core/number_text.h"

namespace vellumdex::types {
namespace {

using i128 = __int128;

// Raw value of a milli-point count given as i128 (products of two counts): saturating like the 64-bit form.
int64_t raw_of_millis(i128 m) {
  if (m > i128{INT64_MAX}) return INT64_MAX;
  if (m < i128{INT64_MIN}) return INT64_MIN;
  return pt_detail::raw_of_millis_i64(static_cast<int64_t>(m));
}

// m / d rounded to nearest, halves away from zero, for either sign of d (d != 0).
i128 div_round_half_away(i128 m, i128 d) {
  // Half the divisor's magnitude is added to the dividend's magnitude before the truncating
  // division: -5 / 2 becomes -((1 + 5) / 2) = -3.
  i128 h = (d < 0 ? -d : d) / 2;
  if (m >= 0) return (m + h) / d;
  return -((h - m) / d);
}

int64_t round_f64_to_i64_saturating(double v) {
  double r = std::round(v);  // halves away from zero
  // 2^63 itself is already out of range, and casting it would be undefined, hence >= here; -2^63
  // fits, hence the plain < below.
  if (r >= 9223372036854775808.0) return INT64_MAX;
  if (r < -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(r);
}

}  // namespace

Pt Pt::from_f64(double v) {
  if (!std::isfinite(v)) return Pt{};
  // The result lands on the milli-point grid: 1.23456 becomes 1235 thousandths. A finite v whose
  // product overflows to infinity saturates.
  return from_raw(raw_of_millis(round_f64_to_i64_saturating(v * 1000.0)));
}

Pt Pt::from_f32(float v) { return from_f64(static_cast<double>(v)); }

namespace pt_detail {
float raw_to_f32_slow(int64_t raw) { return static_cast<float>(std::ldexp(static_cast<long double>(raw), -32)); }
double raw_to_f64_slow(int64_t raw) { return static_cast<double>(std::ldexp(static_cast<long double>(raw), -32)); }
}  // namespace pt_detail

Pt operator/(Pt a, int32_t d) {
  if (d == 0) return Pt{};
  return Pt::from_raw(raw_of_millis(div_round_half_away(a.to_millis(), d)));
}

Pt operator*(Pt a, float f) {
  if (!std::isfinite(f)) return Pt{};
  // The product is taken in float, so long lengths keep only float precision, and one that
  // overflows to infinity ends as a default Pt in from_f64.
  float product = a.to_f32() * f;
  return Pt::from_f32(product);
}

Pt Pt::mul_ratio(int32_t num, int32_t den) const {
  if (den == 0) return Pt{};
  // A 64-bit count times a 32-bit factor always fits in 128 bits, so rounding happens once, at the
  // division: 12 pt by 556/1000 is 12000 * 556 / 1000 = 6672 thousandths, 6.672 pt.
  i128 product = i128{to_millis()} * num;
  return from_raw(raw_of_millis(div_round_half_away(product, den)));
}

void Pt::append_text(std::string& out) const {
  out += "Pt(";
  bool negative = raw_ < 0;
  // |raw| as unsigned so INT64_MIN has a magnitude.
  uint64_t mag = negative ? uint64_t(0) - static_cast<uint64_t>(raw_) : static_cast<uint64_t>(raw_);
  // Written apart from the digits, since a value such as -0.5 has a whole part of 0 that could not
  // carry the sign.
  if (negative) out += '-';
  int64_t millis = pt_detail::millis_of_raw(raw_);
  // Converting to thousandths and back returns the same raw value only when nothing was rounded
  // away.
  if (raw_of_millis(millis) == raw_) {
    // The usual case: an exact milli-point value, printed with at most three fraction digits.
    uint64_t m = millis < 0 ? uint64_t(0) - static_cast<uint64_t>(millis) : static_cast<uint64_t>(millis);
    out += std::to_string(m / 1000);
    uint64_t frac = m % 1000;
    if (frac) {
      // Leading zeros must stay: 50 thousandths gives "050", trimmed to "05".
      char buf[4] = {char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10), 0};
      std::string f(buf);
      while (!f.empty() && f.back() == '0') f.pop_back();
      out += '.';
      out += f;
    }
  } else {
    // A raw value off the milli-point grid: print its exact binary fraction so distinct values stay distinct.
    out += std::to_string(mag >> 32);
    unsigned __int128 frac = mag & 0xffffffffu;
    unsigned __int128 pow5 = 1;
    for (int i = 0; i < 32; ++i) pow5 *= 5;
    // The product stays below 2^107. A fraction of 2^27 is 1/32 and prints as 03125 once the
    // trailing zeros go.
    unsigned __int128 digits = frac * pow5;  // frac / 2^32 == digits / 10^32
    char buf[33];
    for (int i = 31; i >= 0; --i) {
      buf[i] = char('0' + static_cast<int>(digits % 10));
      digits /= 10;
    }
    buf[32] = 0;
    std::string f(buf);
    while (!f.empty() && f.back() == '0') f.pop_back();
    if (!f.empty()) {
      out += '.';
      out += f;
    }
  }
  out += ')';
}

std::string Pt::to_text() const {
  std::string s;
  append_text(s);
  return s;
}

void append_f32_text(std::string& out, float v) { number_text::append_f32(out, v); }

void append_color_text(std::string& out, const Color& c) {
  out += "Color { r: ";
  append_f32_text(out, c.r);
  out += ", g: ";
  append_f32_text(out, c.g);
  out += ", b: ";
  append_f32_text(out, c.b);
  out += " }";
}

std::string Size::to_text() const {
  std::string s = "Size { width: ";
  width.append_text(s);
  s += ", height: ";
  height.append_text(s);
  s += " }";
  return s;
}

std::string Color::to_text() const {
  std::string s;
  append_color_text(s, *this);
  return s;
}

const char* mix_blend_mode_name(MixBlendMode m) {
  static const char* const kNames[] = {
      "Normal",     "Multiply", "Screen",     "Overlay",   "Darken",      "Lighten",
      "ColorDodge", "ColorBurn", "HardLight", "SoftLight", "Difference",  "Exclusion",
      "Hue",        "Saturation", "Color",    "Luminosity", "PlusLighter", "PlusDarker"};
  // The enum value is the index, so the names must keep the enum's order; a value past the table
  // reads as "Normal".
  auto i = static_cast<size_t>(m);
  return i < std::size(kNames) ? kNames[i] : "Normal";
}

const char* box_sizing_mode_name(BoxSizingMode m) {
  return m == BoxSizingMode::BorderBox ? "BorderBox" : "ContentBox";
}

void append_shading_stops_text(std::string& out, const std::vector<ShadingStop>& stops) {
  out += '[';
  for (size_t i = 0; i < stops.size(); ++i) {
    if (i) out += ", ";
    out += "ShadingStop { offset: ";
    append_f32_text(out, stops[i].offset);
    out += ", color: ";
    append_color_text(out, stops[i].color);
    out += " }";
  }
  out += ']';
}

void append_shading_text(std::string& out, const Shading& s) {
  auto field = [&](const char* name, float v, bool first = false) {
    if (!first) out += ", ";
    out += name;
    out += ": ";
    append_f32_text(out, v);
  };
  if (const auto* a = std::get_if<AxialShading>(&s)) {
    out += "Axial { ";
    field("x0", a->x0, true);
    field("y0", a->y0);
    field("x1", a->x1);
    field("y1", a->y1);
    out += ", stops: ";
    append_shading_stops_text(out, a->stops);
    out += " }";
  } else {
    // Whatever is not axial is taken as radial; std::get throws if the variant holds another
    // alternative.
    const auto& r = std::get<RadialShading>(s);
    out += "Radial { ";
    field("x0", r.x0, true);
    field("y0", r.y0);
    field("r0", r.r0);
    field("x1", r.x1);
    field("y1", r.y1);
    field("r1", r.r1);
    out += ", stops: ";
    append_shading_stops_text(out, r.stops);
    out += " }";
  }
}

std::string shading_to_text(const Shading& s) {
  std::string out;
  append_shading_text(out, s);
  return out;
}

void append_quoted_text(std::string& out, std::string_view s) {
  // Debug-style quoting: deterministic and unambiguous (quotes, backslashes and controls escaped).
  out += '"';
  // Unsigned, so that bytes from 0x80 up, as in UTF-8 sequences, don't compare as below 0x20 and
  // are copied unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace vellumdex::types
