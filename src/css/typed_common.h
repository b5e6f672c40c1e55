#pragma once
// Value pieces shared by several property grammars: angles, "auto or a length", box sides, start/end pairs,
// positions, plain numbers, and the two catch-all forms (a keyword from a fixed list, a validated token list) of
// the properties the engine never reads structurally. Every type serializes back to standard CSS text through an
// append_css overload.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "css/color.h"
#include "css/length.h"
#include "css/serialize.h"
#include "css/token_list.h"
#include "css/units.h"

namespace vellumdex::css {

// An angle as written; calc() angles are held in degrees.
struct Angle {
  float value = 0;
  AngleUnit unit = AngleUnit::Deg;

  float degrees() const { return static_cast<float>(angle_to_degrees(value, unit)); }
  float radians() const;
  // The same angle, whatever the units: text written in degrees reads back equal to the value it came from.
  bool operator==(const Angle& o) const { return degrees() == o.degrees(); }
};

struct LengthPercentageOrAuto {
  bool is_auto = false;
  LengthPercentage length;  // when not auto

  static LengthPercentageOrAuto automatic() { return {true, {}}; }
  bool operator==(const LengthPercentageOrAuto&) const = default;
};

// Two length-percentages (border-spacing, a corner radius): the second repeats the first when only one is written.
struct LengthPercentagePair {
  LengthPercentage first;
  LengthPercentage second;
  bool operator==(const LengthPercentagePair&) const = default;
};

// The four physical sides of a box shorthand, expanded as CSS expands one to four values.
template <class T>
struct Sides {
  T top, right, bottom, left;
  bool operator==(const Sides&) const = default;
};

// The start and end values of a logical -block/-inline shorthand (one value gives both).
template <class T>
struct StartEnd {
  T start, end;
  bool operator==(const StartEnd&) const = default;
};

// One axis of a position: center, a length-percentage from the start edge, or an edge keyword with an optional
// offset from that edge ("right 10px").
enum class PositionSide : std::uint8_t { Left, Right, Top, Bottom };

struct PositionComponent {
  enum class Kind : std::uint8_t { Center, LengthPercentage, Side };
  Kind kind = Kind::Center;
  PositionSide side = PositionSide::Left;
  bool has_offset = false;
  LengthPercentage length;  // the value (LengthPercentage) or the offset (Side with has_offset)

  static PositionComponent of(LengthPercentage lp) {
    PositionComponent c;
    c.kind = Kind::LengthPercentage;
    c.length = lp;
    return c;
  }
  bool operator==(const PositionComponent&) const = default;
};

// A <position>: x then y, each as written (keywords are not turned into percentages).
struct Position {
  PositionComponent x, y;

  // "0% 0%", where background layers start.
  static Position top_left();
  bool operator==(const Position&) const = default;
};

// A number (percentages already divided by 100 where the property takes them as numbers).
struct NumberValue {
  float value = 0;
  bool operator==(const NumberValue&) const = default;
};

struct IntegerValue {
  std::int32_t value = 0;
  bool operator==(const IntegerValue&) const = default;
};

struct IntegerOrAuto {
  bool is_auto = false;
  std::int32_t value = 0;
  bool operator==(const IntegerOrAuto&) const = default;
};

// One keyword of a property whose whole value is a keyword from a fixed list the engine does not interpret;
// `name` views the grammar's static lower-case keyword text.
struct KeywordValue {
  std::string_view name;
  bool operator==(const KeywordValue& o) const { return name == o.name; }
};

// A value kept as its tokens: properties the engine only writes back as text or never applies, whose grammar has
// checked the value.
struct RawValue {
  TokenList tokens;
  bool operator==(const RawValue&) const = default;
};

void append_css(std::string& out, const LengthPercentage& v);
void append_css(std::string& out, const CssColor& v);
void append_css(std::string& out, const Angle& v);  // in degrees, whatever the unit written
void append_css(std::string& out, const LengthPercentageOrAuto& v);
void append_css(std::string& out, const LengthPercentagePair& v);
void append_css(std::string& out, const PositionComponent& v);
void append_css(std::string& out, const Position& v);
void append_css(std::string& out, const NumberValue& v);
void append_css(std::string& out, const IntegerValue& v);
void append_css(std::string& out, const IntegerOrAuto& v);
void append_css(std::string& out, const KeywordValue& v);
void append_css(std::string& out, const RawValue& v);
void append_integer(std::string& out, std::int64_t v);

// Shortest CSS form of four sides ("1px 2px" when bottom repeats top and left repeats right).
template <class T>
void append_css(std::string& out, const Sides<T>& v) {
  append_css(out, v.top);
  const bool left = !(v.left == v.right);
  const bool bottom = left || !(v.bottom == v.top);
  const bool right = bottom || !(v.right == v.top);
  if (right) out.push_back(' '), append_css(out, v.right);
  if (bottom) out.push_back(' '), append_css(out, v.bottom);
  if (left) out.push_back(' '), append_css(out, v.left);
}

template <class T>
void append_css(std::string& out, const StartEnd<T>& v) {
  append_css(out, v.start);
  if (!(v.end == v.start)) out.push_back(' '), append_css(out, v.end);
}

// The items joined by `separator`, or "none" for an empty list (shadow, filter, transform and dash lists).
template <class T>
void append_list_or_none(std::string& out, const std::vector<T>& items, std::string_view separator) {
  if (items.empty()) {
    out += "none";
    return;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    append_css(out, items[i]);
  }
}

}  // namespace vellumdex::css
