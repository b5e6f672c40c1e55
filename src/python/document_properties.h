#pragma once
// PdfEngine's document properties (lang and title rebuild the engine; the CSS link settings are stored only),
// document_metadata, and the exclusive access that setters take.
#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "engine/engine_builder.h"

namespace vellumdex::python {

namespace py = pybind11;

// Exclusive access for the length of one call; RuntimeError at once while any other access is held.
class ExclusiveAccess {
 public:
  explicit ExclusiveAccess(struct PdfEngine& e);
  ~ExclusiveAccess();
  ExclusiveAccess(const ExclusiveAccess&) = delete;
  ExclusiveAccess& operator=(const ExclusiveAccess&) = delete;

 private:
  struct PdfEngine& e_;
};

// Builds an engine from a copy of `changed`; on success the object takes both the engine and the builder, on
// failure ValueError and the object is left as it was. The caller holds ExclusiveAccess.
void rebuild_with(struct PdfEngine& self, engine::VellumDexBuilder changed);

// A document CSS setting as it is used: trimmed of White_Space, and absent when blank.
std::optional<std::string> trimmed_or_absent(const std::optional<std::string>& text);

void bind_document_properties(py::class_<struct PdfEngine>& cls);

}  // namespace vellumdex::python
