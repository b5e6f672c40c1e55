#pragma once
// Engine text handed back to Python: an optional text as str or None, a list of texts as a list of str.
#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

namespace vellumdex::python {

inline pybind11::object text_or_none(const std::optional<std::string>& text) {
  return text ? pybind11::object(pybind11::str(*text)) : pybind11::object(pybind11::none());
}

inline pybind11::list text_list(const std::vector<std::string>& texts) {
  pybind11::list out;
  for (const auto& t : texts) out.append(t);
  return out;
}

}  // namespace vellumdex::python
