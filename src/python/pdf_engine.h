#pragma once
// The PdfEngine object: the built engine, the builder it was built from, the document CSS link fields, and the
// access state that lets many calls share the engine while none may replace it.
#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_builder.h"
#include "engine/vellum_dex.h"
#include "python/call_road.h"

namespace vellumdex::python {

namespace py = pybind11;

struct PdfEngine {
  std::shared_ptr<const engine::VellumDex> engine;
  engine::VellumDexBuilder builder;
  std::optional<std::string> document_css_href;
  std::optional<std::string> document_css_source_path;
  std::optional<std::string> document_css_media = "all";
  bool document_css_required = false;

  // Access state, changed only with the Python lock held: shared by n calls, or exclusive.
  uint64_t shared_count = 0;
  bool exclusive = false;
};

// Shared access for the length of one call; released on every exit path (with the Python lock held again).
class SharedAccess {
 public:
  explicit SharedAccess(PdfEngine& e);
  ~SharedAccess();
  SharedAccess(const SharedAccess&) = delete;
  SharedAccess& operator=(const SharedAccess&) = delete;

 private:
  PdfEngine& e_;
};

// The constructor's parameter table, in signature order.
const Signature& pdf_engine_signature();

// Builds the object's value from the bound constructor arguments (ValueError, TypeError or OverflowError).
PdfEngine make_pdf_engine(const std::vector<py::object>& args);

void bind_pdf_engine_class(py::module_& m);

}  // namespace vellumdex::python

namespace vellumdex::python {

// Runs `work(engine)` with the Python lock released; the caller holds SharedAccess, so the engine cannot be
// replaced meanwhile. `work` must not touch Python objects.
template <typename F>
auto run_engine_released(const PdfEngine& self, F&& work) {
  std::shared_ptr<const engine::VellumDex> engine = self.engine;
  py::gil_scoped_release release;
  return work(*engine);
}

}  // namespace vellumdex::python
