#pragma once
// PdfEngine's render methods and the hash-file operations they share.
#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace vellumdex::python {

namespace py = pybind11;

std::string sha256_hex(std::string_view bytes);
// ValueError "failed to open/read output file for hashing: {}".
std::string sha256_file_hex(const std::string& path);
// Writes the digest text as the whole file; ValueError "deterministic_hash: failed to write the hash file: {}".
void write_hash_file(const std::string& path, const std::string& digest);

// render_pdf; render_image_pages and render_image_pages_to_dir; render_pdf_to_file (bound apart: the class lists
// them at different places).
void bind_render_pdf(py::class_<struct PdfEngine>& cls);
void bind_image_page_methods(py::class_<struct PdfEngine>& cls);
void bind_render_pdf_to_file(py::class_<struct PdfEngine>& cls);

}  // namespace vellumdex::python
