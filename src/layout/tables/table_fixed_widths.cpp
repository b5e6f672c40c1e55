// Column widths of a table of fixed layout: the widths its column elements and its first row give, the room left
// shared among the columns without one. No cell's content is measured.
#include "layout/tables/table_fixed_widths.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "layout/table_debug.h"
#include "layout/tables/table_data.h"
#include "layout/tables/table_width_shares.h"

namespace vellumdex::flowable {
namespace {

using table_widths::add_in_proportion;
using table_widths::Millis;
using table_widths::saturate;

// How a column was given its width: not at all, by a length, or by a percentage of the table's width.
enum class GivenBy { None, Length, Percent };

// The widths given to the columns and how each was given one (a width of 0 counts), percentages resolved against
// `reference`.
struct GivenColumns {
  Millis widths;
  std::vector<GivenBy> by;
  size_t count = 0;  // columns given a width
};

// A column element's width holds its column; a cell of the first row gives its width to the columns it spans that
// have none yet, in equal parts (what the column elements among them take first comes off).
GivenColumns widths_given(const TableFlowableData& data, Pt reference, size_t n) {
  GivenColumns out{Millis(n, 0), std::vector<GivenBy>(n, GivenBy::None), 0};
  for (size_t i = 0; i < n && i < data.column_width_hints.size(); ++i) {
    const auto& hint = data.column_width_hints[i];
    if (!hint) continue;
    out.by[i] = hint->width.kind() == LengthKind::Percent ? GivenBy::Percent : GivenBy::Length;
    out.widths[i] = std::max(
        out.widths[i],
        pt_max(hint->width.resolve_width(reference, hint->font_size, hint->root_font_size), Pt{}).to_millis());
  }
  const TableRow* first = !data.header_rows.empty() ? &data.header_rows.front()
                          : !data.body_rows.empty() ? &data.body_rows.front()
                                                    : nullptr;
  if (first) {
    size_t cur = 0;
    for (const TableCell& cell : *first) {
      if (cur >= n) break;
      const size_t span = std::max<size_t>(std::min(std::max<size_t>(cell.colspan, 1), n - cur), 1);
      if (cell.width) {
        Pt width = cell.width->resolve_width(reference, cell.width_font_size, cell.width_root_font_size);
        // A length is the content's width: the cell's padding and borders come on top of it.
        if (width > Pt{} && cell.width->kind() != LengthKind::Percent && !cell.width_border_box) {
          const Pt fs = cell.style.font_size, rfs = cell.root_font_size;
          for (size_t side : {size_t{1}, size_t{3}}) {
            width = width + cell.padding[side].resolve_width(reference, fs, rfs) +
                    cell.border_widths[side].resolve_width(reference, fs, rfs);
          }
        }
        const int64_t p = pt_max(width, Pt{}).to_millis();
        __int128 held = 0;
        std::vector<size_t> open;
        for (size_t j = cur; j < cur + span; ++j) {
          if (out.by[j] != GivenBy::None) {
            held += out.widths[j];
          } else {
            open.push_back(j);
          }
        }
        if (!open.empty()) {
          const __int128 rest = std::max<__int128>(static_cast<__int128>(p) - held, 0);
          const auto count = static_cast<__int128>(open.size());
          for (size_t k = 0; k < open.size(); ++k) {
            const size_t j = open[k];
            const int64_t share = saturate(rest / count + (static_cast<__int128>(k) < rest % count ? 1 : 0));
            out.by[j] = cell.width->kind() == LengthKind::Percent ? GivenBy::Percent : GivenBy::Length;
            out.widths[j] = std::max(out.widths[j], share);
          }
        }
      }
      cur += span;
    }
  }
  for (const GivenBy b : out.by) out.count += b != GivenBy::None;
  return out;
}

std::vector<bool> columns_given_by(const GivenColumns& columns, GivenBy by) {
  std::vector<bool> out(columns.by.size());
  for (size_t i = 0; i < out.size(); ++i) out[i] = columns.by[i] == by;
  return out;
}

// The widths of the columns in a table `a` wide. Lengths hold first: they widen the table past `a` rather than
// give way. Percentages take what the lengths leave, all of them cut in proportion when they ask for more. The
// columns without a width share what is left evenly. With none, what is left widens the columns given lengths in
// proportion to their widths; when those add up to nothing, the columns given percentages, in proportion to
// theirs.
Millis share_out_fixed(const GivenColumns& columns, int64_t a) {
  const size_t n = columns.by.size();
  Millis out(n, 0);
  const std::vector<bool> lengths = columns_given_by(columns, GivenBy::Length);
  const std::vector<bool> percents = columns_given_by(columns, GivenBy::Percent);
  const std::vector<bool> autos = columns_given_by(columns, GivenBy::None);
  __int128 length_sum = 0, percent_sum = 0;
  size_t percent_count = 0, auto_count = 0;
  for (size_t i = 0; i < n; ++i) {
    if (lengths[i]) {
      out[i] = columns.widths[i];
      length_sum += columns.widths[i];
    }
    percent_sum += percents[i] ? columns.widths[i] : 0;
    percent_count += percents[i];
    auto_count += autos[i];
  }
  __int128 room = std::max<__int128>(a - length_sum, 0);
  if (percent_sum <= room) {
    for (size_t i = 0; i < n; ++i) {
      if (percents[i]) out[i] = columns.widths[i];
    }
    room -= percent_sum;
  } else {
    add_in_proportion(out, columns.widths, percents, room);
    room = 0;
  }
  if (auto_count > 0) {
    add_in_proportion(out, Millis(n, 0), autos, room);
  } else if (length_sum > 0 || percent_count == 0) {
    add_in_proportion(out, columns.widths, lengths, room);
  } else {
    add_in_proportion(out, columns.widths, percents, room);
  }
  return out;
}

}  // namespace

std::vector<Pt> fixed_column_widths(const TableFlowableData& data, Pt avail_width, size_t n, int64_t a, bool debug) {
  const GivenColumns columns = widths_given(data, avail_width, n);
  Millis out(n, 0);
  if (columns.count == 0) {
    table_widths::share_evenly(out, a);
  } else {
    out = share_out_fixed(columns, a);
  }
  if (debug) {
    std::string flags = "[";
    for (size_t i = 0; i < n; ++i) flags += std::string(i ? ", " : "") + (columns.by[i] != GivenBy::None ? "true" : "false");
    flags += "]";
    table_debug_write("[table.debug.widths.fixed.end] data_ptr=" + table_debug_ptr(&data) +
                      " avail_milli=" + std::to_string(a) + " hinted=" + table_widths::list_text(columns.widths) +
                      " hinted_cols=" + flags + " total_milli=" + std::to_string(table_widths::sum_of(out)) +
                      " out=" + table_widths::list_text(out) + "\n");
  }
  std::vector<Pt> result(n);
  for (size_t i = 0; i < n; ++i) result[i] = data.column_collapsed(i) ? Pt{} : Pt::from_millis(out[i]);
  return result;
}

IntrinsicWidths fixed_intrinsic_widths(const TableFlowableData& data, size_t n) {
  const GivenColumns columns = widths_given(data, Pt{}, n);
  Pt sum;
  for (size_t i = 0; i < n; ++i) {
    if (!data.column_collapsed(i)) sum += Pt::from_millis(columns.widths[i]);
  }
  return IntrinsicWidths{sum, sum};
}

}  // namespace vellumdex::flowable
