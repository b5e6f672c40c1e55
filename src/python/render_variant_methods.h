#pragma once
// PdfEngine's render variants that return side results next to the PDF, and its PNG page methods.
#include <pybind11/pybind11.h>

namespace vellumdex::python {

namespace py = pybind11;

void bind_image_page_methods(py::class_<struct PdfEngine>& cls);
void bind_render_variant_methods(py::class_<struct PdfEngine>& cls);

}  // namespace vellumdex::python
