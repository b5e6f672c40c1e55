/*
 * Checks and converts sequence arguments in layers: the container first, then each element's tuple
 * shape, then the values inside. The pair readers share the first two layers and differ in the
 * value converter they apply. Reading stops at the first error, and no partial list is returned.
 */
#include "python/tuple_args.h"

namespace vellumdex::python {

std::vector<py::handle> to_sequence(const py::handle& v, ArgName n) {
  if (!PyList_Check(v.ptr()) && !PyTuple_Check(v.ptr())) {
    raise_type_error(std::string(n.who) + "(): argument '" + n.param + "' must be a list or tuple, not " +
                     Py_TYPE(v.ptr())->tp_name);
  }
  // The handles hold no references of their own, so they are valid only while the container lives
  // and keeps its elements.
  std::vector<py::handle> out;
  for (auto item : v) out.push_back(item);
  return out;
}

py::tuple to_tuple_item(const py::handle& item, size_t index, size_t arity, const char* shape, ArgName n) {
  // The index counts from 0, so a list in second place gives "item 1 must be a tuple (int, int),
  // not list".
  const std::string head =
      std::string(n.who) + "(): argument '" + n.param + "' item " + std::to_string(index) + " must be a tuple " + shape;
  if (!PyTuple_Check(item.ptr())) raise_type_error(head + ", not " + Py_TYPE(item.ptr())->tp_name);
  // A tuple of the wrong size is named by its length: "not tuple" alone would not say what is wrong.
  const auto size = static_cast<size_t>(PyTuple_GET_SIZE(item.ptr()));
  if (size != arity) raise_type_error(head + ", not a tuple of length " + std::to_string(size));
  return py::reinterpret_borrow<py::tuple>(item);
}

std::vector<std::pair<std::string, std::string>> to_text_pair_list(const py::handle& v, ArgName n) {
  std::vector<std::pair<std::string, std::string>> out;
  const auto items = to_sequence(v, n);
  for (size_t i = 0; i < items.size(); ++i) {
    // The tuple is held by its own reference while its two elements are converted.
    py::tuple t = to_tuple_item(items[i], i, 2, "(str, str)", n);
    out.emplace_back(to_text(t[0], n), to_text(t[1], n));
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> to_text_path_pair_list(const py::handle& v, ArgName n) {
  auto pairs = to_text_pair_list(v, n);
  // Only the second text is a path. The check runs after the whole list is converted, so a wrong
  // type in a later pair is reported before a bad path in an earlier one.
  for (const auto& pair : pairs) refuse_nul_in_path(pair.second, n);
  return pairs;
}

std::vector<std::pair<uint64_t, uint64_t>> to_count_pair_list(const py::handle& v, ArgName n) {
  std::vector<std::pair<uint64_t, uint64_t>> out;
  const auto items = to_sequence(v, n);
  for (size_t i = 0; i < items.size(); ++i) {
    py::tuple t = to_tuple_item(items[i], i, 2, "(int, int)", n);
    out.emplace_back(to_count(t[0], n), to_count(t[1], n));
  }
  return out;
}

}  // namespace vellumdex::python
