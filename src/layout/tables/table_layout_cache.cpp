// The row-layout cache (built once per table data record, its slot filled through a collaborative once-flag so
// that waiting threads help with its parallel row layout) and the memo of measured body-row heights.
#include "layout/tables/table_layout_cache.h"

#include <tbb/blocked_range.h>
#include <tbb/collaborative_call_once.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "core/guarded_state.h"
#include "layout/perf_context.h"
#include "layout/tables/table_flowable.h"
#include "layout/tables/table_fragment.h"

namespace vellumdex::flowable {
namespace {

// Lays out rows [0, count) with `layout(i)`, on the worker pool from `threshold` rows on; results stay in row
// order.
template <typename Layout>
std::vector<RowLayout> layout_rows(size_t count, Layout&& layout) {
  // Sized up front so that each row index has its own slot: parallel tasks write without a lock,
  // and order does not depend on which finishes first.
  std::vector<RowLayout> out(count);
  if (count < kParallelRowLayoutThreshold) {
    for (size_t i = 0; i < count; ++i) out[i] = layout(i);
    return out;
  }
  // A thread waiting for the loop may take other pool tasks; isolation keeps it to tasks of this
  // loop, so no unrelated outer work runs in the middle of a layout.
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(tbb::blocked_range<size_t>(0, count), [&](const tbb::blocked_range<size_t>& r) {
      // Perf records belong to the thread that runs the layout, not to whichever thread lays out rows.
      const ScopedPerfContext no_perf(std::nullopt);
      for (size_t i = r.begin(); i != r.end(); ++i) out[i] = layout(i);
    });
  });
  return out;
}

// Returns one entry more than there are heights, starting at zero, so rows [from, to) measure
// offsets[to] - offsets[from] without a special case for row 0. Heights 10, 20, 5 give 0, 10, 30,
// 35; rows [1, 3) are 35 - 10 = 25.
std::vector<Pt> running_sums(const std::vector<Pt>& heights) {
  std::vector<Pt> offsets;
  offsets.reserve(heights.size() + 1);
  Pt sum;
  offsets.push_back(sum);
  for (Pt h : heights) {
    sum = sum + h;
    offsets.push_back(sum);
  }
  return offsets;
}

}  // namespace

// Entry i counts the visible rows before row i: visible, hidden, visible gives 0, 1, 1, 2. The
// counts never decrease, which the binary search in FragmentRows::first_visible_body_row needs.
std::vector<uint32_t> visible_body_row_prefix(const TableFlowableData& data) {
  std::vector<uint32_t> prefix;
  prefix.reserve(data.body_rows.size() + 1);
  uint32_t n = 0;
  prefix.push_back(0);
  for (const TableRow& row : data.body_rows) {
    n += table_row_visible(row) ? 1 : 0;
    prefix.push_back(n);
  }
  return prefix;
}

// Rows are laid out from their cells and the column widths alone, with no RowPosition, so the
// heights know nothing of neighbouring rows. FragmentRows therefore asks for this cache only when
// borders are separate.
TableLayoutCache TableLayoutCache::build(const TableFlowableData& data, Pt avail_width, size_t columns,
                                         TableLayoutMode mode) {
  TableLayoutCache c;
  c.column_widths = data.compute_column_widths(avail_width, columns, mode);
  const std::vector<Pt>& w = c.column_widths;

  std::vector<RowLayout> header =
      layout_rows(data.header_rows.size(), [&](size_t i) { return row_height_and_lines(data.header_rows[i], w); });
  for (RowLayout& r : header) {
    c.header_row_heights.push_back(r.height);
    c.header_height = c.header_height + r.height;
    c.header_row_lines.push_back(std::move(r.lines));
  }
  std::vector<RowLayout> body =
      layout_rows(data.body_rows.size(), [&](size_t i) { return row_height_and_lines(data.body_rows[i], w); });
  c.body_row_heights.reserve(body.size());
  c.body_row_lines.reserve(body.size());
  // Lines are moved out rather than copied; heights and lines stay parallel, both indexed by body
  // row.
  for (RowLayout& r : body) {
    c.body_row_heights.push_back(r.height);
    c.body_row_lines.push_back(std::move(r.lines));
  }
  c.body_row_offsets = running_sums(c.body_row_heights);
  c.body_visible_prefix = visible_body_row_prefix(data);
  c.avail_width_milli = avail_width.to_millis();
  c.layout_mode = mode;
  return c;
}

// The cache slot.
struct TableLayoutSlot::State {
  // The flag cannot be reset or moved, so the state sits behind a pointer and is replaced whole.
  tbb::collaborative_once_flag once;
  std::shared_ptr<const TableLayoutCache> cache;
  std::atomic<bool> ready{false};
};

TableLayoutSlot::TableLayoutSlot() : state_(std::make_unique<State>()) {}
TableLayoutSlot::~TableLayoutSlot() = default;
// A moved-from slot has no state; it must be assigned or cleared before it is used again.
TableLayoutSlot::TableLayoutSlot(TableLayoutSlot&&) noexcept = default;
TableLayoutSlot& TableLayoutSlot::operator=(TableLayoutSlot&&) noexcept = default;

// Takes nothing from the source: the target starts empty and builds from its own record when next
// asked.
TableLayoutSlot& TableLayoutSlot::operator=(const TableLayoutSlot&) {
  clear();
  return *this;
}

// Holders of the old cache keep it through their shared pointers, but no other thread may be using
// the slot while its state is replaced.
void TableLayoutSlot::clear() { state_ = std::make_unique<State>(); }

// Only the first build's arguments count. After a build at width 400, a call at width 300 still
// gets the cache for 400, so callers must check matches(), as FragmentRows does before falling
// back to the memo.
std::shared_ptr<const TableLayoutCache> TableLayoutSlot::get_or_build(const TableFlowableData& data,
                                                                      Pt avail_width, size_t columns,
                                                                      TableLayoutMode mode) const {
  State& s = *state_;
  tbb::collaborative_call_once(s.once, [&] {
    s.cache = std::make_shared<const TableLayoutCache>(TableLayoutCache::build(data, avail_width, columns, mode));
    // Set after the pointer is written; the release pairs with the acquire in peek(), so a reader
    // seeing true also sees the finished cache.
    s.ready.store(true, std::memory_order_release);
  });
  return s.cache;
}

// Neither builds nor waits: null until a build has finished, even while one is running.
std::shared_ptr<const TableLayoutCache> TableLayoutSlot::peek() const {
  if (!state_->ready.load(std::memory_order_acquire)) return nullptr;
  return state_->cache;
}

// The memo of measured body-row heights.
struct BodyRowHeightsMemo::State {
  GuardedState<std::vector<std::shared_ptr<const BodyRowHeights>>> entries;
};

BodyRowHeightsMemo::BodyRowHeightsMemo() : state_(std::make_unique<State>()) {}
BodyRowHeightsMemo::~BodyRowHeightsMemo() = default;
BodyRowHeightsMemo::BodyRowHeightsMemo(BodyRowHeightsMemo&&) noexcept = default;
BodyRowHeightsMemo& BodyRowHeightsMemo::operator=(BodyRowHeightsMemo&&) noexcept = default;

BodyRowHeightsMemo& BodyRowHeightsMemo::operator=(const BodyRowHeightsMemo&) {
  clear();
  return *this;
}

void BodyRowHeightsMemo::clear() { state_ = std::make_unique<State>(); }

// All four keys must agree. The result shares ownership, so it stays valid after its entry is
// evicted.
std::shared_ptr<const BodyRowHeights> BodyRowHeightsMemo::find(int64_t width_milli, size_t columns,
                                                               TableLayoutMode mode,
                                                               BorderCollapseMode collapse) const {
  std::shared_ptr<const BodyRowHeights> hit;
  state_->entries.with([&](auto& entries) {
    for (const auto& e : entries) {
      if (e->width_milli == width_milli && e->columns == columns && e->mode == mode && e->collapse == collapse) {
        hit = e;
        return;
      }
    }
  });
  return hit;
}

// Does not look for an equal entry: two threads that miss together both insert, and find() returns
// the earlier one.
void BodyRowHeightsMemo::insert(std::shared_ptr<const BodyRowHeights> entry) const {
  state_->entries.with([&](auto& entries) {
    entries.push_back(std::move(entry));
    // Evicts the oldest insertion, whether or not it was found recently; one erase is enough since
    // each call adds one entry.
    if (entries.size() > kCapacity) entries.erase(entries.begin());
  });
}

std::shared_ptr<const BodyRowHeights> build_body_row_heights(const TableFlowable& table, Pt content_width,
                                                             size_t columns) {
  const TableFlowableData& data = *table.data;
  auto m = std::make_shared<BodyRowHeights>();
  m->width_milli = content_width.to_millis();
  m->columns = columns;
  m->mode = table.layout_mode;
  m->collapse = table.border_collapse;
  // The table is passed only for collapsed borders, so widths can differ by border mode; that mode
  // is part of the memo key.
  m->column_widths = data.compute_column_widths(
      content_width, columns, table.layout_mode,
      table.border_collapse == BorderCollapseMode::Collapse ? &table : nullptr);
  const std::vector<Pt>& w = m->column_widths;
  const size_t n = data.body_rows.size();
  std::vector<RowLayout> rows = layout_rows(n, [&](size_t r) {
    // Between two draw rows: not the first draw row, followed by the next body row (none for the last row,
    // which is always measured apart).
    RowPosition p;
    p.row = &data.body_rows[r];
    p.first_draw_row = false;
    p.next_row = r + 1 < n ? &data.body_rows[r + 1] : nullptr;
    RowLayout l = table.measure_row(data.body_rows[r], p, w);
    // Only heights are kept from here on, so the lines are freed as each row finishes instead of
    // piling up for the whole table.
    l.lines.clear();
    return l;
  });
  m->heights.reserve(n);
  for (const RowLayout& r : rows) m->heights.push_back(r.height);
  m->offsets = running_sums(m->heights);
  m->visible_prefix = visible_body_row_prefix(data);
  return m;
}

}  // namespace vellumdex::flowable
