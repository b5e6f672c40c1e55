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
  static Pt from_millis(int64_t millis);
  // Points given as a whole number (exact).
  static Pt new_pt(int64_t points) { return from_millis(points * 1000); }

  constexpr int64_t raw() const { return raw_; }
  // The milli-point count, rounded half away from zero.
  int64_t to_millis() const;
  // The float nearest to the exact value (no milli-point rounding).
  float to_f32() const;
  double to_f64() const;

  static constexpr Pt zero() { return Pt{}; }
  static constexpr Pt max() { return from_raw(INT64_MAX); }
  static constexpr Pt min() { return from_raw(INT64_MIN); }

  Pt mul_ratio(int32_t num, int32_t den) const;

  friend Pt operator+(Pt a, Pt b);
  friend Pt operator-(Pt a, Pt b);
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
