/*
 * Supplies the value readers and writers that the property parsers share: lengths, numbers,
 * angles, colours, URLs, identifiers and positions. A reader looks at the cursor's current value,
 * and on success moves past it and returns the typed result. On failure it returns nullopt with
 * the cursor where it was, which lets callers try one reader after another on the same value. Math
 * functions are folded by separate parsers that take a position, so the reader here still has to
 * advance. The append_css overloads do the reverse and add text to the end of a string.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "css/calc.h"
#include "css/parse_util.h"
#include "css/serialize.h"
#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

// Tests the sign of a plain length or percentage. A calc() passes, since it has no single number
// here whose sign could decide.
bool refused_by_range(const LengthPercentage& v, ValueRange range) {
  if (range != ValueRange::NonNegative) return false;
  if (v.kind == LengthPercentage::Kind::Length) return v.length.value < 0;
  if (v.kind == LengthPercentage::Kind::Percentage) return v.fraction < 0;
  return false;
}

std::optional<LengthPercentage> read_lp(ValueCursor& c, ValueRange range, bool allow_percentage) {
  if (c.done()) return std::nullopt;
  const Token& t = c.token();
  std::optional<LengthPercentage> v;
  switch (t.type) {
    case TokenType::Dimension:
      // An unknown unit, as in 10deg, leaves the result empty and is refused after the switch.
      if (const auto unit = parse_length_unit(t.value))
        v = LengthPercentage::of_length({saturate_to_f32(t.number), *unit});
      break;
    case TokenType::Percentage:
      // Percentages are stored as fractions: 50% becomes 0.5.
      if (allow_percentage) v = LengthPercentage::of_fraction(saturate_to_f32(t.number / 100.0));
      break;
    case TokenType::Number:
      // Zero is the only number allowed without a unit, and it becomes 0px. A plain 5 is refused.
      if (t.number == 0) v = LengthPercentage::of_length({0.0f, LengthUnit::Px});
      break;
    case TokenType::Function:
      v = parse_math_length_percentage(c.stream(), c.position(), c.end(), allow_percentage);
      break;
    default: break;
  }
  if (!v || refused_by_range(*v, range)) return std::nullopt;
  // The math parser was given a position and did not move the cursor, so this one step must pass
  // the whole function as well as a single token.
  c.advance();
  return v;
}

// A math function at the cursor folded to a plain value of the given type.
std::optional<NumericValue> read_math(ValueCursor& c, NumericValue::Type type) {
  // Leaves the cursor in place even on success; the caller advances after taking the value. A
  // result of another type, such as a length where a number is wanted, is refused.
  if (!c.at(TokenType::Function)) return std::nullopt;
  const auto v = parse_numeric_math(c.stream(), c.position(), c.end());
  if (!v || v->type != type) return std::nullopt;
  return v;
}

// calc() results that are not finite: NaN becomes 0 and infinities the largest finite value, as CSS censors them.
float censor(double v) {
  if (std::isnan(v)) return 0.0f;
  return saturate_to_f32(v);
}

bool in_range(float v, ValueRange range) { return range == ValueRange::All || v >= 0; }

// Position items: an edge keyword, center, or a length-percentage.
struct PositionItem {
  // The first five kinds must keep the order of kKeywords in read_position, which casts a keyword
  // index straight to this enum.
  enum class Kind : std::uint8_t { Left, Right, Top, Bottom, Center, Length };
  Kind kind = Kind::Center;
  LengthPercentage length;
  std::uint32_t end = 0;  // cursor position after the item
};

// Center and Length are neither horizontal nor vertical, so the tests in interpret_position,
// written as "not vertical" and "not horizontal", let them stand on either axis.
bool horizontal(PositionItem::Kind k) { return k == PositionItem::Kind::Left || k == PositionItem::Kind::Right; }
bool vertical(PositionItem::Kind k) { return k == PositionItem::Kind::Top || k == PositionItem::Kind::Bottom; }

PositionComponent component_of(const PositionItem& it) {
  switch (it.kind) {
    // A default component means centre; interpret_position uses the same empty value for an axis
    // that was not given.
    case PositionItem::Kind::Center: return {};
    case PositionItem::Kind::Length: return PositionComponent::of(it.length);
    default: break;
  }
  PositionComponent c;
  c.kind = PositionComponent::Kind::Side;
  c.side = it.kind == PositionItem::Kind::Left    ? PositionSide::Left
           : it.kind == PositionItem::Kind::Right ? PositionSide::Right
           : it.kind == PositionItem::Kind::Top   ? PositionSide::Top
                                                  : PositionSide::Bottom;
  return c;
}

// Tries to read exactly n items as one position and touches no cursor, so read_position can call
// it again with fewer items.
std::optional<Position> interpret_position(const PositionItem* items, int n) {
  using K = PositionItem::Kind;
  if (n == 1) {
    const PositionItem& a = items[0];
    // A lone item sets x unless it is top or bottom: "20px" gives x 20px and y centre, "top" gives
    // x centre and y top.
    if (vertical(a.kind)) return Position{{}, component_of(a)};
    return Position{component_of(a), {}};
  }
  if (n == 2) {
    const PositionItem& a = items[0];
    const PositionItem& b = items[1];
    // The usual order, x then y. It accepts "left 20px", "10px top" and "center center", but not
    // "top left", whose first item is vertical.
    if (!vertical(a.kind) && !horizontal(b.kind)) return Position{component_of(a), component_of(b)};
    // The swapped order is open to keywords only: "top left" and "center left" are read as y then
    // x, while "top 20px" and "20px left" are refused.
    if (a.kind != K::Length && b.kind != K::Length && !horizontal(a.kind) && !vertical(b.kind))
      return Position{component_of(b), component_of(a)};
    return std::nullopt;
  }
  // Three or four items: two groups of an edge keyword (or center) with an optional offset after a side keyword.
  PositionComponent groups[2];
  K kinds[2] = {K::Center, K::Center};
  int g = 0;
  for (int i = 0; i < n; ++i) {
    // A length found here has no side keyword before it, as the second one in "left 10px 20px
    // top", since an offset is consumed together with its keyword below. A third keyword group is
    // refused too.
    if (items[i].kind == K::Length || g == 2) return std::nullopt;
    kinds[g] = items[i].kind;
    groups[g] = component_of(items[i]);
    if (i + 1 < n && items[i + 1].kind == K::Length) {
      // An offset is measured from a side, so center cannot have one.
      if (items[i].kind == K::Center) return std::nullopt;
      groups[g].has_offset = true;
      groups[g].length = items[i + 1].length;
      // Skips the offset just stored. "right 10px bottom 20%" thus takes two passes and fills two
      // groups.
      ++i;
    }
    ++g;
  }
  if (g != 2) return std::nullopt;
  // Either order of the groups is accepted, provided they can be given different axes: "bottom
  // 10px right" is swapped below, and "left 10px right" matches neither test.
  if (!vertical(kinds[0]) && !horizontal(kinds[1])) return Position{groups[0], groups[1]};
  if (!horizontal(kinds[0]) && !vertical(kinds[1])) return Position{groups[1], groups[0]};
  return std::nullopt;
}

void append_side(std::string& out, PositionSide s) {
  // Indexed by the enumerator's value, so the names must follow the order of PositionSide.
  static constexpr std::string_view kNames[] = {"left", "right", "top", "bottom"};
  out += kNames[static_cast<int>(s)];
}

}  // namespace

float Angle::radians() const { return static_cast<float>(angle_to_degrees(value, unit) * 3.14159265358979323846 / 180.0); }

// This is 0% 0%, not the default Position, whose components are both centre.
Position Position::top_left() {
  return Position{PositionComponent::of(LengthPercentage::of_fraction(0)),
                  PositionComponent::of(LengthPercentage::of_fraction(0))};
}

// Custom identifiers must not take these names, so read_custom_ident refuses them in any letter
// case.
bool is_css_wide_keyword_text(std::string_view ident) {
  return equals_ignore_ascii_case(ident, "inherit") || equals_ignore_ascii_case(ident, "initial") ||
         equals_ignore_ascii_case(ident, "unset") || equals_ignore_ascii_case(ident, "revert") ||
         equals_ignore_ascii_case(ident, "revert-layer");
}

std::optional<LengthPercentage> read_length_percentage(ValueCursor& c, ValueRange range) {
  return read_lp(c, range, true);
}

// The flag also reaches the math parser, so percentages are barred inside calc() as well as on
// their own.
std::optional<LengthPercentage> read_length(ValueCursor& c, ValueRange range) { return read_lp(c, range, false); }

std::optional<LengthPercentageOrAuto> read_length_percentage_or_auto(ValueCursor& c, ValueRange range) {
  if (c.consume_ident("auto")) return LengthPercentageOrAuto::automatic();
  auto v = read_length_percentage(c, range);
  if (!v) return std::nullopt;
  return LengthPercentageOrAuto{false, std::move(*v)};
}

std::optional<float> read_number(ValueCursor& c, ValueRange range) {
  if (c.at(TokenType::Number)) {
    const float v = saturate_to_f32(c.token().number);
    if (!in_range(v, range)) return std::nullopt;
    c.advance();
    return v;
  }
  const auto m = read_math(c, NumericValue::Type::Number);
  if (!m) return std::nullopt;
  c.advance();
  return censor(m->value);
}

std::optional<float> read_fraction(ValueCursor& c, ValueRange range) {
  if (c.at(TokenType::Percentage)) {
    const float v = saturate_to_f32(c.token().number / 100.0);
    if (!in_range(v, range)) return std::nullopt;
    c.advance();
    return v;
  }
  // The folded result is still in percent, so it is divided by 100 like the literal: 25% gives
  // 0.25 either way.
  const auto m = read_math(c, NumericValue::Type::Percentage);
  if (!m) return std::nullopt;
  c.advance();
  return censor(m->value / 100.0);
}

std::optional<float> read_number_or_fraction(ValueCursor& c, ValueRange range) {
  // A failed number leaves the cursor in place, so a percentage or a calc() of percentages is
  // tried again as a fraction. Both 0.5 and 50% give 0.5.
  if (auto v = read_number(c, range)) return v;
  return read_fraction(c, range);
}

std::optional<std::int32_t> read_integer(ValueCursor& c) {
  if (c.at(TokenType::Number)) {
    const Token& t = c.token();
    // The flag records how the number was written, so 3.0 and 1e3 are refused although their
    // values are whole.
    if (!t.integer_type()) return std::nullopt;
    c.advance();
    return saturate_to_i32(t.number);
  }
  // Unlike a literal, a calculated value may have a fraction. std::round takes halves away from
  // zero, so 2.5 gives 3 and -2.5 gives -3; NaN is replaced by 0 before the conversion.
  const auto m = read_math(c, NumericValue::Type::Number);
  if (!m) return std::nullopt;
  c.advance();
  // A calculated integer is rounded to the nearest integer.
  return saturate_to_i32(std::isnan(m->value) ? 0.0 : std::round(m->value));
}

std::optional<Angle> read_angle(ValueCursor& c, bool allow_zero) {
  if (c.done()) return std::nullopt;
  const Token& t = c.token();
  if (t.type == TokenType::Dimension) {
    const auto unit = parse_angle_unit(t.value);
    if (!unit) return std::nullopt;
    c.advance();
    return Angle{saturate_to_f32(t.number), *unit};
  }
  if (t.type == TokenType::Number) {
    // A number without a unit is accepted only as zero, and only where the caller allows it.
    if (!allow_zero || t.number != 0) return std::nullopt;
    c.advance();
    return Angle{};
  }
  const auto m = read_math(c, NumericValue::Type::Angle);
  if (!m) return std::nullopt;
  c.advance();
  // Folded angles are taken as degrees, whatever units were used inside the function.
  return Angle{censor(m->value), AngleUnit::Deg};
}

std::optional<CssColor> read_color(ValueCursor& c) {
  if (c.done()) return std::nullopt;
  const TokenType t = c.token().type;
  // Only these token types are passed to the colour parser; others fail at once.
  if (t != TokenType::Ident && t != TokenType::Hash && t != TokenType::Function) return std::nullopt;
  auto v = parse_color_at(c.stream(), c.position(), c.end());
  if (!v) return std::nullopt;
  c.advance();
  return v;
}

std::optional<std::string> read_url(ValueCursor& c) {
  if (c.at(TokenType::Url)) {
    // Copied, because the token's value is only a view into the stream's storage.
    std::string url(c.token().value);
    c.advance();
    return url;
  }
  // An unquoted URL is a single Url token, handled above; a quoted one arrives as a function
  // holding a string.
  if (!c.at_function("url") && !c.at_function("src")) return std::nullopt;
  const TokenStream& ts = c.stream();
  const TokenRange r = ts.trim(c.inside());
  // Apart from surrounding whitespace, the string must be the only content, so an empty function
  // or extra tokens after the string are refused.
  if (r.size() != 1 || ts[r.begin].type != TokenType::String) return std::nullopt;
  std::string url(ts[r.begin].value);
  c.advance();
  return url;
}

std::optional<std::string_view> read_string(ValueCursor& c) {
  if (!c.at(TokenType::String)) return std::nullopt;
  // The view returned is valid only as long as the token stream that owns the text.
  const std::string_view v = c.token().value;
  c.advance();
  return v;
}

std::optional<std::string_view> read_custom_ident(ValueCursor& c, std::initializer_list<std::string_view> excluded) {
  if (!c.at(TokenType::Ident)) return std::nullopt;
  const Token& t = c.token();
  if (is_css_wide_keyword_text(t.value) || value_is(t, "default")) return std::nullopt;
  // The excluded names must be given in lower case, as value_is requires. The identifier itself is
  // returned with its case as written.
  for (const std::string_view e : excluded)
    if (value_is(t, e)) return std::nullopt;
  c.advance();
  return t.value;
}

std::optional<Position> read_position(ValueCursor& c, bool allow_three) {
  static constexpr std::array<std::string_view, 5> kKeywords = {"left", "right", "top", "bottom", "center"};
  const std::uint32_t start = c.position();
  PositionItem items[4];
  int n = 0;
  // Collects up to four items before deciding what they mean, noting where each ends so that
  // unused ones can be given back.
  while (n < 4 && !c.done()) {
    PositionItem& it = items[n];
    const int k = keyword_index(c.token(), kKeywords);
    if (k >= 0) {
      it.kind = static_cast<PositionItem::Kind>(k);
      c.advance();
    } else if (auto lp = read_length_percentage(c)) {
      it.kind = PositionItem::Kind::Length;
      it.length = std::move(*lp);
    } else {
      break;
    }
    it.end = c.position();
    ++n;
  }
  // Longest reading first: "left top" before "left" alone when the next value belongs to something else.
  for (int m = n; m >= 1; --m) {
    // Where three values are not allowed, the shorter readings are still tried: "left top 10px"
    // then gives "left top" and leaves 10px for the caller.
    if (m == 3 && !allow_three) continue;
    if (auto p = interpret_position(items, m)) {
      // Moves back to just after the last item used. For "top 20px" the pair is refused, so only
      // "top" is taken and 20px is unread again.
      c.restore(items[m - 1].end);
      return p;
    }
  }
  // A single item always has a reading, so this point is reached only when no item was found.
  c.restore(start);
  return std::nullopt;
}

void append_integer(std::string& out, std::int64_t v) {
  // The longest 64-bit value takes 20 characters with its sign, so the conversion always fits.
  // to_chars adds no terminator, hence the append up to r.ptr.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void append_css(std::string& out, const LengthPercentage& v) {
  switch (v.kind) {
    case LengthPercentage::Kind::Length:
      append_number(out, v.length.value);
      out += unit_name(v.length.unit);
      return;
    case LengthPercentage::Kind::Percentage: append_percentage(out, v.fraction); return;
    case LengthPercentage::Kind::Calc: out += to_css(v); return;
  }
}

void append_css(std::string& out, const CssColor& v) { out += to_css(v); }

void append_css(std::string& out, const Angle& v) {
  // The unit as written is not kept: 0.5turn is written as 180deg.
  append_number(out, v.degrees());
  out += "deg";
}

void append_css(std::string& out, const LengthPercentageOrAuto& v) {
  if (v.is_auto) {
    out += "auto";
  } else {
    append_css(out, v.length);
  }
}

void append_css(std::string& out, const LengthPercentagePair& v) {
  append_css(out, v.first);
  // The second value is left out when it equals the first, which parse_corner_radius reads back as
  // the same pair.
  if (!(v.second == v.first)) out.push_back(' '), append_css(out, v.second);
}

void append_css(std::string& out, const PositionComponent& v) {
  switch (v.kind) {
    case PositionComponent::Kind::Center: out += "center"; return;
    case PositionComponent::Kind::LengthPercentage: append_css(out, v.length); return;
    case PositionComponent::Kind::Side:
      append_side(out, v.side);
      // The offset follows its side, as in "right 10px".
      if (v.has_offset) out.push_back(' '), append_css(out, v.length);
      return;
  }
}

void append_css(std::string& out, const Position& v) {
  // Both axes are written, x first, whatever the input looked like: "top left" becomes "left top"
  // and "top" becomes "center top".
  append_css(out, v.x);
  out.push_back(' ');
  append_css(out, v.y);
}

void append_css(std::string& out, const NumberValue& v) { append_number(out, v.value); }
void append_css(std::string& out, const IntegerValue& v) { append_integer(out, v.value); }

void append_css(std::string& out, const IntegerOrAuto& v) {
  if (v.is_auto) {
    out += "auto";
  } else {
    append_integer(out, v.value);
  }
}

void append_css(std::string& out, const KeywordValue& v) { out += v.name; }
void append_css(std::string& out, const RawValue& v) { append_css(out, v.tokens); }

}  // namespace vellumdex::css
