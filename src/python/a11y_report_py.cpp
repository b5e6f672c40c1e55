#include "python/a11y_report_py.h"

#include <utility>

#include "audit/a11y/a11y_report_gate.h"
#include "audit/a11y/a11y_verify_report.h"
#include "core/quoted_form.h"
#include "core/utf8.h"
#include "python/report_inputs_py.h"
#include "python/value_tree_py.h"

namespace py = pybind11;

namespace vellumdex::python {

namespace {

// The item under `key` (borrowed) or null when missing; an error of the lookup itself is raised.
PyObject* lookup(PyObject* dict, const char* key) {
  py::str name(key);
  PyObject* item = PyDict_GetItemWithError(dict, name.ptr());
  if (item == nullptr && PyErr_Occurred()) throw py::error_already_set();
  return item;
}

// A str item as UTF-8; anything else, a missing item, or a str that has no UTF-8 form (lone surrogates) is "".
std::string text_item_or_empty(PyObject* dict, const char* key) {
  PyObject* item = lookup(dict, key);
  if (item == nullptr || !PyUnicode_Check(item)) return {};
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(item, &size);
  if (data == nullptr) {
    PyErr_Clear();
    return {};
  }
  return std::string(data, static_cast<size_t>(size));
}

}  // namespace

std::vector<audit::PreRenderDiagnostic> pre_render_diagnostics_from_py(py::handle a11y_report) {
  std::vector<audit::PreRenderDiagnostic> out;
  if (!a11y_report || !PyDict_Check(a11y_report.ptr())) return out;
  PyObject* list = lookup(a11y_report.ptr(), "diagnostics");
  if (list == nullptr || !PyList_Check(list)) return out;
  const py::object keep_list = py::reinterpret_borrow<py::object>(list);
  // The length is read each round: nothing here runs Python code, but the list is the caller's.
  for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); ++i) {
    const py::object item = py::reinterpret_borrow<py::object>(PyList_GET_ITEM(list, i));
    if (!PyDict_Check(item.ptr())) continue;
    audit::PreRenderDiagnostic d;
    d.code = text_item_or_empty(item.ptr(), "code");
    // Unknown codes are dropped before their other items are read.
    if (audit::pre_render_rule_for_code(utf8::trim_white_space(d.code)).empty()) continue;
    d.severity = text_item_or_empty(item.ptr(), "severity");
    d.message = text_item_or_empty(item.ptr(), "message");
    d.path = text_item_or_empty(item.ptr(), "path");
    out.push_back(std::move(d));
  }
  return out;
}

audit::ClaimFlags claim_flags_from_py(py::handle claim_evidence) {
  audit::ClaimFlags flags;
  for (const auto& [section, key] : audit::claim_flag_keys()) {
    flags.set(section, key, py_dict_bool_path(claim_evidence, section, key));
  }
  return flags;
}

py::object build_a11y_verify_report_py(const audit::A11yVerifierCoreReport& core,
                                       const A11yVerifyReportPyInputs& in) {
  std::optional<std::string> mode = audit::normalize_a11y_gate_mode(in.mode);
  if (!mode) {
    throw py::value_error("invalid mode " + text_form::quoted_form(in.mode) + " (expected off|warn|error)");
  }
  audit::A11yVerifyReportInputs report_in;
  report_in.html_path = in.html_path;
  report_in.css_path = in.css_path;
  report_in.mode = std::move(*mode);
  report_in.claims = claim_flags_from_py(in.claim_evidence);
  report_in.render_preview_png_path = in.render_preview_png_path;
  report_in.pre_render_diagnostics = pre_render_diagnostics_from_py(in.a11y_report);
  report_in.pagination_summary = in.pagination_summary;
  report_in.signals = in.signals;
  report_in.generated_at = utc_time_stamp_py();
  auto report = audit::build_a11y_verify_report(core, report_in);
  // The hashing failure already reads as a full sentence; it is raised without the kind's prefix.
  if (!report) throw py::value_error(report.error().payload());
  return value_tree_to_py(*report);
}

}  // namespace vellumdex::python
