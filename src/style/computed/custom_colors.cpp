/*
 * Turns colour text that may contain var() references into a colour with alpha, reading the
 * element's custom property maps and changing nothing on the style. The expression resolver tries
 * the cheap readings first (keyword, property name, single reference), then the colour functions,
 * then the plain colour parser, and at last replaces the references in the text and starts again.
 * Functions and name lookups call back into the resolver for nested colours. The depth passed
 * along grows with each such round and ends circular references; an empty result means the text
 * could not be read as a colour.
 */
#include "style/computed/custom_colors.h"

#include <charconv>
#include <cmath>

#include "core/utf8.h"
#include "style/computed_style.h"
#include "style/computed/custom_lengths.h"
#include "style/values/value_number.h"
#include "style/values/value_split.h"
#include "style/vars/var_reference.h"

namespace vellumdex::style {
namespace {

constexpr size_t kColorDepthLimit = kNumberVarDepthLimit;
// Bare-name links a colour variable lookup follows.
constexpr size_t kColorNameLinks = 9;
// Weights and alphas up to this size count as zero in color-mix, which divides by their sums.
constexpr float kEpsilon = 1.1920929e-7f;

std::string_view trim(std::string_view s) { return utf8::trim_white_space(s); }

// Clamp to 0..1 with NaN as 0.
float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

// Components may arrive out of range, since a custom number above 1 is passed on as it is: 300 /
// 255 is brought back to 1 here.
ColorWithAlpha clamped(Color c, float alpha) {
  return ColorWithAlpha{Color{clamp01(c.r), clamp01(c.g), clamp01(c.b)}, clamp01(alpha)};
}

bool contains_var(std::string_view t) { return ascii_lower(t).find("var(") != std::string::npos; }

// "name(" ... ")" with the name case-insensitive: the text between the first "(" and the final ")".
std::optional<std::string_view> function_body(std::string_view t, std::string_view lower_name) {
  // The length test makes room for both parentheses, which also keeps the index on the next line
  // inside the text.
  if (!ascii_istarts_with(t, lower_name) || t.size() < lower_name.size() + 2 || t.back() != ')') return std::nullopt;
  // "rgb" is also the start of "rgba", so the parenthesis must follow the name directly; otherwise
  // rgba(...) would be taken for rgb with a wrong body.
  if (t[lower_name.size()] != '(') return std::nullopt;
  return t.substr(lower_name.size() + 1, t.size() - lower_name.size() - 2);
}

std::optional<std::string_view> rgb_body(std::string_view t) {
  if (auto b = function_body(t, "rgb")) return b;
  return function_body(t, "rgba");
}

std::optional<std::string_view> hsl_body(std::string_view t) {
  if (auto b = function_body(t, "hsl")) return b;
  return function_body(t, "hsla");
}

// A colour-part and an optional alpha-part of a space-syntax argument.
struct SpaceArgs {
  // Owned copies, not views: hue_space_args refills the tokens from a local string that is gone
  // when the result is used.
  std::vector<std::string> tokens;
  std::optional<std::string> alpha;
};

SpaceArgs split_space_args(std::string_view arg) {
  SpaceArgs out;
  std::string_view colour = arg;
  if (auto halves = split_top_level_slash_once(arg)) {
    colour = halves->first;
    out.alpha = std::string(halves->second);
  }
  for (auto& tok : split_top_level_whitespace(colour)) out.tokens.emplace_back(tok);
  return out;
}

std::optional<ColorWithAlpha> rgb_form(const ComputedStyle& s, std::string_view t, size_t d) {
  const auto body = rgb_body(t);
  if (!body) return std::nullopt;
  const auto parts = split_args(*body);
  if (parts.empty()) return std::nullopt;
  auto component = [&](std::string_view x) { return resolve_rgb_component(s, x, d + 2); };
  if (parts.size() == 1) {
    const std::string_view part = parts[0];
    // A lone reference stands for a whole colour or a bare triplet, so rgb(var(--c)) with --c as
    // 255 0 0 goes back to the resolver, which reads the triplet as its last attempt.
    if (parse_var_function(part)) return resolve_custom_color_expr_with_alpha_inner(s, part, d + 2);
    const SpaceArgs args = split_space_args(part);
    if (args.tokens.size() == 3) {
      const auto r = component(args.tokens[0]);
      const auto g = component(args.tokens[1]);
      const auto b = component(args.tokens[2]);
      if (!r || !g || !b) return std::nullopt;
      float alpha = 1;
      if (args.alpha) {
        // In the space syntax an unreadable alpha fails the whole colour, while the comma syntax
        // further down falls back to opaque.
        const auto a = resolve_alpha_component(s, *args.alpha, d + 2);
        if (!a) return std::nullopt;
        alpha = *a;
      }
      return clamped(Color{*r / 255.0f, *g / 255.0f, *b / 255.0f}, alpha);
    }
    if (args.tokens.size() == 1 && ascii_istarts_with(args.tokens[0], "var(")) {
      const auto base = resolve_custom_color_expr_with_alpha_inner(s, args.tokens[0], d + 2);
      if (!base) return std::nullopt;
      float alpha = base->alpha;
      if (args.alpha) {
        const auto a = resolve_alpha_component(s, *args.alpha, d + 2);
        if (!a) return std::nullopt;
        // The alpha after the slash scales the alpha the referenced colour already has: a colour
        // at 0.5 in rgb(var(--c) / 0.5) ends at 0.25.
        alpha *= *a;
      }
      return ColorWithAlpha{base->color, clamp01(alpha)};
    }
    return std::nullopt;
  }
  if (parts.size() == 2) {
    if (!ascii_istarts_with(parts[0], "var(")) return std::nullopt;
    const auto base = resolve_custom_color_expr_with_alpha_inner(s, parts[0], d + 2);
    if (!base) return std::nullopt;
    // Two comma parts are a referenced colour and a factor for its alpha, as in rgba(var(--c),
    // 0.5). A factor that cannot be resolved counts as 1 and leaves the colour's own alpha.
    const float factor = resolve_custom_number_inner(s, parts[1], d + 2).value_or(1.0f);
    return ColorWithAlpha{base->color, clamp01(base->alpha * factor)};
  }
  // At least three parts are left here, as zero, one and two have returned above. Parts after the
  // fourth are ignored.
  const auto r = component(parts[0]);
  const auto g = component(parts[1]);
  const auto b = component(parts[2]);
  if (!r || !g || !b) return std::nullopt;
  float alpha = 1;
  if (parts.size() >= 4) alpha = resolve_alpha_component(s, parts[3], d + 2).value_or(1.0f);
  return clamped(Color{*r / 255.0f, *g / 255.0f, *b / 255.0f}, alpha);
}

// The three hue-based components of a one-part space syntax; a lone var() token stands for the property's text.
std::optional<SpaceArgs> hue_space_args(const ComputedStyle& s, std::string_view part) {
  SpaceArgs args = split_space_args(part);
  if (args.tokens.size() == 1) {
    if (const auto ref = parse_var_function(args.tokens[0])) {
      std::string text;
      // The raw text is split again because one property can hold all three components:
      // hsl(var(--c) / 0.5) with --c as 120 50% 50% gives three tokens and keeps the alpha 0.5. A
      // slash inside the property's text is not split off, so such text fails the count below and
      // is left to the substitution step of the resolver.
      if (const std::string* raw = string_map_find(s.custom_raw_values(), ref->name)) {
        text = *raw;
      } else if (ref->fallback) {
        text = *ref->fallback;
      } else {
        return std::nullopt;
      }
      args.tokens.clear();
      for (auto& tok : split_top_level_whitespace(text)) args.tokens.emplace_back(tok);
    }
  }
  if (args.tokens.size() != 3) return std::nullopt;
  return args;
}

template <typename ToRgb>
std::optional<ColorWithAlpha> hue_triplet(const ComputedStyle& s, const SpaceArgs& args, size_t d, ToRgb&& to_rgb) {
  const auto h = resolve_hsl_hue_component(s, args.tokens[0], d + 2);
  const auto x = resolve_hsl_percentage_component(s, args.tokens[1], d + 2);
  const auto y = resolve_hsl_percentage_component(s, args.tokens[2], d + 2);
  // The hue and both percentages must be readable; there is no default for a missing component.
  if (!h || !x || !y) return std::nullopt;
  float alpha = 1;
  if (args.alpha) {
    const auto a = resolve_alpha_component(s, *args.alpha, d + 2);
    if (!a) return std::nullopt;
    alpha = *a;
  }
  return ColorWithAlpha{to_rgb(*h, *x, *y), clamp01(alpha)};
}

std::optional<ColorWithAlpha> hsl_form(const ComputedStyle& s, std::string_view t, size_t d) {
  const auto raw_body = hsl_body(t);
  if (!raw_body) return std::nullopt;
  const std::string_view body = trim(*raw_body);
  // The relative "from" syntax is not handled by this form; the empty result hands the text on to
  // the resolver's later attempts.
  if (ascii_istarts_with(body, "from ")) return std::nullopt;
  const auto parts = split_args(body);
  auto to_rgb = [](float h, float sat, float l) { return hsl_to_rgb(h, sat, l); };
  if (parts.size() == 1) {
    const auto args = hue_space_args(s, parts[0]);
    if (!args) return std::nullopt;
    return hue_triplet(s, *args, d, to_rgb);
  }
  if (parts.size() == 3 || parts.size() == 4) {
    SpaceArgs args;
    for (size_t i = 0; i < 3; ++i) args.tokens.emplace_back(parts[i]);
    auto c = hue_triplet(s, args, d, to_rgb);
    // hue_triplet has returned an opaque colour, as args carries no alpha in the comma syntax, so
    // the fourth part is put on afterwards; if unreadable it counts as 1.
    if (c && parts.size() == 4) c->alpha = clamp01(resolve_alpha_component(s, parts[3], d + 2).value_or(1.0f));
    return c;
  }
  return std::nullopt;
}

std::optional<ColorWithAlpha> hwb_form(const ComputedStyle& s, std::string_view t, size_t d) {
  const auto raw_body = function_body(t, "hwb");
  if (!raw_body) return std::nullopt;
  const std::string_view body = trim(*raw_body);
  if (ascii_istarts_with(body, "from ")) return std::nullopt;
  // Only the space syntax is taken for hwb, so a top-level comma rejects the text.
  if (split_args(body).size() != 1) return std::nullopt;
  const auto args = hue_space_args(s, body);
  if (!args) return std::nullopt;
  return hue_triplet(s, *args, d, [](float h, float w, float b) { return hwb_to_rgb(h, w, b); });
}

std::optional<ColorWithAlpha> color_mix_form(const ComputedStyle& s, std::string_view t, size_t d) {
  if (!ascii_istarts_with(t, "color-mix(") || t.back() != ')') return std::nullopt;
  const auto inside = extract_function_args(t, "color-mix(");
  if (!inside) return std::nullopt;
  const auto parts = split_args(*inside);
  if (parts.size() < 3) return std::nullopt;
  const std::string space = ascii_lower(trim(parts[0]));
  if (space.rfind("in ", 0) != 0 || space.find("srgb") == std::string::npos) return std::nullopt;
  const auto stop1 = split_color_mix_stop(parts[1]);
  const auto stop2 = split_color_mix_stop(parts[2]);
  if (!stop1 || !stop2) return std::nullopt;
  const auto c1 = resolve_color_mix_component(s, stop1->color, d + 2);
  const auto c2 = resolve_color_mix_component(s, stop2->color, d + 2);
  if (!c1 || !c2) return std::nullopt;
  float w1 = 0.5f;
  float w2 = 0.5f;
  float m = 1;
  if (stop1->fraction && stop2->fraction) {
    w1 = clamp01(*stop1->fraction);
    w2 = clamp01(*stop2->fraction);
    // Two percentages that add up to less than 100% also make the result more transparent.
    // Example: 30% and 20% give m = 0.5, and the weights are scaled to 0.6 and 0.4 below. For 80%
    // and 60%, m stays 1 and only the scaling applies.
    m = std::fmin(1.0f, w1 + w2);
  } else if (stop1->fraction) {
    // With one percentage given, the other colour takes the rest: 30% leaves 0.7. m stays 1, since
    // the two add up to 1.
    w1 = clamp01(*stop1->fraction);
    w2 = clamp01(1 - w1);
  } else if (stop2->fraction) {
    w2 = clamp01(*stop2->fraction);
    w1 = clamp01(1 - w2);
  }
  const float total = w1 + w2;
  // Two stops of 0% have nothing to mix, and the division below would be by zero. Written as a
  // negated comparison, the test also catches NaN.
  if (!(total > kEpsilon)) return std::nullopt;
  const float s1 = w1 / total;
  const float s2 = w2 / total;
  const float a = clamp01(c1->alpha * s1 + c2->alpha * s2);
  const float alpha = clamp01(m * a);
  // With no alpha left there is no colour to recover by dividing, so black stands in with an alpha
  // near 0.
  if (!(a > kEpsilon)) return ColorWithAlpha{Color::black(), alpha};
  // Channels are weighted by alpha and divided by the mixed alpha, so a transparent colour adds no
  // tint. Half opaque red and half fully transparent blue give a = 0.5, red 0.5 / 0.5 = 1 and blue
  // 0: pure red at alpha 0.5.
  auto mix = [&](float x1, float x2) { return clamp01((x1 * c1->alpha * s1 + x2 * c2->alpha * s2) / a); };
  return ColorWithAlpha{Color{mix(c1->color.r, c2->color.r), mix(c1->color.g, c2->color.g),
                              mix(c1->color.b, c2->color.b)},
                        alpha};
}

// A number in its shortest plain decimal form ("255", "0.5", "1").
void append_plain_number(std::string& out, float v) {
  char buf[64];
  // to_chars ignores the locale, so the decimal mark is a dot, and the fixed format keeps tiny
  // alphas out of exponent notation, as this text is parsed again.
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  out.append(buf, res.ptr);
}

std::string rgb_text(const ColorWithAlpha& c) {
  auto channel = [](float x) -> float {
    if (x > 1) return 255;
    return std::round(std::fmax(0.0f, x) * 255.0f);
  };
  std::string out = "rgb(";
  append_plain_number(out, channel(c.color.r));
  out += ' ';
  append_plain_number(out, channel(c.color.g));
  out += ' ';
  append_plain_number(out, channel(c.color.b));
  out += " / ";
  append_plain_number(out, std::fmin(1.0f, std::fmax(0.0f, c.alpha)));
  out += ')';
  return out;
}

}  // namespace

std::optional<ColorWithAlpha> resolve_custom_color_expr_with_alpha_inner(const ComputedStyle& s,
                                                                         std::string_view text, size_t d) {
  // Ends circular references such as --a: var(--b) with --b: var(--a), since each round through
  // the lookup comes back with a greater depth.
  if (d > kColorDepthLimit) return std::nullopt;
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  if (ascii_iequals(t, "currentcolor")) return ColorWithAlpha{s.color, 1.0f};
  // The depth is passed on unchanged because the lookup adds to it before it calls back here.
  if (is_bare_custom_name(t)) return resolve_custom_color_with_alpha(s, t, d);
  if (const auto ref = parse_var_function(t)) {
    if (auto c = resolve_custom_color_with_alpha(s, ref->name, d)) return c;
    if (ref->fallback) return resolve_custom_color_expr_with_alpha_inner(s, *ref->fallback, d + 1);
    return std::nullopt;
  }
  // The forms resolve their parts at a greater depth, so at the limit they are skipped; a plain
  // colour can still be parsed below.
  if (d < kColorDepthLimit) {
    if (auto c = rgb_form(s, t, d)) return c;
    if (auto c = hsl_form(s, t, d)) return c;
    if (auto c = hwb_form(s, t, d)) return c;
    if (auto c = color_mix_form(s, t, d)) return c;
  }
  if (const auto c = parse_color_string(t)) return ColorWithAlpha{c->color, clamp01(c->alpha)};
  if (contains_var(t)) {
    if (const auto replaced = substitute_vars_in_color_expr(s, t, d + 1)) {
      // Resolving again makes sense only if the text changed. Example: hsl(var(--c)) with --c as
      // 120 50% 50% / 0.5 becomes hsl(120 50% 50% / 0.5), which hsl_form reads in the next round.
      if (trim(*replaced) != t) return resolve_custom_color_expr_with_alpha_inner(s, *replaced, d + 1);
    }
  }
  if (const auto c = parse_rgb_triplet_string(t)) return ColorWithAlpha{*c, 1.0f};
  return std::nullopt;
}

std::optional<ColorWithAlpha> resolve_custom_color_with_alpha(const ComputedStyle& s, std::string_view name,
                                                              size_t d) {
  std::string key = ascii_lower(trim(name));
  if (key.empty()) return std::nullopt;
  const auto& colors = s.custom_colors();
  const auto& alphas = s.custom_color_alphas();
  auto typed = [&](std::string_view k) -> std::optional<ColorWithAlpha> {
    auto it = colors.find(k);
    if (it == colors.end()) return std::nullopt;
    auto a = alphas.find(k);
    // A colour without an entry in the alpha map is opaque.
    return ColorWithAlpha{it->second, clamp01(a == alphas.end() ? 1.0f : a->second)};
  };
  if (auto c = typed(key)) return c;
  // Follows properties whose text is just another property's name, as --a to --b to --c, until one
  // has a typed colour. The bound also ends a ring of names, which then gives no colour.
  for (size_t k = 0; k < kColorNameLinks; ++k) {
    const std::string* v = string_map_find(s.custom_unresolved_values(), key);
    if (!v) return std::nullopt;
    if (auto c = typed(*v)) return c;
    // Links already followed count towards the depth: from depth 0, text found at the third link
    // (k = 2) is resolved at depth 3.
    if (!is_bare_custom_name(*v)) return resolve_custom_color_expr_with_alpha_inner(s, *v, d + 1 + k);
    key = *v;
  }
  return std::nullopt;
}

std::optional<std::string> substitute_vars_in_color_expr(const ComputedStyle& s, std::string_view text, size_t d) {
  if (d > kColorDepthLimit) return std::nullopt;
  // The lower-case copy serves only to find "var(" in any case. It has the same length as the
  // text, so offsets found in one are valid in the other.
  const std::string lower = ascii_lower(text);
  size_t at = lower.find("var(");
  if (at == std::string::npos) return std::nullopt;
  std::string out;
  size_t copied = 0;
  while (at != std::string::npos) {
    // The ")" that closes this reference's "(".
    size_t close = std::string::npos;
    int depth = 0;
    // Starts on the "(" of "var(", so the depth is 1 after the first step and parentheses inside a
    // fallback are passed over: var(--a, rgb(1, 2, 3)) closes at its last parenthesis.
    for (size_t i = at + 3; i < text.size(); ++i) {
      if (text[i] == '(') {
        ++depth;
      } else if (text[i] == ')' && --depth == 0) {
        close = i;
        break;
      }
    }
    if (close == std::string::npos) return std::nullopt;
    out.append(text.substr(copied, at - copied));
    const auto ref = parse_var_function(text.substr(at, close + 1 - at));
    if (!ref) return std::nullopt;
    std::string replacement;
    // The property's own text comes first, because it may be only a piece of a colour, such as a
    // hue; a typed colour is written out as rgb() text, and the fallback comes last. If none of
    // these exists, the whole substitution fails.
    if (const std::string* own = custom_property_text(s.custom_raw_values(), s.custom_unresolved_values(), ref->name)) {
      replacement = *own;
    } else if (const auto c = resolve_custom_color_with_alpha(s, ref->name, d)) {
      replacement = rgb_text(*c);
    } else if (ref->fallback) {
      replacement = *ref->fallback;
    } else {
      return std::nullopt;
    }
    if (contains_var(replacement)) {
      // The replacement is expanded fully before it is inserted. The greater depth ends properties
      // that refer to themselves.
      auto inner = substitute_vars_in_color_expr(s, replacement, d + 1);
      if (!inner) return std::nullopt;
      replacement = std::move(*inner);
    }
    out.append(trim(replacement));
    // Checked after each reference, because properties that repeat one another can double the text
    // at each level.
    if (out.size() > kMaxSubstitutedTextBytes) return std::nullopt;
    copied = close + 1;
    // The search goes on in the original text behind the reference; inserted text is not scanned
    // again, as it holds no references any more.
    at = lower.find("var(", copied);
  }
  out.append(text.substr(copied));
  if (out.size() > kMaxSubstitutedTextBytes) return std::nullopt;
  return out;
}

std::optional<ColorWithAlpha> resolve_color_mix_component(const ComputedStyle& s, std::string_view text, size_t d) {
  const std::string_view t = trim(text);
  // Answered before the depth test, so currentcolor still resolves when the limit is reached.
  if (ascii_iequals(t, "currentcolor")) return ColorWithAlpha{s.color, 1.0f};
  return resolve_custom_color_expr_with_alpha_inner(s, t, d + 1);
}

std::optional<ColorMixStop> split_color_mix_stop(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  // The last white-space character outside parentheses.
  size_t ws_begin = std::string_view::npos;
  size_t ws_end = 0;
  int depth = 0;
  // Finds the last white space outside parentheses, so "rgb(1 2 3) 30%" splits before 30% and not
  // inside the function. It steps by code point, since white space may take several bytes, and a
  // stray ")" does not push the depth below 0.
  for (size_t i = 0; i < t.size();) {
    const size_t start = i;
    const char32_t c = utf8::decode_next(t, i);
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth > 0) --depth;
    } else if (depth == 0 && utf8::is_white_space(c)) {
      ws_begin = start;
      ws_end = i;
    }
  }
  ColorMixStop whole{std::string(t), std::nullopt};
  if (ws_begin == std::string_view::npos) return whole;
  const std::string_view before = trim(t.substr(0, ws_begin));
  const std::string_view after = trim(t.substr(ws_end));
  // Without a percentage at the end, the whole text is the colour and the fraction stays empty,
  // which lets color_mix_form share out the weights.
  if (before.empty() || after.empty() || after.back() != '%') return whole;
  const auto n = parse_value_number(trim(after.substr(0, after.size() - 1)));
  if (!n) return whole;
  return ColorMixStop{std::string(before), clamp01(*n / 100.0f)};
}

std::optional<float> resolve_rgb_component(const ComputedStyle& s, std::string_view text, size_t d) {
  if (d > kColorDepthLimit) return std::nullopt;
  const std::string_view t = trim(text);
  if (!t.empty() && t.back() == '%') {
    std::string_view body = t;
    while (!body.empty() && body.back() == '%') body.remove_suffix(1);
    const auto n = parse_value_number(trim(body));
    if (!n) return std::nullopt;
    // Percentages are put on the 0 to 255 scale the callers divide by: 50% gives 127.5.
    return std::fmax(0.0f, std::fmin(100.0f, *n)) / 100.0f * 255.0f;
  }
  if (const auto n = parse_value_number(t)) return std::fmax(0.0f, std::fmin(255.0f, *n));
  const auto v = resolve_custom_number_inner(s, t, d + 1);
  if (!v) return std::nullopt;
  // A number from a custom property up to 1 is read as a fraction, above 1 as a channel value: 0.5
  // gives 127.5 and 128 stays 128. A literal number has returned above and is never scaled. The
  // range is not limited here; rgb_form does that through clamped.
  return *v > 1 ? *v : *v * 255.0f;
}

std::optional<float> resolve_alpha_component(const ComputedStyle& s, std::string_view text, size_t d) {
  if (d > kColorDepthLimit) return std::nullopt;
  const std::string_view t = trim(text);
  if (const auto a = parse_alpha_component(t)) return clamp01(*a);
  const auto v = resolve_custom_number_inner(s, t, d + 1);
  if (!v) return std::nullopt;
  return clamp01(*v);
}

std::optional<float> resolve_hsl_hue_component(const ComputedStyle& s, std::string_view text, size_t d) {
  if (d > kColorDepthLimit) return std::nullopt;
  const std::string_view t = trim(text);
  if (const auto h = parse_hsl_hue_component(t)) return h;
  // A number from a custom property is passed on as it is, without limiting or wrapping.
  return resolve_custom_number_inner(s, t, d + 1);
}

std::optional<float> resolve_hsl_percentage_component(const ComputedStyle& s, std::string_view text, size_t d) {
  if (d > kColorDepthLimit) return std::nullopt;
  const std::string_view t = trim(text);
  if (const auto p = parse_hsl_percentage_component(t)) return p;
  const auto v = resolve_custom_number_inner(s, t, d + 1);
  if (!v) return std::nullopt;
  // The result is a fraction from 0 to 1. A number up to 1 is taken as one already, a larger one
  // as a percentage: 0.5 and 50 both give 0.5, 150 gives 1 and -0.2 gives 0.
  return *v <= 1 ? std::fmax(0.0f, *v) : std::fmin(1.0f, *v / 100.0f);
}

}  // namespace vellumdex::style
