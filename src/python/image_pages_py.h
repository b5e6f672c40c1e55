#pragma once
// What the image-page methods (rendered HTML and finalized PDFs alike) share: the dpi argument and the page
// lists they hand back.
#include <pybind11/pybind11.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vellumdex::python {

// The dpi as an unsigned 32-bit count (0 means 150 to the engine); OverflowError beyond it.
std::uint32_t to_dpi(const pybind11::handle& v, const char* who);

// The page file stem (None is "render"): a str naming a file inside the output directory; ValueError naming
// `stem` for a path separator, ".." or an absolute path.
std::string to_page_file_stem(const pybind11::handle& v, const char* who);

// One bytes object of PNG data per page; each page's string is emptied once copied.
pybind11::list png_pages_to_py(std::vector<std::string>& pages);
// The written page files as str (lossy UTF-8).
pybind11::list page_paths_to_py(const std::vector<std::filesystem::path>& paths);

}  // namespace vellumdex::python
