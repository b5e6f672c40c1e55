#pragma once
// Numbers in SVG attributes: attribute numbers (unit suffixes read and ignored) and gradient coordinates that
// may be fractions of the reference box. The path-data number scanner lives in core (core/path_number.h).
#include <optional>
#include <string_view>

#include "core/path_number.h"
#include "svg/xml_node.h"

namespace vellumdex::svg {

// An attribute number: white space trimmed, the suffixes "px", "pt", "mm", "cm" and "in" removed (in that order,
// each with its repetitions at the end) without any conversion, then a finite decimal float. None when it does
// not parse.
std::optional<float> parse_number(std::string_view text);

// The element's attribute read as an attribute number; 0 when it is absent or does not parse.
float number_or_zero(const XmlNode& node, const char* name);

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
