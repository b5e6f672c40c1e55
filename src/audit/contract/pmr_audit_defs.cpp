/*
 * Keeps the paged-media audit definitions in one compile-time table and hands it out whole as a
 * span or row by row through a linear search by id. The table and the literals its views refer to
 * last for the whole process, so callers may keep the span, the pointers and the views without
 * copying.
 */
#include "audit/contract/pmr_audit_defs.h"

#include <array>

namespace vellumdex::audit_contract {

namespace {

// Columns follow the field order of PmrAuditDef. The array size must be changed along with the
// rows: too many rows do not compile, while too few leave a blank definition at the end whose
// empty id would match an empty query.
constexpr std::array<PmrAuditDef, 13> kPmrAuditDefs{{
    {"pmr.doc.lang_present_valid", "document-semantics", "required", "machine", "high", "post-emit", 3.0, true},
    {"pmr.doc.title_present_nonempty", "document-semantics", "required", "machine", "high", "post-emit", 3.0, true},
    {"pmr.doc.metadata_engine_persistence", "document-semantics", "scored", "machine", "high", "post-emit", 4.0, true},
    {"pmr.layout.overflow_none", "paged-layout-integrity", "required", "machine", "critical", "post-render", 6.0, true},
    {"pmr.layout.known_loss_none_critical", "paged-layout-integrity", "required", "machine", "high", "post-render", 5.0,
     true},
    {"pmr.layout.page_count_target", "paged-layout-integrity", "scored", "machine", "high", "post-render", 4.0, true},
    {"pmr.forms.id_ref_integrity", "field-table-form-integrity", "required", "machine", "critical", "post-emit", 4.0,
     true},
    {"pmr.tables.semantic_table_headers", "field-table-form-integrity", "scored", "machine", "high", "post-emit", 4.0,
     true},
    {"pmr.signatures.text_semantics_present", "field-table-form-integrity", "scored", "machine", "medium",
     "pre-render", 3.0, true},
    {"pmr.cav.document_only_content", "field-table-form-integrity", "required", "machine", "critical", "post-emit",
     3.0, true},
    {"pmr.artifacts.html_emitted", "artifact-packaging-reproducibility", "required", "machine", "high", "post-emit",
     3.0, true},
    {"pmr.artifacts.css_emitted", "artifact-packaging-reproducibility", "required", "machine", "high", "post-emit",
     3.0, true},
    {"pmr.artifacts.linked_css_reference", "artifact-packaging-reproducibility", "opportunity", "machine", "low",
     "post-emit", 2.0, false},
}};

}  // namespace

std::span<const PmrAuditDef> pmr_audit_defs() { return kPmrAuditDefs; }

const PmrAuditDef* pmr_audit_def(std::string_view id) {
  // Thirteen rows: comparing lengths first makes a miss cost at most a few byte comparisons.
  for (const PmrAuditDef& def : kPmrAuditDefs) {
    // The loop variable must stay a reference, since the address returned has to be that of the
    // table row.
    if (def.id.size() == id.size() && def.id == id) return &def;
  }
  return nullptr;
}

}  // namespace vellumdex::audit_contract
