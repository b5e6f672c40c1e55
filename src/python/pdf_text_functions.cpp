/*
 * Exposes two readers of a PDF's text as Python module functions, each taking a single path. A
 * call binds its arguments, converts the path, and passes the builder's result straight to the
 * value tree conversion, with no error branch in between.
 */
#include "python/pdf_text_functions.h"

#include <string>

#include "audit/pdf/pdf_page_text_extract.h"
#include "audit/pdf/pdf_reading_order_trace.h"
#include "python/call_road.h"
#include "python/value_tree_py.h"

namespace vellumdex::python {

namespace {

const char* const kPageTexts = "extract_pdf_page_texts";
const char* const kReadingOrder = "export_pdf_reading_order_trace";

// One table serves both the argument binding and the docstring, so the two cannot disagree. It is
// built on first use and kept for the life of the process.
const Signature& page_texts_sig() {
  static const Signature* s = new Signature(kPageTexts, {{"pdf_path", {}}});
  return *s;
}
const Signature& reading_order_sig() {
  static const Signature* s = new Signature(kReadingOrder, {{"pdf_path", {}}});
  return *s;
}

py::object extract_pdf_page_texts(const py::args& args, const py::kwargs& kwargs) {
  const auto v = page_texts_sig().bind(args, kwargs);
  // v follows the order of the parameter table, so v[0] is "pdf_path".
  return value_tree_to_py(audit::build_pdf_page_text_extract(to_path_text(v[0], {kPageTexts, "pdf_path"})));
}

py::object export_pdf_reading_order_trace(const py::args& args, const py::kwargs& kwargs) {
  const auto v = reading_order_sig().bind(args, kwargs);
  return value_tree_to_py(audit::build_pdf_reading_order_trace(to_path_text(v[0], {kReadingOrder, "pdf_path"})));
}

}  // namespace

void bind_pdf_text_functions(py::module_& m) {
  m.def(kPageTexts, &extract_pdf_page_texts, page_texts_sig().doc(false).c_str());
  m.def(kReadingOrder, &export_pdf_reading_order_trace, reading_order_sig().doc(false).c_str());
}

}  // namespace vellumdex::python
