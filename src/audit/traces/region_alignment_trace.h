#pragma once
// The render-time region text alignment trace: the text drawn inside table structure, grouped into visual rows by
// vertical centre, each row with its cells left to right; rows that are too dense and cells broken into single
// letters are flagged, and pages without table text but with very many text blocks are dense-region candidates.
#include "audit/traces/trace_text_blocks.h"
#include "audit/value_tree.h"
#include "core/command.h"

namespace vellumdex::font { class FontRegistry; }

namespace vellumdex::audit {

// Builds the trace ("vellumdex.region_text_alignment_trace.v1"); never fails on the document's content.
Value build_render_time_region_text_alignment_trace(const canvas::Document& document,
                                                    const font::FontRegistry& fonts);
// The same with any text width measure.
Value build_render_time_region_text_alignment_trace_with_width(const canvas::Document& document,
                                                               const TraceTextWidth& width);

}  // namespace vellumdex::audit
