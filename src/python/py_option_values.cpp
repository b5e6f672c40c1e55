#include "python/py_option_values.h"

#include "python/call_road.h"
#include "python/option_text.h"

namespace vellumdex::python {

namespace {

constexpr const char* kSides[] = {"top", "right", "bottom", "left"};

float length_text(const std::string& text, const std::string& option) {
  auto v = parse_length_to_points(text);
  if (!v) raise_value_error(option + ": invalid length " + quoted_form(text));
  return *v;
}

std::string key_form(const py::handle& key) {
  if (auto s = as_str(key)) return quoted_form(*s);
  return py::repr(key).cast<std::string>();
}

}  // namespace

std::optional<float> parse_py_length(const py::handle& value, const std::string& option) {
  if (value.is_none()) return std::nullopt;
  if (auto d = as_float(value)) return static_cast<float>(*d);
  if (auto s = as_str(value)) return length_text(*s, option);
  raise_value_error(option + ": must be a number (points) or a length text like '8.5in' or '210mm'");
}

engine::Margins parse_py_margins(const py::handle& value, const std::string& option) {
  if (!value.is_none()) {
    if (auto d = as_float(value)) return engine::Margins::all(types::Pt::from_f32(static_cast<float>(*d)));
    if (auto s = as_str(value)) return engine::Margins::all(types::Pt::from_f32(length_text(*s, option)));
  }
  if (PyDict_Check(value.ptr())) {
    const auto dict = py::reinterpret_borrow<py::dict>(value);
    for (auto [key, _] : dict) {
      const auto s = as_str(key);
      bool known = false;
      for (const char* side : kSides) known = known || (s && *s == side);
      if (!known) raise_value_error(option + ": unknown side " + key_form(key) + " (expected top, right, bottom, left)");
    }
    auto side = [&](const char* key) {
      py::str k(key);
      const int has = PyDict_Contains(value.ptr(), k.ptr());
      if (has < 0) throw py::error_already_set();
      if (!has) return types::Pt::from_millis(0);
      py::object v = py::reinterpret_steal<py::object>(PyObject_GetItem(value.ptr(), k.ptr()));
      if (!v) throw py::error_already_set();
      const std::string name = option + "." + key;
      auto len = parse_py_length(v, name);
      if (!len) raise_value_error(name + ": must be a number (points) or a length text like '8.5in' or '210mm'");
      return types::Pt::from_f32(*len);
    };
    engine::Margins m;
    m.top = side("top");
    m.right = side("right");
    m.bottom = side("bottom");
    m.left = side("left");
    return m;
  }
  raise_value_error(option +
                    ": must be a number (points), a length text or a dict like "
                    "{'top':'20mm','right':'10mm','bottom':'10mm','left':'10mm'}");
}

}  // namespace vellumdex::python
