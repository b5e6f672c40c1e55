#pragma once
// The one converter from the audit builders' value trees to Python objects: objects become dicts in member
// order, arrays lists, and None, bool, int (signed or unsigned), float and str stay apart.
#include <pybind11/pybind11.h>

#include "audit/value_tree.h"

namespace vellumdex::python {

pybind11::object value_tree_to_py(const audit::Value& value);

}  // namespace vellumdex::python
