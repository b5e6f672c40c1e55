// The Python extension module: its classes and functions, registered in a fixed order.
#include <pybind11/pybind11.h>

#include "python/asset_classes.h"
#include "python/audit_functions.h"
#include "python/finalize_functions.h"
#include "python/pdf_engine.h"
#include "python/pdf_text_functions.h"
#include "python/sparse_pair_function.h"
#include "python/watermark_spec.h"

namespace py = pybind11;

PYBIND11_MODULE(_vellumdex, m) {
  // Docstrings carry hand-written text signatures, nothing generated.
  py::options options;
  options.disable_function_signatures();
  m.doc() = "";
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
  vellumdex::python::bind_finalize_functions(m);
}
