/*
 * Turns deferred font texts into values, reading them directly, out of a marked shorthand or
 * through custom properties. Size, style, weight and line height share one template that carries
 * only a depth, while family and shorthand recurse with a VarResolution shared along the way. A
 * marked longhand resolves the whole shorthand and keeps one member of it. Relative values read
 * the style as it stands, so it must still hold the inherited values when a resolver runs. Only
 * the two pending functions at the end write to the style.
 */
#include "style/computed/custom_fonts.h"

#include "core/utf8.h"
#include "style/computed_style.h"
#include "style/values/value_number.h"
#include "style/vars/var_substitution.h"

namespace vellumdex::style {
namespace {

std::string_view trim(std::string_view s) { return utf8::trim_white_space(s); }

// The shorthand text after the marker, when the text carries one.
std::optional<std::string_view> shorthand_of(std::string_view t) {
  // The match is exact, case included. A marker with nothing after it gives an empty view, which
  // the shorthand resolver turns into nothing.
  if (t.size() < kFontShorthandMarker.size() || t.substr(0, kFontShorthandMarker.size()) != kFontShorthandMarker) {
    return std::nullopt;
  }
  return t.substr(kFontShorthandMarker.size());
}

// The single-property resolvers: a marked font shorthand gives its `part`, a text of the property's own grammar is
// read, anything else is followed as a var() reference or a bare custom name. `resolve` turns the declared value
// into the result against the style (bolder against the current weight, inherit, ...).
template <typename Spec, typename Parse, typename Resolve, typename Self>
auto resolve_font_property(const ComputedStyle& s, std::string_view text, size_t d, Spec FontShorthandParts::*part,
                           Parse&& parse, Resolve&& resolve, Self&& self) -> decltype(self(text, d)) {
  // No VarResolution is carried here, so this depth check is what ends a chain of properties that
  // leads back to itself.
  if (d > kNumberVarDepthLimit) return std::nullopt;
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  if (const auto shorthand = shorthand_of(t)) {
    // The shorthand is resolved from depth 0 with its own VarResolution; `d` does not carry over.
    const auto parts = resolve_font_shorthand_expr(s, *shorthand);
    if (!parts) return std::nullopt;
    return resolve((*parts).*part);
  }
  // Once the grammar accepts the text its result is final: a size that parses but comes out
  // negative returns nothing here and is not tried as a reference.
  if (const auto spec = parse(t)) return resolve(*spec);
  return follow_reference_or_name(s.custom_raw_values(), s.custom_unresolved_values(), t, d, self);
}

// Factor and Inherit both start from s.font_size, so it must not have been overwritten yet: a
// factor of 1.5 on 12pt gives 18pt. Initial takes the root size, and zero passes the check at the
// end.
std::optional<Pt> font_size_of(const ComputedStyle& s, const FontSizeSpec& spec, Pt vw, Pt vh) {
  Pt size;
  switch (spec.kind) {
    case FontSizeSpec::Kind::Absolute: size = spec.absolute; break;
    case FontSizeSpec::Kind::Factor: size = spec.factor.times(s.font_size); break;
    case FontSizeSpec::Kind::Calc: size = spec.calc.resolve(s.font_size, s.root_font_size, vw, vh); break;
    case FontSizeSpec::Kind::Inherit: size = s.font_size; break;
    case FontSizeSpec::Kind::Initial: size = s.root_font_size; break;
  }
  if (size < Pt{}) return std::nullopt;
  return size;
}

uint16_t weight_of(const ComputedStyle& s, const FontWeightSpec& spec) {
  switch (spec.kind) {
    case FontWeightSpec::Kind::Weight: return spec.weight;
    case FontWeightSpec::Kind::Inherit: return s.font_weight;
    case FontWeightSpec::Kind::Initial: return 400;
    case FontWeightSpec::Kind::Bolder: return bolder_weight(s.font_weight);
    case FontWeightSpec::Kind::Lighter: return lighter_weight(s.font_weight);
  }
  return 400;
}

// Inherit copies the style's spec as it is, and other kinds pass through unchanged, so no length
// is worked out here and the font size need not be settled first.
LineHeightSpec line_height_of(const ComputedStyle& s, const LineHeightSpec& spec) {
  switch (spec.kind) {
    case LineHeightSpec::Kind::Inherit: return s.line_height;
    case LineHeightSpec::Kind::Initial: return LineHeightSpec::Normal();
    default: return spec;
  }
}

}  // namespace

// 300 gives 400, 400 gives 700 and 600 gives 900.
uint16_t bolder_weight(uint16_t w) { return w < 350 ? 400 : w < 550 ? 700 : 900; }
// 400 gives 100, 600 gives 400 and 800 gives 700.
uint16_t lighter_weight(uint16_t w) { return w < 550 ? 100 : w < 750 ? 400 : 700; }

std::optional<FontSpec> resolve_font_name_expr(const ComputedStyle& s, std::string_view text) {
  const std::string_view t = trim(text);
  if (const auto shorthand = shorthand_of(t)) {
    auto parts = resolve_font_shorthand_expr(s, *shorthand);
    if (!parts) return std::nullopt;
    // `parts` is a local about to go away, so its family is moved out; naming the member alone
    // would copy it.
    return std::move(parts->font_family);
  }
  VarResolution r;
  return resolve_custom_font_spec_from_maps_inner(s.custom_font_stacks(), s.custom_unresolved_values(), t, 0, r);
}

std::optional<FontSpec> resolve_custom_font_spec_from_maps_inner(const StringMap<FontNameStack>& stacks,
                                                                 const StringMap<std::string>& unresolved,
                                                                 std::string_view text, size_t d, VarResolution& r) {
  // The depth bounds one chain of references, while spend() draws on `r`, which all the recursive
  // calls of one lookup share, so branching into fallbacks is bounded too.
  if (d > kLengthVarDepthLimit || !r.spend()) return std::nullopt;
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  auto self = [&](std::string_view x, size_t depth) {
    return resolve_custom_font_spec_from_maps_inner(stacks, unresolved, x, depth, r);
  };
  if (const auto ref = parse_var_function(t)) return follow_var_reference(*ref, d, self);
  if (is_bare_custom_name(t)) {
    std::string key = ascii_lower(t);
    // A name already being resolved further up means a cycle: with --a holding var(--b) and --b
    // holding var(--a), the second visit to --a gives nothing. The guard must come after this
    // check, or the name would find itself, and must live through the recursion below.
    if (r.resolving(key)) return std::nullopt;
    VarStackGuard guard(r, key);
    // An already parsed stack wins over unresolved text, which has to be read again one level
    // deeper.
    if (auto it = stacks.find(key); it != stacks.end()) return FontSpec::Stack(it->second);
    if (const std::string* v = string_map_find(unresolved, key)) return self(*v, d + 1);
    // An unknown name stops here, so that it does not reach the plain family reader below.
    return std::nullopt;
  }
  return font_spec_from_raw_string(t);
}

std::optional<FontShorthandParts> resolve_font_shorthand_expr(const ComputedStyle& s, std::string_view text) {
  VarResolution r;
  return resolve_font_shorthand_expr_inner(s, text, 0, r);
}

std::optional<FontShorthandParts> resolve_font_shorthand_expr_inner(const ComputedStyle& s, std::string_view text,
                                                                    size_t d, VarResolution& r) {
  if (d > kLengthVarDepthLimit || !r.spend()) return std::nullopt;
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  if (auto parts = parse_font_shorthand_raw(t)) return parts;
  auto self = [&](std::string_view x, size_t depth) { return resolve_font_shorthand_expr_inner(s, x, depth, r); };
  if (const auto ref = parse_var_function(t)) return follow_var_reference(*ref, d, self);
  if (is_bare_custom_name(t)) {
    std::string key = ascii_lower(t);
    if (r.resolving(key)) return std::nullopt;
    VarStackGuard guard(r, key);
    // Unlike the family lookup, this one needs the property's text, since the shorthand has to be
    // parsed as a whole.
    if (const std::string* v = custom_property_text(s.custom_raw_values(), s.custom_unresolved_values(), key)) {
      return self(*v, d + 1);
    }
  }
  return std::nullopt;
}

std::optional<Pt> resolve_font_size_expr_inner(const ComputedStyle& s, std::string_view text, Pt vw, Pt vh,
                                               size_t d) {
  // The last lambda comes back to this function, so a referenced text may itself be a marked
  // shorthand, a plain size or another reference.
  return resolve_font_property(
      s, text, d, &FontShorthandParts::font_size, parse_font_size_spec_str,
      [&](const FontSizeSpec& spec) { return font_size_of(s, spec, vw, vh); },
      [&](std::string_view x, size_t depth) { return resolve_font_size_expr_inner(s, x, vw, vh, depth); });
}

std::optional<FontStyleSpec> resolve_font_style_expr_inner(const ComputedStyle& s, std::string_view text, size_t d) {
  return resolve_font_property(
      s, text, d, &FontShorthandParts::font_style, parse_font_style_str, [](const FontStyleSpec& spec) { return spec; },
      [&](std::string_view x, size_t depth) { return resolve_font_style_expr_inner(s, x, depth); });
}

std::optional<uint16_t> resolve_font_weight_expr_inner(const ComputedStyle& s, std::string_view text, size_t d) {
  return resolve_font_property(
      s, text, d, &FontShorthandParts::font_weight, parse_font_weight_spec_str,
      [&](const FontWeightSpec& spec) { return weight_of(s, spec); },
      [&](std::string_view x, size_t depth) { return resolve_font_weight_expr_inner(s, x, depth); });
}

std::optional<LineHeightSpec> resolve_line_height_expr_inner(const ComputedStyle& s, std::string_view text,
                                                             size_t d) {
  return resolve_font_property(
      s, text, d, &FontShorthandParts::line_height, parse_line_height_spec_str,
      [&](const LineHeightSpec& spec) { return line_height_of(s, spec); },
      [&](std::string_view x, size_t depth) { return resolve_line_height_expr_inner(s, x, depth); });
}

void resolve_pending_font_size_var(ComputedStyle& s, Pt vw, Pt vh) {
  if (!s.font_size_var) return;
  const auto read = [&](std::string_view t) { return resolve_font_size_expr_inner(s, t, vw, vh, 0); };
  if (const auto size = read_with_substitution(*s.font_size_var, s.custom_raw_values(), read)) {
    // The size is replaced only after the read, which may use the old one. Clearing the text makes
    // a second call do nothing; otherwise a factor of 1.5 on 12pt would give 18pt and then 27pt.
    s.font_size = *size;
    s.font_size_var.reset();
  }
}

void resolve_pending_line_height_var(ComputedStyle& s) {
  if (!s.line_height_var) return;
  const auto read = [&](std::string_view t) { return resolve_line_height_expr_inner(s, t, 0); };
  if (const auto lh = read_with_substitution(*s.line_height_var, s.custom_raw_values(), read)) {
    // As with the size, an inherit has read the old line height by the time it is replaced.
    s.line_height = *lh;
    s.line_height_var.reset();
  }
}

}  // namespace vellumdex::style
