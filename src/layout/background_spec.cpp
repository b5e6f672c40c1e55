#include "layout/background_spec.h"

namespace vellumdex::flowable {

using types::append_color_text;
using types::append_f32_text;
using types::append_shading_stops_text;

namespace {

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
    const auto& con = std::get<ConicGradient>(value);
    out += "ConicGradient { ";
    float_field(out, "start_angle_deg", con.start_angle_deg);
    float_field(out, "center_x_pct", con.center_x_pct);
    float_field(out, "center_y_pct", con.center_y_pct);
    stops_field(out, con.stops);
  }
}

std::string BackgroundPaint::to_text() const {
  std::string out;
  append_text(out);
  return out;
}

}  // namespace vellumdex::flowable
