/*
 * Finds table-like text on each page, groups it into rows by vertical position, and flags rows
 * that are crowded and cells whose text has broken into single characters. page_value selects and
 * sorts the table blocks and forms the rows, and row_value then measures each row; both add to one
 * DocumentCounts from which the summary and the warning are made. Rows hold pointers into the
 * page's block list, so that collection must outlive the work on its page. A page without table
 * blocks is checked only for the sheer number of its text blocks.
 */
#include "audit/traces/region_alignment_trace.h"
#include "audit/traces/render_time_trace_head.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "audit/traces/pagination_trace.h"

namespace vellumdex::audit {

namespace {

// Inclusive: a page without table blocks becomes a candidate at 24 text blocks, not at 23.
constexpr std::uint64_t kDenseRegionBlocks = 24;

Value u64(std::uint64_t v) { return Value::unsigned_integer(v); }

float extent(float lo, float hi) {
  const float d = hi - lo;
  // A NaN difference fails the comparison and gives 0, so no separate test is needed.
  return d > 0.0f ? d : 0.0f;
}

Value box_value(float x0, float y0, float x1, float y1) {
  Value b = Value::object();
  b.set("x", Value::real(x0));
  b.set("y", Value::real(y0));
  b.set("w", Value::real(extent(x0, x1)));
  b.set("h", Value::real(extent(y0, y1)));
  return b;
}

// Exact upper-case matches only.
bool is_table_role(const std::string& role) {
  return role == "TR" || role == "TH" || role == "TD" || role == "TABLE";
}

// The top role alone qualifies a block only as TH or TD; TR and TABLE count only when they appear
// in the tag path.
bool in_table(const TraceTextBlockRow& b) {
  if (b.top_role && (*b.top_role == "TH" || *b.top_role == "TD")) return true;
  return std::any_of(b.tag_path.begin(), b.tag_path.end(), is_table_role);
}

// Stable sort where a comparison with a NaN counts as equal. Such a comparator is no strict weak order, which
// std::stable_sort needs, so documents with NaN keys take a plain insertion sort, which is defined for any
// comparator; the usual finite case keeps the library sort.
template <typename Less, typename HasNan>
void stable_sort_nan_equal(std::vector<const TraceTextBlockRow*>& v, Less less, HasNan has_nan) {
  if (std::none_of(v.begin(), v.end(), has_nan)) {
    std::stable_sort(v.begin(), v.end(), less);
    return;
  }
  // An item moves left only past elements it is strictly less than, so equal elements, and those
  // compared through a NaN, keep their order.
  for (std::size_t i = 1; i < v.size(); ++i) {
    const TraceTextBlockRow* item = v[i];
    std::size_t j = i;
    for (; j > 0 && less(item, v[j - 1]); --j) v[j] = v[j - 1];
    v[j] = item;
  }
}

// One visual row. It is always created with its first cell, so dividing centre_sum by the number
// of cells never divides by zero.
struct Row {
  std::vector<const TraceTextBlockRow*> cells;
  float centre_sum = 0;
};

float centre(const TraceTextBlockRow& b) { return (b.y0 + b.y1) * 0.5f; }

// Totals over all pages, passed by reference through page_value and row_value.
struct DocumentCounts {
  std::uint64_t table_like_pages = 0, rows = 0, dense_rows = 0, fragmented_cells = 0, dense_region_pages = 0;
};

Value row_value(Row& row, std::uint64_t row_index, std::size_t page_index, DocumentCounts& doc) {
  // The cells arrive ordered by top edge first, so slight differences in height can leave them out
  // of horizontal order; this puts them left to right.
  stable_sort_nan_equal(
      row.cells, [](const TraceTextBlockRow* a, const TraceTextBlockRow* b) { return a->x0 < b->x0; },
      [](const TraceTextBlockRow* b) { return std::isnan(b->x0); });
  saturating_increment(doc.rows);

  std::uint64_t chars = 0, tokens = 0, fragmented = 0;
  // NaN means "nothing seen yet". The first real coordinate replaces it and NaN coordinates are
  // skipped; if a side has no real value at all, it stays NaN and the matching extent becomes 0.
  float x0 = NAN, y0 = NAN, x1 = NAN, y1 = NAN;
  const auto take_min = [](float& acc, float v) { if (!std::isnan(v) && (std::isnan(acc) || v < acc)) acc = v; };
  const auto take_max = [](float& acc, float v) { if (!std::isnan(v) && (std::isnan(acc) || v > acc)) acc = v; };
  Value cells = Value::array();
  for (const TraceTextBlockRow* cell : row.cells) {
    const TraceTextTokenStats s = trace_text_token_stats(cell->text);
    saturating_add(chars, s.char_count);
    saturating_add(tokens, s.token_count);
    // At least four tokens, half or more of them single characters. Five tokens with three single
    // ones are flagged (6 >= 5), five with two are not (4 < 5). Doubling the count avoids rounding
    // a half.
    const bool fragmented_cell = s.token_count >= 4 && 2 * s.single_char_token_count >= s.token_count;
    if (fragmented_cell) {
      saturating_increment(fragmented);
      saturating_increment(doc.fragmented_cells);
    }
    take_min(x0, cell->x0);
    take_min(y0, cell->y0);
    take_max(x1, cell->x1);
    take_max(y1, cell->y1);

    Value c = Value::object();
    // The text is a sample, while the counts below are taken from the whole cell text.
    c.set("text", Value::text(trace_text_sample(cell->text)));
    c.set("kind", Value::text(cell->kind));
    c.set("top_role", cell->top_role ? Value::text(*cell->top_role) : Value::none());
    c.set("owner", trace_owner_value(cell->owner));
    c.set("bbox", box_value(cell->x0, cell->y0, cell->x1, cell->y1));
    c.set("token_count", u64(s.token_count));
    c.set("char_count", u64(s.char_count));
    c.set("fragmentation_risk", Value::boolean(fragmented_cell));
    cells.push(std::move(c));
  }
  // Any one limit is enough: six short cells make a dense row, and so does a single cell of 80
  // characters. A row with 5 cells, 79 characters and 17 tokens stays below all three.
  const bool dense = row.cells.size() >= 6 || chars >= 80 || tokens >= 18;
  if (dense) saturating_increment(doc.dense_rows);

  Value r = Value::object();
  r.set("row_index", u64(row_index));
  r.set("page", u64(page_index + 1));
  r.set("bbox", box_value(x0, y0, x1, y1));
  r.set("cell_count", u64(row.cells.size()));
  r.set("char_count", u64(chars));
  r.set("token_count", u64(tokens));
  r.set("dense_row_risk", Value::boolean(dense));
  r.set("fragmented_cell_count", u64(fragmented));
  r.set("cells", std::move(cells));
  return r;
}

Value page_value(const TracePageTextCollection& page, std::size_t page_index, DocumentCounts& doc) {
  std::vector<const TraceTextBlockRow*> selected;
  // The pointers refer to the caller's collection, which is not changed while they are in use.
  for (const TraceTextBlockRow& b : page.blocks)
    if (in_table(b)) selected.push_back(&b);

  Value rows_value = Value::array();
  Value candidates = Value::array();
  std::uint64_t row_count = 0;
  if (selected.empty()) {
    // Tried only when no block belongs to a table, so a page is reported either through its rows
    // or as a dense text page, not both.
    if (page.blocks.size() >= kDenseRegionBlocks) {
      saturating_increment(doc.dense_region_pages);
      Value c = Value::object();
      c.set("page", u64(page_index + 1));
      c.set("text_block_count", u64(page.blocks.size()));
      c.set("kind", Value::text("dense_text_page"));
      candidates.push(std::move(c));
    }
  } else {
    saturating_increment(doc.table_like_pages);
    // Top edge first, then left edge. The grouping below compares a block only with the latest
    // row, so blocks of one row must arrive close together.
    stable_sort_nan_equal(
        selected,
        [](const TraceTextBlockRow* a, const TraceTextBlockRow* b) {
          if (a->y0 < b->y0) return true;
          if (b->y0 < a->y0) return false;
          return a->x0 < b->x0;
        },
        [](const TraceTextBlockRow* b) { return std::isnan(b->y0) || std::isnan(b->x0); });

    std::vector<Row> rows;
    for (const TraceTextBlockRow* b : selected) {
      const float c = centre(*b);
      if (!rows.empty()) {
        Row& last = rows.back();
        // The row's centre is a running mean and can drift as cells join. With 10 point text,
        // centres 100 and 104 give a mean of 102, so a third at 109.5 still joins (7.5 <= 8)
        // although it lies 9.5 from the first.
        const float mean = last.centre_sum / static_cast<float>(last.cells.size());
        // Scales with the size of the incoming block but never drops below 6 points: 10 point text
        // allows 8, while 5 point text would allow only 4 and gets 6.
        const float tolerance = std::max(0.8f * b->font_size, 6.0f);
        const float diff = std::fabs(c - mean);
        if (diff <= tolerance) {  // a NaN difference compares false: a new row
          last.cells.push_back(b);
          last.centre_sum += c;
          continue;
        }
      }
      rows.push_back(Row{{b}, c});
    }
    // The row index starts at 0 again on each page. row_value may reorder the cells, which is
    // harmless now that grouping is finished.
    for (Row& row : rows) rows_value.push(row_value(row, row_count++, page_index, doc));
  }

  Value p = Value::object();
  p.set("page_index", u64(page_index));
  p.set("page", u64(page_index + 1));
  p.set("text_block_count", u64(page.blocks.size()));
  p.set("table_row_count", u64(row_count));
  p.set("table_rows", std::move(rows_value));
  p.set("dense_region_candidates", std::move(candidates));
  return p;
}

template <typename Collect>
Value build_trace(const canvas::Document& document, Collect&& collect) {
  DocumentCounts doc;
  Value pages = Value::array();
  for (std::size_t i = 0; i < document.pages.size(); ++i) {
    // The collection is a local of the loop, so it stays alive until page_value has copied what it
    // needs into the page's value.
    const TracePageTextCollection page = collect(document.pages[i].commands);
    pages.push(page_value(page, i, doc));
  }

  Value summary = Value::object();
  summary.set("page_count", u64(document.pages.size()));
  summary.set("table_like_page_count", u64(doc.table_like_pages));
  summary.set("row_count", u64(doc.rows));
  summary.set("dense_row_risk_count", u64(doc.dense_rows));
  summary.set("fragmented_cell_count", u64(doc.fragmented_cells));
  summary.set("dense_region_candidate_page_count", u64(doc.dense_region_pages));

  Value warnings = Value::array();
  // Raised by dense rows alone, with their number as the count. Fragmented cells and dense text
  // pages show up in the summary without a warning.
  if (doc.dense_rows > 0) {
    Value w = Value::object();
    w.set("code", Value::text("SEMANTIC_TABLE_ALIGNMENT_DRIFT"));
    w.set("count", u64(doc.dense_rows));
    warnings.push(std::move(w));
  }

  Value trace = render_time_trace_head("vellumdex.region_text_alignment_trace.v1", false);
  trace.set("pages", std::move(pages));
  trace.set("summary", std::move(summary));
  trace.set("warnings", std::move(warnings));
  trace.set("generated_at_unix_ms", Value::integer(trace_unix_ms_now()));
  return trace;
}

}  // namespace

Value build_render_time_region_text_alignment_trace(const canvas::Document& document,
                                                    const font::FontRegistry& fonts) {
  return build_trace(document, [&](const std::vector<canvas::Command>& commands) {
    return collect_render_time_text_blocks_for_page(commands, fonts);
  });
}

Value build_render_time_region_text_alignment_trace_with_width(const canvas::Document& document,
                                                               const TraceTextWidth& width) {
  return build_trace(document, [&](const std::vector<canvas::Command>& commands) {
    return collect_render_time_text_blocks_with_width(commands, width);
  });
}

}  // namespace vellumdex::audit
