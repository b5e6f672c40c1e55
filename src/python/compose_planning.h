#pragma once
// PdfEngine.plan_template_compose: which template page goes under each rendered page.
#include <pybind11/pybind11.h>

namespace vellumdex::python {

namespace py = pybind11;

void bind_compose_planning(py::class_<struct PdfEngine>& cls);

}  // namespace vellumdex::python
