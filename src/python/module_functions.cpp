#include "python/module_functions.h"

#include <array>
#include <deque>
#include <string>
#include <utility>

namespace vellumdex::python {

namespace {

// Room for every module function the module registers (18 today); past it, import fails loudly.
constexpr size_t kMaxModuleFunctions = 32;

// The bound functions the module-owned ones call, kept for the life of the process like the module itself.
std::array<PyObject*, kMaxModuleFunctions> g_bound{};

template <size_t I>
PyObject* call_bound(PyObject* /*module*/, PyObject* args, PyObject* kwargs) {
  return PyObject_Call(g_bound[I], args, kwargs);
}

template <size_t... I>
constexpr std::array<PyCFunctionWithKeywords, sizeof...(I)> make_callers(std::index_sequence<I...>) {
  return {&call_bound<I>...};
}

constexpr auto kCallers = make_callers(std::make_index_sequence<kMaxModuleFunctions>{});

}  // namespace

void own_module_functions(py::module_& m) {
  // Method definitions must outlive the functions made from them; names and docstrings live beside them.
  static std::array<PyMethodDef, kMaxModuleFunctions> defs{};
  static std::deque<std::string> texts;
  size_t next = 0;
  const py::dict members = m.attr("__dict__");
  for (auto [key, value] : members) {
    if (!PyCFunction_Check(value.ptr())) continue;
    PyObject* owner = PyCFunction_GET_SELF(value.ptr());
    if (owner == m.ptr()) continue;
    if (next == kMaxModuleFunctions) throw std::runtime_error("_vellumdex: too many module functions to own");
    const std::string& name = texts.emplace_back(py::str(key).cast<std::string>());
    const char* doc = reinterpret_cast<PyCFunctionObject*>(value.ptr())->m_ml->ml_doc;
    const std::string& doc_text = texts.emplace_back(doc ? doc : "");
    g_bound[next] = value.inc_ref().ptr();
    defs[next] = {name.c_str(), reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(kCallers[next])),
                  METH_VARARGS | METH_KEYWORDS, doc_text.c_str()};
    py::object owned = py::reinterpret_steal<py::object>(PyCFunction_NewEx(&defs[next], m.ptr(), m.attr("__name__").ptr()));
    if (!owned) throw py::error_already_set();
    ++next;
    members[key] = owned;  // the key keeps its place: the module's members stay in registration order
  }
}

}  // namespace vellumdex::python
