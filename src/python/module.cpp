// The Python extension module: its classes and functions, registered in a fixed order.
#include <pybind11/pybind11.h>

#include "python/asset_classes.h"
#include "python/audit_functions.h"
#include "python/finalize_functions.h"
#include "python/member_docs.h"
#include "python/module_functions.h"
#include "python/pdf_audit_functions_ua.h"
#include "python/pdf_engine.h"
#include "python/pdf_text_functions.h"
#include "python/sparse_pair_function.h"
#include "python/watermark_spec.h"

namespace py = pybind11;

// The binding layer's own entry takes the interpreter lock through the main interpreter's thread state, which hangs
// for ever when the module is imported in a sub-interpreter. The module's entry point below refuses that case first
// and then hands over to it; the inner entry is not exported, so the module keeps a single entry point.
#pragma push_macro("PYBIND11_EXPORT")
#undef PYBIND11_EXPORT
#define PYBIND11_EXPORT
PYBIND11_MODULE(_vellumdex_body, m) {
  // Docstrings carry hand-written text signatures and help texts, nothing generated.
  py::options options;
  options.disable_function_signatures();
  m.doc() = std::string(vellumdex::python::module_doc());
  vellumdex::python::bind_pdf_engine_class(m);
  vellumdex::python::bind_asset_classes(m);
  vellumdex::python::bind_watermark_spec_class(m);
  vellumdex::python::bind_inspect_pdf(m);
  vellumdex::python::bind_build_features(m);
  vellumdex::python::bind_inspect_template_catalog(m);
  vellumdex::python::bind_asset_functions(m);
  vellumdex::python::bind_audit_functions(m);
  vellumdex::python::bind_sparse_pair_function(m);
  vellumdex::python::bind_pdf_text_functions(m);
  vellumdex::python::bind_pdf_audit_functions_ua(m);
  vellumdex::python::bind_finalize_functions(m);
  vellumdex::python::own_module_functions(m);
}
#pragma pop_macro("PYBIND11_EXPORT")

extern "C" PYBIND11_EXPORT PyObject* PyInit__vellumdex() {
  if (PyInterpreterState_Get() != PyInterpreterState_Main()) {
    PyErr_SetString(PyExc_ImportError, "_vellumdex cannot be imported in a sub-interpreter");
    return nullptr;
  }
  PyObject* def = PyInit__vellumdex_body();
  // The module takes its name from the import; the definition carries the same one.
  if (def) reinterpret_cast<PyModuleDef*>(def)->m_name = "_vellumdex";
  return def;
}
