#include "css/units.h"

#include <array>

namespace vellumdex::css {
namespace {

constexpr std::array<std::string_view, 49> kLengthNames = {
    "px",  "in",  "cm",  "mm",    "q",     "pt",  "pc",  "em",  "rem",   "ex",    "rex", "ch",  "rch",
    "cap", "rcap", "ic", "ric",   "lh",    "rlh", "vw",  "vh",  "vi",    "vb",    "vmin", "vmax", "svw",
    "svh", "svi", "svb", "svmin", "svmax", "lvw", "lvh", "lvi", "lvb",   "lvmin", "lvmax", "dvw", "dvh",
    "dvi", "dvb", "dvmin", "dvmax", "cqw", "cqh", "cqi", "cqb", "cqmin", "cqmax",
};
static_assert(kLengthNames.size() == static_cast<std::size_t>(LengthUnit::Cqmax) + 1);
constexpr std::array<std::string_view, 4> kAngleNames = {"deg", "grad", "rad", "turn"};
constexpr std::array<std::string_view, 2> kTimeNames = {"s", "ms"};
constexpr std::array<std::string_view, 4> kResolutionNames = {"dpi", "dpcm", "dppx", "x"};

// Lower-cases a short unit into `buf`; false when it is too long to be any unit.
bool lower_unit(std::string_view unit, char (&buf)[8], std::string_view& out) {
  if (unit.empty() || unit.size() > 6) return false;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    char c = unit[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    buf[i] = c;
  }
  out = std::string_view(buf, unit.size());
  return true;
}

template <class E, std::size_t N>
std::optional<E> find_unit(const std::array<std::string_view, N>& names, std::string_view unit) {
  char buf[8];
  std::string_view lower;
  if (!lower_unit(unit, buf, lower)) return std::nullopt;
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == lower) return static_cast<E>(i);
  return std::nullopt;
}

}  // namespace

std::optional<LengthUnit> parse_length_unit(std::string_view unit) {
  return find_unit<LengthUnit>(kLengthNames, unit);
}
std::optional<AngleUnit> parse_angle_unit(std::string_view unit) { return find_unit<AngleUnit>(kAngleNames, unit); }
std::optional<TimeUnit> parse_time_unit(std::string_view unit) { return find_unit<TimeUnit>(kTimeNames, unit); }
std::optional<ResolutionUnit> parse_resolution_unit(std::string_view unit) {
  return find_unit<ResolutionUnit>(kResolutionNames, unit);
}

std::string_view unit_name(LengthUnit u) { return kLengthNames[static_cast<std::size_t>(u)]; }
std::string_view unit_name(AngleUnit u) { return kAngleNames[static_cast<std::size_t>(u)]; }
std::string_view unit_name(TimeUnit u) { return kTimeNames[static_cast<std::size_t>(u)]; }
std::string_view unit_name(ResolutionUnit u) { return kResolutionNames[static_cast<std::size_t>(u)]; }

bool is_absolute(LengthUnit u) { return u <= LengthUnit::Pc; }

std::optional<float> px_per_unit(LengthUnit u) {
  switch (u) {
    case LengthUnit::Px: return 1.0f;
    case LengthUnit::In: return 96.0f;
    case LengthUnit::Cm: return 37.795277f;
    case LengthUnit::Mm: return 3.7795277f;
    case LengthUnit::Q: return 0.9448819f;
    case LengthUnit::Pt: return 1.3333334f;
    case LengthUnit::Pc: return 16.0f;
    default: return std::nullopt;
  }
}

double angle_to_degrees(double value, AngleUnit u) {
  switch (u) {
    case AngleUnit::Deg: return value;
    case AngleUnit::Grad: return value * 0.9;
    case AngleUnit::Rad: return value * (180.0 / 3.14159265358979323846);
    case AngleUnit::Turn: return value * 360.0;
  }
  return value;
}

}  // namespace vellumdex::css
