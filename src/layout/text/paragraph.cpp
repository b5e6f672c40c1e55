// The paragraph record, its builders and its flowable operations other than drawing: wrap, split (orphans and
// widows).
#include "layout/text/paragraph.h"

#include <algorithm>
#include <utility>

#include "layout/pagination/frame.h"
#include "layout/perf_context.h"
#include "layout/text/cached_text_lines.h"
#include "layout/text/text_measure.h"

namespace vellumdex::flowable {

Paragraph::Paragraph(std::string t) : text(std::move(t)) {}

Paragraph Paragraph::with_style(TextStyle s) && {
  style = std::move(s);
  return std::move(*this);
}

Paragraph Paragraph::with_tag_role(std::string_view role) && {
  tag_role = std::make_shared<const std::string>(role);
  return std::move(*this);
}

Paragraph Paragraph::with_font_registry(std::shared_ptr<const font::FontRegistry> registry) && {
  font_registry = std::move(registry);
  return std::move(*this);
}

Size Paragraph::wrap(Pt avail_w, Pt avail_h) const {
  const PerfSpan span;
  Size size;
  if (!is_vertical()) {
    const LineSpan lines = line_span(avail_w);
    size = Size{pt_min(widest_line(lines), avail_w), pt_times_count(line_height(), lines.size())};
  } else {
    size = wrap_columns(avail_w, avail_h);
  }
  span.log("layout.text.wrap");
  return size;
}

std::optional<Pt> Paragraph::last_line_bottom(Pt avail_w, Pt) const {
  if (is_vertical()) return std::nullopt;
  return pt_times_count(line_height(), line_span(avail_w).size());
}

std::shared_ptr<const SplitSource> SplitSource::make(LaidOutLines lines, int64_t key) {
  auto source = std::make_shared<SplitSource>();
  const size_t n = lines->size();
  source->widest_from.resize(n + 1);
  for (size_t i = n; i-- > 0;) source->widest_from[i] = pt_max(source->widest_from[i + 1], (*lines)[i].width);
  source->bytes_before.resize(n + 1);
  for (size_t i = 0; i < n; ++i) source->bytes_before[i + 1] = source->bytes_before[i] + (*lines)[i].text.size() + 1;
  source->lines = std::move(lines);
  source->key = key;
  return source;
}

LineSpan Paragraph::line_span(Pt avail_w) const {
  if (cut_ && pt_max(avail_w, Pt::new_pt(1)).to_millis() == cut_->key) {
    const PerfSpan span;
    LineSpan lines(cut_->lines, cut_first_, cut_last_);
    log_text_lines(span, {"layout.text.counts", "layout.text.lines"}, content_bytes(), lines.size(), true);
    return lines;
  }
  return LineSpan(layout_lines(avail_w));
}

Pt Paragraph::widest_line(const LineSpan& lines) const {
  // The rest of a split reads it from its source; a first part is at most a page of lines.
  if (cut_ && lines.layout() == cut_->lines && lines.last() == cut_->lines->size()) {
    return cut_->widest_from[lines.first()];
  }
  Pt widest;
  for (const LineLayout& line : lines) widest = pt_max(widest, line.width);
  return widest;
}

std::string Paragraph::content_text() const {
  if (!cut_) return text;
  std::string out;
  out.reserve(content_bytes());
  for (size_t i = cut_first_; i < cut_last_; ++i) {
    if (i > cut_first_) out += '\n';
    out += (*cut_->lines)[i].text;
  }
  return out;
}

Paragraph Paragraph::make_part(const std::shared_ptr<const SplitSource>& source, const LineSpan& lines, size_t begin,
                               size_t end) const {
  Paragraph part("");
  part.cut_ = source;
  part.cut_first_ = lines.first() + begin;
  part.cut_last_ = lines.first() + end;
  part.style = style;
  part.pagination_record = Pagination{pagination_record.orphans, pagination_record.widows, BreakAfter::Auto,
                                      BreakAfter::Auto, pagination_record.break_inside};
  part.tag_role = tag_role;
  part.font_registry = font_registry;
  part.column_limit = column_limit;
  part.strut = strut;
  part.preserve_spaces = preserve_spaces;
  part.no_wrap = no_wrap;
  part.is_continuation = is_continuation;
  part.text_align = text_align;
  part.text_align_last = text_align_last;
  part.starts_after_forced_break = begin == 0 ? starts_after_forced_break : lines[begin].after_forced_break;
  part.continues_after = end < lines.size() ? !lines[end].after_forced_break : continues_after;
  return part;
}

std::optional<SplitParts> Paragraph::split(Pt avail_w, Pt avail_h) const {
  if (is_vertical()) return split_columns(avail_w, avail_h);
  const LineSpan lines = line_span(avail_w);
  const uint64_t total = lines.size();
  const int64_t h = avail_h.to_millis();
  const int64_t lh = line_height().to_millis();
  if (h <= 0 || lh <= 0) return std::nullopt;
  // A line taller than the room: an empty frame asking as its last resort takes it alone, overflowing its
  // bottom edge, and the lines after it go on to the next page.
  if (lh > h && !frame::oversized_first_part_allowed()) return std::nullopt;
  const uint64_t fit = lh > h ? 1 : static_cast<uint64_t>(h / lh);
  if (fit >= total) return std::nullopt;

  const uint64_t orphans = std::max<uint64_t>(pagination_record.orphans, 1);
  const uint64_t widows = std::max<uint64_t>(pagination_record.widows, 1);
  if (frame::orphans_and_widows_held() && frame::content_above() && !frame::oversized_first_part_allowed()) {
    // Cut inside a line of boxes: too few lines for orphans and the paragraph moves on whole, with its line.
    const std::optional<uint64_t> n = frame::lines_kept_holding_orphans(fit, total, orphans, widows);
    if (!n) return std::nullopt;
    return split_after(lines, *n, avail_w);
  }
  // Lines kept in the first part: as many as fit when that satisfies orphans; lines move down when the rest
  // would be shorter than widows, keeping at least one line here.
  uint64_t k = fit >= orphans ? fit : 0;
  if (total - k < widows) {
    const uint64_t e = widows > total ? 0 : total - widows;
    k = (fit < orphans && e < orphans) ? fit : std::max(orphans, e);
  }
  if (k == 0 || k >= total) k = fit;
  uint64_t n;
  if (k < 2 || total - k >= widows) {
    n = k;
  } else {
    n = total > widows ? total - widows : 1;
  }
  return split_after(lines, n, avail_w);
}

std::optional<SplitParts> Paragraph::split_after(const LineSpan& lines, uint64_t n, Pt avail_w) const {
  const uint64_t total = lines.size();
  if (n == 0 || n >= total) return std::nullopt;
  // Both parts view the lines laid out here; a part of a split viewing its own source passes that on.
  const int64_t key = pt_max(avail_w, Pt::new_pt(1)).to_millis();
  const std::shared_ptr<const SplitSource> source =
      cut_ && lines.layout() == cut_->lines ? cut_ : SplitSource::make(lines.layout(), key);
  auto first = std::make_unique<Paragraph>(make_part(source, lines, 0, n));
  auto rest = std::make_unique<Paragraph>(make_part(source, lines, n, total));
  rest->pagination_record.break_after = pagination_record.break_after;
  rest->is_continuation = true;
  return SplitParts{std::move(first), std::move(rest)};
}

}  // namespace vellumdex::flowable
