// Vertical text across the page: its columns side by side in bands as wide as the paragraph, and splits between
// those bands, so that text in more columns than a page holds goes on over the next pages.
#include <algorithm>
#include <memory>

#include "layout/pagination/frame.h"
#include "layout/text/cached_text_lines.h"
#include "layout/text/paragraph.h"
#include "layout/text/text_measure.h"

namespace vellumdex::flowable {
namespace {

// The height of the band of columns that starts at `first`: its longest column.
Pt band_height(const LineSpan& columns, size_t first, size_t per_band) {
  const size_t end = first + std::min(per_band, columns.size() - first);
  Pt longest;
  for (size_t i = first; i < end; ++i) longest = pt_max(longest, columns[i].width);
  return longest;
}

// How many of the columns the whole bands that fit `room` hold, `gap` apart.
size_t columns_in_bands_within(const LineSpan& columns, size_t per_band, Pt gap, Pt room) {
  size_t taken = 0;
  Pt used;
  while (taken < columns.size()) {
    const Pt h = band_height(columns, taken, per_band) + (taken > 0 ? gap : Pt{});
    if (used + h > room) break;
    used = used + h;
    taken += std::min(per_band, columns.size() - taken);
  }
  return taken;
}

}  // namespace

LaidOutLines Paragraph::column_layout(Pt length) const {
  return cached_text_lines(layout_cache, length, content_bytes(), {"layout.text.counts", "layout.text.columns"},
                           [&] { return column_lines(length); });
}

LineSpan Paragraph::column_span(Pt avail_h) const {
  if (cut_) return LineSpan(cut_->lines, cut_first_, cut_last_);
  return LineSpan(column_layout(column_length(avail_h)));
}

size_t Paragraph::columns_per_band(Pt avail_w) const {
  const int64_t pitch = pt_max(line_height(), Pt::new_pt(1)).to_millis();
  const int64_t width = avail_w.to_millis();
  return width >= pitch ? static_cast<size_t>(width / pitch) : 1;
}

Size Paragraph::wrap_columns(Pt avail_w, Pt avail_h) const {
  const LineSpan columns = column_span(avail_h);
  const size_t per_band = columns_per_band(avail_w);
  const Pt pitch = pt_max(line_height(), Pt::new_pt(1));
  Pt height;
  for (size_t b = 0; b < columns.size(); b += per_band) {
    height = height + band_height(columns, b, per_band) + (b > 0 ? pitch : Pt{});
  }
  return Size{pt_min(pt_times_count(pitch, std::min(columns.size(), per_band)), avail_w), height};
}

std::optional<SplitParts> Paragraph::split_columns(Pt avail_w, Pt avail_h) const {
  if (!(avail_h > Pt{})) return std::nullopt;
  const size_t per_band = columns_per_band(avail_w);
  const Pt gap = pt_max(line_height(), Pt::new_pt(1));
  Pt length = column_length(avail_h);
  LineSpan columns = column_span(avail_h);
  size_t taken = columns_in_bands_within(columns, per_band, gap, avail_h);
  if (taken >= columns.size()) return std::nullopt;
  if (taken == 0) {
    // Its first band is taller than the room. Below other content it goes on whole to the next page; where
    // nothing stands above it there is no more room to be had, so its columns are set again as long as the room,
    // and none runs past the page's bottom edge.
    if (frame::content_above() && !frame::oversized_first_part_allowed()) return std::nullopt;
    length = avail_h;
    columns = LineSpan(column_layout(length));
    taken = columns_in_bands_within(columns, per_band, gap, avail_h);
    // A single column that still does not fit (one sideways word longer than the room) runs past the edge.
    if (taken == 0) return std::nullopt;
    // All of them fit now: the last column goes on to the next page, as the paragraph must give up something.
    if (taken >= columns.size()) taken = columns.size() - 1;
    if (taken == 0) return std::nullopt;
  }
  return column_parts(columns, taken, length);
}

SplitParts Paragraph::column_parts(const LineSpan& columns, size_t n, Pt length) const {
  const std::shared_ptr<const SplitSource> source =
      cut_ && columns.layout() == cut_->lines ? cut_ : SplitSource::make(columns.layout(), length.to_millis());
  auto first = std::make_unique<Paragraph>(make_part(source, columns, 0, n));
  auto rest = std::make_unique<Paragraph>(make_part(source, columns, n, columns.size()));
  rest->pagination_record.break_after = pagination_record.break_after;
  rest->is_continuation = true;
  return SplitParts{std::move(first), std::move(rest)};
}

}  // namespace vellumdex::flowable
