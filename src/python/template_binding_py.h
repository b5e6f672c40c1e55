#pragma once
// The `template_binding` option to the engine's binding record, and per-page binding decisions back to Python.
#include <pybind11/pybind11.h>

#include <vector>

#include "finalize/template_binding.h"

namespace vellumdex::python {

namespace py = pybind11;

// ValueError with the option's message for anything but a well-formed dict.
finalize::TemplateBindingSpec parse_template_binding_spec(const py::handle& value);

// One dict per decision: page_index, page, page_template_name, feature_hits, template_id, source.
py::list template_binding_decisions_to_py(const std::vector<finalize::PageBindingDecision>& decisions);

}  // namespace vellumdex::python
