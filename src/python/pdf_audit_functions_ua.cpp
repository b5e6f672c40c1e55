/*
 * Exposes two audits of a PDF on disk as Python module functions. Each call binds its arguments
 * against a fixed parameter table, copies them into C++ strings, runs the audit and converts the
 * resulting value tree to Python objects. An audit hands back either a tree or an error text, and
 * the text is raised as a ValueError.
 */
#include "python/pdf_audit_functions_ua.h"

#include <string>
#include <variant>

#include "audit/pdf/pdf_structure_trace.h"
#include "audit/pdf/pdf_ua_seed.h"
#include "python/call_road.h"
#include "python/value_tree_py.h"

namespace vellumdex::python {

namespace {

const char* const kStructureTrace = "export_pdf_structure_trace";
const char* const kUaSeed = "verify_pdf_ua_seed";

const Signature& structure_trace_sig() {
  static const Signature* s = new Signature(kStructureTrace, {{"pdf_path", {}}});
  return *s;
}

const Signature& ua_seed_sig() {
  // Built on the first call and never freed, so the Python string held as the default for "mode"
  // is not released after the interpreter has gone.
  static const Signature* s = new Signature(kUaSeed, {{"pdf_path", {}}, {"mode", py::str("error")}});
  return *s;
}

py::object export_pdf_structure_trace(const py::args& args, const py::kwargs& kwargs) {
  const auto v = structure_trace_sig().bind(args, kwargs);
  const std::string path = to_path_text(v[0], {kStructureTrace, "pdf_path"});
  auto trace = audit::build_pdf_structure_trace(path);
  // The error text must be dealt with first: std::get<audit::Value> on a variant holding the
  // string would throw std::bad_variant_access instead of a ValueError.
  if (auto* error = std::get_if<std::string>(&trace)) raise_value_error(*error);
  return value_tree_to_py(std::get<audit::Value>(trace));
}

py::object verify_pdf_ua_seed(const py::args& args, const py::kwargs& kwargs) {
  const auto v = ua_seed_sig().bind(args, kwargs);
  const std::string path = to_path_text(v[0], {kUaSeed, "pdf_path"});
  const std::string mode = to_text(v[1], {kUaSeed, "mode"});
  auto result = audit::verify_pdf_ua_seed(path, mode);
  if (auto* error = std::get_if<std::string>(&result)) raise_value_error(*error);
  return value_tree_to_py(std::get<audit::Value>(result));
}

}  // namespace

void bind_pdf_audit_functions_ua(py::module_& m) {
  m.def(kStructureTrace, &export_pdf_structure_trace, structure_trace_sig().doc(false).c_str());
  m.def(kUaSeed, &verify_pdf_ua_seed, ua_seed_sig().doc(false).c_str());
}

}  // namespace vellumdex::python
