/*
 * Turns gradient stops as written into offsets that can be painted, and writes a background paint
 * out as text. Stops placed by a length first become fractions of the painted line in
 * place_gradient_stops, which then hands them to normalize_gradient_stops to fill the gaps, order
 * and clamp. The text form is appended piece by piece to the caller's string.
 */
#include "layout/background_spec.h"

#include <cmath>

namespace vellumdex::flowable {

using types::append_color_text;
using types::append_f32_text;
using types::append_shading_stops_text;

namespace {

// Ends with a separator, so another field has to follow; stops_field closes the brace and
// therefore comes last.
void float_field(std::string& out, const char* name, float v) {
  out += name;
  out += ": ";
  append_f32_text(out, v);
  out += ", ";
}

void stops_field(std::string& out, const std::vector<types::ShadingStop>& stops) {
  out += "stops: ";
  append_shading_stops_text(out, stops);
  out += " }";
}

}  // namespace

void BackgroundPaint::append_text(std::string& out) const {
  if (const auto* img = std::get_if<Image>(&value)) {
    out += "Image { source: ";
    types::append_quoted_text(out, img->source);
    out += " }";
  } else if (const auto* lin = std::get_if<LinearGradient>(&value)) {
    out += "LinearGradient { ";
    float_field(out, "angle_deg", lin->angle_deg);
    stops_field(out, lin->stops);
  } else if (const auto* rad = std::get_if<RadialGradient>(&value)) {
    out += "RadialGradient { ";
    float_field(out, "center_x_pct", rad->center_x_pct);
    float_field(out, "center_y_pct", rad->center_y_pct);
    stops_field(out, rad->stops);
  } else {
    // The last alternative is taken without a test: a new one added to the variant needs its own
    // branch above, or std::get throws here.
    const auto& con = std::get<ConicGradient>(value);
    out += "ConicGradient { ";
    float_field(out, "start_angle_deg", con.start_angle_deg);
    float_field(out, "center_x_pct", con.center_x_pct);
    float_field(out, "center_y_pct", con.center_y_pct);
    stops_field(out, con.stops);
  }
}

std::vector<types::ShadingStop> normalize_gradient_stops(const std::vector<GradientStopSpec>& stops) {
  const size_t n = stops.size();
  // Two stops are also the least for which the division by n - 1 below is defined.
  if (n < 2) return {};
  std::vector<float> offsets(n);
  bool any = false;
  for (const auto& s : stops) any = any || s.offset.has_value();
  if (!any) {
    for (size_t i = 0; i < n; ++i) offsets[i] = static_cast<float>(i) / static_cast<float>(n - 1);
  } else {
    std::vector<std::optional<float>> given(n);
    for (size_t i = 0; i < n; ++i) given[i] = stops[i].offset;
    if (!given.front()) given.front() = 0.0f;
    if (!given.back()) given.back() = 1.0f;
    // A position before an earlier one is raised to it before the open stops are spread between their neighbours.
    float highest = *given.front();
    for (std::optional<float>& g : given) {
      if (g) highest = *g = std::fmax(*g, highest);
    }
    // f is the last placed stop before k. Both ends are filled by now, so every open stop lies
    // between two placed ones.
    size_t f = 0;
    for (size_t k = 1; k < n; ++k) {
      if (!given[k]) continue;
      const float g = *given[f];
      const float h = *given[k];
      for (size_t l = f + 1; l < k; ++l) {
        const float share = static_cast<float>(l - f) / static_cast<float>(k - f);
        // With 0.2, open, open, 0.8 the shares are 1/3 and 2/3, giving 0.4 and 0.6.
        given[l] = g + share * std::fmax(0.0f, h - g);
      }
      f = k;
    }
    float running = 0;
    for (size_t i = 0; i < n; ++i) {
      // Clamping waits until after the spread, so positions outside the line still shape it: -0.5,
      // open, 1 gives 0, 0.25, 1.
      running = std::fmax(running, std::fmax(0.0f, std::fmin(*given[i], 1.0f)));
      offsets[i] = running;
    }
  }
  std::vector<types::ShadingStop> out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back(types::ShadingStop{offsets[i], stops[i].color});
  return out;
}

std::vector<types::ShadingStop> place_gradient_stops(const std::vector<GradientStopSpec>& stops, Pt line,
                                                     Pt font_size, Pt root_font_size) {
  std::vector<GradientStopSpec> placed = stops;
  const float length = line.to_f32();
  for (GradientStopSpec& s : placed) {
    // A written fraction wins over a length; a 20pt length on an 80pt line becomes 0.25.
    if (s.offset || !s.length) continue;
    // A line of no length puts every length at its start.
    s.offset = length > 0 ? s.length->resolve_width(line, font_size, root_font_size).to_f32() / length : 0.0f;
  }
  return normalize_gradient_stops(placed);
}

std::string BackgroundPaint::to_text() const {
  std::string out;
  append_text(out);
  return out;
}

}  // namespace vellumdex::flowable
