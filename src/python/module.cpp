// The Python extension module. Classes and functions are bound here as the engine areas land.
#include <pybind11/pybind11.h>

PYBIND11_MODULE(_vellumdex, m) {
  m.doc() = "VellumDex: HTML and CSS to paginated PDF and PNG";
}
