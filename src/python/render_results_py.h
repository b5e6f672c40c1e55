#pragma once
// Side results of a render as Python objects: page data and the missing-glyph report.
#include <pybind11/pybind11.h>

#include "core/glyph_report.h"
#include "layout/pagination/page_data.h"

namespace vellumdex::python {

namespace py = pybind11;

// {"page_count", "pages": [{"page": n, key: value dict ...}], "totals": {key: value dict}}.
py::dict page_data_context_to_py(const page_data::PageDataContext& context);
// {"op": "every", "value": [str]}, {"op": "count", "value": int} or
// {"op": "sum", "scale": int, "value": int, "formatted": str}.
py::dict page_data_value_to_py(const page_data::PageDataValue& value);
// One dict per code point in ascending order: "codepoint", "char", "fonts_tried", "count".
py::list glyph_report_to_py(const glyph_report::MissingGlyphReport& report);

}  // namespace vellumdex::python
