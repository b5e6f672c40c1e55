#include "python/pdf_audit_functions_ua.h"

#include <string>
#include <variant>

#include "audit/pdf_structure_trace.h"
#include "python/call_road.h"
#include "python/value_tree_py.h"

namespace vellumdex::python {

namespace {

const char* const kStructureTrace = "export_pdf_structure_trace";

const Signature& structure_trace_sig() {
  static const Signature* s = new Signature(kStructureTrace, {{"pdf_path", {}}});
  return *s;
}

py::object export_pdf_structure_trace(const py::args& args, const py::kwargs& kwargs) {
  const auto v = structure_trace_sig().bind(args, kwargs);
  const std::string path = to_text(v[0], {kStructureTrace, "pdf_path"});
  auto trace = audit::build_pdf_structure_trace(path);
  if (auto* error = std::get_if<std::string>(&trace)) raise_value_error(*error);
  return value_tree_to_py(std::get<audit::Value>(trace));
}

}  // namespace

void bind_pdf_audit_functions_ua(py::module_& m) {
  m.def(kStructureTrace, &export_pdf_structure_trace, structure_trace_sig().doc(false).c_str());
}

}  // namespace vellumdex::python
