#pragma once
// Module functions that read the text of finished PDF files: extract_pdf_page_texts and
// export_pdf_reading_order_trace. They hold the Python lock throughout; file and PDF problems are reported in the
// returned dictionaries, never raised.
#include <pybind11/pybind11.h>

namespace vellumdex::python {

// extract_pdf_page_texts, export_pdf_reading_order_trace, in this order.
void bind_pdf_text_functions(pybind11::module_& m);

}  // namespace vellumdex::python
