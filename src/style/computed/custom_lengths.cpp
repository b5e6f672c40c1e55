/*
 * Reads texts with var() references, bare custom names and small calc() arithmetic into lengths,
 * numbers or transform lists by recursion. Each resolver trims its text, follows a var() or a name
 * first and recurses on what it stands for, and only then reads the text itself. A length text is
 * tried as a sum, then as a product, then as a plain length, and the operands go back into the
 * length or scalar resolver. The length, scalar and transform resolvers pass one VarResolution
 * down, which can stop the work and refuses a name already being resolved; the number resolver
 * relies on its depth limit alone.
 */
#include "style/computed/custom_lengths.h"

#include <cmath>

#include "core/utf8.h"
#include "style/computed_style.h"
#include "style/values/value_lengths.h"
#include "style/values/value_number.h"

namespace vellumdex::style {
namespace {

using flowable::LengthKind;

// Used for two tests: a calc part this close to zero counts as absent, and a divisor must be
// larger than this in magnitude.
constexpr float kSmall = 1e-6f;

bool is_small(float v) { return std::fabs(v) <= kSmall; }

bool is_unset(const LengthSpec& l) { return l.is_unset(); }

// Parenthesis depth that never drops below zero, as the operator scans count it.
void track_paren(char c, int& depth) {
  if (c == '(') {
    ++depth;
  } else if (c == ')' && depth > 0) {
    --depth;
  }
}

// A calc length needs all four parts turned: 50% - 10px, held as percent 0.5 and points -7.5,
// becomes percent -0.5 and points 7.5. Kinds without a number to turn come back as they are.
LengthSpec negate_length(const LengthSpec& l) {
  switch (l.kind()) {
    case LengthKind::Points: return LengthSpec::Points(-l.points());
    case LengthKind::Percent: return LengthSpec::Percent(-l.factor());
    case LengthKind::Em: return LengthSpec::Em(-l.factor());
    case LengthKind::Rem: return LengthSpec::Rem(-l.factor());
    case LengthKind::Calc: {
      const CalcLength& c = l.calc();
      return LengthSpec::Calc(CalcLength{-c.points, -c.percent, -c.em, -c.rem});
    }
    default: return l;
  }
}

// The calc parts a length adds to a sum.
CalcLength calc_parts(const LengthSpec& l) {
  // The initialisers follow the order points, percent, em, rem. Parts the length lacks are zero,
  // so the caller can add all four without looking at the kind.
  switch (l.kind()) {
    case LengthKind::Points: return CalcLength{l.points(), 0, 0, 0};
    case LengthKind::Percent: return CalcLength{{}, l.factor(), 0, 0};
    case LengthKind::Em: return CalcLength{{}, 0, l.factor(), 0};
    case LengthKind::Rem: return CalcLength{{}, 0, 0, l.factor()};
    default: return l.calc();
  }
}

// The sign is 1 or -1 and multiplies the term. The text is a view into the string that was split,
// so it must not outlive that string.
struct SignedTerm {
  int sign;
  std::string_view text;
};

// Cuts a sum at top-level "+" and "-". A sign met where a term starts sets that term's sign. Nothing when a
// term is empty.
std::optional<std::vector<SignedTerm>> split_sum_terms(std::string_view s, bool& leading_minus) {
  // "10px - 2em" gives {1, "10px"} and {-1, "2em"}: an operator closes the term before it and
  // signs the one after it.
  std::vector<SignedTerm> terms;
  int depth = 0;
  int sign = 1;
  size_t start = 0;
  leading_minus = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    track_paren(c, depth);
    // Signs inside parentheses belong to the nested text, as in "10px + var(--a, 1px - 2px)",
    // which has two terms here.
    if (depth != 0 || (c != '+' && c != '-')) continue;
    if (i == start) {
      sign = c == '-' ? -1 : 1;
      // Only a sign before the first term counts as leading; the caller needs it to tell
      // "-var(--x)" from a lone unsigned term.
      if (terms.empty()) leading_minus = sign < 0;
      start = i + 1;
      continue;
    }
    const std::string_view term = utf8::trim_white_space(s.substr(start, i - start));
    // Two signs with only white space between them leave an empty term, which rejects the whole
    // sum.
    if (term.empty()) return std::nullopt;
    terms.push_back({sign, term});
    sign = c == '-' ? -1 : 1;
    start = i + 1;
  }
  if (start < s.size()) {
    const std::string_view term = utf8::trim_white_space(s.substr(start));
    if (term.empty()) return std::nullopt;
    terms.push_back({sign, term});
  }
  return terms;
}

// Gives nothing for a lone term without a minus, which leaves the text to the product and plain
// readings and keeps it from being resolved again as its own single term.
std::optional<LengthSpec> resolve_sum(const StringMap<LengthSpec>& lengths, const StringMap<std::string>& unresolved,
                                      std::string_view s, size_t depth, VarResolution& r) {
  bool leading_minus = false;
  const auto terms = split_sum_terms(s, leading_minus);
  if (!terms || terms->empty()) return std::nullopt;
  if (terms->size() == 1) {
    // One negated term, as in calc(-var(--x)): the term's length with its sign turned.
    if (!leading_minus) return std::nullopt;
    auto v = resolve_custom_length_from_maps_inner(lengths, unresolved, (*terms)[0].text, depth + 2, r);
    if (!v || is_unset(*v)) return std::nullopt;
    return negate_length(*v);
  }
  // Adds up part by part: for 50% - 10px the terms give percent 0.5 and points 7.5, and the sum
  // holds percent 0.5 and points -7.5.
  CalcLength sum;
  for (const auto& term : *terms) {
    auto v = resolve_custom_length_from_maps_inner(lengths, unresolved, term.text, depth + 2, r);
    // One term that cannot be read, or is unset, fails the whole sum; a partial total is not
    // returned.
    if (!v || is_unset(*v)) return std::nullopt;
    const CalcLength part = calc_parts(*v);
    const auto f = static_cast<float>(term.sign);
    // Points have their own type and are negated in it, while the other parts are plain floats and
    // take the sign as a factor.
    sum.points = sum.points + (term.sign < 0 ? -part.points : part.points);
    sum.percent += f * part.percent;
    sum.em += f * part.em;
    sum.rem += f * part.rem;
  }
  return length_spec_from_calc_length(sum);
}

// Cuts at the first top-level operator only and hands the rest over whole: "2 * 3 * 10px" is 2
// times the length "3 * 10px", giving 45 pt.
std::optional<LengthSpec> resolve_product(const StringMap<LengthSpec>& lengths,
                                          const StringMap<std::string>& unresolved, std::string_view s, size_t depth,
                                          VarResolution& r) {
  int paren = 0;
  size_t at = std::string_view::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    track_paren(s[i], paren);
    if (paren == 0 && (s[i] == '*' || s[i] == '/')) {
      at = i;
      break;
    }
  }
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view left = utf8::trim_white_space(s.substr(0, at));
  const std::string_view right = utf8::trim_white_space(s.substr(at + 1));
  if (left.empty() || right.empty()) return std::nullopt;
  auto length = [&](std::string_view t) {
    return resolve_custom_length_from_maps_inner(lengths, unresolved, t, depth + 2, r);
  };
  auto scalar = [&](std::string_view t) {
    return resolve_custom_scalar_from_maps_inner(lengths, unresolved, t, depth + 2, r);
  };
  if (s[at] == '/') {
    const auto v = parse_unitless_scalar(right);
    // The negated comparison also rejects a NaN divisor, which a plain "<=" test would let
    // through.
    if (!v || !(std::fabs(*v) > kSmall)) return std::nullopt;
    const auto l = length(left);
    if (!l) return std::nullopt;
    // 10px / 4 is 7.5 pt times 0.25, so 1.875 pt.
    return scale_length_spec(*l, 1.0f / *v);
  }
  // Percentages come before plain numbers because their other side is read as a factor, not a
  // length: 50% * var(--f) with --f at 1.5 is 75%. When that factor cannot be read, the later
  // pairings are still tried.
  if (const auto p = parse_percent_scalar(right)) {
    if (const auto f = scalar(left)) return LengthSpec::Percent(*p * *f);
  }
  if (const auto p = parse_percent_scalar(left)) {
    if (const auto f = scalar(right)) return LengthSpec::Percent(*p * *f);
  }
  // A plain number may stand on either side; the other side may itself be a reference or a nested
  // product.
  if (const auto v = parse_unitless_scalar(right)) {
    if (const auto l = length(left)) return scale_length_spec(*l, *v);
  }
  if (const auto v = parse_unitless_scalar(left)) {
    if (const auto l = length(right)) return scale_length_spec(*l, *v);
  }
  return std::nullopt;
}

// A typed custom length read as a plain number: points in CSS pixels, fractions and factors as stored.
std::optional<float> number_of_typed_length(const LengthSpec& l) {
  switch (l.kind()) {
    case LengthKind::Points: return l.points().to_f32() / 0.75f;
    case LengthKind::Percent:
    case LengthKind::Em:
    case LengthKind::Rem: return l.factor();
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<LengthSpec> resolve_custom_length_from_maps(const StringMap<LengthSpec>& lengths,
                                                          const StringMap<std::string>& unresolved,
                                                          std::string_view text) {
  // Each top-level call starts with a fresh record of names and work, so separate lookups do not
  // affect each other.
  VarResolution r;
  return resolve_custom_length_from_maps_inner(lengths, unresolved, text, 0, r);
}

std::optional<LengthSpec> resolve_custom_length_from_maps_inner(const StringMap<LengthSpec>& lengths,
                                                                const StringMap<std::string>& unresolved,
                                                                std::string_view text, size_t depth,
                                                                VarResolution& r) {
  // Every nested call passes this check with the same VarResolution, so wide expressions are held
  // back as well as deep ones.
  if (depth > kLengthVarDepthLimit || !r.spend()) return std::nullopt;
  const std::string_view t = utf8::trim_white_space(text);
  if (t.empty()) return std::nullopt;
  auto self = [&](std::string_view x, size_t d) {
    return resolve_custom_length_from_maps_inner(lengths, unresolved, x, d, r);
  };
  if (const auto ref = parse_var_function(t)) return follow_var_reference(*ref, depth, self);
  // Must come before the sum, which would cut a name such as --gap-x at its hyphens.
  if (is_bare_custom_name(t)) {
    std::string key = ascii_lower(t);
    // Stops a cycle such as --a: calc(var(--a) + 1px). The test has to precede the guard, which
    // marks this name as being resolved until the block is left.
    if (r.resolving(key)) return std::nullopt;
    VarStackGuard guard(r, key);
    if (auto it = lengths.find(key); it != lengths.end()) return it->second;
    if (const std::string* v = string_map_find(unresolved, key)) return self(*v, depth + 1);
    return std::nullopt;
  }
  // At the limit no operand could go deeper, so only a plain length is still read.
  if (depth == kLengthVarDepthLimit) return length_spec_from_string(t);
  const std::string_view s = strip_calc_wrapper(t);
  // Sum before product gives the usual precedence: "10px + 2 * 5px" is cut at the plus first, then
  // "2 * 5px" is a product, 15 pt in all.
  if (auto sum = resolve_sum(lengths, unresolved, s, depth, r)) return sum;
  if (auto product = resolve_product(lengths, unresolved, s, depth, r)) return product;
  // Takes the text with its calc() wrapper still on, since neither operator reading accepted the
  // inside.
  return length_spec_from_string(t);
}

// Follows references like the length resolver but does no arithmetic: what is left must be one
// number or percentage.
std::optional<float> resolve_custom_scalar_from_maps_inner(const StringMap<LengthSpec>& lengths,
                                                           const StringMap<std::string>& unresolved,
                                                           std::string_view text, size_t depth, VarResolution& r) {
  if (depth > kLengthVarDepthLimit || !r.spend()) return std::nullopt;
  const std::string_view t = utf8::trim_white_space(text);
  if (t.empty()) return std::nullopt;
  auto self = [&](std::string_view x, size_t d) {
    return resolve_custom_scalar_from_maps_inner(lengths, unresolved, x, d, r);
  };
  if (const auto ref = parse_var_function(t)) return follow_var_reference(*ref, depth, self);
  if (is_bare_custom_name(t)) {
    std::string key = ascii_lower(t);
    if (r.resolving(key)) return std::nullopt;
    VarStackGuard guard(r, key);
    // A typed length with no single number, such as a calc, does not end the lookup; the
    // unresolved text under the same name is tried next.
    if (auto it = lengths.find(key); it != lengths.end()) {
      if (auto n = number_of_typed_length(it->second)) return n;
    }
    if (const std::string* v = string_map_find(unresolved, key)) return self(*v, depth + 1);
    return std::nullopt;
  }
  if (t.back() == '%') {
    if (auto n = parse_value_number(utf8::trim_white_space(t.substr(0, t.size() - 1)))) return *n / 100.0f;
  }
  return parse_value_number(t);
}

// Has no record of names in progress, so a cycle ends only because each name followed adds one to
// the depth.
std::optional<float> resolve_custom_number_inner(const ComputedStyle& style, std::string_view text, size_t depth) {
  if (depth > kNumberVarDepthLimit) return std::nullopt;
  const std::string_view t = utf8::trim_white_space(text);
  if (t.empty()) return std::nullopt;
  auto self = [&](std::string_view x, size_t d) { return resolve_custom_number_inner(style, x, d); };
  if (const auto ref = parse_var_function(t)) return follow_var_reference(*ref, depth, self);
  if (is_bare_custom_name(t)) {
    const std::string key = ascii_lower(t);
    const auto& lengths = style.custom_lengths();
    if (auto it = lengths.find(key); it != lengths.end()) {
      if (auto n = number_of_typed_length(it->second)) return n;
    }
    if (const std::string* v = string_map_find(style.custom_unresolved_values(), key)) return self(*v, depth + 1);
    return std::nullopt;
  }
  if (t.back() == '%') {
    std::string_view body = t;
    while (!body.empty() && body.back() == '%') body.remove_suffix(1);
    const auto n = parse_value_number(utf8::trim_white_space(body));
    if (!n) return std::nullopt;
    // Clamping touches percentages written in the text: "150%" gives 1, while a plain "1.5" stays
    // 1.5.
    return std::fmax(0.0f, std::fmin(1.0f, *n / 100.0f));
  }
  return parse_value_number(t);
}

std::optional<TransformOps> resolve_custom_transform_ops_from_maps(const StringMap<std::string>& unresolved,
                                                                   const StringMap<std::string>& raw,
                                                                   std::string_view text, TransformTextParser parser) {
  VarResolution r;
  return resolve_custom_transform_ops_from_maps_inner(unresolved, raw, text, parser, 0, r);
}

// Only a text that is wholly a reference or a name is followed; anything else goes to the parser
// as it stands. The two maps share a type, so swapping them would still compile.
std::optional<TransformOps> resolve_custom_transform_ops_from_maps_inner(const StringMap<std::string>& unresolved,
                                                                         const StringMap<std::string>& raw,
                                                                         std::string_view text,
                                                                         TransformTextParser parser, size_t depth,
                                                                         VarResolution& r) {
  if (depth > kLengthVarDepthLimit || !r.spend() || parser == nullptr) return std::nullopt;
  const std::string_view t = utf8::trim_white_space(text);
  if (t.empty()) return std::nullopt;
  auto self = [&](std::string_view x, size_t d) {
    return resolve_custom_transform_ops_from_maps_inner(unresolved, raw, x, parser, d, r);
  };
  if (const auto ref = parse_var_function(t)) return follow_var_reference(*ref, depth, self);
  if (is_bare_custom_name(t)) {
    std::string key = ascii_lower(t);
    if (r.resolving(key)) return std::nullopt;
    VarStackGuard guard(r, key);
    // The raw map goes first here, the reverse of this function's own parameter order.
    if (const std::string* v = custom_property_text(raw, unresolved, key)) return self(*v, depth + 1);
    return std::nullopt;
  }
  return parser(t);
}

std::string_view strip_calc_wrapper(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  // Longer than 6 leaves out an empty "calc()". For "calc(1px)", 9 characters, the cut starts at 5
  // and takes 3, giving "1px".
  if (t.size() > 6 && ascii_istarts_with(t, "calc(") && t.back() == ')') return t.substr(5, t.size() - 6);
  return t;
}

// Not clamped, so "150%" is 1.5 and "-20%" is -0.2; products need the full range.
std::optional<float> parse_percent_scalar(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  if (t.empty() || t.back() != '%') return std::nullopt;
  const auto n = parse_value_number(utf8::trim_white_space(t.substr(0, t.size() - 1)));
  if (!n) return std::nullopt;
  return *n / 100.0f;
}

std::optional<float> parse_unitless_scalar(std::string_view text) {
  return parse_value_number(utf8::trim_white_space(text));
}

// Parts near zero are dropped, so 50% + 10px - 10px comes back as a plain 50%. Two or more real
// parts stay a calc.
LengthSpec length_spec_from_calc_length(const CalcLength& c) {
  const bool abs_small = is_small(c.points.to_f32());
  // Comes first so that a sum with nothing left, such as 10px - 10px, becomes 0 pt rather than 0%.
  if (is_small(c.percent) && is_small(c.em) && is_small(c.rem)) return LengthSpec::Points(c.points);
  if (abs_small && is_small(c.em) && is_small(c.rem)) return LengthSpec::Percent(c.percent);
  if (is_small(c.percent) && abs_small && is_small(c.rem)) return LengthSpec::Em(c.em);
  if (is_small(c.percent) && abs_small && is_small(c.em)) return LengthSpec::Rem(c.rem);
  return LengthSpec::Calc(c);
}

// A calc length is scaled in every part, which keeps its sum in proportion. Kinds without a number
// ignore the factor.
LengthSpec scale_length_spec(const LengthSpec& l, float f) {
  switch (l.kind()) {
    case LengthKind::Points: return LengthSpec::Points(flowable::length_term(f, l.points()));
    case LengthKind::Percent: return LengthSpec::Percent(l.factor() * f);
    case LengthKind::Em: return LengthSpec::Em(l.factor() * f);
    case LengthKind::Rem: return LengthSpec::Rem(l.factor() * f);
    case LengthKind::Calc: {
      const CalcLength& c = l.calc();
      return LengthSpec::Calc(CalcLength{flowable::length_term(f, c.points), c.percent * f, c.em * f, c.rem * f});
    }
    default: return l;
  }
}

}  // namespace vellumdex::style
