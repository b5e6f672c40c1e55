#include "python/bare_new_guard.h"

#include <string>

#include "python/call_road.h"

namespace vellumdex::python {

void refuse_bare_new(py::handle cls) {
  auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
  const std::string name = py::str(cls.attr("__name__"));
  py::cpp_function refuse(
      [name](const py::args&, const py::kwargs&) -> py::object {
        raise_type_error("cannot create '" + name + "' instances with __new__");
      },
      py::name("__new__"));
  // Written into the type's dictionary directly: setting the attribute would also replace the allocation slot that
  // calling the class goes through.
  if (PyDict_SetItemString(type->tp_dict, "__new__", refuse.ptr()) != 0) throw py::error_already_set();
  PyType_Modified(type);
}

}  // namespace vellumdex::python
