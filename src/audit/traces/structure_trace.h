#pragma once
// The render-time structure trace: how the final drawing commands tag a render (structure tags and artifacts
// opened and closed, roles and how often they occur, whether text is drawn tagged, untagged or as artifact, tag
// balance per page, and a sample of each page's tagging events). Its schema matches the structure trace read back
// from PDF files.
#include "audit/value_tree.h"
#include "core/command.h"

namespace vellumdex::audit {

// Builds the trace ("vellumdex.pdf.structure_trace.v1"); reads the document without changing it and never fails on
// its content. Only each page's own commands are read: text drawn inside forms and glyph runs are no text draws.
Value build_render_time_structure_trace(const canvas::Document& document);

}  // namespace vellumdex::audit
