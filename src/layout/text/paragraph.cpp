// The paragraph record, its builders and its flowable operations other than drawing: wrap, split (orphans and
// widows).
#include "layout/text/paragraph.h"

#include <algorithm>
#include <utility>

#include "layout/perf_context.h"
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
    const LaidOutLines lines = layout_lines(avail_w);
    Pt widest;
    for (const LineLayout& line : *lines) widest = pt_max(widest, line.width);
    size = Size{pt_min(widest, avail_w), pt_times_count(line_height(), lines->size())};
  } else {
    const std::vector<std::string> columns = vertical_columns(avail_h);
    const Pt advance = pt_max(line_height(), Pt::new_pt(1));
    size_t longest = 0;
    for (const std::string& c : columns) longest = std::max(longest, char_count(c));
    size = Size{pt_min(pt_times_count(advance, columns.size()), avail_w), pt_times_count(advance, longest)};
  }
  span.log("layout.text.wrap");
  return size;
}

Paragraph Paragraph::make_part(const std::vector<LineLayout>& lines, size_t begin, size_t end) const {
  Paragraph part("");
  std::string& t = part.text;
  for (size_t i = begin; i < end; ++i) {
    if (i > begin) {
      t += '\n';
      // A join where the original line wrapped is soft; one where it ended at a line feed stays forced.
      part.soft_line_feeds.push_back(!lines[i].after_forced_break);
    }
    t += lines[i].text;
  }
  part.style = style;
  part.pagination_record = Pagination{pagination_record.orphans, pagination_record.widows, BreakAfter::Auto,
                                      BreakAfter::Auto, pagination_record.break_inside};
  part.tag_role = tag_role;
  part.font_registry = font_registry;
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
  if (is_vertical()) return std::nullopt;
  const LaidOutLines laid_out = layout_lines(avail_w);
  const std::vector<LineLayout>& lines = *laid_out;
  const uint64_t total = lines.size();
  const int64_t h = avail_h.to_millis();
  const int64_t lh = line_height().to_millis();
  if (h <= 0 || lh <= 0 || lh > h) return std::nullopt;
  const uint64_t fit = static_cast<uint64_t>(h / lh);
  if (fit >= total) return std::nullopt;

  const uint64_t orphans = std::max<uint64_t>(pagination_record.orphans, 1);
  const uint64_t widows = std::max<uint64_t>(pagination_record.widows, 1);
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
  if (n == 0 || n >= total) return std::nullopt;

  auto first = std::make_unique<Paragraph>(make_part(lines, 0, n));
  auto rest = std::make_unique<Paragraph>(make_part(lines, n, total));
  rest->pagination_record.break_after = pagination_record.break_after;
  rest->is_continuation = true;
  return SplitParts{std::move(first), std::move(rest)};
}

}  // namespace vellumdex::flowable
