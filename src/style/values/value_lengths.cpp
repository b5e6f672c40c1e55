/*
 * Reduces CSS lengths, percentages and calc() trees to one stored length. A tree is folded
 * bottom-up into four parts, points, percent, em and rem, with absolute units turned into points
 * on the way. min, max, clamp and abs are resolved where the answer is known before layout, and
 * otherwise the whole value is refused. The folded result becomes a plain length when a single
 * part is left. The string reader tries the CSS parser first and then a looser match of number and
 * unit, and the list reader applies it word by word.
 */
#include "style/values/value_lengths.h"

#include <cmath>
#include <string>

#include "core/number_text.h"
#include "core/utf8.h"
#include "style/values/value_split.h"

namespace vellumdex::style {
namespace {

// A part counts as zero at a magnitude of at most 1e-6 (the absolute part measured in points).
constexpr float kNearlyZero = 1e-6f;

bool nearly_zero(float v) { return std::fabs(v) <= kNearlyZero; }

enum class CalcKind { Absolute, Percent, Em, Rem };

// The one part that is not nearly zero; nothing when none or several are.
std::optional<CalcKind> kind_of(const CalcLength& c) {
  // A zero length has no kind at all, while NaN counts as not zero, because its comparison with
  // the limit fails. 50% gives Percent; 50% + 12pt gives nothing.
  std::optional<CalcKind> kind;
  int count = 0;
  if (!nearly_zero(c.points.to_f32())) { kind = CalcKind::Absolute; ++count; }
  if (!nearly_zero(c.percent)) { kind = CalcKind::Percent; ++count; }
  if (!nearly_zero(c.em)) { kind = CalcKind::Em; ++count; }
  if (!nearly_zero(c.rem)) { kind = CalcKind::Rem; ++count; }
  if (count != 1) return std::nullopt;
  return kind;
}

float part(const CalcLength& c, CalcKind k) {
  switch (k) {
    case CalcKind::Absolute: return c.points.to_f32();
    case CalcKind::Percent: return c.percent;
    case CalcKind::Em: return c.em;
    case CalcKind::Rem: return c.rem;
  }
  return 0;
}

// A CalcLength holding only `value` in part `k`.
CalcLength only(CalcKind k, float value) {
  CalcLength c;
  switch (k) {
    case CalcKind::Absolute: c.points = Pt::from_f32(value); break;
    case CalcKind::Percent: c.percent = value; break;
    case CalcKind::Em: c.em = value; break;
    case CalcKind::Rem: c.rem = value; break;
  }
  return c;
}

// With equal percent, em and rem parts, two lengths differ by a fixed number of points at whatever
// container and font size, so comparing their points settles which is larger.
bool same_slope(const CalcLength& a, const CalcLength& b) {
  return std::fabs(a.percent - b.percent) <= kNearlyZero && std::fabs(a.em - b.em) <= kNearlyZero &&
         std::fabs(a.rem - b.rem) <= kNearlyZero;
}

// min(max(lo, v), max(lo, hi)): the CSS clamp, where a minimum above the maximum wins and NaN gives the minimum.
float clamp_value(float lo, float v, float hi) {
  // With lo 20, v 5 and hi 10, upper becomes 20 and so does the result; without this step it would
  // be 10.
  const float upper = std::fmax(lo, hi);
  const float raised = std::isnan(v) ? lo : std::fmax(lo, v);
  return std::fmin(raised, upper);
}

// Compares numbers of one kind, which share a basis. A zero bound has no kind, so clamp(0px, 50%,
// 80%) gives nothing.
std::optional<CalcLength> single_kind_clamp(const CalcLength& lo, const CalcLength& v, const CalcLength& hi) {
  const auto k = kind_of(lo);
  if (!k || kind_of(v) != k || kind_of(hi) != k) return std::nullopt;
  return only(*k, clamp_value(part(lo, *k), part(v, *k), part(hi, *k)));
}

std::optional<float> number_of(std::string_view text) {
  return number_text::parse_f32(utf8::trim_white_space(text), {.allow_non_finite = true});
}

LengthSpec points_times(float n, float factor) { return LengthSpec::Points(Pt::from_f32(n * factor)); }

}  // namespace

// A CSS inch is 96 px or 72 points, hence the 0.75: 16px gives 12 points. Units without a fixed
// pixel size, such as em, give nothing, and the callers test for em and rem next.
std::optional<Pt> points_from_css_length(const css::Length& length) {
  const auto px_per_unit = css::px_per_unit(length.unit);
  if (!px_per_unit) return std::nullopt;
  const float px = length.value * *px_per_unit;
  return Pt::from_f32(px * 0.75f);
}

std::optional<LengthSpec> length_spec_from_lp(const css::LengthPercentage& lp) {
  switch (lp.kind) {
    case css::LengthPercentage::Kind::Length:
      if (const auto pts = points_from_css_length(lp.length)) return LengthSpec::Points(*pts);
      if (lp.length.unit == css::LengthUnit::Em) return LengthSpec::Em(lp.length.value);
      if (lp.length.unit == css::LengthUnit::Rem) return LengthSpec::Rem(lp.length.value);
      return std::nullopt;
    case css::LengthPercentage::Kind::Percentage:
      return LengthSpec::Percent(lp.fraction);
    case css::LengthPercentage::Kind::Calc: break;
  }
  const auto c = calc_length_from_calc(lp.calc);
  if (!c || !std::isfinite(c->percent) || !std::isfinite(c->em) || !std::isfinite(c->rem)) return std::nullopt;
  const bool p = nearly_zero(c->percent), e = nearly_zero(c->em), r = nearly_zero(c->rem);
  if (p && e && r) return LengthSpec::Points(c->points);
  // The sum counts the relative parts that are left. calc(50% + 0px) becomes a plain Percent of
  // 0.5, while calc(100% - 20px) has points -15 and percent 1 and stays a Calc.
  if (nearly_zero(c->points.to_f32()) && (!p + !e + !r) == 1) {
    if (!p) return LengthSpec::Percent(c->percent);
    if (!e) return LengthSpec::Em(c->em);
    return LengthSpec::Rem(c->rem);
  }
  return LengthSpec::Calc(*c);
}

// The layer caps the nesting depth of the trees it builds, so this recursion is bounded by it.
std::optional<CalcLength> calc_length_from_calc(const css::CalcNode& node) {
  using Kind = css::CalcNode::Kind;
  switch (node.kind) {
    case Kind::Number:
      return std::nullopt;  // a bare number is not a length
    case Kind::Length: {
      CalcLength c;
      if (const auto pts = points_from_css_length(node.length)) {
        c.points = *pts;
      } else if (node.length.unit == css::LengthUnit::Em) {
        c.em = node.length.value;
      } else if (node.length.unit == css::LengthUnit::Rem) {
        c.rem = node.length.value;
      } else {
        return std::nullopt;
      }
      return c;
    }
    case Kind::Percentage: {
      CalcLength c;
      c.percent = node.value;
      return c;
    }
    case Kind::Sum: {
      if (node.children.size() != 2) return std::nullopt;
      const auto a = calc_length_from_calc(node.children[0]);
      if (!a) return std::nullopt;
      const auto b = calc_length_from_calc(node.children[1]);
      if (!b) return std::nullopt;
      // Unlike parts are kept side by side, since they cannot be added before layout: 10px + 2em
      // gives 7.5 points and 2 em.
      CalcLength c;
      c.points = a->points + b->points;
      c.percent = a->percent + b->percent;
      c.em = a->em + b->em;
      c.rem = a->rem + b->rem;
      return c;
    }
    case Kind::Product: {
      // The factor is in node.value and the one child is the length it scales: 2 times (10px + 5%)
      // gives 15 points and a percent part of 0.1.
      if (node.children.size() != 1) return std::nullopt;
      auto c = calc_length_from_calc(node.children[0]);
      if (!c) return std::nullopt;
      // A term the expression does not hold stays absent, whatever the factor (0 × infinity is no term, not NaN).
      // A term the factor makes infinite or NaN ("calc(1px / 0)") makes the value unusable: the declaration then
      // sets nothing, since no finite length here stands for "the largest length" and NaN must not be stored.
      const float f = node.value;
      bool finite = true;
      const auto scale = [&](float term) {
        if (term == 0.0f) return 0.0f;
        const float r = term * f;
        if (!std::isfinite(r)) finite = false;
        return r;
      };
      c->points = Pt::from_f32(scale(c->points.to_f32()));
      c->percent = scale(c->percent);
      c->em = scale(c->em);
      c->rem = scale(c->rem);
      if (!finite) return std::nullopt;
      return c;
    }
    case Kind::Function: break;
  }
  const auto& args = node.children;
  switch (node.function) {
    case css::MathFunction::Calc:
      if (args.size() != 1) return std::nullopt;
      return calc_length_from_calc(args[0]);
    case css::MathFunction::Min:
    case css::MathFunction::Max: {
      std::vector<CalcLength> items;
      items.reserve(args.size());
      for (const auto& a : args) {
        const auto c = calc_length_from_calc(a);
        if (!c) return std::nullopt;
        items.push_back(*c);
      }
      return calc_length_from_min_max(items, node.function == css::MathFunction::Max);
    }
    case css::MathFunction::Clamp: {
      if (args.size() != 3) return std::nullopt;
      const auto lo = calc_length_from_calc(args[0]);
      const auto v = calc_length_from_calc(args[1]);
      const auto hi = calc_length_from_calc(args[2]);
      if (!lo || !v || !hi) return std::nullopt;
      // The slope test goes first because it also takes mixed lengths and zero bounds, which have
      // no single kind: clamp(0px, 10px, 20px) is settled here as 7.5 points.
      if (auto same = calc_length_from_same_slope_clamp(*lo, *v, *hi)) return same;
      return single_kind_clamp(*lo, *v, *hi);
    }
    case css::MathFunction::Abs: {
      if (args.size() != 1) return std::nullopt;
      const auto c = calc_length_from_calc(args[0]);
      if (!c) return std::nullopt;
      // The sign of a mixed length can depend on the container and font size, so abs() is resolved
      // for a single part alone.
      const auto k = kind_of(*c);
      if (!k) return std::nullopt;
      return only(*k, std::fabs(part(*c, *k)));
    }
    default:
      return std::nullopt;  // round(), rem(), mod(), sign(), hypot()
  }
}

// Tries two cases in which the winner is known before layout. Equal slopes are decided by points,
// so max(50% + 10px, 50% + 20px) gives 50% and 15 points; otherwise all items need one shared
// kind, as in min(2em, 3em). min(50%, 100px) fits neither and gives nothing.
std::optional<CalcLength> calc_length_from_min_max(std::span<const CalcLength> items, bool is_max) {
  if (items.empty()) return std::nullopt;
  bool all_same_slope = true;
  for (const auto& c : items) all_same_slope = all_same_slope && same_slope(c, items[0]);
  if (all_same_slope) {
    const CalcLength* best = &items[0];
    for (const auto& c : items) {
      if (is_max ? c.points > best->points : c.points < best->points) best = &c;
    }
    return *best;
  }
  const auto k = kind_of(items[0]);
  if (!k) return std::nullopt;
  float best = part(items[0], *k);
  for (const auto& c : items) {
    if (kind_of(c) != k) return std::nullopt;
    const float v = part(c, *k);
    if (is_max ? v > best : v < best) best = v;
  }
  return only(*k, best);
}

std::optional<CalcLength> calc_length_from_same_slope_clamp(const CalcLength& min, const CalcLength& val,
                                                            const CalcLength& max) {
  if (!same_slope(val, min) || !same_slope(max, min)) return std::nullopt;
  // Percent, em and rem are taken from min, as the slope test has shown them to agree within 1e-6;
  // just the points are clamped.
  CalcLength c = min;
  c.points = Pt::from_f32(clamp_value(min.points.to_f32(), val.points.to_f32(), max.points.to_f32()));
  return c;
}

std::optional<LengthSpec> length_spec_from_string(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  if (t.empty()) return std::nullopt;
  // What the CSS parser accepts is final: if it has no stored form, the looser matching below is
  // not tried.
  if (const auto lp = css::parse_length_percentage(t)) return length_spec_from_lp(*lp);
  if (t.back() == '%') {
    // LengthSpec::Percent holds a fraction, so "50%" is stored as 0.5.
    if (const auto n = number_of(t.substr(0, t.size() - 1))) return LengthSpec::Percent(*n / 100.0f);
  }
  if (t.size() > 1) {
    struct Suffix {
      std::string_view unit;
      float factor;  // to points; 0 for em
    };
    static constexpr Suffix kSuffixes[] = {
        {"px", 0.75f}, {"pt", 1.0f}, {"in", 72.0f}, {"cm", 28.346457f}, {"mm", 2.8346457f}, {"em", 0.0f}};
    for (const auto& s : kSuffixes) {
      if (!t.ends_with(s.unit)) continue;
      // Two characters are cut because the units in the table are that long. "2rem" also ends in
      // "em", but "2r" is no number, so the loop goes on and the check for rem below takes it.
      const auto n = number_of(t.substr(0, t.size() - 2));
      if (!n) continue;
      if (s.factor == 0.0f) return LengthSpec::Em(*n);
      return points_times(*n, s.factor);
    }
    if (t.size() >= 3 && t.ends_with("rem")) {
      if (const auto n = number_of(t.substr(0, t.size() - 3))) return LengthSpec::Rem(*n);
    }
  }
  // A bare number counts as pixels: "16" gives 12 points.
  if (const auto n = number_of(t)) return points_times(*n, 0.75f);
  return std::nullopt;
}

std::vector<LengthSpec> length_specs_from_whitespace_list(std::string_view text) {
  std::vector<LengthSpec> out;
  // Unreadable words are skipped, so the result can be shorter than the list, or empty, and an
  // index into it need not match the word's place.
  for (const auto& word : split_ws_preserve_parens(text)) {
    if (const auto l = length_spec_from_string(word)) out.push_back(*l);
  }
  return out;
}

}  // namespace vellumdex::style
