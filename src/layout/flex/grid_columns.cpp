/*
 * Turns a grid's column template and the measured widths of its items into column widths, and
 * answers from them how wide an item, or the grid itself, is. For a given width, item_width goes
 * through sized, which collects the item widths, passes them to size_grid_tracks and keeps the
 * latest result under a mutex. The grid's intrinsic widths take the same measurements at width
 * zero and bypass that stored result. Row minimums come straight from the row template, without
 * any measuring.
 */
#include "layout/flex/grid_columns.h"

#include <algorithm>
#include <utility>

#include "layout/boxes/container_layout.h"

namespace vellumdex::flowable {

// With n columns, s of them spanned and a gap g, s(100% - (n-1)g)/n + (s-1)g reduces to 100%·s/n -
// g(n-s)/n, which is t and z below. Three columns with a 12pt gap give a third less 8pt: 92pt in a
// 300pt grid, and 3·92 + 2·12 = 300.
LengthSpec equal_column_basis(uint32_t columns, const LengthSpec& gap, uint32_t span) {
  // Also keeps zero columns away from the divisions, and columns - span from wrapping below zero.
  if (columns <= 1 || span >= columns) return LengthSpec::Percent(1.0f);
  span = std::max<uint32_t>(span, 1);
  const float t = static_cast<float>(span) / static_cast<float>(columns);
  const float z = static_cast<float>(columns - span) / static_cast<float>(columns);
  CalcLength calc;
  calc.percent = t;
  switch (gap.kind()) {
    case LengthKind::Points:
      calc.points = -Pt::from_f32(gap.points().to_f32() * z);
      break;
    case LengthKind::Percent:
      // A percentage gap refers to the same width as the basis, so both fold into one percentage.
      calc.percent = t - z * gap.factor();
      break;
    case LengthKind::Em:
      calc.em = -z * gap.factor();
      break;
    case LengthKind::Rem:
      calc.rem = -z * gap.factor();
      break;
    case LengthKind::Calc: {
      const CalcLength& g = gap.calc();
      calc.points = -Pt::from_f32(g.points.to_f32() * z);
      calc.percent = t - z * g.percent;
      calc.em = -z * g.em;
      calc.rem = -z * g.rem;
      break;
    }
    case LengthKind::Auto:
    case LengthKind::Inherit:
    case LengthKind::Initial:
      break;
  }
  return LengthSpec::Calc(calc);
}

GridColumns::GridColumns(GridTrackList columns, uint32_t count, GridTrackList rows,
                         std::vector<GridColumnItem> items, LengthSpec gap, Pt font_size, Pt root_font_size)
    : columns_(std::move(columns)),
      count_(std::max<uint32_t>(count, 1)),
      rows_(std::move(rows)),
      items_(std::move(items)),
      gap_(gap),
      font_size_(font_size),
      root_font_size_(root_font_size) {}

// Returns one entry per item, in the order of items_.
std::vector<GridItemWidths> GridColumns::item_widths(Pt avail_w) const {
  std::vector<GridItemWidths> out;
  out.reserve(items_.size());
  for (const GridColumnItem& item : items_) {
    GridItemWidths w;
    w.start = item.start;
    w.span = item.span;
    if (const std::optional<IntrinsicWidths> content = item.flowable->contribution_widths()) {
      w.min_content = content->min_content;
      w.max_content = content->max_content;
    } else {
      // Content without intrinsic widths asks nothing of its column but may take the width it wraps to.
      w.max_content = item.flowable->wrap(avail_w, kUnboundedHeight).width;
    }
    if (item.min && !item.min->is_unset()) {
      w.minimum = types::pt_max(item.min->resolve_width(avail_w, font_size_, root_font_size_), Pt{});
    } else {
      // A zero minimum lets a column of automatic minimum become narrower than a scroll box's
      // content.
      w.minimum = item.scroll_box ? Pt{} : w.min_content;
    }
    out.push_back(w);
  }
  return out;
}

GridColumns::Sized GridColumns::sized(Pt avail_w) const {
  const int64_t key = avail_w.to_millis();
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Only one width is remembered, so alternating between two widths measures again each time.
    if (last_ && last_->key == key) return *last_;
  }
  // Measured without the lock: measuring asks the items, which take their own.
  Sized s;
  s.key = key;
  s.gap = types::pt_max(gap_.resolve_width(avail_w, font_size_, root_font_size_), Pt{});
  const std::vector<GridItemWidths> widths = item_widths(avail_w);
  s.tracks = size_grid_tracks(columns_.tracks, count_, widths, s.gap, GridSizingMode::Definite, avail_w,
                              font_size_, root_font_size_);
  // Two threads may size at once; the later store replaces the earlier, and each returns its own
  // copy.
  std::lock_guard<std::mutex> lock(mu_);
  last_ = s;
  return s;
}

Pt GridColumns::item_width(Pt avail_w, uint32_t start, uint32_t span) const {
  const Sized s = sized(avail_w);
  if (s.tracks.equal_shares) {
    // Equal shares keep the widths equal columns have always had, to the milli-point.
    const LengthSpec basis = equal_column_basis(count_, gap_, span);
    return types::pt_max(basis.resolve_width(avail_w, font_size_, root_font_size_), Pt{});
  }
  Pt out;
  // Adding in size_t keeps start + span from wrapping in 32 bits, and the cap ignores columns past
  // the last. A start beyond the end yields zero.
  const size_t end = std::min<size_t>(size_t{start} + span, s.tracks.widths.size());
  for (size_t k = start; k < end; ++k) {
    // Gaps count only between spanned columns: widths 80 and 60 with a gap of 10 make 150.
    if (k > start) out += s.gap;
    out += s.tracks.widths[k];
  }
  return out;
}

IntrinsicWidths GridColumns::intrinsic_widths() const {
  // The dereference relies on the lambda returning a value on every path.
  return *intrinsic_.get([&]() -> std::optional<IntrinsicWidths> {
    // Percentages (of the gap and of the tracks) have nothing to refer to here and count as not given.
    const Pt gap = gap_.depends_on_reference()
                       ? Pt{}
                       : types::pt_max(gap_.resolve_width(Pt{}, font_size_, root_font_size_), Pt{});
    const std::vector<GridItemWidths> widths = item_widths(Pt{});
    auto total = [&](GridSizingMode mode) {
      const GridTrackWidths tracks =
          size_grid_tracks(columns_.tracks, count_, widths, gap, mode, Pt{}, font_size_, root_font_size_);
      // The constructor keeps count_ at 1 or more, so the subtraction can't wrap.
      Pt sum = gap.mul_ratio(static_cast<int32_t>(std::min<uint32_t>(count_ - 1, INT32_MAX)), 1);
      for (const Pt w : tracks.widths) sum += w;
      return sum;
    };
    const Pt min = total(GridSizingMode::MinContent);
    return IntrinsicWidths{min, types::pt_max(min, total(GridSizingMode::MaxContent))};
  });
}

std::optional<Pt> GridColumns::row_min_height(uint32_t row) const {
  if (row >= rows_.tracks.size()) return std::nullopt;
  const GridBreadth& min = rows_.tracks[row].min;
  // A percentage of the grid's height, which is its rows', has nothing to refer to.
  if (min.kind != GridBreadthKind::Length || min.length.depends_on_reference()) return std::nullopt;
  const Pt h = min.length.resolve_height(Pt{}, font_size_, root_font_size_);
  // A zero length counts as no minimum.
  if (!(h > Pt{})) return std::nullopt;
  return h;
}

}  // namespace vellumdex::flowable
