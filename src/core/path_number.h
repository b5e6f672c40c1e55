#pragma once
// Numbers of path data: the scanner that path-data readers use (SVG path attributes and CSS path() shapes) and the
// finite-float reader behind it. In core so that the style area can read path data without including SVG.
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

}  // namespace vellumdex::svg
