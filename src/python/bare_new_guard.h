#pragma once
// A bound class's inherited __new__ makes an instance with no C++ value behind it; any method called on such an
// instance would read uninitialised memory. Instances come only from calling the class or from the module's own
// functions, so the class's __new__ attribute is replaced by one that refuses.
#include <pybind11/pybind11.h>

namespace vellumdex::python {

namespace py = pybind11;

// After this, Cls.__new__(Cls) raises TypeError; calling the class itself is unchanged (it uses the type's
// allocation slot, not the attribute).
void refuse_bare_new(py::handle cls);

}  // namespace vellumdex::python
