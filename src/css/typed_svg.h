#pragma once
// SVG presentation values: paints, stroke caps and joins, and dash arrays.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "css/color.h"
#include "css/tokenizer.h"
#include "css/typed_common.h"

namespace vellumdex::css {

// fill, stroke: none | <color> | url() [none | <color>]? | context-fill | context-stroke.
struct Paint {
  enum class Kind : std::uint8_t { None, Color, Url, ContextFill, ContextStroke };
  enum class Fallback : std::uint8_t { Absent, None, Color };
  Kind kind = Kind::None;
  CssColor color;  // Color, or the fallback colour of a Url
  std::string url;
  Fallback fallback = Fallback::Absent;
  bool operator==(const Paint&) const = default;
};

enum class StrokeLinecap : std::uint8_t { Butt, Round, Square };
enum class StrokeLinejoin : std::uint8_t { Miter, MiterClip, Round, Bevel, Arcs };

// stroke-width, stroke-dashoffset and dash-array entries: a length-percentage or a plain number (user units).
struct LengthPercentageOrNumber {
  bool is_number = false;
  float number = 0;
  LengthPercentage length;
  bool operator==(const LengthPercentageOrNumber&) const = default;
};

// stroke-dasharray: none is the empty list.
struct DashArray {
  std::vector<LengthPercentageOrNumber> entries;
  bool operator==(const DashArray&) const = default;
};

std::optional<Paint> parse_paint(const TokenStream& ts, TokenRange r);
std::optional<StrokeLinecap> parse_stroke_linecap(const TokenStream& ts, TokenRange r);
std::optional<StrokeLinejoin> parse_stroke_linejoin(const TokenStream& ts, TokenRange r);
// `non_negative` for stroke-width; stroke-dashoffset takes any sign.
std::optional<LengthPercentageOrNumber> parse_length_percentage_or_number(const TokenStream& ts, TokenRange r,
                                                                          bool non_negative);
std::optional<DashArray> parse_dash_array(const TokenStream& ts, TokenRange r);
// marker-start, marker-mid, marker-end, marker: none | url(), kept as tokens.
std::optional<RawValue> parse_marker(const TokenStream& ts, TokenRange r);

void append_css(std::string& out, const Paint& v);
void append_css(std::string& out, StrokeLinecap v);
void append_css(std::string& out, StrokeLinejoin v);
void append_css(std::string& out, const LengthPercentageOrNumber& v);
void append_css(std::string& out, const DashArray& v);

}  // namespace vellumdex::css
