#include "python/watermark_spec.h"

#include <algorithm>
#include <cmath>

#include "python/bare_new_guard.h"
#include "python/call_road.h"
#include "python/option_text.h"

namespace vellumdex::python {

engine::WatermarkSpec watermark_spec_from_py(const PyWatermarkSpec& s) {
  const auto layer = parse_watermark_layer(s.layer);
  if (!layer) raise_value_error(layer.error);
  // NaN stays NaN here as in the comparisons below; the writer never emits a non-finite number.
  float opacity = s.opacity < 0.0f ? 0.0f : s.opacity;
  if (opacity > 1.0f) opacity = 1.0f;

  const std::string kind = keyword_text(s.kind);
  engine::WatermarkSpec out;
  if (kind == "text") out = engine::WatermarkSpec::text(s.value);
  else if (kind == "html") out = engine::WatermarkSpec::html(s.value);
  else if (kind == "image" || kind == "img") out = engine::WatermarkSpec::image(s.value);
  else raise_value_error("Invalid watermark kind: " + quoted_form(s.kind) + ". Expected 'text', 'html', or 'image'.");

  out.layer = *layer.value;
  if (s.semantics) {
    const auto semantics = parse_watermark_semantics(*s.semantics);
    if (!semantics) raise_value_error(semantics.error);
    out.semantics = *semantics.value;
  } else {
    out.semantics = engine::WatermarkSemantics::Artifact;
  }
  out.opacity = opacity;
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
    const auto c = parse_color_hex(*s.color);
    if (!c) raise_value_error("Invalid watermark color: " + quoted_form(*s.color) + ". Expected '#RRGGBB'.");
    out.color = *c;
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
