/*
 * Reads linear, radial and conic gradients from CSS text into background paints. The arguments are
 * cut at commas, the first part is tried as a direction or preamble and, if it is none, read as a
 * stop like the rest; normalize_gradient_stops then works out the offsets. Without an element,
 * stops that do not read are skipped. With one, colours, lengths and numbers go through its
 * resolvers, and a single unreadable stop refuses the gradient. resolve_dynamic_background_paint
 * joins the two roads, trying an image first and the plain reading last.
 */
#include "style/values/value_gradients.h"

#include <cmath>
#include <string>

#include "core/utf8.h"
#include "style/values/value_angles.h"
#include "style/values/value_backgrounds.h"
#include "style/values/value_lengths.h"
#include "style/values/value_number.h"
#include "style/values/value_split.h"

namespace vellumdex::style {
namespace {

using flowable::BackgroundPaint;
using flowable::LengthKind;

// The gap between 1 and the next float, 2^-23, used as the tolerance for a value that should be
// zero.
constexpr float kFloatEpsilon = 1.1920929e-7f;

// Limits to 0..1; NaN gives 0.
float clamp01(float v) { return std::fmax(0.0f, std::fmin(v, 1.0f)); }

// The colour text of a stop and the rest: the stop cut at its first space outside parentheses.
std::pair<std::string_view, std::string_view> split_color_and_rest(std::string_view stop) {
  // The spaces inside "rgb(255, 0, 0) 20%" are at depth 1, so the cut falls before "20%". Callers
  // trim first, since a leading space would leave the colour text empty. Both halves are views
  // into the argument.
  int depth = 0;
  for (size_t i = 0; i < stop.size(); ++i) {
    const char c = stop[i];
    if (c == '(') ++depth;
    else if (c == ')' && depth > 0) --depth;
    else if (c == ' ' && depth == 0) return {stop.substr(0, i), stop.substr(i + 1)};
  }
  return {stop, {}};
}

// Returns a copy, because the list of words ends with this function.
std::optional<std::string> first_word(std::string_view rest) {
  const std::vector<std::string> words = split_ws_preserve_parens(rest);
  if (words.empty()) return std::nullopt;
  return words.front();
}

// The argument parts of the first call of `name` ("linear-gradient("); nothing when it is absent or has fewer
// than two parts.
std::optional<std::vector<std::string>> gradient_parts(std::string_view text, std::string_view name) {
  auto args = extract_function_args(utf8::trim_white_space(text), name);
  if (!args) return std::nullopt;
  std::vector<std::string> parts = split_args(*args);
  // Two parts are only the least a gradient can have; a direction with a single stop passes here
  // and is refused later by read_stops.
  if (parts.size() < 2) return std::nullopt;
  return parts;
}

// A length that is only a percentage (or a calc() that is only one), as a clamped fraction.
std::optional<float> percentage_of_length(const LengthSpec& l) {
  if (l.kind() == LengthKind::Percent) return clamp01(l.factor());
  if (l.kind() == LengthKind::Calc) {
    // calc(20% + 10%) has no length in it and gives 0.3. calc(20% + 1px) keeps its points, gives
    // nothing here and is left for place_by_length.
    const auto& c = l.calc();
    if (c.points == Pt{} && std::fabs(c.em) <= kFloatEpsilon && std::fabs(c.rem) <= kFloatEpsilon)
      return clamp01(c.percent);
  }
  return std::nullopt;
}

// A number without a unit other than 0: no position, though the text grammar of lengths reads it as pixels.
bool bare_nonzero_number(std::string_view word) {
  const auto n = parse_finite_value_number(word);
  return n && *n != 0;
}

// A stop placed by a length: at the start for zero, otherwise where the painted line's length puts it (a calc()
// mixing a length with a percentage included).
void place_by_length(GradientStopSpec& stop, const LengthSpec& l) {
  switch (l.kind()) {
    case LengthKind::Points:
      if (l.points() == Pt{}) {
        stop.offset = 0.0f;
        return;
      }
      // A length other than zero has no offset until the painted line's length is known, so the
      // length itself is stored. The kinds under default leave the stop unplaced.
      [[fallthrough]];
    case LengthKind::Em:
    case LengthKind::Rem:
    case LengthKind::Calc: stop.length = l; return;
    default: return;
  }
}

// The element's length and number resolution; without a resolver, the plain text grammar.
std::optional<LengthSpec> resolve_length(const GradientElementContext& element, std::string_view text) {
  return element.resolve_length ? element.resolve_length(text) : length_spec_from_string(text);
}
std::optional<float> resolve_number(const GradientElementContext& element, std::string_view text, size_t depth) {
  return element.resolve_number ? element.resolve_number(text, depth) : parse_finite_value_number(text);
}

// The colour of a stop on the dynamic road, laid over white.
std::optional<Color> dynamic_stop_color(const GradientElementContext& element, std::string_view text) {
  std::optional<ColorWithAlpha> c;
  // The keyword is answered from the element first, then the element's resolver is asked, and the
  // plain colour grammar comes last.
  if (ascii_iequals(text, "currentcolor")) c = ColorWithAlpha{element.current_color, 1.0f};
  if (!c && element.resolve_color) c = element.resolve_color(text, 2);
  if (!c) c = parse_color_string(text);
  if (!c) return std::nullopt;
  // A stop holds a colour without alpha, so transparency is mixed in here: black at alpha 0.5
  // becomes a mid grey. The static road drops the alpha instead.
  return flatten_over_white(c->color, clamp01(c->alpha));
}

// "30%" or "30%%" as 30; nothing without a "%" or without a finite number before it.
std::optional<float> percent_number(std::string_view t) {
  if (!t.ends_with('%')) return std::nullopt;
  while (!t.empty() && t.back() == '%') t.remove_suffix(1);
  return parse_finite_value_number(utf8::trim_white_space(t));
}

// "20%" or "20%%" as 0.2, clamped; nothing when the text has no "%" or no finite number before it.
std::optional<float> percentage_offset(std::string_view token) {
  auto n = percent_number(token);
  if (!n) return std::nullopt;
  return clamp01(*n / 100.0f);
}

// Reads up to two words into fractions of the box, with 0.5 for an axis nobody names. Keywords
// know their own axis, so "top left" and "left top" both give (0, 0); "25%" gives (0.25, 0.5) and
// "25% 75%" gives (0.25, 0.75). An empty list gives the centre.
std::optional<std::pair<float, float>> keyword_or_percent_position(const std::vector<std::string>& tokens) {
  float kx = 0.5f, ky = 0.5f;
  std::vector<float> numbers;
  size_t read = 0;
  for (const std::string& raw : tokens) {
    if (read == 2) break;
    const std::string t = ascii_lower(utf8::trim_white_space(raw));
    if (t.empty()) continue;
    ++read;
    if (t == "left") kx = 0;
    else if (t == "right") kx = 1;
    else if (t == "top") ky = 0;
    else if (t == "bottom") ky = 1;
    else if (t == "center") {
    } else if (auto pct = percent_number(t)) {
      // Kept apart from the keywords because the axis of a number depends on how many numbers
      // there are.
      numbers.push_back(*pct / 100.0f);
    } else if (auto n = parse_finite_value_number(t); n && std::fabs(*n) <= kFloatEpsilon) {
      numbers.push_back(0.0f);
    } else {
      // Refusing unknown words is what lets the radial reader tell a position from a colour stop
      // such as "red 20%".
      return std::nullopt;
    }
  }
  float x = kx, y = ky;
  if (numbers.size() == 1) x = numbers[0];
  if (numbers.size() >= 2) {
    x = numbers[0];
    y = numbers[1];
  }
  return std::pair{clamp01(x), clamp01(y)};
}

// The text after a leading "at " or the first " at " of a lower-cased preamble, trimmed; nothing without one.
std::optional<std::string_view> at_clause(std::string_view original, std::string_view lower) {
  // Lower-casing ASCII keeps the byte offsets, so a place found in lower can be cut from original.
  // In "circle at left" the match is at 6, and the text from 10 is "left".
  if (lower.starts_with("at ")) return utf8::trim_white_space(original.substr(3));
  const size_t at = lower.find(" at ");
  if (at == std::string_view::npos) return std::nullopt;
  return utf8::trim_white_space(original.substr(at + 4));
}

// The stops as read, and their offsets as far as the text places them.
struct ReadStops {
  std::vector<GradientStopSpec> written;
  std::vector<types::ShadingStop> stops;
};

// Hands the parts from index first on to the reader, in order, and keeps both the stops as written
// and their normalised form. With all_must_read one failure refuses the gradient; otherwise the
// part is skipped.
template <typename StopReader>
std::optional<ReadStops> read_stops(const std::vector<std::string>& parts, size_t first, bool all_must_read,
                                    StopReader&& read) {
  ReadStops out;
  for (size_t i = first; i < parts.size(); ++i) {
    auto stop = read(parts[i]);
    if (!stop) {
      if (all_must_read) return std::nullopt;
      continue;
    }
    out.written.push_back(*stop);
  }
  out.stops = normalize_gradient_stops(out.written);
  // Checked after normalising, because skipped parts can leave fewer stops than there were
  // arguments.
  if (out.stops.size() < 2) return std::nullopt;
  return out;
}

// With an element every stop must read, its var() and currentcolor resolved against the element; without one,
// stops that do not read are passed over.
template <typename DynamicStop, typename StaticStop>
std::optional<ReadStops> stops_of(const std::vector<std::string>& parts, size_t first,
                                  const GradientElementContext* element, DynamicStop&& dynamic, StaticStop&& fixed) {
  if (element) return read_stops(parts, first, true, [&](std::string_view p) { return dynamic(*element, p); });
  return read_stops(parts, first, false, fixed);
}

// A linear or radial gradient's stops: the written ones are kept for the painter when a length places one.
template <typename Gradient>
void set_stops(Gradient& g, ReadStops&& read) {
  g.stops = std::move(read.stops);
  for (const GradientStopSpec& s : read.written) {
    // One length is enough to keep the whole written list, since stops without a position are
    // spaced between their neighbours and so depend on it. The normalised stops are set either
    // way.
    if (s.length) {
      g.placed = std::move(read.written);
      return;
    }
  }
}

std::optional<GradientStopSpec> static_conic_stop(std::string_view part) {
  auto [color_text, rest] = split_color_and_rest(utf8::trim_white_space(part));
  auto c = parse_color_string(color_text);
  if (!c) return std::nullopt;
  GradientStopSpec stop;
  stop.color = c->color;
  // A position that does not read leaves the offset empty, so the stop keeps its colour and is
  // spaced like one written without a position.
  if (auto word = first_word(rest)) stop.offset = parse_conic_stop_offset(*word);
  return stop;
}

std::optional<GradientStopSpec> dynamic_conic_stop(const GradientElementContext& element, std::string_view part) {
  const std::string_view trimmed = utf8::trim_white_space(part);
  if (trimmed.empty()) return std::nullopt;
  auto [color_text, rest] = split_color_and_rest(trimmed);
  auto color = dynamic_stop_color(element, color_text);
  if (!color) return std::nullopt;
  GradientStopSpec stop;
  stop.color = *color;
  if (auto word = first_word(rest)) {
    stop.offset = parse_conic_stop_offset(*word);
    if (!stop.offset) {
      // The element may turn the word into a length, for example a var() that stands for 25%. Only
      // a pure percentage has a meaning around a circle, so other lengths leave the offset empty.
      if (auto l = resolve_length(element, *word)) stop.offset = percentage_of_length(*l);
    }
    if (!stop.offset) {
      // The last attempt takes a plain fraction; a number outside 0 to 1 leaves the stop unplaced
      // without refusing it.
      if (auto n = resolve_number(element, *word, 3); n && *n >= 0 && *n <= 1) stop.offset = *n;
    }
  }
  return stop;
}

std::optional<BackgroundPaint::LinearGradient> linear_gradient(const std::vector<std::string>& parts,
                                                               const GradientElementContext* element) {
  BackgroundPaint::LinearGradient g;
  size_t first = 0;
  // gradient_parts returns at least two parts, so parts[0] exists. If it is no direction, the
  // default angle stays and the part is read as the first stop.
  if (auto angle = parse_gradient_angle(parts[0])) {
    g.angle_deg = *angle;
    first = 1;
  }
  auto stops = stops_of(parts, first, element, parse_gradient_stop_with_style, parse_gradient_stop);
  if (!stops) return std::nullopt;
  set_stops(g, std::move(*stops));
  return g;
}

std::optional<BackgroundPaint::RadialGradient> radial_gradient(const std::vector<std::string>& parts,
                                                               const GradientElementContext* element) {
  BackgroundPaint::RadialGradient g;
  size_t first = 0;
  // Only the centre comes out of the preamble. A first part that is none, such as "red", stays in
  // the list of stops.
  if (auto centre = parse_radial_gradient_preamble(parts[0])) {
    g.center_x_pct = centre->first;
    g.center_y_pct = centre->second;
    first = 1;
  }
  auto stops = stops_of(parts, first, element, parse_gradient_stop_with_style, parse_gradient_stop);
  if (!stops) return std::nullopt;
  set_stops(g, std::move(*stops));
  return g;
}

std::optional<BackgroundPaint::ConicGradient> conic_gradient(const std::vector<std::string>& parts,
                                                             const GradientElementContext* element) {
  BackgroundPaint::ConicGradient g;
  size_t first = 0;
  if (auto pre = parse_conic_gradient_preamble(parts[0])) {
    // The order of the tuple is angle, x, y, as parse_conic_gradient_preamble builds it.
    std::tie(g.start_angle_deg, g.center_x_pct, g.center_y_pct) = *pre;
    first = 1;
  }
  auto stops = stops_of(parts, first, element, dynamic_conic_stop, static_conic_stop);
  if (!stops) return std::nullopt;
  // Conic stops are placed by angle or fraction and never hold a length, so the written list is
  // not needed.
  g.stops = std::move(stops->stops);
  return g;
}

}  // namespace

// The result is in degrees, clockwise from 0 at the top: "to right" gives 90 and "to bottom" gives
// 180.
std::optional<float> parse_gradient_angle(std::string_view text) {
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  if (t.size() >= 3 && t.ends_with("deg")) {
    std::string_view n = t;
    while (n.ends_with("deg")) n.remove_suffix(3);
    // A non-finite angle would reach the painter as a NaN direction.
    return parse_finite_value_number(utf8::trim_white_space(n));
  }
  if (!t.starts_with("to ")) return std::nullopt;
  // The words add up to a direction, x to the right and y downwards. "to top right" gives h = 1
  // and v = -1, hence 45, in either word order; opposite words cancel, and "to left right" is no
  // direction.
  int h = 0, v = 0;
  for (const std::string& word : split_ws_preserve_parens(std::string_view(t).substr(3))) {
    if (word == "top") --v;
    else if (word == "bottom") ++v;
    else if (word == "left") --h;
    else if (word == "right") ++h;
  }
  if (h == 0 && v == 0) return std::nullopt;
  // A repeated word can take v beyond 1 or -1; such sums fall back to 180, the CSS default
  // direction.
  if (h == 1) return v == -1 ? 45.0f : v == 0 ? 90.0f : v == 1 ? 135.0f : 180.0f;
  if (h == -1) return v == -1 ? 315.0f : v == 0 ? 270.0f : v == 1 ? 225.0f : 180.0f;
  if (h == 0) return v == -1 ? 0.0f : 180.0f;
  return 180.0f;
}

std::optional<std::pair<float, float>> parse_conic_position(std::string_view text) {
  return keyword_or_percent_position(split_ws_preserve_parens(text));
}

std::optional<std::pair<float, float>> parse_radial_gradient_preamble(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  const std::string lower = ascii_lower(t);
  // An "at" clause settles the matter: if its position does not read, the part is no preamble and
  // the shape words below are not tried.
  if (auto at = at_clause(t, lower)) return parse_conic_position(*at);
  if (auto centre = parse_conic_position(t)) return centre;
  const bool names_shape = ((lower.starts_with("circle") || lower.starts_with("ellipse")) && lower.size() >= 6) ||
                           lower.find("closest-side") != std::string::npos ||
                           lower.find("closest-corner") != std::string::npos ||
                           lower.find("farthest-side") != std::string::npos ||
                           lower.find("farthest-corner") != std::string::npos;
  // A shape or extent without a position is centred. The words only mark the part as a preamble;
  // the shape itself is not returned.
  if (names_shape) return std::pair{0.5f, 0.5f};
  return std::nullopt;
}

// "from 45deg at 25% 75%" gives (45, 0.25, 0.75). Either clause may be missing, which leaves the
// angle at 0 or the centre at (0.5, 0.5), but one that is present must read or the whole preamble
// is refused.
std::optional<std::tuple<float, float, float>> parse_conic_gradient_preamble(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  const std::string lower = ascii_lower(t);
  const size_t from = lower.find("from ");
  const auto at = at_clause(t, lower);
  // With neither clause the part is a colour stop, and the empty result tells conic_gradient to
  // read it as one.
  if (from == std::string::npos && !at) return std::nullopt;
  float angle = 0;
  if (from != std::string::npos) {
    auto word = first_word(std::string_view(lower).substr(from + 5));
    if (!word) return std::nullopt;
    auto deg = parse_angle_to_degrees(*word);
    if (!deg) return std::nullopt;
    angle = *deg;
  }
  std::pair<float, float> centre{0.5f, 0.5f};
  if (at) {
    auto pos = parse_conic_position(*at);
    if (!pos) return std::nullopt;
    centre = *pos;
  }
  return std::tuple{angle, centre.first, centre.second};
}

std::optional<float> parse_conic_stop_offset(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  // A "%" settles the unit, so a bad number before it gives nothing and is not tried as an angle.
  if (t.ends_with('%')) return percentage_offset(t);
  if (auto deg = parse_angle_to_degrees(t)) {
    // fmod keeps the sign, so a negative angle needs a turn added: -90deg gives -0.25 and then
    // 0.75. An angle past a full turn wraps, 450deg giving 0.25.
    float r = std::fmod(*deg / 360.0f, 1.0f);
    if (r < 0) r += 1.0f;
    if (r == 0 && *deg > 0) return 1.0f;  // a full turn is the end, not the start
    return r;
  }
  if (auto n = parse_finite_value_number(t); n && *n >= 0 && *n <= 1) return n;
  return std::nullopt;
}

std::optional<GradientStopSpec> parse_gradient_stop(std::string_view text) {
  auto [color_text, rest] = split_color_and_rest(utf8::trim_white_space(text));
  auto c = parse_color_string(color_text);
  if (!c) return std::nullopt;
  GradientStopSpec stop;
  stop.color = c->color;  // the alpha is dropped on this road
  if (auto word = first_word(rest)) {
    stop.offset = percentage_offset(*word);
    // "red 20%" has its offset already. "red 0" passes the check and lands at the start, "red
    // 10px" keeps its length, and "red 5" stays unplaced but still counts as a stop.
    if (!stop.offset && !bare_nonzero_number(*word)) {
      if (auto l = length_spec_from_string(*word)) place_by_length(stop, *l);
    }
  }
  return stop;
}

std::optional<GradientStopSpec> parse_gradient_stop_with_style(const GradientElementContext& element,
                                                               std::string_view text) {
  auto [color_text, rest] = split_color_and_rest(utf8::trim_white_space(text));
  auto color = dynamic_stop_color(element, color_text);
  if (!color) return std::nullopt;
  GradientStopSpec stop;
  stop.color = *color;
  auto word = first_word(rest);
  if (!word) return stop;
  // The assignment is intended. The test asks whether there is a value, so an offset of 0 also
  // returns here.
  if ((stop.offset = percentage_offset(*word))) return stop;
  if (auto l = resolve_length(element, *word)) {
    stop.offset = percentage_of_length(*l);
    // The check looks at the word as written and not at what it resolved to, so a bare 5 is
    // refused as a position even though the length grammar reads it.
    if (!stop.offset && !bare_nonzero_number(*word)) place_by_length(stop, *l);
    return stop;
  }
  auto n = resolve_number(element, *word, 2);
  // Reached only when the word is no length either. A position that reads as nothing refuses the
  // stop, and through read_stops the whole gradient, unlike on the static road.
  if (!n) return std::nullopt;
  if (*n >= 0 && *n <= 1) stop.offset = *n;
  return stop;
}

// A plain search for substrings without parsing, so it only decides whether the element's road is
// worth trying.
bool has_dynamic_gradient_expression(std::string_view text) {
  const std::string lower = ascii_lower(text);
  return lower.find("var(") != std::string::npos || lower.find("currentcolor") != std::string::npos ||
         lower.find("color-mix(") != std::string::npos;
}

std::optional<BackgroundPaint::LinearGradient> parse_linear_gradient_str(std::string_view text) {
  auto parts = gradient_parts(text, "linear-gradient(");
  if (!parts) return std::nullopt;
  // The null element selects the static road: no resolvers, and unreadable stops are skipped.
  return linear_gradient(*parts, nullptr);
}

std::optional<BackgroundPaint::RadialGradient> parse_radial_gradient_str(std::string_view text) {
  auto parts = gradient_parts(text, "radial-gradient(");
  if (!parts) return std::nullopt;
  return radial_gradient(*parts, nullptr);
}

std::optional<BackgroundPaint::ConicGradient> parse_conic_gradient_str(std::string_view text) {
  auto parts = gradient_parts(text, "conic-gradient(");
  if (!parts) return std::nullopt;
  return conic_gradient(*parts, nullptr);
}

std::optional<BackgroundPaint> resolve_dynamic_background_paint(const GradientElementContext& element,
                                                                std::string_view text) {
  if (auto image = parse_background_image_url_str(text)) return image;
  // Each kind is tried in turn, and a gradient that is refused here falls through to the plain
  // readers below.
  if (has_dynamic_gradient_expression(text)) {
    if (auto parts = gradient_parts(text, "linear-gradient(")) {
      if (auto g = linear_gradient(*parts, &element)) return BackgroundPaint{std::move(*g)};
    }
    if (auto parts = gradient_parts(text, "radial-gradient(")) {
      if (auto g = radial_gradient(*parts, &element)) return BackgroundPaint{std::move(*g)};
    }
    if (auto parts = gradient_parts(text, "conic-gradient(")) {
      if (auto g = conic_gradient(*parts, &element)) return BackgroundPaint{std::move(*g)};
    }
  }
  // Also reached when the element's road failed. The plain readers skip unreadable stops, so two
  // stops with ordinary colours are still enough for a gradient.
  if (auto g = parse_linear_gradient_str(text)) return BackgroundPaint{std::move(*g)};
  if (auto g = parse_radial_gradient_str(text)) return BackgroundPaint{std::move(*g)};
  if (auto g = parse_conic_gradient_str(text)) return BackgroundPaint{std::move(*g)};
  return std::nullopt;
}

}  // namespace vellumdex::style
