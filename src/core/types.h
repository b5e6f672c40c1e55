#pragma once
// The value types every layer measures and paints with: Pt, Size, Color, blend and box-sizing modes, Shading.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vellumdex::types {

// A length in points: signed 64-bit fixed point with 32 fraction bits. Every conversion to Pt and every
// arithmetic result is rounded to whole milli-points (halves away from zero) and saturates at the range ends,
// so layout gives the same numbers on every machine.
class Pt {
 public:
  static constexpr int64_t kOne = int64_t{1} << 32;

  constexpr Pt() = default;
  static constexpr Pt from_raw(int64_t raw) { Pt p; p.raw_ = raw; return p; }
  // Rounds v (points) to whole milli-points; NaN and infinities give 0 pt; huge values saturate.
  static Pt from_f32(float v);
  static Pt from_f64(double v);
  static inline Pt from_millis(int64_t millis);
  // Points given as a whole number (exact).
  static Pt new_pt(int64_t points) { return from_millis(points * 1000); }

  constexpr int64_t raw() const { return raw_; }
  // The milli-point count, rounded half away from zero.
  inline int64_t to_millis() const;
  // The float nearest to the exact value (no milli-point rounding).
  inline float to_f32() const;
  inline double to_f64() const;

  static constexpr Pt zero() { return Pt{}; }
  static constexpr Pt max() { return from_raw(INT64_MAX); }
  static constexpr Pt min() { return from_raw(INT64_MIN); }

  Pt mul_ratio(int32_t num, int32_t den) const;

  friend inline Pt operator+(Pt a, Pt b);
  friend inline Pt operator-(Pt a, Pt b);
  friend Pt operator/(Pt a, int32_t d);
  friend Pt operator*(Pt a, float f);
  Pt operator-() const { return zero() - *this; }
  Pt& operator+=(Pt b) { return *this = *this + b; }
  Pt& operator-=(Pt b) { return *this = *this - b; }

  friend constexpr bool operator==(Pt a, Pt b) = default;
  friend constexpr auto operator<=>(Pt a, Pt b) { return a.raw_ <=> b.raw_; }

  // Text form: "Pt(" decimal points ")", e.g. Pt(1), Pt(-2.5), Pt(0.001).
  std::string to_text() const;
  void append_text(std::string& out) const;

 private:
  int64_t raw_ = 0;
};

namespace pt_detail {
// Milli-points of a raw value: a*1000/2^32 rounded half away from zero. Both signs reduce to a shift of a
// non-negative 128-bit product, so no 128-bit division runs on the hot path.
inline int64_t millis_of_raw(int64_t a) {
  using i128 = __int128;
  constexpr i128 kHalf = i128{1} << 31;
  if (a >= 0) return static_cast<int64_t>((i128{a} * 1000 + kHalf) >> 32);
  return -static_cast<int64_t>((-(i128{a} * 1000) + kHalf) >> 32);
}

// Raw value of a milli-point count: m*2^32/1000 rounded half away from zero, saturated to the 64-bit range.
// Split as m = q*1000 + r so the division stays in 64 bits.
inline int64_t raw_of_millis_i64(int64_t m) {
  bool negative = m < 0;
  uint64_t mag = negative ? uint64_t(0) - static_cast<uint64_t>(m) : static_cast<uint64_t>(m);
  // 2^31 points is past the representable range: saturate before anything can overflow.
  constexpr uint64_t kLimitMillis = (uint64_t{1} << 31) * 1000;
  if (mag >= kLimitMillis) return negative ? INT64_MIN : INT64_MAX;
  uint64_t q = mag / 1000, r = mag % 1000;
  uint64_t raw = (q << 32) + ((r << 32) + 500) / 1000;
  if (negative) return raw > uint64_t(INT64_MAX) ? INT64_MIN : -static_cast<int64_t>(raw);
  return raw > uint64_t(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(raw);
}

float raw_to_f32_slow(int64_t raw);
double raw_to_f64_slow(int64_t raw);
}  // namespace pt_detail

inline int64_t Pt::to_millis() const { return pt_detail::millis_of_raw(raw_); }
inline Pt Pt::from_millis(int64_t millis) { return from_raw(pt_detail::raw_of_millis_i64(millis)); }
// Millis of either operand fit in 42 bits, so their sum or difference cannot overflow 64 bits.
inline Pt operator+(Pt a, Pt b) { return Pt::from_millis(a.to_millis() + b.to_millis()); }
inline Pt operator-(Pt a, Pt b) { return Pt::from_millis(a.to_millis() - b.to_millis()); }

// The float nearest to raw / 2^32. Below 2^53 the conversion to double is exact, so one rounding to float gives
// the nearest float; larger raws take the exact long double road.
inline float Pt::to_f32() const {
  constexpr int64_t kExact = int64_t{1} << 53;
  if (raw_ > -kExact && raw_ < kExact) return static_cast<float>(static_cast<double>(raw_) * (1.0 / 4294967296.0));
  return pt_detail::raw_to_f32_slow(raw_);
}
inline double Pt::to_f64() const {
  constexpr int64_t kExact = int64_t{1} << 53;
  if (raw_ > -kExact && raw_ < kExact) return static_cast<double>(raw_) * (1.0 / 4294967296.0);
  return pt_detail::raw_to_f64_slow(raw_);
}

inline Pt pt_max(Pt a, Pt b) { return a < b ? b : a; }
inline Pt pt_min(Pt a, Pt b) { return b < a ? b : a; }

struct Size {
  Pt width;
  Pt height;
  bool operator==(const Size&) const = default;
  std::string to_text() const;
};

struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  bool operator==(const Color&) const = default;
  static constexpr Color black() { return {0, 0, 0}; }
  static constexpr Color white() { return {1, 1, 1}; }
  std::string to_text() const;
};

enum class MixBlendMode : uint8_t {
  Normal, Multiply, Screen, Overlay, Darken, Lighten, ColorDodge, ColorBurn, HardLight, SoftLight,
  Difference, Exclusion, Hue, Saturation, Color, Luminosity, PlusLighter, PlusDarker,
};
inline constexpr int kMixBlendModeCount = 18;
const char* mix_blend_mode_name(MixBlendMode m);

enum class BoxSizingMode : uint8_t { ContentBox, BorderBox };
const char* box_sizing_mode_name(BoxSizingMode m);

struct ShadingStop {
  float offset = 0;
  Color color;
  bool operator==(const ShadingStop&) const = default;
};

struct AxialShading {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<ShadingStop> stops;
  bool operator==(const AxialShading&) const = default;
};

struct RadialShading {
  float x0 = 0, y0 = 0, r0 = 0, x1 = 0, y1 = 0, r1 = 0;
  std::vector<ShadingStop> stops;
  bool operator==(const RadialShading&) const = default;
};

// An axial (Axial) or radial (Radial) gradient; the payload of the ShadingFill command.
using Shading = std::variant<AxialShading, RadialShading>;

std::string shading_to_text(const Shading& s);

// Text-form building blocks shared by every record of the drawing model.
void append_f32_text(std::string& out, float v);
void append_color_text(std::string& out, const Color& c);
void append_shading_text(std::string& out, const Shading& s);
void append_shading_stops_text(std::string& out, const std::vector<ShadingStop>& stops);
void append_quoted_text(std::string& out, std::string_view s);

}  // namespace vellumdex::types

namespace vellumdex {
using types::Color;
using types::MixBlendMode;
using types::Pt;
using types::Size;
}  // namespace vellumdex
