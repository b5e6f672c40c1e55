/*
 * Turns the dictionaries a Python caller passes as report inputs into typed audit records, and
 * those records back into dictionaries. Both record readers walk a table that pairs a key with a
 * member pointer, so two single-key readers, one for flags and one for counts, do all the
 * conversion, and the first bad key ends the reading with its error. The way back builds a value
 * tree and hands it to value_tree_to_py. The functions work on Python objects directly, so the
 * caller must hold the Python lock.
 */
#include "python/report_inputs_py.h"

#include <cstring>
#include <string>

#include "python/value_tree_py.h"

namespace py = pybind11;

namespace vellumdex::python {

namespace {

// The item under `key` (borrowed), or null for a missing key; a failing lookup raises.
PyObject* dict_item(py::handle dict, std::string_view key) {
  py::str name(key.data(), key.size());
  PyObject* item = PyDict_GetItemWithError(dict.ptr(), name.ptr());
  // Null alone is ambiguous: the lookup returns it for a missing key and also when hashing or
  // comparing fails. Only the error indicator tells the two apart, and leaving it set would make a
  // later Python call seem to fail.
  if (item == nullptr && PyErr_Occurred()) throw py::error_already_set();
  return item;
}

// Matches on the type's name, so NumPy is neither imported nor needed at build time. The scalar is
// called bool_ or bool depending on the NumPy release.
bool is_numpy_bool(PyObject* obj) {
  const char* name = Py_TYPE(obj)->tp_name;
  return std::strcmp(name, "numpy.bool_") == 0 || std::strcmp(name, "numpy.bool") == 0;
}

// A Python bool or NumPy's bool scalar; nothing else converts.
std::optional<bool> as_bool(PyObject* obj) {
  if (PyBool_Check(obj)) return obj == Py_True;
  if (is_numpy_bool(obj)) {
    const int truth = PyObject_IsTrue(obj);
    if (truth < 0) throw py::error_already_set();
    return truth != 0;
  }
  return std::nullopt;
}

std::string type_name(PyObject* obj) { return Py_TYPE(obj)->tp_name; }

}  // namespace

std::optional<bool> py_dict_optional_bool(py::handle dict, std::string_view key) {
  PyObject* item = dict_item(dict, key);
  if (item == nullptr || item == Py_None) return std::nullopt;
  if (auto value = as_bool(item)) return value;
  throw py::type_error(std::string(key) + ": expected bool, got " + type_name(item));
}

std::optional<std::int64_t> py_dict_optional_i64(py::handle dict, std::string_view key) {
  PyObject* item = dict_item(dict, key);
  if (item == nullptr || item == Py_None) return std::nullopt;
  // Only real ints (bool is one and reads 0 or 1): text and floats are not converted.
  if (!PyLong_Check(item)) throw py::type_error(std::string(key) + ": expected int, got " + type_name(item));
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(item, &overflow);
  // On overflow the call returns -1 and sets no Python exception, so one is raised here. For
  // example, 2**63 sets overflow to 1, while 2**63 - 1 still fits.
  if (overflow != 0) {
    PyErr_SetString(PyExc_OverflowError, (std::string(key) + ": int out of the signed 64-bit range").c_str());
    throw py::error_already_set();
  }
  // -1 is also an ordinary value, so it means failure only when an exception is pending.
  if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
  return static_cast<std::int64_t>(value);
}

bool py_dict_bool_path(py::handle root, std::string_view first, std::string_view second) {
  // The null test has to come first, because PyDict_Check reads the object's type.
  if (!root || !PyDict_Check(root.ptr())) return false;
  // Lookup errors are swallowed: this reader never raises.
  PyObject* middle = nullptr;
  try {
    middle = dict_item(root, first);
  } catch (py::error_already_set&) {
    return false;
  }
  if (middle == nullptr || !PyDict_Check(middle)) return false;
  py::object keep = py::reinterpret_borrow<py::object>(middle);  // hold it while the second lookup runs
  PyObject* leaf = nullptr;
  try {
    leaf = dict_item(keep, second);
  } catch (py::error_already_set&) {
    return false;
  }
  if (leaf == nullptr) return false;
  try {
    // An integer is not taken for a flag: a leaf of 1 gives no value from as_bool and so false,
    // while True gives true.
    return as_bool(leaf).value_or(false);
  } catch (py::error_already_set&) {
    return false;
  }
}

std::optional<audit::DiagnosticSignals> diagnostic_signals_from_py(py::handle value) {
  if (!value || value.is_none()) return std::nullopt;
  if (!PyDict_Check(value.ptr())) throw py::value_error("diagnostic_signals must be a dict when supplied");
  audit::DiagnosticSignals signals;
  for (const auto& field : audit::kDiagnosticSignalFlagFields) {
    // A missing key stores an absent value, so an empty dict still yields a record, unlike None,
    // which yields no record at all.
    signals.*field.member = py_dict_optional_bool(value, field.key);
  }
  for (const auto& field : audit::kDiagnosticSignalCountFields) {
    signals.*field.member = py_dict_optional_i64(value, field.key);
  }
  return signals;
}

py::dict diagnostic_signals_to_py(const audit::DiagnosticSignals& signals) {
  // reinterpret_borrow does not check the type, so this relies on the value tree's root being an
  // object. The new reference is taken before the converter's temporary result lets go of its own.
  return py::reinterpret_borrow<py::dict>(value_tree_to_py(audit::diagnostic_signals_value(signals)));
}

std::optional<audit::PaginationTraceSummary> pagination_trace_summary_from_py(py::handle value) {
  if (!value || value.is_none()) return std::nullopt;
  if (!PyDict_Check(value.ptr())) throw py::value_error("pagination_trace_summary must be a dict when supplied");
  audit::PaginationTraceSummary summary;
  for (const auto& field : audit::kPaginationTraceSummaryFields) {
    summary.*field.member = py_dict_optional_i64(value, field.key);
  }
  return summary;
}

py::dict pagination_trace_summary_to_py(const audit::PaginationTraceSummary& summary) {
  return py::reinterpret_borrow<py::dict>(value_tree_to_py(audit::pagination_trace_summary_value(summary)));
}

std::string utc_time_stamp_py() {
  const py::module_ datetime = py::module_::import("datetime");
  const py::object utc = datetime.attr("timezone").attr("utc");
  std::string text = py::str(datetime.attr("datetime").attr("now")(utc).attr("isoformat")());
  // A time ending "03:04:05.678901+00:00" becomes "03:04:05.678901Z". The six characters shrink to
  // one, so searching on from at + 1 starts just behind the new Z.
  for (size_t at = text.find("+00:00"); at != std::string::npos; at = text.find("+00:00", at + 1)) {
    text.replace(at, 6, "Z");
  }
  return text;
}

}  // namespace vellumdex::python
