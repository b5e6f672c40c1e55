#pragma once
// Module function audit_sparse_page_visual_pair: compares a source and a render preview image of one page for a
// header lost on a sparse page. Holds the Python lock throughout.
#include <pybind11/pybind11.h>

namespace vellumdex::python {

void bind_sparse_pair_function(pybind11::module_& m);

}  // namespace vellumdex::python
