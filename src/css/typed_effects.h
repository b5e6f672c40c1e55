#pragma once
// Visual effects: box and text shadows, filter chains, opacity and the mask properties.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "css/color.h"
#include "css/tokenizer.h"
#include "css/typed_common.h"

namespace vellumdex::css {

struct Shadow {
  std::optional<CssColor> color;  // absent: currentcolor
  LengthPercentage x, y;          // lengths only
  std::optional<LengthPercentage> blur;    // non-negative
  std::optional<LengthPercentage> spread;  // box shadows only
  bool inset = false;                      // box shadows only
  bool operator==(const Shadow&) const = default;
};

// box-shadow, text-shadow: the shadows in order; none is the empty list.
struct ShadowList {
  std::vector<Shadow> shadows;
  bool operator==(const ShadowList&) const = default;
};

struct FilterFunction {
  enum class Kind : std::uint8_t {
    Blur, Brightness, Contrast, DropShadow, Grayscale, HueRotate, Invert, Opacity, Saturate, Sepia, Url,
  };
  Kind kind = Kind::Blur;
  bool has_argument = false;  // false: the function's default (blur(), grayscale() ...)
  float amount = 0;           // amount functions, as written
  bool amount_is_percentage = false;
  Angle angle;              // hue-rotate()
  LengthPercentage length;  // blur()
  Shadow shadow;            // drop-shadow()
  std::string url;          // url()
  bool operator==(const FilterFunction&) const = default;
};

// filter, backdrop-filter: the functions in order; none is the empty list.
struct FilterList {
  std::vector<FilterFunction> functions;
  bool operator==(const FilterList&) const = default;
};

enum class ShadowKind : std::uint8_t { Box, Text };

std::optional<ShadowList> parse_shadow_list(const TokenStream& ts, TokenRange r, ShadowKind kind);
std::optional<FilterList> parse_filter_list(const TokenStream& ts, TokenRange r);
// <alpha-value>: a number, or a percentage as a number (50% is 0.5); not clamped.
std::optional<NumberValue> parse_alpha_value(const TokenStream& ts, TokenRange r);
// mask: the layers of the mask shorthand, checked and kept as tokens.
std::optional<RawValue> parse_mask(const TokenStream& ts, TokenRange r);
// mask-border: the parts of the mask-border shorthand, checked and kept as tokens.
std::optional<RawValue> parse_mask_border(const TokenStream& ts, TokenRange r);

void append_css(std::string& out, const Shadow& v);
void append_css(std::string& out, const ShadowList& v);
void append_css(std::string& out, const FilterFunction& v);
void append_css(std::string& out, const FilterList& v);

}  // namespace vellumdex::css
