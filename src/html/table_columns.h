#pragma once
// The columns of an HTML table: its col and colgroup children read into four parallel per-column lists (width
// hints, column borders, column-group borders, collapsed flags), plus the span reader and the side-border record
// that rows, row groups and columns share.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/story_items.h"
#include "layout/tables/table_data.h"

namespace vellumdex::html {

// Spans beyond this many columns are taken as this many: each column costs an entry in every per-column list
// and a width in every row layout, and no printed table is a thousand columns wide.
inline constexpr uint64_t kMaxTableSpan = 1000;
// A table's columns beyond this many are dropped (col and colgroup spans) or not spanned (a cell's colspan is
// cut to the columns left, each cell keeping one): capped spans still add up, and every column costs its entries
// whatever declared it. The same reasoning as the span cap; cells past it keep a column each, so no text is lost.
inline constexpr size_t kMaxTableColumns = 1000;

// Cuts the cells' spans so that the row covers at most kMaxTableColumns columns (each cell keeps at least one),
// reporting a cut to the resolver's debug log as a "table.columns_capped" event.
void cap_row_spans(std::vector<flowable::TableCell>& row, const style::StyleResolver& resolver);

// A span attribute value: trimmed; an optional leading "+", then ASCII digits that fit 64 bits; anything else
// (empty, a sign alone, "-", a fraction) gives 1, and 0 gives 1. Not capped.
uint64_t parse_span_value(std::string_view text);

// The element's attribute (e.g. "span", "colspan") as a span, capped at kMaxTableSpan; a capped value is
// reported to the resolver's debug log as a "table.span_capped" event.
size_t span_attr(const DomTree& tree, NodeId element, std::string_view attribute, const style::StyleResolver& resolver);

// The side borders of a style: widths, colours (side colour, else the common colour, else `color`), line styles
// (none and hidden drawn as solid) and hidden flags.
struct SideBorders {
  flowable::EdgeLengths widths = flowable::zero_edge_lengths();
  flowable::EdgeColors colors{Color::black(), Color::black(), Color::black(), Color::black()};
  flowable::EdgeStyles styles{};
  flowable::EdgeFlags hidden{};
};
SideBorders side_borders_of(const style::ComputedStyle& style);

// The column border of a column element's style; none when every side is zero wide and none is hidden.
std::optional<flowable::ColumnBorderSpec> column_border_from_style(const style::ComputedStyle& style);

// The infos of earlier siblings of one kind, shared by every info that lists them: entries are only appended.
using PreviousInfos = std::shared_ptr<std::vector<style::ElementInfo>>;
// The element at 1-based `index` of `count` of its kind; with `siblings`, the earlier ones are its previous
// siblings and it joins them.
style::ElementInfo positioned_info(const DomTree& tree, NodeId element, size_t index, size_t count, bool siblings,
                                   PreviousInfos& previous);

struct ColumnMetadata {
  std::vector<std::optional<flowable::ColumnWidthHint>> width_hints;
  std::vector<std::optional<flowable::ColumnBorderSpec>> borders;
  std::vector<std::optional<flowable::ColumnGroupBorderSpec>> group_borders;
  std::vector<bool> collapsed;
};

// The four lists from the table's direct col and colgroup children (and the col children of those groups).
// The ancestors list leaves as it came.
ColumnMetadata collect_column_metadata(const DomTree& tree, NodeId table, const style::ComputedStyle& table_style,
                                       const style::StyleResolver& resolver,
                                       std::vector<style::ElementInfo>& ancestors);

}  // namespace vellumdex::html
