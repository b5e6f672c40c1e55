#pragma once
// Composing: a new PDF whose every page is one template page with one overlay page drawn on top of it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "core/result.h"
#include "finalize/template_catalog.h"

namespace vellumdex::finalize {

// One output page.
struct ComposePlanItem {
  std::string template_id;
  uint64_t template_page = 0;  // from 0
  uint64_t overlay_page = 0;   // from 0
  float dx = 0;
  float dy = 0;
  bool operator==(const ComposePlanItem&) const = default;
};

enum class AnnotationMode : uint8_t { None = 0, LinkOnly = 1, CarryWidgets = 2 };

// "none", "link_only", "carry_widgets".
const char* annotation_mode_name(AnnotationMode mode);
std::optional<AnnotationMode> annotation_mode_from_name(std::string_view name);

// Where the pages of a template went: template page object (in the source) -> first output page made from it.
using OutputPageOf = std::function<std::optional<QPDFObjectHandle>(QPDFObjGen source_page)>;

// Copies the template page's Link annotations (and Widgets in CarryWidgets mode) into `target`, each with /P set
// to `output_page`. A link whose destination is a template page that reaches the output points at the first output
// page made from it; one whose destination page does not reach the output is dropped. Nothing when no annotation
// is carried.
Result<std::optional<QPDFObjectHandle>> clone_template_annotations_for_output_page(
    QPDF& target, QPDF& source, QPDFObjectHandle template_page, QPDFObjectHandle output_page, AnnotationMode mode,
    const OutputPageOf& output_page_of);

// Writes the composed document (PDF 1.7) to `output_path` and returns the number of pages. The n-th item draws
// the forms VD_TPL_n and VD_OVL_n; the new page takes the template page's box as its media box and its rotation.
// Every catalog template is checked and loaded; only those the plan names reach the output. An item's offsets
// must be finite ("plan item {i} dx must be a finite number, ..."), checked before anything is read.
Result<uint64_t> compose_overlay_with_template_catalog_with_annotation_mode(const TemplateCatalog& catalog,
                                                                           const std::string& overlay_path,
                                                                           const std::string& output_path,
                                                                           const std::vector<ComposePlanItem>& plan,
                                                                           AnnotationMode mode);

}  // namespace vellumdex::finalize
