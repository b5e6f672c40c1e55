/*
 * Translates between CSS unit spellings and the unit enums, and converts absolute lengths to
 * pixels and angles to degrees. Each enum has a name table whose positions are the enumerator
 * values, so naming a unit is plain indexing. Parsing goes the other way through indexes built
 * from those tables at compile time: the text is packed into an integer and found by binary
 * search, with nullopt for an unknown spelling.
 */
#include "css/units.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace vellumdex::css {
namespace {

// Must follow the order of LengthUnit, because both directions cast between position and
// enumerator. The assertion below catches a missing or extra entry, but not two swapped ones.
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

// A unit of up to 8 ASCII characters packed into one integer, lower-cased; 0 when it cannot be a unit.
constexpr std::uint64_t pack(std::string_view unit) {
  // Eight bytes fill the 64-bit key; the longest name in the tables has five.
  if (unit.empty() || unit.size() > 8) return 0;
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < unit.size(); ++i) {
    char c = unit[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    // The first character takes the lowest byte, so "px" and "PX" both give 0x7870. Going through
    // unsigned char keeps a byte above 127 from being sign-extended over the other characters.
    key |= static_cast<std::uint64_t>(static_cast<unsigned char>(c)) << (8 * i);
  }
  return key;
}

// (packed name, enum value) pairs sorted by key, for a binary search without string compares.
template <std::size_t N>
constexpr std::array<std::pair<std::uint64_t, std::uint8_t>, N> make_index(const std::array<std::string_view, N>& names) {
  std::array<std::pair<std::uint64_t, std::uint8_t>, N> index{};
  for (std::size_t i = 0; i < N; ++i) index[i] = {pack(names[i]), static_cast<std::uint8_t>(i)};
  // Pairs compare by key first, the order that the binary search in find_unit relies on. It is not
  // alphabetical, since later characters weigh more.
  std::sort(index.begin(), index.end());
  return index;
}
constexpr auto kLengthIndex = make_index(kLengthNames);
constexpr auto kAngleIndex = make_index(kAngleNames);
constexpr auto kTimeIndex = make_index(kTimeNames);
constexpr auto kResolutionIndex = make_index(kResolutionNames);

template <class E, std::size_t N>
std::optional<E> find_unit(const std::array<std::pair<std::uint64_t, std::uint8_t>, N>& index, std::string_view unit) {
  const std::uint64_t key = pack(unit);
  if (key == 0) return std::nullopt;
  const auto it = std::lower_bound(index.begin(), index.end(), key,
                                   [](const std::pair<std::uint64_t, std::uint8_t>& e, std::uint64_t k) { return e.first < k; });
  // lower_bound stops at the first key not below the wanted one, which may belong to another unit
  // or be the end.
  if (it == index.end() || it->first != key) return std::nullopt;
  return static_cast<E>(it->second);
}

}  // namespace

std::optional<LengthUnit> parse_length_unit(std::string_view unit) {
  return find_unit<LengthUnit>(kLengthIndex, unit);
}
std::optional<AngleUnit> parse_angle_unit(std::string_view unit) { return find_unit<AngleUnit>(kAngleIndex, unit); }
std::optional<TimeUnit> parse_time_unit(std::string_view unit) { return find_unit<TimeUnit>(kTimeIndex, unit); }
std::optional<ResolutionUnit> parse_resolution_unit(std::string_view unit) {
  return find_unit<ResolutionUnit>(kResolutionIndex, unit);
}

std::string_view unit_name(LengthUnit u) { return kLengthNames[static_cast<std::size_t>(u)]; }
std::string_view unit_name(AngleUnit u) { return kAngleNames[static_cast<std::size_t>(u)]; }
std::string_view unit_name(TimeUnit u) { return kTimeNames[static_cast<std::size_t>(u)]; }
std::string_view unit_name(ResolutionUnit u) { return kResolutionNames[static_cast<std::size_t>(u)]; }

// Holds only while Px to Pc stay the first enumerators of LengthUnit.
bool is_absolute(LengthUnit u) { return u <= LengthUnit::Pc; }

std::optional<float> px_per_unit(LengthUnit u) {
  switch (u) {
    case LengthUnit::Px: return 1.0f;
    case LengthUnit::In: return 96.0f;
    case LengthUnit::Cm: return 37.795277f;
    case LengthUnit::Mm: return 3.7795277f;
    case LengthUnit::Q: return 0.9448819f;
    // 96 pixels to the inch over 72 points to the inch.
    case LengthUnit::Pt: return 1.3333334f;
    case LengthUnit::Pc: return 16.0f;
    default: return std::nullopt;
  }
}

double angle_to_degrees(double value, AngleUnit u) {
  switch (u) {
    case AngleUnit::Deg: return value;
    // 400 grad make a full circle, so 100 grad become 90 degrees.
    case AngleUnit::Grad: return value * 0.9;
    case AngleUnit::Rad: return value * (180.0 / 3.14159265358979323846);
    case AngleUnit::Turn: return value * 360.0;
  }
  // Reached only by a value outside the enumerators.
  return value;
}

}  // namespace vellumdex::css
