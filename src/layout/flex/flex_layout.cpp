// The flex container's layout: each item's base size and limits, the main sizes and measurement of a line, line
// breaking of a wrapping row by the hypothetical sizes, the column stack, the intrinsic widths, the layout cache
// and wrap.
#include <array>
#include <numeric>
#include <utility>

#include "layout/flex/flex_flowable.h"
#include "layout/flex/flex_item_ops.h"
#include "layout/perf_context.h"

namespace vellumdex::flowable {

using namespace flex_ops;

namespace {

// An item's widths as the flex layout takes them: the line shares out its width itself, so a table in the item
// asks for its columns' widths, not the preferred width a box sized by its content would give it.
std::optional<IntrinsicWidths> content_widths(const Flowable& item) {
  const PreferredWidthScope line_shares_out(false);
  return item.intrinsic_widths();
}

}  // namespace

Pt FlexFlowable::resolved_gap(Pt avail_w) const {
  return types::pt_max(gap.resolve_width(avail_w, font_size, root_font_size), Pt{});
}

std::optional<Pt> FlexFlowable::definite_basis(const FlexItem& item, Pt avail_w) const {
  if (!item.basis || item.basis->is_unset()) return std::nullopt;
  return types::pt_max(item.basis->resolve_width(avail_w, font_size, root_font_size), Pt{});
}

FlexFlowable::MemoView FlexFlowable::memo_view() const {
  const FlexItemList::StoreRun run = items.store_run();
  if (!run.store || run.length == 0 || !memo_->bind(run.store)) return {};
  return MemoView{memo_.get(), run.first, run.first + run.length, run.store_begin, run.reaches_store_end};
}

FlexItemSizes FlexFlowable::item_sizes(const FlexItem& item, Pt W, Pt H) const {
  FlexItemSizes out;
  out.grow = item.grow;
  out.shrink = item.shrink;
  if (grid && item.grid_cell) {
    // A grid item is as wide as its columns, whatever its content.
    out.base = grid->item_width(W, item.grid_cell->column, item.grid_cell->span);
    out.grow = 0;
    out.shrink = 0;
    return out;
  }
  // A definite basis needs only the content's min-content width (for the automatic minimum).
  const std::optional<Pt> basis = definite_basis(item, W);
  std::optional<Pt> content_min;
  if (!item.flowable) {
    content_min = Pt{};
  } else if (basis) {
    out.base = *basis;
  } else if (const std::optional<IntrinsicWidths> content = content_widths(*item.flowable)) {
    out.base = content->max_content;
    content_min = content->min_content;
  } else {
    // Content without intrinsic widths takes the width it wraps to.
    out.base = item_wrap(item, W, H).width;
  }
  auto given = [&](const std::optional<LengthSpec>& l) -> std::optional<Pt> {
    if (!l || l->is_unset()) return std::nullopt;
    return types::pt_max(l->resolve_width(W, font_size, root_font_size), Pt{});
  };
  const FlexMainSizes& sizes = item.main_sizes;
  out.max = given(sizes.max);
  if (const std::optional<Pt> min = given(sizes.min)) {
    out.min = *min;
  } else {
    // The automatic minimum: the content's min-content width, no larger than a given width or the maximum.
    if (basis && item.flowable) content_min = item.flowable->min_content_width();
    Pt automatic = content_min.value_or(Pt{});
    if (const std::optional<Pt> size = given(sizes.size)) automatic = types::pt_min(automatic, *size);
    if (out.max) automatic = types::pt_min(automatic, *out.max);
    out.min = automatic;
  }
  return out;
}

FlexLineSizes FlexFlowable::line_main_sizes(std::span<const size_t> idx, Pt W, Pt H, Pt gap_pt,
                                            std::span<const FlexItemSizes> known_sizes) const {
  const size_t n = idx.size();
  std::vector<FlexItemSizes> computed;
  if (known_sizes.size() != n) {
    computed.reserve(n);
    for (const size_t i : idx) computed.push_back(item_sizes(items[i], W, H));
    known_sizes = computed;
  }
  const Pt room = n > 0 ? types::pt_max(Pt{}, W - gap_times(gap_pt, n - 1)) : W;
  return resolve_flex_line(known_sizes, room);
}

FlexLineLayout FlexFlowable::layout_line(std::span<const size_t> idx, Pt W, Pt H, Pt gap_pt,
                                         std::span<const FlexItemSizes> known_sizes) const {
  const size_t n = idx.size();
  FlexLineSizes sizes = line_main_sizes(idx, W, H, gap_pt, known_sizes);
  FlexLineLayout out;
  out.main_sizes = std::move(sizes.main);
  out.grown_to_fill = sizes.grown_to_fill;
  out.measured_sizes.resize(n);
  for (size_t k = 0; k < n; ++k) {
    out.measured_sizes[k] = item_wrap(items[idx[k]], out.main_sizes[k], H);
    out.cross_size = types::pt_max(out.cross_size, out.measured_sizes[k].height);
  }
  // A grid row the template gives a height is at least that tall.
  if (grid && n > 0 && items[idx[0]].grid_cell && items[idx[0]].grid_cell->row) {
    if (const std::optional<Pt> least = grid->row_min_height(*items[idx[0]].grid_cell->row)) {
      out.cross_size = types::pt_max(out.cross_size, *least);
    }
  }
  return out;
}

FlexLineLayout FlexFlowable::row_line_layout(const std::vector<size_t>& indices, Pt avail_w, Pt avail_h) const {
  return layout_line(indices, avail_w, avail_h, resolved_gap(avail_w), {});
}

std::vector<std::vector<size_t>> FlexFlowable::row_lines(Pt avail_w, Pt avail_h) const {
  std::vector<std::vector<size_t>> lines;
  FlexRowCursor cursor(*this, avail_w, avail_h);
  while (std::optional<FlexRowLine> line = cursor.next()) {
    std::vector<size_t> idx(line->end - line->begin);
    std::iota(idx.begin(), idx.end(), line->begin);
    lines.push_back(std::move(idx));
  }
  return lines;
}

FlexRowCursor::FlexRowCursor(const FlexFlowable& flex, Pt avail_w, Pt avail_h)
    : flex_(flex),
      view_(flex.memo_view()),
      w_(avail_w),
      h_(avail_h),
      gap_(flex.resolved_gap(avail_w)),
      kw_(avail_w.to_millis()),
      kh_(avail_h.to_millis()),
      n_(flex.items.size()) {}

namespace {

// Stored lines are read this many at a time: a walk that stops after a page's worth of lines does not copy the
// whole remainder, and a long walk takes the memo's lock once per batch rather than once per line.
constexpr size_t kChainBatch = 32;

}  // namespace

std::optional<FlexRowLine> FlexRowCursor::next() {
  if (at_ >= n_) return std::nullopt;
  if (view_.covers(at_)) {
    if (chain_pos_ >= chain_.size()) {
      // A stored line is this container's line too when it ends before the range does (it broke at an item both
      // share), or exactly where this container's items end.
      chain_ = view_.memo->line_chain(kw_, kh_, view_.position(at_), view_.position(view_.end), view_.end == n_,
                                      kChainBatch);
      chain_pos_ = 0;
    }
    if (chain_pos_ < chain_.size()) {
      const FlexMeasureMemo::LinePtr& line = chain_[chain_pos_++];
      FlexRowLine out{at_, at_ + (line->end - view_.position(at_)), line};
      at_ = out.end;
      return out;
    }
  }
  FlexRowLine out = compute_line(at_);
  at_ = out.end;
  chain_.clear();
  chain_pos_ = 0;
  return out;
}

FlexRowLine FlexRowCursor::compute_line(size_t begin) {
  const auto& items = flex_.items;
  // Lines break by the items' hypothetical sizes; the sizes found here are handed to the line layout so an item
  // is not asked twice.
  std::vector<FlexItemSizes> sizes;
  Pt line_width;
  size_t end = begin;
  for (size_t i = begin; i < n_; ++i) {
    FlexItemSizes item = flex_.item_sizes(items[i], w_, h_);
    const Pt breaking = item.hypothetical();
    if (flex_.grid && items[i].grid_cell) {
      // A grid's row ends where its columns do: the next item starts again at an earlier column.
      if (i > begin && items[i - 1].grid_cell &&
          items[i].grid_cell->column < items[i - 1].grid_cell->column + items[i - 1].grid_cell->span) {
        break;
      }
    } else if (i == begin) {
      line_width = breaking;
    } else {
      const Pt joined = (line_width + gap_) + breaking;
      // Each basis is rounded to whole milli-points on its own, so items meant to fill the line exactly (the
      // 1/n columns of a grid) can overshoot it by up to half a milli-point apiece: allow one per item.
      const Pt rounding_slack = Pt::from_millis(static_cast<int64_t>(i - begin + 1));
      if (joined > w_ + rounding_slack) break;
      line_width = joined;
    }
    sizes.push_back(item);
    end = i + 1;
  }
  std::vector<size_t> idx(end - begin);
  std::iota(idx.begin(), idx.end(), begin);

  auto line = std::make_shared<FlexMeasureMemo::Line>();
  line->layout = flex_.layout_line(idx, w_, h_, gap_, sizes);
  // The line belongs to the store's sequence when all its items do and it ended the way it would there: at an
  // item of the store that did not fit, or at the store's end.
  const bool storable = view_.covers(begin) && end <= view_.end &&
                        (end < view_.end || (end == n_ && view_.reaches_store_end));
  if (storable) {
    line->end = view_.position(end);
    view_.memo->store_line(kw_, kh_, view_.position(begin), line);
  }
  return FlexRowLine{begin, end, std::move(line)};
}

std::vector<Size> FlexFlowable::column_sizes(Pt W, Pt H) const {
  const size_t n = items.size();
  const MemoView view = memo_view();
  const int64_t kw = W.to_millis();
  const int64_t kh = H.to_millis();
  std::vector<std::optional<Size>> known(n);
  if (view.memo) view.memo->item_sizes(kw, kh, view.offset, std::span(known).subspan(view.begin, view.end - view.begin));

  std::vector<std::optional<Size>> fresh(view.end - view.begin);
  bool any_fresh = false;
  std::vector<Size> sizes(n);
  for (size_t i = 0; i < n; ++i) {
    if (known[i]) {
      sizes[i] = *known[i];
      continue;
    }
    sizes[i] = item_wrap(items[i], column_item_width(items[i], W), H);
    if (view.covers(i)) {
      fresh[i - view.begin] = sizes[i];
      any_fresh = true;
    }
  }
  if (any_fresh) view.memo->store_item_sizes(kw, kh, view.offset, fresh);
  return sizes;
}

std::pair<Pt, size_t> FlexFlowable::wrapped_rows_extent(Pt W, Pt H) const {
  const int64_t kw = W.to_millis();
  const int64_t kh = H.to_millis();
  FlexRowCursor cursor(*this, W, H);
  const MemoView view = memo_view();
  // The memo's tails run to the end of the store: they are this container's when its items from the start of its
  // range on are the rest of the store.
  const bool use_tails = view.memo && view.end == items.size() && view.reaches_store_end;
  Pt height;
  size_t lines = 0;
  // (position, line cross size) of the lines from the first one inside the memo range on.
  std::vector<std::pair<size_t, Pt>> walked;
  while (cursor.position() < items.size()) {
    const size_t at = cursor.position();
    const bool in_range = use_tails && view.covers(at);
    if (in_range && walked.empty()) {
      if (const std::optional<FlexMeasureMemo::Tail> t = view.memo->tail(kw, kh, view.position(at))) {
        return {height + t->height, lines + t->lines};
      }
    }
    const std::optional<FlexRowLine> line = cursor.next();
    if (!line) break;
    const Pt cross = line->layout().cross_size;
    if (in_range) walked.emplace_back(view.position(at), cross);
    height += cross;
    ++lines;
  }
  if (!walked.empty()) {
    std::vector<std::pair<size_t, FlexMeasureMemo::Tail>> tails(walked.size());
    FlexMeasureMemo::Tail running;
    for (size_t i = walked.size(); i-- > 0;) {
      running.height = walked[i].second + running.height;
      ++running.lines;
      tails[i] = {walked[i].first, running};
    }
    view.memo->store_tails(kw, kh, tails);
  }
  return {height, lines};
}

Pt FlexFlowable::column_extent(Pt W, Pt H) const {
  const size_t n = items.size();
  const Pt gap_pt = resolved_gap(W);
  const int64_t kw = W.to_millis();
  const int64_t kh = H.to_millis();
  const MemoView view = memo_view();
  if (view.memo && view.end == n && view.reaches_store_end) {
    // Items before the memo range are parts made by a split: measured afresh, each followed by a gap.
    const size_t b = view.begin;
    Pt prefix;
    for (size_t i = 0; i < b; ++i) {
      prefix += item_wrap(items[i], column_item_width(items[i], W), H).height + gap_pt;
    }
    if (const std::optional<FlexMeasureMemo::Tail> t = view.memo->tail(kw, kh, view.offset)) {
      return prefix + t->height;
    }
    const std::vector<Size> sizes = column_sizes(W, H);
    std::vector<std::pair<size_t, FlexMeasureMemo::Tail>> tails(n - b);
    Pt running;
    for (size_t i = n; i-- > b;) {
      running = i + 1 < n ? sizes[i].height + gap_pt + running : sizes[i].height;
      tails[i - b] = {view.position(i), FlexMeasureMemo::Tail{running, 0}};
    }
    view.memo->store_tails(kw, kh, tails);
    return prefix + running;
  }
  Pt height;
  for (const Size& s : column_sizes(W, H)) height += s.height;
  if (n > 0) height += gap_times(gap_pt, n - 1);
  return height;
}

FlexLayoutCache FlexFlowable::compute_layout(Pt W, Pt H) const {
  const size_t n = items.size();
  const Pt gap_pt = resolved_gap(W);
  const bool bounded = is_bounded(H);
  FlexLayoutCache out;
  out.width_key = W.to_millis();
  out.height_key = H.to_millis();

  // A bounded height is taken whole; content taller than it keeps its own height, so that a container that does
  // not fit is split or moved instead of being drawn past the bottom of the page.
  if (direction == flowable::FlexDirectionMode::Column) {
    FlexColumnStack stack;
    stack.sizes = column_sizes(W, H);
    for (const Size& s : stack.sizes) stack.height += s.height;
    if (n > 0) stack.height += gap_times(gap_pt, n - 1);
    if (bounded) stack.height = types::pt_max(H, stack.height);
    out.layout = std::move(stack);
  } else if (wrap_mode == flowable::FlexWrapMode::NoWrap) {
    std::vector<size_t> idx(n);
    std::iota(idx.begin(), idx.end(), size_t{0});
    FlexSingleLine single{layout_line(idx, W, H, gap_pt, {})};
    if (bounded) single.line.cross_size = types::pt_max(H, single.line.cross_size);
    out.layout = std::move(single);
    out.line_count = 1;
  } else {
    FlexWrappedLines wrapped;
    FlexRowCursor cursor(*this, W, H);
    while (std::optional<FlexRowLine> line = cursor.next()) {
      FlexWrappedLine entry;
      entry.indices.resize(line->end - line->begin);
      std::iota(entry.indices.begin(), entry.indices.end(), line->begin);
      entry.layout = line->layout();
      wrapped.height += entry.layout.cross_size;
      wrapped.lines.push_back(std::move(entry));
    }
    if (bounded) wrapped.height = types::pt_max(H, wrapped.height);
    out.line_count = wrapped.lines.size();
    out.layout = std::move(wrapped);
  }
  return out;
}

FlexLayoutCache FlexFlowable::cached_layout(Pt avail_w, Pt avail_h) const {
  if (auto hit = layout_cache->find(avail_w.to_millis(), avail_h.to_millis())) return std::move(*hit);
  FlexLayoutCache entry = compute_layout(avail_w, avail_h);
  layout_cache->store(entry);
  return entry;
}

IntrinsicWidths FlexFlowable::row_contribution(const FlexItem& item, IntrinsicWidths content) const {
  // Lengths against an unknown width: a percentage has nothing to refer to and counts as not given.
  auto fixed = [&](const std::optional<LengthSpec>& l) -> std::optional<Pt> {
    if (!l || l->is_unset() || l->depends_on_reference()) return std::nullopt;
    return types::pt_max(l->resolve_width(Pt{}, font_size, root_font_size), Pt{});
  };
  IntrinsicWidths out = content;
  if (const std::optional<Pt> basis = fixed(item.basis)) {
    // A growing item takes at least its content; one that does not grow takes its basis.
    out.max_content = is_growing(item) ? types::pt_max(content.max_content, *basis) : *basis;
    if (!is_growing(item)) out.min_content = types::pt_min(out.min_content, *basis);
    if (!(item.shrink > 0)) out.min_content = types::pt_max(out.min_content, *basis);
  }
  const FlexMainSizes& sizes = item.main_sizes;
  const std::optional<Pt> max = fixed(sizes.max);
  std::optional<Pt> min = fixed(sizes.min);
  if (!sizes.min || sizes.min->is_unset()) {
    min = content.min_content;
    if (const std::optional<Pt> size = fixed(sizes.size)) min = types::pt_min(*min, *size);
    if (max) min = types::pt_min(*min, *max);
  }
  if (max) {
    out.max_content = types::pt_min(out.max_content, *max);
    out.min_content = types::pt_min(out.min_content, *max);
  }
  if (min) {
    out.max_content = types::pt_max(out.max_content, *min);
    out.min_content = types::pt_max(out.min_content, *min);
  }
  return out;
}

std::optional<Pt> FlexFlowable::intrinsic_width() const { return max_content_of(intrinsic_widths()); }

// The widths the container takes when nothing limits it. Percentages of the container's width (bases, limits,
// the gap) have nothing to refer to here and count as not given.
std::optional<IntrinsicWidths> FlexFlowable::intrinsic_widths() const {
  return layout_cache->intrinsic.get([&]() -> std::optional<IntrinsicWidths> {
    if (grid) return grid->intrinsic_widths();
    const PreferredWidthScope line_shares_out(false);
    const bool row = direction == flowable::FlexDirectionMode::Row;
    IntrinsicWidths widest;
    IntrinsicWidths side_by_side;
    for (const FlexItem& item : items) {
      std::optional<IntrinsicWidths> w =
          item.flowable ? item.flowable->contribution_widths() : std::optional<IntrinsicWidths>(IntrinsicWidths{});
      if (!w) return std::nullopt;
      if (row) w = row_contribution(item, *w);
      widest.min_content = types::pt_max(widest.min_content, w->min_content);
      widest.max_content = types::pt_max(widest.max_content, w->max_content);
      side_by_side.min_content += w->min_content;
      side_by_side.max_content += w->max_content;
    }
    if (!row) return widest;
    const Pt gap_pt =
        gap.depends_on_reference() ? Pt{} : types::pt_max(gap.resolve_width(Pt{}, font_size, root_font_size), Pt{});
    const Pt gaps = gap_times(gap_pt, items.empty() ? 0 : items.size() - 1);
    // A wrapping row may put every item on a line of its own.
    return IntrinsicWidths{(is_row_wrapping() ? widest.min_content : side_by_side.min_content + gaps),
                           side_by_side.max_content + gaps};
  });
}

Pt FlexFlowable::column_item_width(const FlexItem& item, Pt avail_w) const {
  if (!item.flowable || item.align_self.value_or(align_items) == AlignItems::Stretch) return avail_w;
  // Shrunk to fit its content as the line measures it (content_widths), not to a table's preferred width.
  const std::optional<IntrinsicWidths> w = content_widths(*item.flowable);
  if (!w) return avail_w;
  return types::pt_min(types::pt_max(w->min_content, avail_w), w->max_content);
}

Size FlexFlowable::wrap(Pt avail_w, Pt avail_h) const {
  const PerfSpan span;
  if (items.empty()) {
    span.log("layout.flex.wrap");
    return Size{};
  }
  Pt height;
  std::optional<size_t> line_count;
  if (auto hit = layout_cache->find_height(avail_w.to_millis(), avail_h.to_millis())) {
    std::tie(height, line_count) = *hit;
  } else if (is_row_wrapping() || direction == flowable::FlexDirectionMode::Column) {
    // Only the height is needed: it comes from the memo without building the layout, so that wrapping the
    // remainder of a long container costs neither measuring nor summing its items once they are known.
    if (direction == flowable::FlexDirectionMode::Column) {
      height = column_extent(avail_w, avail_h);
    } else {
      std::tie(height, line_count) = wrapped_rows_extent(avail_w, avail_h);
    }
    if (is_bounded(avail_h)) height = types::pt_max(avail_h, height);
  } else {
    const FlexLayoutCache entry = cached_layout(avail_w, avail_h);
    height = flex_layout_height(entry.layout);
    line_count = entry.line_count;
  }
  if (const PerfContext* perf = span.context()) {
    std::array<perf::CountEntry, 2> counts{perf::CountEntry{"items", items.size()},
                                           perf::CountEntry{"lines", line_count.value_or(0)}};
    perf->logger.log_counts("layout.flex.counts", perf->doc_index,
                            std::span<const perf::CountEntry>(counts.data(), line_count ? 2 : 1));
  }
  span.log("layout.flex.wrap");
  return Size{avail_w, height};
}

}  // namespace vellumdex::flowable
