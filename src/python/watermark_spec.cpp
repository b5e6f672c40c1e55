#include "python/watermark_spec.h"

#include <algorithm>
#include <cmath>

#include "html/picture_sources.h"
#include "python/bare_new_guard.h"
#include "python/call_road.h"
#include "python/option_text.h"

namespace vellumdex::python {

void refuse_undrawable_watermark_image(const std::string& source, const char* option) {
  // Left to the render, an image that cannot be drawn would leave every page without its watermark, unsaid.
  // An SVG is drawn, unless its markup does not parse.
  const auto problem = html::read_picture_source(nullptr, source).problem;
  if (problem) raise_value_error(std::string(option) + ": " + quoted_form(source) + " cannot be drawn: " + *problem);
}

void refuse_unusable_watermark_numbers(float opacity, float rotation_deg, const char* opacity_option,
                                       const char* rotation_option) {
  // An opacity is a fraction: 15 meant as 15% would draw an opaque watermark and -1 none at all, and NaN nothing;
  // an infinite angle turns to no angle at all.
  if (!(opacity >= 0.0f && opacity <= 1.0f)) {
    std::string hint;
    if (opacity >= 2.0f && opacity <= 100.0f) {  // 15 for 15%, not 1.5 for 150%
      hint = " (a percentage is written as a fraction: " + py::repr(py::float_(opacity / 100.0)).cast<std::string>() +
             " for " + py::repr(py::float_(opacity)).cast<std::string>() + "%)";
    }
    raise_value_error(std::string(opacity_option) + ": must be a number from 0 to 1, got " +
                      py::repr(py::float_(opacity)).cast<std::string>() + hint);
  }
  if (!std::isfinite(rotation_deg)) {
    raise_value_error(std::string(rotation_option) + ": must be a finite number of degrees, got " +
                      py::repr(py::float_(rotation_deg)).cast<std::string>());
  }
}

engine::WatermarkSpec watermark_spec_from_py(const PyWatermarkSpec& s) {
  const auto layer = parse_watermark_layer(s.layer, "watermark.layer");
  if (!layer) raise_value_error(layer.error);
  refuse_unusable_watermark_numbers(s.opacity, s.rotation_deg, "watermark.opacity", "watermark.rotation_deg");

  const std::string kind = keyword_text(s.kind);
  engine::WatermarkSpec out;
  if (kind == "text") out = engine::WatermarkSpec::text(s.value);
  else if (kind == "html") out = engine::WatermarkSpec::html(s.value);
  else if (kind == "image" || kind == "img") out = engine::WatermarkSpec::image(s.value);
  else {
    raise_value_error("watermark.kind: " + quoted_form(s.kind) +
                      " is not a kind (expected 'text', 'html' or 'image')");
  }
  if (out.kind.tag == engine::WatermarkKind::Tag::Image) refuse_undrawable_watermark_image(s.value, "watermark.value");

  out.layer = *layer.value;
  if (s.semantics) {
    const auto semantics = parse_watermark_semantics(*s.semantics, "watermark.semantics");
    if (!semantics) raise_value_error(semantics.error);
    out.semantics = *semantics.value;
  } else {
    out.semantics = engine::WatermarkSemantics::Artifact;
  }
  out.opacity = s.opacity;
  out.rotation_deg = s.rotation_deg;
  if (s.font_name) out.font_name = *s.font_name;
  if (s.font_size) {
    // At or below 0 a text would be drawn mirrored or not at all; other kinds do not use it.
    if (kind == "text" && !(std::isfinite(*s.font_size) && *s.font_size > 0)) {
      raise_value_error("watermark.font_size: must be a size above 0 pt, got " +
                        py::repr(py::float_(*s.font_size)).cast<std::string>());
    }
    out.font_size = types::Pt::from_f32(*s.font_size);
  }
  if (s.color) {
    const auto c = parse_option_color(*s.color, "watermark.color");
    if (!c) raise_value_error(c.error);
    out.color = *c.value;
  }
  return out;
}

void bind_watermark_spec_class(py::module_& m) {
  // Never destroyed: its default values are Python objects, which must not be released after the interpreter.
  static const Signature& sig = *new Signature("WatermarkSpec",
                             {{"kind", {}},
                              {"value", {}},
                              {"layer", py::str("overlay")},
                              {"semantics", none()},
                              {"opacity", py::float_(0.15)},
                              {"rotation_deg", py::float_(0.0)},
                              {"font_name", none()},
                              {"font_size", none()},
                              {"color", none()}});
  py::class_<PyWatermarkSpec> cls(m, "WatermarkSpec", py::is_final(), sig.doc(false).c_str());
  cls.def(py::init([](const py::args& args, const py::kwargs& kwargs) {
        const auto v = sig.bind(args, kwargs);
        PyWatermarkSpec s;
        s.kind = to_text(v[0], {"WatermarkSpec", "kind"});
        s.value = to_text(v[1], {"WatermarkSpec", "value"});
        s.layer = to_text(v[2], {"WatermarkSpec", "layer"});
        s.semantics = to_optional_text(v[3], {"WatermarkSpec", "semantics"});
        s.opacity = to_real32(v[4], {"WatermarkSpec", "opacity"});
        s.rotation_deg = to_real32(v[5], {"WatermarkSpec", "rotation_deg"});
        s.font_name = to_optional_text(v[6], {"WatermarkSpec", "font_name"});
        s.font_size = to_optional_size(v[7], {"WatermarkSpec", "font_size"});
        s.color = to_optional_text(v[8], {"WatermarkSpec", "color"});
        return s;
      }),
      init_doc(sig).c_str());
  refuse_bare_new(cls);
}

}  // namespace vellumdex::python
