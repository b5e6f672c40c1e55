/*
 * Checks declared custom-property values against their registrations and gives new elements the
 * registered initial values. A registration is built once, with its initial value already read
 * into map form, so that applying it to an element can compare instead of store. Validation splits
 * the syntax at each bar and lets one accepting alternative decide; collecting invalid names runs
 * that test over a set of assignments.
 */
#include "style/computed/registered_property.h"

#include <cmath>
#include <limits>

#include "core/utf8.h"
#include "style/computed/custom_property_values.h"
#include "style/computed_style.h"
#include "style/values/value_colors.h"
#include "style/values/value_lengths.h"
#include "style/values/value_number.h"

namespace vellumdex::style {
namespace {

using flowable::LengthKind;

// 2^-23: parts no larger than this count as absent in a calc.
constexpr float kEpsilon = 1.1920929e-7f;

// Unknown marks a type that is not checked here; it is kept apart from Refuses so that it cannot
// make a value invalid by itself.
enum class SyntaxCheck { Accepts, Refuses, Unknown };

std::string_view strip_all(std::string_view s, char c) {
  while (!s.empty() && s.front() == c) s.remove_prefix(1);
  while (!s.empty() && s.back() == c) s.remove_suffix(1);
  return s;
}

// Takes an optional sign and decimal digits within the signed 32-bit range. The ends differ by
// one: -2147483648 passes, while 2147483648 is refused.
bool is_integer_text(std::string_view t) {
  size_t i = 0;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) i = 1;
  if (i == t.size()) return false;
  int64_t magnitude = 0;
  for (size_t k = i; k < t.size(); ++k) {
    if (t[k] < '0' || t[k] > '9') return false;
    magnitude = magnitude * 10 + (t[k] - '0');
    // Stopping here keeps the next step, at most 2^31 * 10 + 9, far inside 64 bits, so a long
    // digit string cannot overflow.
    if (magnitude > int64_t{1} << 31) return false;  // keep the accumulator small
  }
  const bool negative = t[0] == '-';
  return negative ? magnitude <= (int64_t{1} << 31) : magnitude <= std::numeric_limits<int32_t>::max();
}

SyntaxCheck check_alternative(std::string_view type, std::string_view value) {
  auto verdict = [](bool ok) { return ok ? SyntaxCheck::Accepts : SyntaxCheck::Refuses; };
  if (type == "<color>") return verdict(parse_color_string(value).has_value());
  if (type == "<number>") return verdict(parse_value_number(value).has_value());
  if (type == "<integer>") return verdict(is_integer_text(value));
  if (type == "<length>" || type == "<percentage>" || type == "<length-percentage>") {
    const auto l = length_spec_from_string(value);
    if (!l) return SyntaxCheck::Refuses;
    if (type == "<length-percentage>") return SyntaxCheck::Accepts;
    const bool is_calc = l->kind() == LengthKind::Calc;
    const auto& c = l->calc();
    if (type == "<length>") {
      if (l->kind() == LengthKind::Percent) return SyntaxCheck::Refuses;
      // A calc is a length only without a percentage part, so 10px + 5% is refused.
      return verdict(!is_calc || std::fabs(c.percent) <= kEpsilon);
    }
    if (l->kind() == LengthKind::Percent) return SyntaxCheck::Accepts;
    // A calc is a percentage when it has a percentage part and no other: 50% + 1em is refused, and
    // so is one that comes to zero percent.
    return verdict(is_calc && c.points == Pt{} && std::fabs(c.em) <= kEpsilon && std::fabs(c.rem) <= kEpsilon &&
                   std::fabs(c.percent) > kEpsilon);
  }
  return SyntaxCheck::Unknown;
}

}  // namespace

RegisteredCustomProperty registered_custom_property(std::string_view name, std::string syntax, bool inherits,
                                                    std::optional<std::string> initial_value) {
  RegisteredCustomProperty reg{std::move(syntax), inherits, std::move(initial_value), {}};
  if (reg.initial_value) reg.initial_reading = custom_property_reading(name, *reg.initial_value);
  return reg;
}

void apply_custom_property_registrations(ComputedStyle& style, const RegisteredProperties& registrations) {
  for (const auto& [name, reg] : registrations) {
    const auto& maps = style.custom_properties.maps();
    if (reg.inherits) {
      const bool inherited = maps.lengths.count(name) || maps.colors.count(name) ||
                             maps.unresolved_values.count(name) || maps.raw_values.count(name) ||
                             maps.font_stacks.count(name);
      if (inherited) continue;
    } else if (reg.initial_value && !reg.initial_reading.empty() && maps.holds_all(reg.initial_reading)) {
      // The parent's value is the initial one already: storing it again would copy every custom property of
      // the element (a theme's hundreds) for nothing, and leave it unshared with its children.
      continue;
    } else {
      style.clear_custom_property_value(name);
    }
    // Reached by an inheriting property with no value and by a non-inheriting one just cleared;
    // without an initial value the property stays unset.
    if (reg.initial_value) style.set_custom_property_raw_value(name, *reg.initial_value);
  }
}

bool registered_custom_property_value_is_valid(const RegisteredCustomProperty& registration, std::string_view value) {
  const std::string_view v = utf8::trim_white_space(value);
  if (v.empty()) return true;
  const std::string lower = ascii_lower(v);
  if (lower == "unset" || lower == "revert" || lower == "inherit" || lower == "initial" || lower == "revert-layer") {
    return true;
  }
  // The final text is not known until the references are substituted, so it cannot be judged here.
  if (lower.find("var(") != std::string::npos) return true;

  std::string_view syntax = utf8::trim_white_space(registration.syntax);
  syntax = strip_all(strip_all(syntax, '"'), '\'');
  const std::string prepared = ascii_lower(utf8::trim_white_space(syntax));
  if (prepared == "*") return true;

  // Remembers that a checkable type refused the value. With a length and an unchecked type as
  // alternatives, the value red is refused by the first and unknown to the second, so it fails;
  // with the unchecked type alone it passes.
  bool any_known = false;
  std::string_view rest = prepared;
  while (true) {
    const size_t bar = rest.find('|');
    std::string_view alt = utf8::trim_white_space(rest.substr(0, bar));
    while (!alt.empty() && (alt.back() == '+' || alt.back() == '#')) alt.remove_suffix(1);
    alt = utf8::trim_white_space(alt);
    switch (check_alternative(alt, v)) {
      case SyntaxCheck::Accepts: return true;
      // This leaves the switch, not the loop, so later alternatives can still accept.
      case SyntaxCheck::Refuses: any_known = true; break;
      case SyntaxCheck::Unknown: break;
    }
    if (bar == std::string_view::npos) break;
    rest = rest.substr(bar + 1);
  }
  return !any_known;
}

void collect_invalid_custom_property_names(const StringMap<std::string>& assignments,
                                           const RegisteredProperties& registrations,
                                           InvalidCustomPropertyNames& invalid) {
  if (registrations.empty()) return;
  for (const auto& [name, value] : assignments) {
    // Names without a registration are not tested, and names already in `invalid` stay there.
    auto it = registrations.find(name);
    if (it != registrations.end() && !registered_custom_property_value_is_valid(it->second, value)) {
      invalid.insert(name);
    }
  }
}

}  // namespace vellumdex::style
