#pragma once
// Module functions of the audit contract and the render contrast seed. They hold the Python lock throughout.
#include <pybind11/pybind11.h>

namespace vellumdex::python {

// audit_contract_metadata, audit_contract_registry, audit_contract_wcag20aa_coverage,
// audit_contract_section508_html_coverage, audit_contrast_render_png, in this order.
void bind_audit_functions(pybind11::module_& m);

}  // namespace vellumdex::python
