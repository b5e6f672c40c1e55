// The least width content keeps when its box gives way to a cell narrower than the content asks: words and
// pictures hold, given widths give way.
#include "layout/tables/table_kept_widths.h"

#include <algorithm>

#include "layout/boxes/container_flowable.h"
#include "layout/boxes/meta_flowable.h"
#include "layout/boxes/positioned_flowables.h"
#include "layout/boxes/tagged_group_flowable.h"
#include "layout/tables/table_flowable.h"
#include "layout/tables/table_width_shares.h"

namespace vellumdex::flowable {
namespace {

// A length edge in points; a percentage has nothing to refer to.
Pt edge(const LengthSpec& l, Pt font_size, Pt root_font_size) {
  return pt_max(l.resolve_width(Pt{}, font_size, root_font_size), Pt{});
}

Pt kept_width_of_box(const ContainerFlowable& box) {
  Pt content;
  for (const Flowable& child : box.children) {
    if (!child.out_of_flow()) content = pt_max(content, kept_width(child));
  }
  const Pt fs = box.font_size, rfs = box.root_font_size;
  for (const EdgeSpecs* sides : {&box.margin, &box.border_width, &box.padding}) {
    content += edge(sides->left, fs, rfs) + edge(sides->right, fs, rfs);
  }
  return content;
}

// Each column keeps the most any of its cells of one column keeps; a cell over several columns adds what they lack
// once those are in, as column widths take it (table_widths::spread_over_span); with the cells' edges. The columns
// and the spacing between them add up. A table of fixed layout keeps its spacing only: its content widens no column.
Pt kept_width_of_table(const TableFlowable& table) {
  const TableFlowableData& data = *table.data;
  const Pt spacing = table.geometry(Pt{}).spacing_total;
  if (table.layout_mode == TableLayoutMode::Fixed) return spacing;
  const std::optional<IntrinsicWidths> kept = data.kept_memo.get([&]() -> std::optional<IntrinsicWidths> {
    using table_widths::SpanTaker;
    const size_t n = std::max<size_t>(data.column_count(), 1);
    table_widths::Millis columns(n, 0);
    std::vector<SpanTaker> kinds(n, SpanTaker::Auto);
    struct Spanning {
      size_t cur, span;
      int64_t width;
    };
    std::vector<Spanning> spanning;
    for (const std::vector<TableRow>* rows : {&data.header_rows, &data.body_rows}) {
      for (const TableRow& row : *rows) {
        size_t cur = 0;
        for (const TableCell& cell : row) {
          if (cur >= n) break;
          const size_t span = table_cell_span(cell.colspan, cur, n);
          const Pt fs = cell.style.font_size, rfs = cell.root_font_size;
          Pt width = cell.content ? kept_width(*cell.content)
                     : cell.no_wrap ? cell.max_line_width()
                                    : cell.narrowest_text_width();
          for (size_t side : {size_t{1}, size_t{3}}) {
            width += edge(cell.padding[side], fs, rfs) + edge(cell.border_widths[side], fs, rfs);
          }
          if (span > 1) {
            spanning.push_back({cur, span, width.to_millis()});
          } else {
            columns[cur] = std::max(columns[cur], width.to_millis());
            if (cell.width && cell.width->kind() == LengthKind::Percent) {
              kinds[cur] = SpanTaker::Percent;
            } else if (cell.width && !cell.width->is_unset() && kinds[cur] == SpanTaker::Auto) {
              kinds[cur] = SpanTaker::Length;
            }
          }
          cur += span;
        }
      }
    }
    std::stable_sort(spanning.begin(), spanning.end(),
                     [](const Spanning& a, const Spanning& b) { return a.span < b.span; });
    for (const Spanning& s : spanning) {
      table_widths::Millis own(columns.begin() + static_cast<std::ptrdiff_t>(s.cur),
                               columns.begin() + static_cast<std::ptrdiff_t>(s.cur + s.span));
      const std::vector<bool> takes = table_widths::span_takers(
          std::vector<SpanTaker>(kinds.begin() + static_cast<std::ptrdiff_t>(s.cur),
                                 kinds.begin() + static_cast<std::ptrdiff_t>(s.cur + s.span)));
      // Kept widths have no widest: past what they keep, the takers grow in proportion to it.
      table_widths::spread_over_span(own, own, takes, s.width);
      std::copy(own.begin(), own.end(), columns.begin() + static_cast<std::ptrdiff_t>(s.cur));
    }
    Pt sum;
    for (size_t i = 0; i < n; ++i) {
      if (!data.column_collapsed(i)) sum += Pt::from_millis(columns[i]);
    }
    return IntrinsicWidths{sum, sum};
  });
  return (kept ? kept->min_content : Pt{}) + spacing;
}

}  // namespace

Pt kept_width(const Flowable& content) {
  if (const auto* box = dynamic_cast<const ContainerFlowable*>(&content)) return kept_width_of_box(*box);
  if (const auto* table = dynamic_cast<const TableFlowable*>(&content)) return kept_width_of_table(*table);
  if (const auto* meta = dynamic_cast<const MetaFlowable*>(&content)) return kept_width(*meta->inner);
  if (const auto* moved = dynamic_cast<const RelativePositionedFlowable*>(&content)) return kept_width(*moved->inner);
  if (const auto* group = dynamic_cast<const TaggedGroupFlowable*>(&content)) return kept_width(group->child());
  // Paragraphs, pictures, rows of inline boxes and flex containers: their least width.
  const std::optional<IntrinsicWidths> w = content.contribution_widths();
  return w ? pt_max(w->min_content, Pt{}) : Pt{};
}

}  // namespace vellumdex::flowable
