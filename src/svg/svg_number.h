#pragma once
// Numbers in SVG: the path-data scanner, attribute numbers (unit suffixes read and ignored) and gradient
// coordinates that may be fractions of the reference box.
#include <cstddef>
#include <optional>
#include <string_view>

namespace vellumdex::svg {

// A scanner over one path-data text. Separators are space, tab, line feed, carriage return and comma only.
class PathParser {
 public:
  explicit PathParser(std::string_view text) : text_(text) {}

  // The next number after any separators, or none: at the end of the text, or where no digit starts a number
  // (the position is then left where the number would start, for the caller to read a command letter there).
  // Text that looks like a number but does not parse ("1e", "e5") or does not fit a 32-bit float ("1e39") gives
  // none with the position after it.
  std::optional<float> next_number();
  // An arc flag: a lone "0" or "1" byte, or else any number, set when its magnitude exceeds 0.5.
  std::optional<bool> next_flag();

  void skip_separators();
  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }
  void advance() { ++pos_; }
  size_t position() const { return pos_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// A whole text as a finite 32-bit decimal float. "inf", "nan" and numbers past the float range are unreadable:
// a non-finite value would otherwise travel into opacities, gradient stops and path coordinates.
std::optional<float> parse_finite_f32(std::string_view text);

// An attribute number: white space trimmed, the suffixes "px", "pt", "mm", "cm" and "in" removed (in that order,
// each with its repetitions at the end) without any conversion, then a finite decimal float. None when it does
// not parse.
std::optional<float> parse_number(std::string_view text);

// A gradient coordinate: the value, and whether it is a fraction of the reference box (a percentage or the
// default) rather than an absolute coordinate.
struct Coord {
  float value = 0;
  bool is_fraction = false;
  bool operator==(const Coord&) const = default;
};

// No text gives (fallback, fraction); "50%" gives (0.5, fraction); "20" gives (20, absolute); unreadable text
// gives (fallback, fraction).
Coord parse_coord(std::optional<std::string_view> text, float fallback);

}  // namespace vellumdex::svg
