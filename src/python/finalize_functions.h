#pragma once
// The module functions that inspect finished PDFs and put rendered PDFs together with template PDFs:
// inspect_pdf, inspect_template_catalog, finalize_stamp_pdf and finalize_compose_pdf.
#include <pybind11/pybind11.h>

#include <string>
#include <utility>
#include <vector>

#include "finalize/pdf_inspect.h"

namespace vellumdex::python {

namespace py = pybind11;

// ValueError "{code name}: {message}".
[[noreturn]] void raise_pdf_inspect_error(const finalize::PdfInspectError& err);
// The same failure worded for a PDF loaded as an asset.
[[noreturn]] void raise_pdf_asset_inspect_error(const finalize::PdfInspectError& err);

struct TemplateCatalogRow {
  std::string template_id;  // trimmed
  std::string pdf_path;     // trimmed
  finalize::PdfInspectReport report;
  std::vector<finalize::PdfInspectCode> issues;
};

// Checks and inspects a catalog in order; the first problem raises ValueError and no row survives.
std::vector<TemplateCatalogRow> inspect_template_catalog_entries(
    const std::vector<std::pair<std::string, std::string>>& entries);
py::dict template_catalog_entries_to_py(const std::vector<TemplateCatalogRow>& rows);

// Registers inspect_pdf (first in the module's function order).
void bind_inspect_pdf(py::module_& m);
void bind_inspect_template_catalog(py::module_& m);
// Registers finalize_stamp_pdf and finalize_compose_pdf (last in the module's function order).
void bind_finalize_functions(py::module_& m);

}  // namespace vellumdex::python
