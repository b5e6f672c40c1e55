#pragma once
// PdfEngine's render variants that return side results next to the PDF. Three groups, bound apart so that the class
// lists its methods in its documented order.
#include <pybind11/pybind11.h>

namespace vellumdex::python {

namespace py = pybind11;

// render_pdf_with_page_data, render_pdf_with_page_data_and_glyph_report.
void bind_page_data_variants(py::class_<struct PdfEngine>& cls);
// render_pdf_with_page_data_and_template_bindings(_and_glyph_report).
void bind_template_binding_variants(py::class_<struct PdfEngine>& cls);
// render_pdf_with_glyph_report(_and_render_time_reading_order_trace).
void bind_glyph_report_variants(py::class_<struct PdfEngine>& cls);

}  // namespace vellumdex::python
