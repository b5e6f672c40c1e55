#pragma once
// Module functions auditing the tagging of a finished PDF file: the structure trace and the seed check built on
// it. They hold the Python lock throughout.
#include <pybind11/pybind11.h>

namespace vellumdex::python {

// export_pdf_structure_trace, verify_pdf_ua_seed, in this order.
void bind_pdf_audit_functions_ua(pybind11::module_& m);

}  // namespace vellumdex::python
