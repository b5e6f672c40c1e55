#include "python/bare_new_guard.h"

namespace vellumdex::python {

namespace {

// cls.__new__(cls) names the class it was asked for; any other call names none.
PyObject* refuse_new(PyObject* /*unused*/, PyObject* args, PyObject* /*kwargs*/) {
  PyObject* first = PyTuple_GET_SIZE(args) > 0 ? PyTuple_GET_ITEM(args, 0) : nullptr;
  PyObject* name = first && PyType_Check(first) ? PyObject_GetAttrString(first, "__name__") : nullptr;
  if (name) {
    PyErr_Format(PyExc_TypeError, "cannot create '%U' instances with __new__", name);
    Py_DECREF(name);
  } else {
    PyErr_SetString(PyExc_TypeError, "cannot create instances with __new__");
  }
  return nullptr;
}

// A plain function with no owner, so that help() shows it without the binding layer's internal types.
PyMethodDef g_refuse_new_def = {"__new__", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&refuse_new)),
                                METH_VARARGS | METH_KEYWORDS,
                                "__new__(cls, /, *args, **kwargs)\n--\n\n"
                                "Refused: an instance made without its constructor would have nothing behind it."};

}  // namespace

void refuse_bare_new(py::handle cls) {
  auto* type = reinterpret_cast<PyTypeObject*>(cls.ptr());
  py::object refuse = py::reinterpret_steal<py::object>(PyCFunction_NewEx(&g_refuse_new_def, nullptr, nullptr));
  if (!refuse) throw py::error_already_set();
  // Written into the type's dictionary directly: setting the attribute would also replace the allocation slot that
  // calling the class goes through.
  if (PyDict_SetItemString(type->tp_dict, "__new__", refuse.ptr()) != 0) throw py::error_already_set();
  PyType_Modified(type);
}

}  // namespace vellumdex::python
