/*
 * Reads shape positions of one, two or four words into a horizontal and a vertical length. Each
 * axis has its own table of edge words, and a word the axis does not know gives nothing; the pair
 * reader uses that to notice that the words were written vertical first and tries them the other
 * way round. Lengths are tried before keywords. Percentages and font-relative parts stay
 * unresolved, because the size of the reference box is not known here.
 */
#include "style/values/value_shape_position.h"

#include <array>

#include "css/tokenizer.h"
#include "style/values/value_lengths.h"

namespace vellumdex::style {

namespace {

using flowable::CalcLength;
using flowable::LengthKind;
using flowable::LengthSpec;

enum class Edge { Near, Center, Far };

// The keyword words of one axis: near edge (0%), centre (50%), far edge (100%).
struct AxisWords {
  // All four slots must be filled: a slot left out would be an empty word and would match an empty
  // input.
  std::array<std::string_view, 4> near;
  std::array<std::string_view, 4> far;
};
// "start" and "end" stand in both tables, so for these words the place in the text decides the
// axis, not the word.
constexpr AxisWords kXWords{{"left", "start", "x-start", "inline-start"}, {"right", "end", "x-end", "inline-end"}};
constexpr AxisWords kYWords{{"top", "start", "y-start", "block-start"}, {"bottom", "end", "y-end", "block-end"}};

std::optional<Edge> edge_of(std::string_view word, const AxisWords& axis) {
  for (std::string_view w : axis.near) {
    if (css::equals_ignore_ascii_case(word, w)) return Edge::Near;
  }
  for (std::string_view w : axis.far) {
    if (css::equals_ignore_ascii_case(word, w)) return Edge::Far;
  }
  if (css::equals_ignore_ascii_case(word, "center")) return Edge::Center;
  return std::nullopt;
}

std::optional<LengthSpec> keyword_on(std::string_view word, const AxisWords& axis) {
  const std::optional<Edge> edge = edge_of(word, axis);
  if (!edge) return std::nullopt;
  switch (*edge) {
    case Edge::Near: return LengthSpec::Percent(0.0f);
    case Edge::Center: return LengthSpec::Percent(0.5f);
    case Edge::Far: return LengthSpec::Percent(1.0f);
  }
  return std::nullopt;
}

// 100% minus the offset, kept unresolved.
LengthSpec from_far_edge(const LengthSpec& offset) {
  // The result needs a calc() as soon as the offset is not a plain percentage: "right 10px"
  // becomes 100% - 7.5pt, while "right 20%" is simply 80%.
  CalcLength c;
  c.percent = 1.0f;
  switch (offset.kind()) {
    case LengthKind::Percent: return LengthSpec::Percent(1.0f - offset.factor());
    case LengthKind::Points: c.points = -offset.points(); return LengthSpec::Calc(c);
    case LengthKind::Em: c.em = -offset.factor(); return LengthSpec::Calc(c);
    case LengthKind::Rem: c.rem = -offset.factor(); return LengthSpec::Calc(c);
    case LengthKind::Calc: {
      // Each part is negated on its own, so calc(20% + 10px) from the right edge becomes 80% -
      // 7.5pt.
      const CalcLength& o = offset.calc();
      c.points = -o.points;
      c.percent = 1.0f - o.percent;
      c.em = -o.em;
      c.rem = -o.rem;
      return LengthSpec::Calc(c);
    }
    default: return offset;  // a length without a value of its own has nothing to subtract
  }
}

std::optional<LengthSpec> offset_on(std::string_view edge, const LengthSpec& offset, const AxisWords& axis) {
  const std::optional<Edge> e = edge_of(edge, axis);
  // The centre has no side to measure from, so an offset cannot be applied to it.
  if (!e || *e == Edge::Center) return std::nullopt;
  if (*e == Edge::Near) return offset;
  return from_far_edge(offset);
}

// Keeps a position whole: if one axis fails, the other is dropped, and the caller can try another
// order.
std::optional<ShapePosition> both(std::optional<LengthSpec> x, std::optional<LengthSpec> y) {
  if (!x || !y) return std::nullopt;
  return ShapePosition{*x, *y};
}

}  // namespace

std::optional<LengthSpec> parse_shape_x_position_keyword(std::string_view word) { return keyword_on(word, kXWords); }
std::optional<LengthSpec> parse_shape_y_position_keyword(std::string_view word) { return keyword_on(word, kYWords); }

std::optional<LengthSpec> parse_shape_x_position_value(std::string_view word) {
  if (std::optional<LengthSpec> l = length_spec_from_string(word)) return l;
  return parse_shape_x_position_keyword(word);
}
std::optional<LengthSpec> parse_shape_y_position_value(std::string_view word) {
  if (std::optional<LengthSpec> l = length_spec_from_string(word)) return l;
  return parse_shape_y_position_keyword(word);
}

std::optional<LengthSpec> parse_shape_x_position_offset(std::string_view edge, const LengthSpec& offset) {
  return offset_on(edge, offset, kXWords);
}
std::optional<LengthSpec> parse_shape_y_position_offset(std::string_view edge, const LengthSpec& offset) {
  return offset_on(edge, offset, kYWords);
}

std::optional<ShapePosition> parse_shape_position_pair(const std::vector<std::string>& words) {
  switch (words.size()) {
    case 1: {
      const std::string& w = words[0];
      // A single length is horizontal, and the vertical axis is centred.
      if (std::optional<LengthSpec> l = length_spec_from_string(w)) return ShapePosition{*l, LengthSpec::Percent(0.5f)};
      const LengthSpec half = LengthSpec::Percent(0.5f);
      if (css::equals_ignore_ascii_case(w, "center")) return ShapePosition{half, half};
      // The horizontal table is asked first, so a lone "start" gives 0% across and 50% down; "top"
      // is unknown there and reaches the vertical table.
      if (std::optional<LengthSpec> x = parse_shape_x_position_keyword(w)) return ShapePosition{*x, half};
      if (std::optional<LengthSpec> y = parse_shape_y_position_keyword(w)) return ShapePosition{half, *y};
      return std::nullopt;
    }
    case 2: {
      if (auto p = both(length_spec_from_string(words[0]), length_spec_from_string(words[1]))) return p;
      if (auto p = both(parse_shape_x_position_value(words[0]), parse_shape_y_position_value(words[1]))) return p;
      // The swapped order is a second choice only. "center left" fails above because "left" is no
      // vertical word, and gives 0% across and 50% down here.
      return both(parse_shape_x_position_value(words[1]), parse_shape_y_position_value(words[0]));
    }
    case 4: {
      // Words 0 and 2 are edges and words 1 and 3 their offsets. Keywords in the offset places are
      // refused.
      const std::optional<LengthSpec> first = length_spec_from_string(words[1]);
      const std::optional<LengthSpec> second = length_spec_from_string(words[3]);
      if (!first || !second) return std::nullopt;
      if (auto p = both(parse_shape_x_position_offset(words[0], *first),
                        parse_shape_y_position_offset(words[2], *second))) {
        return p;
      }
      // Each offset moves together with its edge when the axes are swapped: "bottom 10px right
      // 20%" gives 80% across and 100% - 7.5pt down.
      return both(parse_shape_x_position_offset(words[2], *second), parse_shape_y_position_offset(words[0], *first));
    }
    default: return std::nullopt;
  }
}

}  // namespace vellumdex::style
