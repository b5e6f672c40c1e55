#pragma once
// PdfEngine's batch render methods: many HTML documents into one PDF, one after another, in parallel on the
// worker pool, or with a CSS text per document.
#include <pybind11/pybind11.h>

namespace vellumdex::python {

namespace py = pybind11;

void bind_batch_render_methods(py::class_<struct PdfEngine>& cls);

}  // namespace vellumdex::python
