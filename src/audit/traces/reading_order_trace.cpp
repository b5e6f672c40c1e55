/*
 * Turns the text blocks the collector finds on each page into a reading-order trace, keeping the
 * collector's order without sorting. Both public builders differ only in how text width is
 * measured: each passes a collecting function to build_trace, which writes the page records and
 * adds up the document totals as it goes. The warnings and the summary depend on those totals, so
 * they are built after the last page.
 */
#include "audit/traces/reading_order_trace.h"
#include "audit/traces/render_time_trace_head.h"

#include <cmath>
#include <string>
#include <utility>

#include "audit/traces/pagination_trace.h"
#include "core/font.h"

namespace vellumdex::audit {

namespace {

Value u64(std::uint64_t v) { return Value::unsigned_integer(v); }

// A box extent: never negative, and 0 for a NaN.
float extent(float lo, float hi) {
  // Subtracting two equal infinities gives NaN as well, so this covers more than NaN corners.
  const float d = hi - lo;
  if (std::isnan(d)) return 0.0f;
  return d > 0.0f ? d : 0.0f;
}

// Writes one block. The position is passed through as it is, while the width and height are
// clamped, so a block with reversed corners (x0 = 50, x1 = 40) reports x 50 and w 0.
Value block_value(const TraceTextBlockRow& b) {
  const float w = extent(b.x0, b.x1);
  const float h = extent(b.y0, b.y1);
  Value v = Value::object();
  // The collector's own index, not a position counted here.
  v.set("index", u64(b.block_index));
  v.set("command_index", u64(b.command_index));
  v.set("kind", Value::text(b.kind));
  v.set("text", Value::text(b.text));
  v.set("x", Value::real(b.x0));
  v.set("y", Value::real(b.y0));
  v.set("w", Value::real(w));
  v.set("h", Value::real(h));
  // The same four numbers as above, repeated as a nested object; a change to one set must be made
  // to both.
  Value bbox = Value::object();
  bbox.set("x", Value::real(b.x0));
  bbox.set("y", Value::real(b.y0));
  bbox.set("w", Value::real(w));
  bbox.set("h", Value::real(h));
  v.set("bbox", std::move(bbox));
  v.set("top_role", b.top_role ? Value::text(*b.top_role) : Value::none());
  v.set("tag_path", text_list_value(b.tag_path));
  v.set("owner", trace_owner_value(b.owner));
  return v;
}

// Shared body of both builders. collect is called once for each page with that page's commands and
// must return the collection by value or something convertible to it.
template <typename Collect>
Value build_trace(const canvas::Document& document, Collect&& collect) {
  Value result = render_time_trace_head("vellumdex.pdf.reading_order_trace.v1", true);

  // The size belongs to the document, so each page record carries the same width and height.
  const float page_w = document.page_size.width.to_f32();
  const float page_h = document.page_size.height.to_f32();
  std::uint64_t total_blocks = 0, non_empty = 0, artifacts = 0, untagged = 0, draw_forms = 0, define_forms = 0;
  Value pages = Value::array();
  for (std::size_t i = 0; i < document.pages.size(); ++i) {
    const TracePageTextCollection page = collect(document.pages[i].commands);
    Value blocks = Value::array();
    for (const TraceTextBlockRow& b : page.blocks) blocks.push(block_value(b));

    saturating_add(total_blocks, page.blocks.size());
    // Counts pages with at least one block; a page whose only text was excluded as an artifact
    // does not count.
    if (!page.blocks.empty()) saturating_increment(non_empty);
    saturating_add(artifacts, page.artifact_text_blocks_excluded);
    saturating_add(draw_forms, page.draw_form_count);
    saturating_add(define_forms, page.define_form_count);
    // Unlike the form and artifact counts, the untagged count appears only in the summary, not in
    // the page record.
    saturating_add(untagged, page.untagged_text_blocks);

    Value p = Value::object();
    p.set("page_index", u64(i));
    p.set("page", u64(i + 1));
    p.set("width", Value::real(page_w));
    p.set("height", Value::real(page_h));
    p.set("block_count", u64(page.blocks.size()));
    p.set("blocks", std::move(blocks));
    p.set("draw_form_count", u64(page.draw_form_count));
    p.set("define_form_count", u64(page.define_form_count));
    p.set("artifact_text_blocks_excluded", u64(page.artifact_text_blocks_excluded));
    pages.push(std::move(p));
  }

  Value warnings = Value::array();
  // Only drawn forms raise the warning. A form that is defined but never drawn puts no text on a
  // page, so nothing is lost from the trace.
  if (draw_forms > 0) {
    // The collector walks the page's own commands only; text drawn through forms never becomes a block.
    Value w = Value::object();
    w.set("code", Value::text("RENDER_TIME_TRACE_DRAW_FORM_PRESENT"));
    w.set("message",
          Value::text("Render-time reading-order trace excludes text inside drawn form XObjects (seed limitation)."));
    warnings.push(std::move(w));
  }

  Value summary = Value::object();
  summary.set("page_count", u64(document.pages.size()));
  summary.set("total_blocks", u64(total_blocks));
  summary.set("non_empty_pages", u64(non_empty));
  summary.set("artifact_text_blocks_excluded", u64(artifacts));
  summary.set("untagged_text_blocks", u64(untagged));
  summary.set("draw_form_count_total", u64(draw_forms));
  summary.set("define_form_count_total", u64(define_forms));

  result.set("ok", Value::boolean(true));
  result.set("pages", std::move(pages));
  result.set("summary", std::move(summary));
  result.set("warnings", std::move(warnings));
  // Taken from the wall clock, so two traces of the same document can differ here; leave this
  // field out when comparing them.
  result.set("generated_at_unix_ms", Value::integer(trace_unix_ms_now()));
  return result;
}

}  // namespace

Value build_render_time_reading_order_trace(const canvas::Document& document, const font::FontRegistry& fonts) {
  // The lambda captures by reference, which holds because build_trace calls it before returning
  // and does not keep it.
  return build_trace(document, [&](const std::vector<canvas::Command>& commands) {
    return collect_render_time_text_blocks_for_page(commands, fonts);
  });
}

Value build_render_time_reading_order_trace_with_width(const canvas::Document& document,
                                                       const TraceTextWidth& width) {
  return build_trace(document, [&](const std::vector<canvas::Command>& commands) {
    return collect_render_time_text_blocks_with_width(commands, width);
  });
}

}  // namespace vellumdex::audit
