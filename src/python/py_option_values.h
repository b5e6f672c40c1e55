#pragma once
// Python option values that take several shapes: lengths (a number of points or a length text) and margins (a
// number, a length text or a dict of sides).
#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "engine/engine_options.h"

namespace vellumdex::python {

namespace py = pybind11;

// None gives none; a number is points as given; a str goes through parse_length_to_points. ValueError otherwise,
// its message beginning with `option` ("page_width: invalid length \"A4\""). With `bounded`, a length that is not
// finite or lies past kMaxOptionLengthPt either way is refused too (it would otherwise become 0 or be clamped
// unnoticed); an int past the float range is an OverflowError naming `option`.
std::optional<float> parse_py_length(const py::handle& value, const std::string& option, bool bounded = true);

// parse_py_length for a distance inward from the sheet's edge (a margin, a running header's place): a negative one
// would put the text past the edge, off the sheet, so it is refused naming `option`, the value as given and what
// is allowed.
std::optional<float> parse_py_inward_length(const py::handle& value, const std::string& option);

// Far past any page side (14400 pt): a length beyond it is a mistake, never a layout.
constexpr double kMaxOptionLengthPt = 1e6;

// A number or a length text for all four sides, or a dict read by "top", "right", "bottom", "left" (a missing
// side is 0; any other key is refused, as a misspelt side would otherwise be 0 unnoticed). Each side is 0 or more.
// ValueError otherwise, naming `option` and, for a side, the side ("margin.top: invalid length \"2xm\"").
engine::Margins parse_py_margins(const py::handle& value, const std::string& option);

}  // namespace vellumdex::python
