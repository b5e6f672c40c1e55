/*
 * Copies an audit value tree into new Python objects by recursion, one stack level for each level
 * of nesting.
 */
#include "python/value_tree_py.h"

namespace py = pybind11;

namespace vellumdex::python {

py::object value_tree_to_py(const audit::Value& value) {
  using Kind = audit::Value::Kind;
  switch (value.kind()) {
    case Kind::None: return py::none();
    case Kind::Bool: return py::bool_(value.as_bool());
    // The C call returns a new reference, so it is taken over; borrowing would leak it.
    case Kind::Int: return py::reinterpret_steal<py::object>(PyLong_FromLongLong(value.as_int()));
    case Kind::UInt: return py::reinterpret_steal<py::object>(PyLong_FromUnsignedLongLong(value.as_uint()));
    case Kind::Float: return py::float_(value.as_float());
    case Kind::Text: return py::str(value.as_text());
    case Kind::Array: {
      // The list is created at full length with unset slots, which the loop must fill completely.
      py::list list(value.as_array().size());
      std::size_t i = 0;
      for (const audit::Value& item : value.as_array()) list[i++] = value_tree_to_py(item);
      return list;
    }
    case Kind::Object: {
      py::dict dict;
      for (const auto& [key, member] : value.as_object()) dict[py::str(key)] = value_tree_to_py(member);
      return dict;
    }
  }
  // Reached only by a kind that has no case above, which then reads as None.
  return py::none();
}

}  // namespace vellumdex::python
