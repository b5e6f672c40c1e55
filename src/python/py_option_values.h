#pragma once
// Python option values that take several shapes: lengths (a number of points or a length text) and margins (a
// number, a length text or a dict of sides).
#include <pybind11/pybind11.h>

#include <optional>

#include "engine/engine_options.h"

namespace vellumdex::python {

namespace py = pybind11;

// None gives none; a number is points as given; a str goes through parse_length_to_points. ValueError otherwise.
std::optional<float> parse_py_length(const py::handle& value);

// A number or a length text for all four sides, or a dict read by "top", "right", "bottom", "left" (a missing
// side is 0). ValueError otherwise.
engine::Margins parse_py_margins(const py::handle& value);

}  // namespace vellumdex::python
