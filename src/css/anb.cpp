/*
 * Reads the An+B notation (odd, 2n+1, -n+3) from CSS tokens and writes it back as text. The same
 * formula can arrive as one, two or three tokens depending on its signs and spaces. parse_anb
 * therefore gathers the non-blank items first, takes A from the leading ones, and lets the name
 * left over, kept in unit, decide where B is found. Whatever matches no form gives nullopt.
 */
#include "css/anb.h"

#include <cmath>
#include <vector>

#include "css/parse_util.h"

namespace vellumdex::css {
namespace {

bool is_integer(const Token& t) { return t.type == TokenType::Number && t.integer_type(); }

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Sums in double so that a long run of digits cannot overflow an integer on the way; the clamp
// comes once, at the end.
std::int32_t digits_value(std::string_view s) {
  double v = 0;
  for (const char c : s) v = v * 10 + (c - '0');
  return saturate_to_i32(v);
}

}  // namespace

std::optional<AnB> parse_anb(const TokenStream& ts, TokenRange r) {
  r = ts.trim(r);
  // Non-whitespace component values, each with whether whitespace came right before it.
  struct Item {
    const Token* t;
    bool ws_before;
  };
  std::vector<Item> items;
  bool ws = false;
  for (std::uint32_t i = r.begin; i < r.end; i = ts.next(i, r.end)) {
    if (ts[i].type == TokenType::Whitespace) {
      ws = true;
      continue;
    }
    items.push_back({&ts[i], ws});
    ws = false;
  }
  if (items.empty()) return std::nullopt;
  const Token& first = *items[0].t;
  if (items.size() == 1 && first.type == TokenType::Ident) {
    if (value_is(first, "odd")) return AnB{2, 1};
    if (value_is(first, "even")) return AnB{2, 0};
  }
  // A lone integer is B with A = 0.
  if (items.size() == 1 && is_integer(first)) return AnB{0, saturate_to_i32(first.number)};

  // The part up to and including "n": A, and the rest of the name or unit that starts with "n".
  std::int32_t a = 0;
  // Starts with "n" in every accepted form and may carry B's sign and digits too: 2n-3 is the
  // number 2 with unit "n-3".
  std::string unit;
  std::size_t next = 1;
  if (first.type == TokenType::Dimension && first.integer_type()) {
    a = saturate_to_i32(first.number);
    unit = ascii_lower(first.value);
  } else if (first.type == TokenType::Ident) {
    const std::string name = ascii_lower(first.value);
    // The minus belongs to the identifier, so -n-3 gives a = -1 and unit "n-3".
    if (name.size() >= 2 && name[0] == '-' && name[1] == 'n') {
      a = -1;
      unit = name.substr(1);
    } else {
      a = 1;
      unit = name;
    }
  } else if (first.is_delim('+') && items.size() >= 2 && !items[1].ws_before &&
             items[1].t->type == TokenType::Ident) {
    // A plus is a token of its own and must touch the name: +n is accepted, "+ n" is not.
    a = 1;
    unit = ascii_lower(items[1].t->value);
    if (!unit.empty() && unit[0] == '-') return std::nullopt;
    next = 2;
  } else {
    return std::nullopt;
  }
  if (unit.empty() || unit[0] != 'n') return std::nullopt;
  // Cannot wrap below zero: next is 2 only where at least two items were found.
  const std::size_t rest = items.size() - next;

  if (unit == "n") {
    if (rest == 0) return AnB{a, 0};
    const Token& t1 = *items[next].t;
    // In 2n+1 the sign is part of the number token. Without a sign, as in "2n 1", the input is
    // rejected.
    if (rest == 1 && is_integer(t1) && (t1.flags & kHasSign)) return AnB{a, saturate_to_i32(t1.number)};
    if (rest == 2 && (t1.is_delim('+') || t1.is_delim('-'))) {
      const Token& t2 = *items[next + 1].t;
      // The separate sign already counts, so "2n + -1" is rejected.
      if (!is_integer(t2) || (t2.flags & kHasSign)) return std::nullopt;
      const std::int32_t v = saturate_to_i32(t2.number);
      return AnB{a, t1.is_delim('-') ? saturate_to_i32(-static_cast<double>(v)) : v};
    }
    return std::nullopt;
  }
  // In "2n- 1" the hyphen has joined the unit, so the number must be unsigned and is negated: A =
  // 2, B = -1.
  if (unit == "n-") {
    if (rest != 1) return std::nullopt;
    const Token& t1 = *items[next].t;
    if (!is_integer(t1) || (t1.flags & kHasSign)) return std::nullopt;
    return AnB{a, saturate_to_i32(-t1.number)};
  }
  // Here B lies wholly inside the unit: 2n-1 has unit "n-1", whose digits start at index 2.
  if (unit.size() > 2 && unit[1] == '-' && all_digits(std::string_view(unit).substr(2)) && rest == 0)
    return AnB{a, saturate_to_i32(-static_cast<double>(digits_value(std::string_view(unit).substr(2))))};
  return std::nullopt;
}

// A coefficient of 1 or -1 is left implicit and a zero B is dropped: {-1, 0} gives "-n", {2, -1}
// gives "2n-1" and {0, 0} gives "0".
std::string to_css(const AnB& v) {
  if (v.a == 0) return std::to_string(v.b);
  std::string s = v.a == 1 ? "" : v.a == -1 ? "-" : std::to_string(v.a);
  s += 'n';
  if (v.b > 0) s += "+" + std::to_string(v.b);
  if (v.b < 0) s += std::to_string(v.b);
  return s;
}

}  // namespace vellumdex::css
