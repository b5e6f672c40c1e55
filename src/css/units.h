#pragma once
// Units of CSS dimensions.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vellumdex::css {

enum class LengthUnit : std::uint8_t {
  // Absolute.
  Px, In, Cm, Mm, Q, Pt, Pc,
  // Font-relative.
  Em, Rem, Ex, Rex, Ch, Rch, Cap, Rcap, Ic, Ric, Lh, Rlh,
  // Viewport.
  Vw, Vh, Vi, Vb, Vmin, Vmax,
  Svw, Svh, Svi, Svb, Svmin, Svmax,
  Lvw, Lvh, Lvi, Lvb, Lvmin, Lvmax,
  Dvw, Dvh, Dvi, Dvb, Dvmin, Dvmax,
  // Container.
  Cqw, Cqh, Cqi, Cqb, Cqmin, Cqmax,
};

enum class AngleUnit : std::uint8_t { Deg, Grad, Rad, Turn };
enum class TimeUnit : std::uint8_t { S, Ms };
enum class ResolutionUnit : std::uint8_t { Dpi, Dpcm, Dppx, X };

// Units are matched ASCII case-insensitively.
std::optional<LengthUnit> parse_length_unit(std::string_view unit);
std::optional<AngleUnit> parse_angle_unit(std::string_view unit);
std::optional<TimeUnit> parse_time_unit(std::string_view unit);
std::optional<ResolutionUnit> parse_resolution_unit(std::string_view unit);

// Lower-case names ("px", "deg", "ms", "dppx").
std::string_view unit_name(LengthUnit u);
std::string_view unit_name(AngleUnit u);
std::string_view unit_name(TimeUnit u);
std::string_view unit_name(ResolutionUnit u);

bool is_absolute(LengthUnit u);

// Factor to CSS pixels of an absolute unit, as the 32-bit constants the engine converts with; nullopt otherwise.
std::optional<float> px_per_unit(LengthUnit u);

double angle_to_degrees(double value, AngleUnit u);

}  // namespace vellumdex::css
