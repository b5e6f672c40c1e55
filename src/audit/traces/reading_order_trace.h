#pragma once
// The render-time reading-order trace: the text blocks of a finished document, page by page, in the order the
// renderer drew them, with their boxes, structure tags and owners, and counts of what the trace cannot see
// (artifact text, text inside forms). Its schema matches the reading-order trace read back from PDF files.
#include "audit/traces/trace_text_blocks.h"
#include "audit/value_tree.h"
#include "core/command.h"

namespace vellumdex::font { class FontRegistry; }

namespace vellumdex::audit {

// Builds the trace ("vellumdex.pdf.reading_order_trace.v1"); reads the document without changing it and never
// fails on its content.
Value build_render_time_reading_order_trace(const canvas::Document& document, const font::FontRegistry& fonts);
// The same with any text width measure.
Value build_render_time_reading_order_trace_with_width(const canvas::Document& document,
                                                       const TraceTextWidth& width);

}  // namespace vellumdex::audit
