/*
 * Reads the column structure of an HTML table into per-column lists, and holds the span and border
 * helpers used along the way. Span text is parsed and capped one value at a time; running totals
 * then keep the columns from col elements and the spans of a row of cells within a second cap,
 * with cuts going to the debug log when there is one. Column styles are resolved top down, the
 * table's style as parent of a colgroup and the colgroup's as parent of its col children. The
 * ancestors and earlier-sibling lists are passed along on the way, so selectors are matched in
 * document order.
 */
#include "html/table_columns.h"

#include <algorithm>
#include <limits>

#include "core/utf8.h"
#include "html/block_container.h"
#include "html/element_info.h"

namespace vellumdex::html {

using style::ComputedStyle;
using style::ElementInfo;

uint64_t parse_span_value(std::string_view text) {
  text = utf8::trim_white_space(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 1;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 1;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, since the unsigned product would wrap silently. With
    // 1844674407370955161 read so far, a next digit of 5 gives exactly the 64-bit maximum and
    // passes, while 6 makes the whole value count as 1.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return 1;
    value = value * 10 + digit;
  }
  return value == 0 ? 1 : value;
}

size_t span_attr(const DomTree& tree, NodeId element, std::string_view attribute,
                 const style::StyleResolver& resolver) {
  if (!tree.is_element(element)) return 1;
  const std::string* text = tree.attribute(element, attribute);
  if (!text) return 1;
  const uint64_t value = parse_span_value(*text);
  // Compared while still 64 bits wide, so that narrowing to size_t cannot cut off high digits
  // first.
  if (value <= kMaxTableSpan) return static_cast<size_t>(value);
  if (resolver.debug_logger) {
    resolver.debug_logger->log_json("{\"type\":\"table.span_capped\",\"attribute\":\"" + std::string(attribute) +
                                    "\",\"value\":" + std::to_string(value) +
                                    ",\"cap\":" + std::to_string(kMaxTableSpan) + "}");
  }
  return static_cast<size_t>(kMaxTableSpan);
}

namespace {

void log_columns_capped(const style::StyleResolver& resolver, std::string_view what, size_t dropped) {
  if (!resolver.debug_logger) return;
  resolver.debug_logger->log_json("{\"type\":\"table.columns_capped\",\"what\":\"" + std::string(what) +
                                  "\",\"dropped\":" + std::to_string(dropped) +
                                  ",\"cap\":" + std::to_string(kMaxTableColumns) + "}");
}

}  // namespace

// Columns are handed out from left to right, so later cells lose their spans first. Colspans 600,
// 600 and 5 become 600, 400 and 1, with 204 reported as dropped.
void cap_row_spans(std::vector<flowable::TableCell>& row, const style::StyleResolver& resolver) {
  size_t used = 0;
  size_t dropped = 0;
  for (flowable::TableCell& cell : row) {
    // Cells past the cap still take one column each, so used can exceed the cap; a plain
    // subtraction would then wrap to a huge room.
    const size_t room = used < kMaxTableColumns ? kMaxTableColumns - used : 0;
    const size_t span = std::max<size_t>(cell.colspan, 1);
    // With span at least 1, kept never exceeds it, so the subtraction below cannot wrap.
    const size_t kept = std::max<size_t>(std::min(span, room), 1);
    dropped += span - kept;
    cell.colspan = kept;
    used += kept;
  }
  if (dropped > 0) log_columns_capped(resolver, "colspan", dropped);
}

SideBorders side_borders_of(const ComputedStyle& style) {
  SideBorders b;
  b.widths = {style.border_width.top, style.border_width.right, style.border_width.bottom, style.border_width.left};
  b.colors = style.resolved_border_colors(style.color);
  b.styles = style.resolved_border_styles();
  // The hidden flag comes from the style as declared, because the resolved line styles no longer
  // tell hidden from solid. Index i follows the order top, right, bottom, left used for the
  // widths.
  for (size_t i = 0; i < 4; ++i) b.hidden[i] = style.border_style[i] == style::BorderLineStyle::Hidden;
  return b;
}

std::optional<flowable::ColumnBorderSpec> column_border_from_style(const ComputedStyle& style) {
  const SideBorders b = side_borders_of(style);
  bool any = false;
  // A hidden side counts even at zero width: in CSS's collapsed border model it suppresses the
  // other borders on the same edge, so it must not be lost here.
  for (size_t i = 0; i < 4; ++i) any = any || !length_is_zero_width(b.widths[i]) || b.hidden[i];
  if (!any) return std::nullopt;
  flowable::ColumnBorderSpec spec;
  spec.border_widths = b.widths;
  spec.border_colors = b.colors;
  spec.border_styles = b.styles;
  spec.border_hidden = b.hidden;
  spec.font_size = style.font_size;
  spec.root_font_size = style.root_font_size;
  return spec;
}

namespace {

std::optional<flowable::ColumnWidthHint> width_hint_of(const ComputedStyle& style) {
  if (style.width.kind() == flowable::LengthKind::Auto) return std::nullopt;
  return flowable::ColumnWidthHint{style.width, style.font_size, style.root_font_size};
}

std::optional<flowable::ColumnGroupBorderSpec> group_border(const std::optional<flowable::ColumnBorderSpec>& border,
                                                            bool first, bool last) {
  if (!border) return std::nullopt;
  flowable::ColumnGroupBorderSpec spec;
  // Copies only the base part, the border itself; the two group flags are set separately for each
  // column.
  static_cast<flowable::ColumnBorderSpec&>(spec) = *border;
  spec.starts_group = first;
  spec.ends_group = last;
  return spec;
}

bool collapsed(const ComputedStyle& style) { return style.visibility == style::VisibilityMode::Collapse; }

std::vector<NodeId> element_children_named(const DomTree& tree, NodeId parent,
                                           std::initializer_list<std::string_view> names) {
  std::vector<NodeId> out;
  for (NodeId child : tree.children(parent)) {
    if (!tree.is_element(child)) continue;
    for (std::string_view name : names) {
      if (tree.tag(child) == name) {
        out.push_back(child);
        break;
      }
    }
  }
  return out;
}

}  // namespace

// An element described by position among its own kind, with the earlier infos as previous siblings when the
// stylesheets combine siblings (the shared list then grows by the new info).
ElementInfo positioned_info(const DomTree& tree, NodeId element, size_t index, size_t count, bool siblings,
                            PreviousInfos& previous) {
  if (!siblings) return element_info_basic(tree, element, index, count, false, {});
  if (!previous) previous = std::make_shared<std::vector<ElementInfo>>();
  // The list is passed with its length before this element joins it, so the element is not its own
  // previous sibling.
  ElementInfo info =
      element_info_basic(tree, element, index, count, false, style::SiblingList(previous, previous->size()));
  // The stored copy gives up its sibling list, which would otherwise refer back to the very list
  // that holds it.
  ElementInfo plain = info;
  plain.previous_siblings = {};
  previous->push_back(std::move(plain));
  return info;
}

ColumnMetadata collect_column_metadata(const DomTree& tree, NodeId table, const ComputedStyle& table_style,
                                       const style::StyleResolver& resolver, std::vector<ElementInfo>& ancestors) {
  ColumnMetadata out;
  size_t dropped = 0;
  // The only place that adds columns: each one gets an entry in all four lists, so an index means
  // the same column in each. With 998 columns present, a span of 5 adds 2 and drops 3. The t given
  // to group_for counts from 0 within this one call.
  auto append = [&out, &dropped](size_t count, const std::optional<flowable::ColumnWidthHint>& hint,
                                 const std::optional<flowable::ColumnBorderSpec>& border, auto group_for,
                                 bool is_collapsed) {
    const size_t room = kMaxTableColumns - out.width_hints.size();
    if (count > room) {
      dropped += count - room;
      count = room;
    }
    for (size_t t = 0; t < count; ++t) {
      out.width_hints.push_back(hint);
      out.borders.push_back(border);
      out.group_borders.push_back(group_for(t));
      out.collapsed.push_back(is_collapsed);
    }
  };
  const bool siblings = resolver.has_sibling_selectors;
  // Loose col elements and colgroups are numbered together, so a colgroup after two cols has
  // position 3.
  const std::vector<NodeId> columns = element_children_named(tree, table, {"col", "colgroup"});
  PreviousInfos previous;
  for (size_t i = 0; i < columns.size(); ++i) {
    const NodeId child = columns[i];
    ElementInfo info = positioned_info(tree, child, i + 1, std::max<size_t>(columns.size(), 1), siblings, previous);
    const ComputedStyle style = resolver.compute_style(info, table_style, inline_style_of(tree, child), ancestors);
    info.apply_computed_container_style(style);
    if (tree.tag(child) == "col") {
      append(span_attr(tree, child, "span", resolver), width_hint_of(style), column_border_from_style(style),
             [](size_t) { return std::optional<flowable::ColumnGroupBorderSpec>{}; }, collapsed(style));
      continue;
    }
    // The group is an ancestor only while its own cols are resolved; any way out before the
    // matching pop_back would leave it there for the caller.
    ancestors.push_back(info);
    const std::optional<flowable::ColumnBorderSpec> group = column_border_from_style(style);
    const std::vector<NodeId> cols = element_children_named(tree, child, {"col"});
    if (cols.empty()) {
      // The group's own span and width matter only when it has no col children.
      const size_t s = span_attr(tree, child, "span", resolver);
      append(s, width_hint_of(style), std::nullopt, [&](size_t t) { return group_border(group, t == 0, t + 1 == s); },
             collapsed(style));
    } else {
      // Spans are capped, so the sum of at most a DOM's worth of them cannot overflow.
      std::vector<size_t> spans;
      // Summed before any column is added, because the group's last column can be recognized only
      // once the full width is known.
      size_t total = 0;
      for (NodeId col : cols) total += spans.emplace_back(span_attr(tree, col, "span", resolver));
      size_t offset = 0;
      PreviousInfos previous_cols;
      for (size_t j = 0; j < cols.size(); ++j) {
        const ElementInfo col_info = positioned_info(tree, cols[j], j + 1, cols.size(), siblings, previous_cols);
        const ComputedStyle col_style =
            resolver.compute_style(col_info, style, inline_style_of(tree, cols[j]), ancestors);
        // The offset turns a position within one col into one within the group. Cols spanning 2
        // and 3 give a total of 5: the first starts the group at 0 + 0, the second ends it at 2 +
        // 2. A collapsed group collapses every column in it, whatever the col says.
        append(spans[j], width_hint_of(col_style), column_border_from_style(col_style),
               [&](size_t t) { return group_border(group, offset + t == 0, offset + t + 1 == total); },
               collapsed(style) || collapsed(col_style));
        offset += spans[j];
      }
    }
    ancestors.pop_back();
  }
  if (dropped > 0) log_columns_capped(resolver, "col", dropped);
  return out;
}

}  // namespace vellumdex::html
