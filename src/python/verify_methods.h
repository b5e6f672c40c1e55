#pragma once
// PdfEngine's verification methods (accessibility and paged-media rank): audit an HTML document (given as text,
// or as files already on disk) without rendering it, and return the report dict. The calls hold the Python lock.
#include <pybind11/pybind11.h>

namespace vellumdex::python {

namespace py = pybind11;

void bind_verify_methods(py::class_<struct PdfEngine>& cls);

}  // namespace vellumdex::python
