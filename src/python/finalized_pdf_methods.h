#pragma once
// PdfEngine's method that draws a finished PDF file's pages as PNG images.
#include <pybind11/pybind11.h>

namespace vellumdex::python {

namespace py = pybind11;

void bind_finalized_pdf_methods(py::class_<struct PdfEngine>& cls);

}  // namespace vellumdex::python
