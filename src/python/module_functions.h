#pragma once
// Module functions that belong to the module: the binding layer makes each free function a method of an internal
// record object, so help() would call it "method of ... instance". Each is re-made here as a builtin function
// whose owner is the module, calling the bound one.
#include <pybind11/pybind11.h>

namespace vellumdex::python {

namespace py = pybind11;

// Replaces every function attribute of `m` bound so far with a module-owned function of the same name,
// signature, docstring and behaviour, keeping their order.
void own_module_functions(py::module_& m);

}  // namespace vellumdex::python
