/*
 * Reads shadow lists and filter chains into the engine's specs. Shadows arrive either as text,
 * read token by token, or as typed values, read field by field; both routes share the length and
 * blur checks, and a box flag separates box-shadow from text-shadow. A filter chain is lower-cased
 * once, split into functions and folded one by one into a single PaintFilterSpec. Its
 * drop-shadow() has a reader of its own, since its lengths become points at once while list
 * shadows stay unresolved. A part that cannot be read rejects the whole value, so callers get no
 * half-read result.
 */
#include "style/values/value_shadows_filters.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/number_text.h"
#include "style/values/value_angles.h"
#include "style/values/value_colors.h"
#include "style/values/value_lengths.h"
#include "style/values/value_split.h"
#include "style/values/value_text_util.h"

namespace vellumdex::style {

using flowable::BoxShadowSpec;
using flowable::LengthKind;
using flowable::LengthSpec;
using namespace value_text;

namespace {

// Below this a calc() percentage (or em/rem part) counts as absent.
constexpr float kNegligible = 1e-6f;

// The sign is ignored, and NaN fails the comparison, so a NaN part counts as present.
bool negligible(float v) { return std::fabs(v) <= kNegligible; }

bool is_shadow_length(const LengthSpec& l) {
  switch (l.kind()) {
    case LengthKind::Points: case LengthKind::Em: case LengthKind::Rem: return true;
    // em and rem parts may stay, as they can be resolved later from font sizes; a percentage has
    // no base in a shadow.
    case LengthKind::Calc: return negligible(l.calc().percent);
    default: return false;
  }
}

bool is_negative_blur(const LengthSpec& l) {
  switch (l.kind()) {
    case LengthKind::Points: return l.points() < Pt{};
    case LengthKind::Em: case LengthKind::Rem: return l.factor() < 0;
    case LengthKind::Calc: {
      const auto& c = l.calc();
      // The sign of a calc() is known only when nothing but points is left. With an em part, as in
      // calc(1em - 20px), it depends on the font size, so the length is not treated as negative
      // here.
      return negligible(c.percent) && negligible(c.em) && negligible(c.rem) && c.points < Pt{};
    }
    default: return false;
  }
}

// Sorts the tokens of one shadow into keyword, lengths and colour, then gives the lengths their
// roles by their order among themselves. "red 2px 3px 4px" gives offsets of 1.5pt and 2.25pt and a
// blur of 3pt, since a CSS pixel is 0.75 points. For a text shadow (box false) "inset" is not
// taken as a keyword and ends in the rejection below.
std::optional<BoxShadowSpec> parse_shadow(std::string_view text, bool box) {
  BoxShadowSpec shadow;
  std::vector<LengthSpec> lengths;
  bool inset_seen = false;
  bool has_color = false;
  for (const std::string& piece : split_ws_preserve_parens(text)) {
    const std::string_view token = trim(piece);
    const std::string lower = ascii_lower(token);
    if (box && (lower == "inset" || lower == "outset")) {
      // One flag serves both words, so "inset outset" is refused just like "inset inset".
      if (inset_seen) return std::nullopt;
      inset_seen = true;
      shadow.inset = lower == "inset";
    } else if (const auto length = length_spec_from_string(token)) {
      if (!is_shadow_length(*length)) return std::nullopt;
      lengths.push_back(*length);
    } else if (const auto color = parse_color_string(token)) {
      // The two colour branches share has_color, so a second colour is refused whichever form each
      // one has.
      if (has_color) return std::nullopt;
      has_color = true;
      shadow.color = color->color;
      shadow.alpha = color->alpha;
      shadow.color_text.reset();
    } else if (lower == "currentcolor" || lower.find("var(") != std::string::npos) {
      if (has_color) return std::nullopt;
      has_color = true;
      shadow.color_text = lower;
    } else {
      return std::nullopt;
    }
  }
  // The fourth length is the spread, which only box shadows have.
  const size_t max_lengths = box ? 4 : 3;
  if (lengths.size() < 2 || lengths.size() > max_lengths) return std::nullopt;
  shadow.offset_x = lengths[0];
  shadow.offset_y = lengths[1];
  if (lengths.size() > 2) {
    if (is_negative_blur(lengths[2])) return std::nullopt;
    shadow.blur = lengths[2];
  }
  if (lengths.size() > 3) shadow.spread = lengths[3];
  // With no colour written, the shadow follows the element's text colour, which is not known here
  // and so stays as text.
  if (!has_color) shadow.color_text = "currentcolor";
  return shadow;
}

std::optional<std::vector<BoxShadowSpec>> parse_shadow_list(std::string_view text, bool box) {
  const std::string_view t = trim(text);
  // Only a lone "none" means an empty list. Inside a list it is read as a shadow and, having no
  // two lengths, rejects the list.
  if (ascii_lower(t) == "none") return std::vector<BoxShadowSpec>{};
  const auto parts = split_args(t);
  if (parts.empty()) return std::nullopt;
  std::vector<BoxShadowSpec> out;
  out.reserve(parts.size());
  for (const auto& part : parts) {
    auto shadow = parse_shadow(part, box);
    if (!shadow) return std::nullopt;
    out.push_back(std::move(*shadow));
  }
  return out;
}

// An amount argument: empty is 1, "n%" is n / 100, else a finite number.
std::optional<float> filter_amount(std::string_view args) {
  const std::string_view t = trim(args);
  if (t.empty()) return 1.0f;
  if (t.back() == '%') {
    // The inner trim lets "50 %" read as 0.5, like "50%".
    const auto v = number_text::parse_f32(trim(t.substr(0, t.size() - 1)));
    if (!v) return std::nullopt;
    return *v / 100.0f;
  }
  return number_text::parse_f32(t);
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Folds one filter function into the running chain; false when the token is no known function or its
// argument is malformed.
bool fold_filter_function(std::string_view token, PaintFilterSpec& spec, Pt em_base, Pt rem_base) {
  // Each name includes its opening parenthesis, so "blur" alone or "blur (" does not match. The
  // names are lower case, and the token must be too; parse_filter_spec_str_with_mode sees to that.
  static constexpr std::string_view kNames[] = {"saturate(", "grayscale(", "brightness(", "contrast(", "invert(",
                                                "sepia(",    "opacity(",   "hue-rotate(", "blur(",    "drop-shadow("};
  const auto name = std::find_if(std::begin(kNames), std::end(kNames),
                                 [&](std::string_view n) { return starts_with(token, n); });
  if (name == std::end(kNames)) return false;
  const auto args = extract_function_args(token, *name);
  if (!args) return false;

  if (*name == "hue-rotate(") {
    // Empty hue-rotate() and blur() are valid and change nothing, so they return before the
    // readers, which would get an empty text.
    if (trim(*args).empty()) return true;
    const auto angle = parse_angle_radians(*args);
    if (!angle || !std::isfinite(*angle)) return false;
    spec.hue_rotate += *angle;
    return true;
  }
  if (*name == "blur(") {
    if (trim(*args).empty()) return true;
    const auto length = length_spec_from_string(*args);
    if (!length) return false;
    // A percentage gives no points and so rejects the chain; the sign is tested after em and rem
    // are resolved, so calc(1em - 20px) is judged by its real size.
    const auto points = filter_shadow_length_to_pt(*length, em_base, rem_base);
    if (!points || *points < Pt{}) return false;
    spec.blur_radius = spec.blur_radius + *points;
    return true;
  }
  if (*name == "drop-shadow(") {
    auto shadow = parse_filter_drop_shadow_str(*args, em_base, rem_base);
    if (!shadow) return false;
    spec.drop_shadows.push_back(*shadow);
    return true;
  }
  const auto amount = filter_amount(*args);
  if (!amount) return false;
  const float a = *amount;
  // saturate() and grayscale() share one field, grayscale being its complement: from the identity
  // 1, "saturate(2) grayscale(25%)" gives 1 * 2 * 0.75 = 1.5. Negative amounts count as 0. Amounts
  // above 1 strengthen saturate, brightness and contrast but are cut to 1 for the others. An empty
  // argument is 1, so grayscale() removes all colour while brightness() changes nothing.
  if (*name == "saturate(") spec.saturate *= std::max(a, 0.0f);
  else if (*name == "grayscale(") spec.saturate *= 1.0f - clamp01(a);
  else if (*name == "brightness(") spec.brightness *= std::max(a, 0.0f);
  else if (*name == "contrast(") spec.contrast *= std::max(a, 0.0f);
  else if (*name == "invert(") spec.invert = 1.0f - (1.0f - clamp01(a)) * (1.0f - spec.invert);
  else if (*name == "sepia(") spec.sepia = 1.0f - (1.0f - clamp01(a)) * (1.0f - spec.sepia);
  else spec.opacity *= clamp01(a);  // opacity(
  return true;
}

// Applies the checks of parse_shadow to fields the CSS parser has already separated. Inset or a
// spread in a text shadow rejects it, even a spread of zero, because the test is for presence.
std::optional<BoxShadowSpec> shadow_from_typed(const css::Shadow& s, bool box) {
  if (!box && (s.inset || s.spread)) return std::nullopt;
  BoxShadowSpec shadow;
  shadow.inset = s.inset;
  const auto length = [](const css::LengthPercentage& lp) -> std::optional<LengthSpec> {
    auto l = length_spec_from_lp(lp);
    if (!l || !is_shadow_length(*l)) return std::nullopt;
    return l;
  };
  const auto x = length(s.x), y = length(s.y);
  if (!x || !y) return std::nullopt;
  shadow.offset_x = *x;
  shadow.offset_y = *y;
  if (s.blur) {
    const auto blur = length(*s.blur);
    if (!blur || is_negative_blur(*blur)) return std::nullopt;
    shadow.blur = *blur;
  }
  if (s.spread) {
    const auto spread = length(*s.spread);
    if (!spread) return std::nullopt;
    shadow.spread = *spread;
  }
  // A missing colour and a written currentcolor give the same result, as in the text reader.
  if (!s.color || s.color->is_current_color()) {
    shadow.color_text = "currentcolor";
  } else {
    const auto rgba = s.color->to_srgba();
    // A colour with no sRGB value rejects the shadow instead of falling back to another colour.
    if (!rgba) return std::nullopt;
    shadow.color = Color{rgba->r, rgba->g, rgba->b};
    shadow.alpha = rgba->a;
  }
  return shadow;
}

std::optional<std::vector<BoxShadowSpec>> shadow_list_from_typed(const css::ShadowList& list, bool box) {
  std::vector<BoxShadowSpec> out;
  // An empty typed list passes through as an empty result, the same as "none" in the text reader.
  out.reserve(list.shadows.size());
  for (const auto& s : list.shadows) {
    auto shadow = shadow_from_typed(s, box);
    if (!shadow) return std::nullopt;
    out.push_back(std::move(*shadow));
  }
  return out;
}

}  // namespace

std::optional<std::vector<BoxShadowSpec>> box_shadow_list_from_typed(const css::ShadowList& list) {
  return shadow_list_from_typed(list, true);
}

std::optional<std::vector<BoxShadowSpec>> text_shadow_list_from_typed(const css::ShadowList& list) {
  return shadow_list_from_typed(list, false);
}

std::optional<std::vector<BoxShadowSpec>> parse_box_shadow_list_str(std::string_view text) {
  return parse_shadow_list(text, true);
}

std::optional<std::vector<BoxShadowSpec>> parse_text_shadow_list_str(std::string_view text) {
  return parse_shadow_list(text, false);
}

std::optional<Pt> filter_shadow_length_to_pt(const LengthSpec& length, Pt em_base, Pt rem_base) {
  // A factor that is not finite gives zero points, not a failure. Otherwise the factor scales its
  // base: 2em with a 12pt base is 24pt.
  const auto times = [](float f, Pt base) { return std::isfinite(f) ? Pt::from_f32(f * base.to_f32()) : Pt{}; };
  switch (length.kind()) {
    case LengthKind::Points: return length.points();
    case LengthKind::Em: return times(length.factor(), em_base);
    case LengthKind::Rem: return times(length.factor(), rem_base);
    case LengthKind::Calc:
      if (!negligible(length.calc().percent)) return std::nullopt;
      // The percentage base can be zero because the check above leaves only a negligible
      // percentage.
      return length.calc().resolve(Pt{}, em_base, rem_base);
    default: return std::nullopt;
  }
}

std::optional<FilterDropShadowSpec> parse_filter_drop_shadow_str(std::string_view args, Pt em_base, Pt rem_base) {
  std::vector<LengthSpec> lengths;
  std::optional<ColorWithAlpha> color;
  bool current_color = false;
  for (const std::string& piece : split_ws_preserve_parens(args)) {
    const std::string_view token = trim(piece);
    const std::string lower = ascii_lower(token);
    if (lower == "inset") return std::nullopt;
    // Percentages are accepted as lengths at this step and refused further down, when they fail to
    // convert to points.
    if (const auto length = length_spec_from_string(token)) {
      lengths.push_back(*length);
    } else if (lower == "currentcolor") {
      if (color || current_color) return std::nullopt;
      current_color = true;
    } else if (const auto c = parse_color_string(token)) {
      if (color || current_color) return std::nullopt;
      color = c;
    } else {
      return std::nullopt;
    }
  }
  // drop-shadow() has no spread, so a fourth length is an error.
  if (lengths.size() < 2 || lengths.size() > 3) return std::nullopt;
  FilterDropShadowSpec shadow;
  const auto x = filter_shadow_length_to_pt(lengths[0], em_base, rem_base);
  const auto y = filter_shadow_length_to_pt(lengths[1], em_base, rem_base);
  if (!x || !y) return std::nullopt;
  shadow.offset_x = *x;
  shadow.offset_y = *y;
  if (lengths.size() == 3) {
    const auto blur = filter_shadow_length_to_pt(lengths[2], em_base, rem_base);
    if (!blur || *blur < Pt{}) return std::nullopt;
    shadow.blur_radius = *blur;
  }
  if (color) {
    shadow.color = color->color;
    shadow.opacity = clamp01(color->alpha);
    shadow.color_is_current_color = false;
  } else {
    shadow.color = Color::black();
    shadow.opacity = 1;
    // The flag tells a shadow that follows the text colour from one written as black; both hold
    // the same colour value.
    shadow.color_is_current_color = true;
  }
  return shadow;
}

std::optional<PaintFilterSpec> parse_filter_spec_str_with_mode(std::string_view text, Pt em_base, Pt rem_base) {
  const std::string lower = ascii_lower(trim(text));
  // An empty text is an error, unlike "none", which gives the untouched spec.
  if (lower.empty()) return std::nullopt;
  PaintFilterSpec spec;
  if (lower == "none") return spec;
  for (const std::string& piece : split_ws_preserve_parens(lower)) {
    if (!fold_filter_function(trim(piece), spec, em_base, rem_base)) return std::nullopt;
  }
  return spec;
}

}  // namespace vellumdex::style
