#pragma once
// Strict readers for sequence arguments made of tuples (catalog pairs, page maps, compose plans): the sequence is a
// list or tuple (a str is refused, never split), each element a tuple of the exact arity and element types.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "python/call_road.h"

namespace vellumdex::python {

namespace py = pybind11;

// The elements of a list or tuple; TypeError naming the parameter for anything else.
std::vector<py::handle> to_sequence(const py::handle& v, ArgName n);
// One element that must be a tuple of `arity` items; TypeError naming the parameter and the element's position.
py::tuple to_tuple_item(const py::handle& item, size_t index, size_t arity, const char* shape, ArgName n);

std::vector<std::pair<std::string, std::string>> to_text_pair_list(const py::handle& v, ArgName n);
// Pairs (name, file path): as above, and a path holding U+0000 is refused (see to_path_text).
std::vector<std::pair<std::string, std::string>> to_text_path_pair_list(const py::handle& v, ArgName n);
std::vector<std::pair<uint64_t, uint64_t>> to_count_pair_list(const py::handle& v, ArgName n);

}  // namespace vellumdex::python
