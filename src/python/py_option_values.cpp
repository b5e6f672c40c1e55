/*
 * Turns Python option values into lengths in points and into engine margins. A value is tried as a
 * number first and as a length text second. Margins send each side through the inward check, which
 * in turn runs the general parse with its bound switched off and applies its own range. The
 * messages composed here begin with the option's name, extended by the side when a dict is read.
 */
#include "python/py_option_values.h"

#include <cmath>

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

// A Python number as a double; none for other kinds. An int past the float range is refused by name rather than
// with the interpreter's bare "int too large to convert to float".
std::optional<double> number_points(const py::handle& value, const std::string& option) {
  try {
    return as_float(value);
  } catch (py::error_already_set& e) {
    // Only the overflow is reworded; other Python errors from the conversion pass through
    // unchanged.
    if (!e.matches(PyExc_OverflowError)) throw;
    raise_overflow_error(option + ": the number is too large to be a length in points");
  }
}

std::string key_form(const py::handle& key) {
  if (auto s = as_str(key, "key")) return quoted_form(*s);
  return py::repr(key).cast<std::string>();
}

}  // namespace

std::optional<float> parse_py_length(const py::handle& value, const std::string& option, bool bounded) {
  if (value.is_none()) return std::nullopt;
  std::optional<float> points;
  if (auto d = number_points(value, option)) points = static_cast<float>(*d);
  else if (auto s = as_str(value, option)) points = length_text(*s, option);
  else raise_value_error(option + ": must be a number (points) or a length text like '8.5in' or '210mm'");
  // Written as a negated <= so that NaN is refused as well: it fails every such comparison, and a
  // plain > would let it through. Exactly 1000000 is still accepted.
  if (bounded && !(std::fabs(*points) <= kMaxOptionLengthPt)) {
    raise_value_error(option + ": must be a finite length within 1000000 pt either way, got " +
                      py::repr(value).cast<std::string>());
  }
  return points;
}

std::optional<float> parse_py_inward_length(const py::handle& value, const std::string& option) {
  // None comes back empty and skips both checks below, so the caller decides what a missing length
  // means.
  const auto points = parse_py_length(value, option, false);
  // Only 0 up to the bound holds here, so a value past it is told that range, not "either way".
  if (points && !(std::fabs(*points) <= kMaxOptionLengthPt)) {
    raise_value_error(option + ": must be a finite length from 0 to 1000000 pt, got " +
                      py::repr(value).cast<std::string>());
  }
  // Judged as the engine holds it, in whole milli-points: -0.0001 is 0.
  if (points && types::Pt::from_f32(*points) < types::Pt::zero()) {
    raise_value_error(option + ": must be a length of 0 pt or more, got " + py::repr(value).cast<std::string>());
  }
  return points;
}

engine::Margins parse_py_margins(const py::handle& value, const std::string& option) {
  // The test is whether number_points yields a value, not whether that value is nonzero, so 0
  // gives four zero margins. None is kept out here because the parse would return an empty
  // optional, which the next line dereferences; it falls through to the final ValueError instead.
  if (!value.is_none() && (PyUnicode_Check(value.ptr()) || number_points(value, option))) {
    return engine::Margins::all(types::Pt::from_f32(*parse_py_inward_length(value, option)));
  }
  if (PyDict_Check(value.ptr())) {
    const auto dict = py::reinterpret_borrow<py::dict>(value);
    // Keys are checked before a side is read, so {"top": "2xm", "lft": 1} is refused for "lft",
    // not for the bad length.
    for (auto [key, _] : dict) {
      const auto s = as_str(key, option);
      bool known = false;
      for (const char* side : kSides) known = known || (s && *s == side);
      if (!known) raise_value_error(option + ": unknown side " + key_form(key) + " (expected top, right, bottom, left)");
    }
    auto side = [&](const char* key) {
      py::str k(key);
      const int has = PyDict_Contains(value.ptr(), k.ptr());
      // PyDict_Contains returns -1 with a Python error already set, for instance when comparing
      // keys raises; that error is passed on.
      if (has < 0) throw py::error_already_set();
      if (!has) return types::Pt::from_millis(0);
      // PyObject_GetItem returns a new reference, so it is stolen rather than borrowed; borrowing
      // would leak it.
      py::object v = py::reinterpret_steal<py::object>(PyObject_GetItem(value.ptr(), k.ptr()));
      if (!v) throw py::error_already_set();
      const std::string name = option + "." + key;
      auto len = parse_py_inward_length(v, name);
      // A side that is present but None is refused, unlike a side that is absent.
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
