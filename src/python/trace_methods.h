#pragma once
// PdfEngine's render-time trace exports: render without writing a PDF, then read the trace off the document.
#include <pybind11/pybind11.h>

namespace vellumdex::python {

namespace py = pybind11;

void bind_trace_methods(py::class_<struct PdfEngine>& cls);

}  // namespace vellumdex::python
