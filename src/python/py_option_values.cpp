#include "python/py_option_values.h"

#include "python/call_road.h"
#include "python/option_text.h"

namespace vellumdex::python {

namespace {

constexpr const char* kLengthTypeMessage =
    "page_width/page_height must be a number (points) or a string like '8.5in'/'210mm'";

float length_text(const std::string& text) {
  auto v = parse_length_to_points(text);
  if (!v) raise_value_error("Invalid length: " + quoted_form(text));
  return *v;
}

}  // namespace

std::optional<float> parse_py_length(const py::handle& value) {
  if (value.is_none()) return std::nullopt;
  if (auto d = as_float(value)) return static_cast<float>(*d);
  if (auto s = as_str(value)) return length_text(*s);
  raise_value_error(kLengthTypeMessage);
}

engine::Margins parse_py_margins(const py::handle& value) {
  if (!value.is_none()) {
    if (auto d = as_float(value)) return engine::Margins::all(types::Pt::from_f32(static_cast<float>(*d)));
    if (auto s = as_str(value)) return engine::Margins::all(types::Pt::from_f32(length_text(*s)));
  }
  if (PyDict_Check(value.ptr())) {
    auto side = [&](const char* key) {
      py::str k(key);
      const int has = PyDict_Contains(value.ptr(), k.ptr());
      if (has < 0) throw py::error_already_set();
      if (!has) return types::Pt::from_millis(0);
      py::object v = py::reinterpret_steal<py::object>(PyObject_GetItem(value.ptr(), k.ptr()));
      if (!v) throw py::error_already_set();
      auto len = parse_py_length(v);
      if (!len) raise_value_error(kLengthTypeMessage);  // a side given as None
      return types::Pt::from_f32(*len);
    };
    engine::Margins m;
    m.top = side("top");
    m.right = side("right");
    m.bottom = side("bottom");
    m.left = side("left");
    return m;
  }
  raise_value_error(
      "page_margins values must be a number (points) or a dict like "
      "{'top':'20mm','right':'10mm','bottom':'10mm','left':'10mm'}");
}

}  // namespace vellumdex::python
