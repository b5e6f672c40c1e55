#include "html/table_rows.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "core/ms_since.h"
#include "core/utf8.h"
#include "html/block_container.h"
#include "html/break_marks.h"
#include "html/generated_content.h"
#include "html/image_warnings.h"
#include "html/owner_metadata.h"
#include "html/story_paragraphs.h"
#include "html/story_text.h"
#include "html/table_columns.h"
#include "html/table_wrapper.h"
#include "layout/boxes/container_flowable.h"
#include "layout/text/paragraph.h"
#include "layout/text/text_measure.h"

namespace vellumdex::html {

using Clock = std::chrono::steady_clock;
using flowable::TableCell;
using flowable::TableRow;
using style::ComputedStyle;
using style::ElementInfo;

namespace {

// Ranges of the raw text moved to the text trimmed out of it at `offset` (`size` bytes long); a text transform
// that changed the length (`final_size`) leaves no byte mapping, so the whole text may break then.
std::shared_ptr<const flowable::BreakAnywhereRanges> ranges_in_trimmed(const flowable::BreakAnywhereRanges& raw,
                                                                       size_t offset, size_t size, size_t final_size) {
  std::vector<flowable::ByteRange> out;
  if (final_size != size) {
    if (final_size > 0) out.push_back({0, final_size});
  } else {
    for (const flowable::ByteRange& r : raw.ranges()) {
      const size_t begin = std::max(r.begin, offset) - offset;
      const size_t end = std::min(r.end, offset + size);
      if (end > offset && end - offset > begin) out.push_back({begin, end - offset});
    }
  }
  if (out.empty()) return nullptr;
  return std::make_shared<const flowable::BreakAnywhereRanges>(std::move(out));
}

struct RowSource {
  size_t child_index = 1;
  size_t child_count = 1;
  NodeId node = 0;
  NodeId group = 0;  // the thead/tbody/tfoot element, or the table itself for its direct rows
  bool is_header = false;
  bool in_group = false;
};

struct Counters {
  uint64_t rows = 0, cells = 0, text_chars = 0, row_hit = 0, row_miss = 0, cell_hit = 0, cell_miss = 0,
           glyph_calls = 0, row_info_calls = 0, cell_info_calls = 0;
};
struct TimeSums {
  double row_style = 0, cell_style = 0, cell_text = 0, glyph_report = 0, row_info = 0, cell_info = 0;
};

void add(uint64_t& counter, uint64_t n) { counter = counter > UINT64_MAX - n ? UINT64_MAX : counter + n; }

uint64_t scalar_count(std::string_view text) {
  uint64_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) utf8::decode_next(text, i);
  return n;
}

bool is_group_tag(std::string_view tag) { return tag == "thead" || tag == "tbody" || tag == "tfoot"; }

std::vector<RowSource> collect_rows(const DomTree& tree, NodeId table) {
  size_t direct = 0;
  for (NodeId child : tree.children(table)) direct += tree.is_element_named(child, "tr") ? 1 : 0;
  std::vector<RowSource> rows;
  size_t direct_index = 0;
  for (NodeId child : tree.children(table)) {
    if (!tree.is_element(child)) continue;
    const std::string& tag = tree.tag(child);
    if (tag == "tr") {
      rows.push_back({++direct_index, std::max<size_t>(direct, 1), child, table, false, false});
    } else if (is_group_tag(tag)) {
      size_t count = 0;
      for (NodeId row : tree.children(child)) count += tree.is_element_named(row, "tr") ? 1 : 0;
      size_t index = 0;
      for (NodeId row : tree.children(child)) {
        if (!tree.is_element_named(row, "tr")) continue;
        rows.push_back({++index, std::max<size_t>(count, 1), row, child, tag == "thead", true});
      }
    }
  }
  return rows;
}

// Also hidden and popover: the built-in sheet's rules on them tell such an element apart from its siblings.
bool has_id_class_or_style(const DomTree& tree, NodeId element) {
  return tree.has_attribute(element, "id") || tree.has_attribute(element, "class") ||
         tree.has_attribute(element, "style") || tree.has_attribute(element, "hidden") ||
         tree.has_attribute(element, "popover");
}

uint8_t cell_vertical_align(style::VerticalAlignMode mode) {
  switch (vertical_align_from_style(mode)) {
    case flowable::VerticalAlign::Middle:
      return flowable::kCellVAlignMiddle;
    case flowable::VerticalAlign::Bottom:
      return flowable::kCellVAlignBottom;
    case flowable::VerticalAlign::Top:
      break;
  }
  return flowable::kCellVAlignTop;
}

bool preserves_spaces(style::WhiteSpaceMode mode) {
  using M = style::WhiteSpaceMode;
  return mode == M::Pre || mode == M::PreWrap || mode == M::BreakSpaces || mode == M::PreserveSpaces;
}

std::string scope_of(const DomTree& tree, NodeId th) {
  const std::string* attr = tree.attribute(th, "scope");
  const std::string_view text = attr ? utf8::trim_white_space(*attr) : std::string_view{};
  if (text.empty()) return "Column";
  std::string lower(text);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower == "col") return "Column";
  if (lower == "row") return "Row";
  if (lower == "colgroup") return "ColGroup";
  if (lower == "rowgroup") return "RowGroup";
  if (lower == "both") return "Both";
  return std::string(text);
}

bool has_element_child(const DomTree& tree, NodeId node) {
  for (NodeId child : tree.children(node)) {
    if (tree.is_element(child)) return true;
  }
  return false;
}

// The forced breaks before and after a row: its own, else those of its row group at the group's edges.
struct RowBreaks {
  flowable::BreakAfter before = flowable::BreakAfter::Auto;
  flowable::BreakAfter after = flowable::BreakAfter::Auto;
  bool avoid_inside = false;  // the row avoids breaks inside
  std::optional<NodeId> kept_group;  // the row's group avoids breaks inside: its rows stay on one page
};

flowable::BreakAfter forced_break(flowable::BreakAfter own, flowable::BreakAfter group) {
  if (flowable::break_forces_page(own)) return own;
  return flowable::break_forces_page(group) ? group : flowable::BreakAfter::Auto;
}

std::shared_ptr<const flowable::RowBorderSets> row_border_sets(const SideBorders& row, const SideBorders& group) {
  return std::make_shared<const flowable::RowBorderSets>(flowable::RowBorderSets{
      {row.widths, row.colors, row.styles, row.hidden}, {group.widths, group.colors, group.styles, group.hidden}});
}

// What every cell of a row takes from its row and row group.
struct RowContext {
  const ComputedStyle* row_style = nullptr;
  SideBorders row_borders;
  SideBorders group_borders;
  std::shared_ptr<const flowable::RowBorderSets> shared_borders;  // both, as every cell of the row holds them
  bool collapsed = false;
  bool first_in_group = false;
  bool last_in_group = false;
  Pt min_height;
  bool header = false;
  bool cached = false;  // the row took the shared row style
  bool held = false;    // the row style lives as long as the builder (cells may share styles under it)
  NodeId group = 0;
  size_t rows_left_in_group = 1;  // this row and those after it in its group: where a rowspan ends
  bool takes_percent = false;     // its own or its cells' percentage heights take a share of the table's
  std::optional<Color> background;  // the row's, else its group's: painted behind every cell of the row
};

// The background a row or row group shows behind its cells: none while it is hidden.
std::optional<Color> shown_background(const ComputedStyle& style) {
  return style.visibility == style::VisibilityMode::Visible ? style.background : std::nullopt;
}

// Tagged output gives every row of the structure the table's width, as readers of tagged tables need (a row's
// cells and the cells that rowspans carry down into it add up to the same count in every row): the last cell of
// a shorter row (a row with fewer cells, or one a generated cell widened) spans the columns left. Layout keeps
// the row as it stands. Collapsed rows are not drawn and take no part.
void widen_short_rows_in_structure(std::vector<TableRow>& header, std::vector<TableRow>& body) {
  const auto collapsed = [](const TableRow& row) { return !row.empty() && row.front().row_collapsed; };
  // Most tables have rows of one width and no rowspans: nothing to widen, found in one pass without allocating.
  {
    std::optional<size_t> common;
    bool uneven = false;
    for (const auto* rows : {&header, &body}) {
      for (const TableRow& row : *rows) {
        if (collapsed(row)) continue;
        size_t width = 0;
        for (const TableCell& cell : row) {
          if (cell.rowspan > 1) uneven = true;
          width += std::max<size_t>(cell.colspan, 1);
        }
        if (common && *common != width) uneven = true;
        common = width;
        if (uneven) break;
      }
      if (uneven) break;
    }
    if (!uneven) return;
  }
  // The width of a row (carried columns and its own spans), after which `carried` holds the rows each rowspan
  // still reaches below it. `widen_to` widens the row first when it is shorter.
  const auto place = [](TableRow& row, std::vector<size_t>& carried, size_t widen_to) {
    size_t width = 0;
    for (size_t left : carried) width += left > 0 ? 1 : 0;
    for (const TableCell& cell : row) width += std::max<size_t>(cell.colspan, 1);
    if (width < widen_to && !row.empty()) {
      TableCell& last = row.back();
      last.tag_colspan = std::max<size_t>(last.colspan, 1) + (widen_to - width);
      width = widen_to;
    }
    // The columns the row's own cells take, left to right past the carried ones, and what they carry on.
    std::vector<size_t> next;
    next.reserve(std::max(carried.size(), width));
    size_t column = 0;
    const auto free_column = [&] {
      while (column < carried.size() && carried[column] > 0) {
        if (next.size() <= column) next.resize(column + 1, 0);
        next[column] = carried[column] - 1;
        ++column;
      }
    };
    for (const TableCell& cell : row) {
      free_column();
      const size_t span = cell.tag_colspan > 0 ? cell.tag_colspan : std::max<size_t>(cell.colspan, 1);
      if (next.size() < column + span) next.resize(column + span, 0);
      for (size_t j = column; j < column + span; ++j) next[j] = cell.rowspan > 1 ? cell.rowspan - 1 : 0;
      column += span;
    }
    for (; column < carried.size(); ++column) {
      if (carried[column] == 0) continue;
      if (next.size() <= column) next.resize(column + 1, 0);
      next[column] = carried[column] - 1;
    }
    while (!next.empty() && next.back() == 0) next.pop_back();
    carried = std::move(next);
    return width;
  };
  size_t widest = 0;
  std::vector<size_t> carried;
  for (auto* rows : {&header, &body}) {
    for (TableRow& row : *rows) {
      if (!collapsed(row)) widest = std::max(widest, place(row, carried, 0));
    }
  }
  carried.clear();
  for (auto* rows : {&header, &body}) {
    for (TableRow& row : *rows) {
      if (!collapsed(row)) place(row, carried, widest);
    }
  }
}

// The table box's content height when lengths give it (a percentage was resolved when its style was): its given
// height within its max-height, or its least height when that is more or alone (the box takes its height as a
// least height), less its padding and borders when these are inside it. What its rows and the spacing around them
// fill.
std::optional<Pt> fill_height_of(const ComputedStyle& style) {
  const auto given = [](const flowable::LengthSpec& l) { return !l.is_unset() && !l.depends_on_reference(); };
  if (!given(style.height) && !given(style.min_height)) return std::nullopt;
  const auto points = [&](const flowable::LengthSpec& l) {
    return l.resolve_height(Pt{}, style.font_size, style.root_font_size);
  };
  // The height within the max-height, as the table's box takes it; the min-height wins over both.
  Pt height = given(style.height) ? points(table_height_within_max(style)) : Pt{};
  if (given(style.min_height)) height = types::pt_max(height, points(style.min_height));
  if (style.box_sizing == types::BoxSizingMode::BorderBox) {
    // Collapsed borders are the table's own, drawn inside its rows' height.
    const flowable::EdgeLengths borders = style.border_collapse == flowable::BorderCollapseMode::Collapse
                                              ? flowable::zero_edge_lengths()
                                              : side_borders_of(style).widths;
    for (const flowable::LengthSpec* l : {&style.padding.top, &style.padding.bottom, &borders[0], &borders[2]}) {
      height = height - types::pt_max(points(*l), Pt{});
    }
  }
  if (!(height > Pt{})) return std::nullopt;
  return height;
}

// While it lives, the walk's percentage heights refer to a cell's content (see cell_containing_height).
class CellContentScope {
 public:
  CellContentScope(WalkState& state, ContainingHeight cell) : state_(state), table_(state.containing_height) {
    state.containing_height = cell;
  }
  ~CellContentScope() { state_.containing_height = table_; }
  CellContentScope(const CellContentScope&) = delete;
  CellContentScope& operator=(const CellContentScope&) = delete;

 private:
  WalkState& state_;
  ContainingHeight table_;
};

class TableBuilder {
 public:
  TableBuilder(NodeId table, const ComputedStyle& table_style, WalkState& state, const WalkContext& context)
      : tree_(*context.tree),
        resolver_(*context.resolver),
        table_(table),
        table_style_(table_style),
        state_(state),
        context_(context),
        share_(!resolver_.has_positional_selectors && !resolver_.has_sibling_selectors &&
               !resolver_.has_attribute_selectors),
        siblings_(resolver_.has_sibling_selectors),
        fill_height_(fill_height_of(table_style)) {}

  flowable::TableFlowable build();

 private:
  struct Group {
    ElementInfo info;
    ComputedStyle style;
    bool eligible = true;
  };
  const Group& group_of(const RowSource& source);
  bool in_footer(const RowSource& source) const {
    return source.in_group && tree_.is_element_named(source.group, "tfoot");
  }
  std::optional<TableRow> build_row(const RowSource& source, size_t position, size_t sibling_count,
                                    RowBreaks& breaks);
  // The forced breaks between the rows, and those the table takes from its first and last rows.
  std::vector<flowable::RowBreak> row_breaks(flowable::Pagination& table_record) const;
  // Adds the cell to `out`, built in place; nothing for a cell that is not displayed, so that the cells after it
  // move one column to the left.
  void build_cell(NodeId cell, size_t index, size_t count, const RowContext& row, PreviousInfos& previous_cells,
                  TableRow& out);
  // The ::before or ::after of a row or row group as an anonymous cell holding its text; none when it shows
  // nothing. The walk's ancestors end above the element.
  std::optional<TableCell> generated_cell(const ElementInfo& element, const ComputedStyle& element_style,
                                          style::PseudoElement kind, const RowContext& row);
  // A row group's ::before or ::after as an anonymous row of its own.
  void add_group_row(const RowSource& source, style::PseudoElement kind);
  void log_perf(Clock::time_point start) const;
  // The times of the steps are read only by the perf log: without one the clock is not read per row and cell.
  Clock::time_point now() const { return walk_clock(context_); }
  double elapsed_ms(Clock::time_point start) const { return context_.perf ? perf::ms_since(start) : 0.0; }

  const DomTree& tree_;
  const style::StyleResolver& resolver_;
  NodeId table_;
  const ComputedStyle& table_style_;
  WalkState& state_;
  const WalkContext& context_;
  const bool share_;     // no selector can tell apart rows or cells that differ only in position or attributes
  const bool siblings_;  // infos carry their previous siblings
  // The height the table's rows and spacing fill, when lengths give it (see fill_height_of).
  const std::optional<Pt> fill_height_;
  // What the body rows' percentage heights are shares of: that height less the spacing between and around the
  // rows. Shares past the whole are cut: the first rows take theirs, the rows after them what is left.
  Pt percent_base_;
  Pt percent_left_;
  // What its cells' content refers to: the table's content height, its vertical border spacing, and whether it has
  // one row.
  ContainingHeight table_containing_;
  Pt cell_spacing_v_;
  bool one_row_ = false;

  std::vector<TableRow> header_;
  std::vector<TableRow> body_;
  std::vector<RowBreaks> header_breaks_;  // one per row of header_, body_
  std::vector<RowBreaks> body_breaks_;
  std::vector<flowable::RowMeta> body_meta_;
  std::vector<size_t> footer_rows_;   // the body rows standing in a tfoot
  std::vector<size_t> percent_rows_;  // the body rows that took a share of the table's height by a percentage
  bool row_took_percent_ = false;     // the row build_row made last did
  Pt row_share_;                      // what the row being built took by its percentage or its cells'
  // Takes for the row being built up to `wanted` (what its own or a cell's percentage asks) of what is left of
  // the rows' share; the row holds the most any of them asks.
  void take_percent(Pt wanted) {
    const Pt more = types::pt_min(types::pt_max(wanted - row_share_, Pt{}), percent_left_);
    if (!(more > Pt{})) return;
    percent_left_ = percent_left_ - more;
    row_share_ = row_share_ + more;
    row_took_percent_ = true;
  }
  PreviousInfos previous_rows_;
  std::map<NodeId, Group> groups_;
  // Shared styles: one row style per row group; one cell style per row group, cell kind and "num" class.
  std::map<NodeId, ComputedStyle> row_styles_;
  struct SharedCellStyle {
    ComputedStyle style;
    flowable::TextStyle text_style;  // style.to_text_style(), made once
  };
  std::map<std::tuple<NodeId, bool, bool>, SharedCellStyle> cell_styles_;
  // Rows and cells outside those shared styles: one style per parent style and set of matched rules. Its
  // parents (group styles, held row styles) live in this builder as long as it does.
  style::StyleShareCache matched_styles_;
  std::unordered_map<const ComputedStyle*, flowable::TextStyle> matched_text_styles_;  // by style held there
  const flowable::TextStyle& matched_text_style(const ComputedStyle& style) {
    auto it = matched_text_styles_.find(&style);
    if (it == matched_text_styles_.end()) it = matched_text_styles_.emplace(&style, style.to_text_style()).first;
    return it->second;
  }
  // The last cell's font stack, resolved once and handed on: a run of cells in one style resolves it once.
  flowable::FontStackMemo font_stack_seed_;
  std::vector<NodeId> row_cells_;  // the cell elements of the row being built
  Counters counts_;
  TimeSums times_;
};

const TableBuilder::Group& TableBuilder::group_of(const RowSource& source) {
  auto it = groups_.find(source.group);
  if (it != groups_.end()) return it->second;
  Group group;
  std::optional<std::string_view> inline_style;
  if (source.in_group) {
    group.info = element_info(tree_, source.group, siblings_, &state_.sibling_cache);
    inline_style = inline_style_of(tree_, source.group);
    group.eligible = !has_id_class_or_style(tree_, source.group);
  } else {
    group.info.tag = "tbody";  // the anonymous group of the table's direct rows
  }
  group.style = resolver_.compute_style(group.info, table_style_, inline_style, state_.ancestors);
  group.info.apply_computed_container_style(group.style);
  return groups_.emplace(source.group, std::move(group)).first->second;
}

std::optional<TableRow> TableBuilder::build_row(const RowSource& source, size_t position, size_t sibling_count,
                                                RowBreaks& breaks) {
  auto start = now();
  const Group& group = group_of(source);
  times_.row_style += elapsed_ms(start);
  state_.ancestors.push_back(group.info);

  start = now();
  ElementInfo info = positioned_info(tree_, source.node, position, sibling_count, siblings_, previous_rows_);
  times_.row_info += elapsed_ms(start);
  add(counts_.row_info_calls, 1);
  if (resolver_.debug_logger) {
    resolver_.debug_logger->log_json(std::string("{\"type\":\"table.row\",\"kind\":\"") +
                                     (source.is_header ? "header" : "body") + "\",\"row_index\":" +
                                     std::to_string(position) + ",\"child_index\":" +
                                     std::to_string(info.sibling_index) + ",\"child_count\":" +
                                     std::to_string(info.sibling_count) + "}");
  }

  start = now();
  RowContext row;
  row.header = source.is_header;
  row.group = source.group;
  row.cached = share_ && group.eligible && !has_id_class_or_style(tree_, source.node);
  // On the heap: an empty optional of a computed style (5 KiB) cost as much to set up as the rest of the row.
  std::unique_ptr<const ComputedStyle> own_style;
  if (row.cached) {
    auto it = row_styles_.find(source.group);
    if (it != row_styles_.end()) {
      add(counts_.row_hit, 1);
    } else {
      add(counts_.row_miss, 1);
      it = row_styles_.emplace(source.group, resolver_.compute_style(info, group.style, std::nullopt,
                                                                     state_.ancestors)).first;
    }
    row.row_style = &it->second;
  } else if (const auto inline_style = inline_style_of(tree_, source.node); !inline_style && !resolver_.debug_logger) {
    // Rows a selector can tell apart still share one style per set of matched rules (striped rows: two).
    add(counts_.row_miss, 1);
    row.row_style = resolver_.compute_style_shared(matched_styles_, info, group.style, std::nullopt,
                                                   state_.ancestors).get();
  } else {
    add(counts_.row_miss, 1);
    own_style = std::make_unique<const ComputedStyle>(
        resolver_.compute_style(info, group.style, inline_style, state_.ancestors));
    row.row_style = own_style.get();
  }
  row.held = !own_style;
  times_.row_style += elapsed_ms(start);
  const ComputedStyle& rs = *row.row_style;
  // A row or row group that is not displayed (the hidden attribute, an author's display: none) has no cells.
  if (rs.display == style::DisplayMode::None || group.style.display == style::DisplayMode::None) {
    state_.ancestors.pop_back();
    return std::nullopt;
  }
  info.apply_computed_container_style(rs);
  const bool group_edge = source.in_group;
  breaks.before = forced_break(rs.break_before, group_edge && source.child_index == 1 ? group.style.break_before
                                                                                      : flowable::BreakAfter::Auto);
  breaks.avoid_inside = flowable::break_inside_avoids_page(rs.break_inside);
  if (source.in_group && flowable::break_inside_avoids_page(group.style.break_inside)) breaks.kept_group = source.group;
  breaks.after = forced_break(rs.break_after, group_edge && source.child_index == source.child_count
                                                  ? group.style.break_after
                                                  : flowable::BreakAfter::Auto);

  const ComputedStyle& border_source = group.style;
  row.row_borders = side_borders_of(rs);
  row.group_borders = side_borders_of(border_source);
  row.shared_borders = row_border_sets(row.row_borders, row.group_borders);
  row.collapsed = rs.visibility == style::VisibilityMode::Collapse ||
                  (source.in_group && group.style.visibility == style::VisibilityMode::Collapse);
  row.first_in_group = source.child_index == 1;
  row.last_in_group = source.child_index == source.child_count;
  row.rows_left_in_group = source.child_count >= source.child_index ? source.child_count - source.child_index + 1 : 1;
  row.background = shown_background(rs);
  if (!row.background) row.background = shown_background(group.style);
  // A percentage, of the row or of one of its cells, is one of the rows' share of the table's given height; with
  // none, in a header row (as browsers print it) and in a collapsed row, it counts for nothing.
  row_share_ = Pt{};
  const bool takes_percent = !source.is_header && !row.collapsed;
  Pt own_height;
  if (rs.height.kind() != flowable::LengthKind::Auto) {
    own_height = rs.height.resolve_height(Pt{}, rs.font_size, rs.root_font_size);
    if (takes_percent && rs.height.depends_on_reference()) {
      take_percent(rs.height.resolve_height(percent_base_, rs.font_size, rs.root_font_size) - own_height);
    }
    row.min_height = types::pt_max(own_height + row_share_, Pt{});
  }
  row.takes_percent = takes_percent;

  // The row's generated content: anonymous cells before and after its own.
  const bool generates = resolver_.has_pseudo_element_rules && resolver_.may_generate_content(info);
  std::optional<TableCell> before;
  if (generates) before = generated_cell(info, rs, style::PseudoElement::Before, row);

  // The cells see the row as their parent.
  state_.ancestors.push_back(info);
  std::vector<NodeId>& cells = row_cells_;
  cells.clear();
  for (NodeId child : tree_.children(source.node)) {
    if (tree_.is_element_named(child, "th") || tree_.is_element_named(child, "td")) cells.push_back(child);
  }
  TableRow out;
  out.reserve(cells.size() + (before ? 1 : 0));
  if (before) out.push_back(std::move(*before));
  PreviousInfos previous_cells;
  const Pt row_own_share = row_share_;
  for (size_t i = 0; i < cells.size(); ++i) build_cell(cells[i], i + 1, cells.size(), row, previous_cells, out);
  state_.ancestors.pop_back();
  if (generates) {
    if (std::optional<TableCell> after = generated_cell(info, rs, style::PseudoElement::After, row)) {
      out.push_back(std::move(*after));
    }
  }
  // A cell's percentage asked for more than the row's own: the whole row holds it.
  if (row_share_ > row_own_share) {
    const Pt least = types::pt_max(own_height + row_share_, Pt{});
    for (TableCell& c : out) c.min_height = types::pt_max(c.min_height, least);
  }
  cap_row_spans(out, resolver_);
  state_.ancestors.pop_back();
  if (out.empty()) return std::nullopt;
  return out;
}

void TableBuilder::build_cell(NodeId cell, size_t index, size_t count, const RowContext& row,
                              PreviousInfos& previous_cells, TableRow& row_out) {
  add(counts_.cells, 1);
  const size_t colspan = span_attr(tree_, cell, "colspan", resolver_);
  const bool th = tree_.tag(cell) == "th";

  auto start = now();
  ElementInfo info = positioned_info(tree_, cell, index, std::max<size_t>(count, 1), siblings_, previous_cells);
  times_.cell_info += elapsed_ms(start);
  add(counts_.cell_info_calls, 1);

  start = now();
  const bool num_only = info.classes.size() == 1 && info.classes.front() == "num";
  const bool cacheable = row.cached && !tree_.has_attribute(cell, "style") && !tree_.has_attribute(cell, "id") &&
                         !tree_.has_attribute(cell, "hidden") && !tree_.has_attribute(cell, "popover") &&
                         (info.classes.empty() || num_only) &&
                         th == row.header;
  // A shared style is read in place: copying a computed style per cell cost more than the rest of the cell.
  const SharedCellStyle* shared = nullptr;
  const ComputedStyle* matched_style = nullptr;  // held by matched_styles_
  std::unique_ptr<const ComputedStyle> own_style;  // on the heap, as the row's
  if (cacheable) {
    const auto key = std::make_tuple(row.group, th, num_only);
    auto it = cell_styles_.find(key);
    if (it != cell_styles_.end()) {
      add(counts_.cell_hit, 1);
    } else {
      add(counts_.cell_miss, 1);
      ComputedStyle computed = resolver_.compute_style(info, *row.row_style, std::nullopt, state_.ancestors);
      flowable::TextStyle text_style = computed.to_text_style();
      it = cell_styles_.emplace(key, SharedCellStyle{std::move(computed), std::move(text_style)}).first;
    }
    shared = &it->second;
  } else if (const auto inline_style = inline_style_of(tree_, cell); row.held && !inline_style &&
                                                                     !resolver_.debug_logger) {
    add(counts_.cell_miss, 1);
    matched_style = resolver_.compute_style_shared(matched_styles_, info, *row.row_style, std::nullopt,
                                                   state_.ancestors).get();
  } else {
    add(counts_.cell_miss, 1);
    own_style = std::make_unique<const ComputedStyle>(
        resolver_.compute_style(info, *row.row_style, inline_style, state_.ancestors));
  }
  const ComputedStyle& cs = shared ? shared->style : matched_style ? *matched_style : *own_style;
  times_.cell_style += elapsed_ms(start);
  if (cs.display == style::DisplayMode::None) return;
  info.apply_computed_container_style(cs);
  note_element_shown(context_, state_, cs);

  // Laid-out content for a cell with element children; text otherwise. Text mixed with inline elements only (a
  // link, an emphasised word) stays text too: laid out child by child, each piece would take a line of its own.
  flowable::FlowableBox content;
  std::optional<std::string> inline_text;
  // Text alone whose generated text shows where the cell's does not (or the reverse) is laid out as a row of its
  // pieces: joined, the generated text would take the cell's visibility.
  const bool shown_apart = !has_element_child(tree_, cell) && generated_text_shown_apart(info, cs, state_, context_);
  if (shown_apart || has_element_child(tree_, cell)) {
    const CellContentScope cell_height(state_, cell_containing_height(table_containing_, cs, cell_spacing_v_,
                                                                      one_row_));
    const auto level = static_cast<uint32_t>(state_.ancestors.size() + 1);
    std::string before_text;
    const LayoutItems before = pseudo_items_for(info, cs, style::PseudoElement::Before, state_.counters, state_,
                                                context_, level, &before_text);
    AfterPseudo after(info, cs, state_.counters, state_, context_, level);
    state_.ancestors.push_back(info);
    if (before.empty() && after.items().empty() && inline_content_pieces(tree_, cell, cs.white_space) >= 2) {
      // The cell's lines cut any word wider than its column: its marks only say which words narrow it.
      std::optional<DescendantGeneratedText> generated =
          generated_text_hook(cs, state_, context_, MarkedWords::Narrowed);
      if (inline_children_only(cell, cs, state_, context_)) {
        // The test found which children are not displayed: without them, a lone element keeps its own style.
        if (inline_content_pieces(tree_, cell, cs.white_space, &state_.undisplayed) >= 2) {
          inline_text = extract_text(tree_, cell, cs.white_space, hook_of(generated), &state_);
        }
      } else {
        inline_text = inline_text_with_line_breaks(cell, cs, state_, context_, hook_of(generated));
      }
    }
    const bool inline_only = inline_text.has_value();
    LayoutItems children;
    if (shown_apart) {
      const PseudoParts pseudo{&info, &state_, &before, &before_text, &after, level - 1,
                               cs.visibility == style::VisibilityMode::Visible};
      children = inject_pseudo_parts_in_row(pseudo, inline_row_children(cell, cs, state_, context_), cs, context_);
    } else if (!inline_only) {
      // Text beside images is one line of inline items, as in a p.
      children = inline_row_content(cell, cs, state_, context_)
                     ? inline_row_children(cell, cs, state_, context_)
                     : collect_children_joining_inline_runs(cell, cs, state_, context_);
    }
    state_.ancestors.pop_back();
    if (!shown_apart) children = inject_pseudo_items(before, std::move(children), after.live_items());
    // Inline boxes (images, a button link) stand in their line where the cell's text-align puts them.
    std::vector<flowable::FlowableBox> flowables =
        layout_children_to_flowables(std::move(children), std::nullopt, line_align_share(cs));
    // A positioned cell is the containing block of the boxes positioned inside it: its content is a box of its
    // own then, also around one child (a box placed by its offsets alone in the cell).
    const bool containing_block = cs.position != style::PositionMode::Static || !cs.transform.empty();
    if (flowables.size() == 1 && !containing_block) {
      content = std::move(flowables.front());
    } else if (!flowables.empty()) {
      auto box = std::make_unique<flowable::ContainerFlowable>(
          flowable::ContainerFlowable::new_pt(std::move(flowables), cs.font_size, cs.root_font_size));
      box->containing_block = containing_block;
      box->visible = cs.visibility == style::VisibilityMode::Visible;
      content = std::move(box);
    }
  }
  std::string text;
  // Where the cell's words may break anywhere (in the final text's bytes), so its column may be narrower.
  std::shared_ptr<const flowable::BreakAnywhereRanges> anywhere;
  if (!content) {
    start = now();
    std::string raw;
    if (inline_text) {
      raw = std::move(*inline_text);
      // A cell's own text cuts any word wider than its column already: the marks go, and what they held lets
      // the column shrink below those words.
      if (context_.inline_word_breaks) {
        const style::WhiteSpaceMode ws = cs.white_space;
        anywhere = take_break_marks(raw, false, ws == style::WhiteSpaceMode::Normal ||
                                                    ws == style::WhiteSpaceMode::NoWrap ||
                                                    ws == style::WhiteSpaceMode::PreLine);
        if (anywhere && anywhere->empty()) anywhere = nullptr;
      }
    } else {
      collect_text(tree_, cell, raw);
      // A cell of text alone (or nothing): its ::before and ::after are text of the cell.
      if (resolver_.has_pseudo_element_rules && !has_element_child(tree_, cell) &&
          resolver_.may_generate_content(info)) {
        const auto level = static_cast<uint32_t>(state_.ancestors.size() + 1);
        std::string before =
            pseudo_text_for(info, cs, style::PseudoElement::Before, state_.counters, state_, context_, level);
        const std::string after =
            pseudo_text_for(info, cs, style::PseudoElement::After, state_.counters, state_, context_, level);
        if (!before.empty() || !after.empty()) raw = std::move(before.append(raw)).append(after);
      }
    }
    const std::string_view trimmed = utf8::trim_ascii_whitespace(raw);
    text = apply_text_transform(trimmed, cs.text_transform);
    if (anywhere) anywhere = ranges_in_trimmed(*anywhere, static_cast<size_t>(trimmed.data() - raw.data()),
                                               trimmed.size(), text.size());
    if (!text.empty()) add(counts_.text_chars, scalar_count(text));
    times_.cell_text += elapsed_ms(start);
  }

  flowable::TextStyle text_style = shared          ? shared->text_style
                                  : matched_style ? matched_text_style(*matched_style)
                                                  : cs.to_text_style();
  if (cs.overflow != style::OverflowMode::Hidden) text_style.text_overflow = flowable::TextOverflowMode::Clip;
  bool text_in_columns = false;
  if (!text.empty()) {
    start = now();
    report_missing_glyphs(context_.report, context_.fonts.get(), text_style, text);
    note_font_names_past_cap(context_, text_style);
    times_.glyph_report += elapsed_ms(start);
    add(counts_.glyph_calls, 1);
    // A cell's own lines are horizontal: text in a vertical writing mode is set in columns by a paragraph, as
    // the same text inside an element of the cell is.
    if (text_style.is_vertical()) {
      text_in_columns = true;
      auto paragraph = std::make_unique<flowable::Paragraph>(
          flowable::Paragraph(std::move(text)).with_style(text_style).with_font_registry(context_.fonts));
      // The border spacing above and below the row shares the page's height with it too.
      ContainingHeight within = containing_height_of(cs, state_.containing_height);
      const flowable::LengthSpec& spacing = table_style_.border_spacing.y;
      if (table_style_.border_collapse == flowable::BorderCollapseMode::Separate && !spacing.depends_on_reference()) {
        const Pt v = spacing.resolve_width(Pt{}, table_style_.font_size, table_style_.root_font_size);
        within.column_edges += types::pt_max(v, Pt{}) + types::pt_max(v, Pt{});
      }
      paragraph->column_limit = column_limit_within(within, resolver_.page_area_height);
      content = std::move(paragraph);
      text.clear();
    }
  }

  // Separate borders: a cell without a top or bottom border shows its row's.
  const bool separate = table_style_.border_collapse == flowable::BorderCollapseMode::Separate;
  const SideBorders own = side_borders_of(cs);
  flowable::CellBorder border;
  border.widths = own.widths;
  if (separate) {
    for (size_t side : {size_t{0}, size_t{2}}) {
      if (length_is_zero_width(border.widths[side]) && !length_is_zero_width(row.row_borders.widths[side])) {
        border.widths[side] = row.row_borders.widths[side];
      }
    }
  }
  if (cs.border_color) {
    border.color = *cs.border_color;
  } else if (separate && row.row_style->border_color) {
    border.color = *row.row_style->border_color;
  } else {
    border.color = cs.color;
  }

  std::optional<std::string> scope;
  if (th) scope = scope_of(tree_, cell);
  static const flowable::SharedString kTh = flowable::make_shared_string("TH");
  static const flowable::SharedString kTd = flowable::make_shared_string("TD");
  TableCell& out = row_out.emplace_back(
      std::move(text), std::move(text_style), text_align_from_style(cs), cell_vertical_align(cs.vertical_align),
      flowable::EdgeLengths{cs.padding.top, cs.padding.right, cs.padding.bottom, cs.padding.left}, cs.background,
      border, cs.box_shadow, th ? kTh : kTd, std::move(scope), colspan, cs.root_font_size, context_.fonts,
      preserves_spaces(cs.white_space), cs.text_wrap_mode == style::TextWrapMode::NoWrap);
  out.anywhere_ranges = std::move(anywhere);
  // A side's own colour (border-left-color, or a side set by the border shorthand) wins over the common one.
  const std::array<const std::optional<Color>*, 4> side_colors{&cs.border_top_color, &cs.border_right_color,
                                                               &cs.border_bottom_color, &cs.border_left_color};
  for (size_t side = 0; side < 4; ++side) {
    if (*side_colors[side]) out.border_colors[side] = **side_colors[side];
  }
  out.border_styles = own.styles;
  out.border_hidden = own.hidden;
  out.border_transparent = cs.border_transparent;
  out.visible = cs.visibility == style::VisibilityMode::Visible;
  out.row_collapsed = row.collapsed;
  out.row_background = row.background;
  out.row_borders = row.shared_borders ? row.shared_borders : row_border_sets(row.row_borders, row.group_borders);
  out.first_in_row_group = row.first_in_group;
  out.last_in_row_group = row.last_in_group;
  out.min_height = row.min_height;
  if (!cs.height.is_unset()) {
    // A percentage asks for a share of the table's height for the whole row, as the row's own does.
    const Pt own = cs.height.resolve_height(Pt{}, cs.font_size, cs.root_font_size);
    if (row.takes_percent && cs.height.depends_on_reference()) {
      take_percent(cs.height.resolve_height(percent_base_, cs.font_size, cs.root_font_size) - own);
    }
    out.given_height = types::pt_max(own, Pt{});
    out.given_height_border_box = cs.box_sizing == types::BoxSizingMode::BorderBox;
  }
  if (cs.width.kind() != flowable::LengthKind::Auto) {
    out.width = cs.width;
    out.width_font_size = cs.font_size;
    out.width_root_font_size = cs.root_font_size;
    out.width_border_box = cs.box_sizing == types::BoxSizingMode::BorderBox;
  }
  out.content_is_text = text_in_columns;
  out.content = std::move(content);
  out.rowspan = std::min(span_attr(tree_, cell, "rowspan", resolver_), row.rows_left_in_group);
  out.empty_cells_hide = cs.empty_cells == style::EmptyCellsMode::Hide;
  out.seed_font_stack(font_stack_seed_);
  out.font_stack();
  font_stack_seed_ = out.font_stack_memo();
}

std::optional<TableCell> TableBuilder::generated_cell(const ElementInfo& element, const ComputedStyle& element_style,
                                                     style::PseudoElement kind, const RowContext& row) {
  std::optional<ComputedStyle> ps = resolver_.compute_pseudo_style(element, element_style, state_.ancestors, kind);
  if (!ps || ps->display == style::DisplayMode::None || ps->display == style::DisplayMode::Contents) {
    return std::nullopt;
  }
  const auto level = static_cast<uint32_t>(state_.ancestors.size() + 1);
  apply_counter_mutations(ps->counter_reset, *ps, state_.counters, level);
  const std::optional<std::string> content = generated_content_text(*ps, state_.counters);
  if (!content) return std::nullopt;
  std::string text = apply_text_transform(utf8::trim_ascii_whitespace(*content), ps->text_transform);
  if (text.empty()) return std::nullopt;
  flowable::TextStyle text_style = ps->to_text_style();
  if (ps->overflow != style::OverflowMode::Hidden) text_style.text_overflow = flowable::TextOverflowMode::Clip;
  report_missing_glyphs(context_.report, context_.fonts.get(), text_style, text);
  note_font_names_past_cap(context_, text_style);
  const SideBorders own = side_borders_of(*ps);
  flowable::CellBorder border;
  border.widths = own.widths;
  border.color = ps->border_color.value_or(ps->color);
  static const flowable::SharedString kTh = flowable::make_shared_string("TH");
  static const flowable::SharedString kTd = flowable::make_shared_string("TD");
  TableCell out(std::move(text), std::move(text_style), text_align_from_style(*ps),
                cell_vertical_align(ps->vertical_align),
                {ps->padding.top, ps->padding.right, ps->padding.bottom, ps->padding.left}, ps->background, border,
                ps->box_shadow, row.header ? kTh : kTd, std::nullopt, 1, ps->root_font_size, context_.fonts,
                preserves_spaces(ps->white_space), ps->text_wrap_mode == style::TextWrapMode::NoWrap);
  out.row_borders = row.shared_borders ? row.shared_borders : row_border_sets(row.row_borders, row.group_borders);
  out.first_in_row_group = row.first_in_group;
  out.last_in_row_group = row.last_in_group;
  out.min_height = row.min_height;
  out.row_background = row.background;
  return out;
}

void TableBuilder::add_group_row(const RowSource& source, style::PseudoElement kind) {
  const Group& group = group_of(source);
  if (!resolver_.may_generate_content(group.info)) return;
  RowContext row;
  row.row_style = &group.style;
  row.header = source.is_header;
  row.group = source.group;
  row.group_borders = side_borders_of(group.style);
  row.background = shown_background(group.style);
  row.first_in_group = kind == style::PseudoElement::Before;
  row.last_in_group = kind == style::PseudoElement::After;
  std::optional<TableCell> cell = generated_cell(group.info, group.style, kind, row);
  if (!cell) return;
  TableRow out;
  out.push_back(std::move(*cell));
  if (source.is_header) {
    header_.push_back(std::move(out));
    header_breaks_.emplace_back();
  } else {
    if (in_footer(source)) footer_rows_.push_back(body_.size());
    body_.push_back(std::move(out));
    body_breaks_.emplace_back();
    body_meta_.emplace_back();
  }
}

void TableBuilder::log_perf(Clock::time_point start) const {
  if (!context_.perf) return;
  const perf::PerfLogger& perf = *context_.perf;
  perf.log_span_ms("story.table", context_.doc_index, perf::ms_since(start));
  perf.log_span_ms("story.table.row_style", context_.doc_index, times_.row_style);
  perf.log_span_ms("story.table.cell_style", context_.doc_index, times_.cell_style);
  perf.log_span_ms("story.table.cell_text", context_.doc_index, times_.cell_text);
  perf.log_span_ms("story.table.glyph_report", context_.doc_index, times_.glyph_report);
  perf.log_span_ms("story.table.row_info", context_.doc_index, times_.row_info);
  perf.log_span_ms("story.table.cell_info", context_.doc_index, times_.cell_info);
  perf.log_counts("story.table", context_.doc_index,
                  {{"rows", counts_.rows},
                   {"cells", counts_.cells},
                   {"text_chars", counts_.text_chars},
                   {"row_style_cache_hit", counts_.row_hit},
                   {"row_style_cache_miss", counts_.row_miss},
                   {"cell_style_cache_hit", counts_.cell_hit},
                   {"cell_style_cache_miss", counts_.cell_miss},
                   {"glyph_report_calls", counts_.glyph_calls},
                   {"row_info_calls", counts_.row_info_calls},
                   {"cell_info_calls", counts_.cell_info_calls},
                   {"matched_style_hit", matched_styles_.hits()},
                   {"matched_style_miss", matched_styles_.misses()}});
}

flowable::TableFlowable TableBuilder::build() {
  const auto start = Clock::now();
  const std::vector<RowSource> rows = collect_rows(tree_, table_);
  size_t header_total = 0;
  for (const RowSource& r : rows) header_total += r.is_header ? 1 : 0;
  if (resolver_.debug_logger) {
    resolver_.debug_logger->log_json("{\"type\":\"table.rows\",\"total\":" + std::to_string(rows.size()) +
                                     ",\"header\":" + std::to_string(header_total) +
                                     ",\"body\":" + std::to_string(rows.size() - header_total) + "}");
  }
  ColumnMetadata columns = collect_column_metadata(tree_, table_, table_style_, resolver_, state_.ancestors);
  one_row_ = rows.size() == 1;
  table_containing_ = state_.containing_height;
  if (fill_height_ && !table_containing_.known_height) {
    // A height of the page area's, resolved for the table alone: its rows fill it, whatever room the page has left.
    table_containing_.known_height = fill_height_;
    table_containing_.known_from_page_area = true;
  }
  if (const flowable::LengthSpec& spacing = table_style_.border_spacing.y;
      table_style_.border_collapse == flowable::BorderCollapseMode::Separate && !spacing.depends_on_reference()) {
    cell_spacing_v_ =
        types::pt_max(spacing.resolve_width(Pt{}, table_style_.font_size, table_style_.root_font_size), Pt{});
  }
  if (fill_height_) {
    percent_base_ = types::pt_max(*fill_height_ - flowable::pt_times_count(cell_spacing_v_, rows.size() + 1), Pt{});
    percent_left_ = percent_base_;
  }

  size_t header_position = 0, body_position = 0;
  for (const RowSource& source : rows) {
    add(counts_.rows, 1);
    flowable::RowMeta meta;
    if (const std::string* data_vd = tree_.attribute(source.node, "data-vd")) meta = parse_metadata_pairs(*data_vd);
    const size_t position = source.is_header ? ++header_position : ++body_position;
    const size_t siblings = std::max<size_t>(source.is_header ? header_total : rows.size() - header_total, 1);
    // A row group's generated content: anonymous rows before its first row and after its last.
    const bool group_content = source.in_group && resolver_.has_pseudo_element_rules;
    if (group_content && source.child_index == 1) add_group_row(source, style::PseudoElement::Before);
    RowBreaks breaks;
    row_took_percent_ = false;
    std::optional<TableRow> row = build_row(source, position, siblings, breaks);
    if (row) {
      if (source.is_header) {
        header_.push_back(std::move(*row));
        header_breaks_.push_back(breaks);
      } else {
        if (in_footer(source)) footer_rows_.push_back(body_.size());
        if (row_took_percent_) percent_rows_.push_back(body_.size());
        body_.push_back(std::move(*row));
        body_breaks_.push_back(breaks);
        body_meta_.push_back(std::move(meta));
      }
    }
    if (group_content && source.child_index == source.child_count) add_group_row(source, style::PseudoElement::After);
  }
  if (body_.empty() && !header_.empty()) {
    body_ = std::move(header_);
    header_.clear();
    body_breaks_ = std::move(header_breaks_);
    header_breaks_.clear();
    body_meta_.assign(body_.size(), {});
  }
  widen_short_rows_in_structure(header_, body_);
  log_perf(start);

  flowable::TableFlowable table = state_.table_ids ? flowable::TableFlowable(std::move(body_), *state_.table_ids)
                                                   : flowable::TableFlowable(std::move(body_));
  table = std::move(table)
              .with_header(std::move(header_))
              .with_body_row_meta(std::move(body_meta_))
              .with_column_width_hints(std::move(columns.width_hints))
              .with_column_borders(std::move(columns.borders))
              .with_column_group_borders(std::move(columns.group_borders))
              .with_collapsed_columns(std::move(columns.collapsed))
              .with_width_given(!table_style_.width.is_unset());
  table.repeat_header = true;  // the header rows open every page the table continues on
  // A table taller than a page is not stretched: its rows keep their heights and its box runs on below them.
  if (!(fill_height_ && resolver_.page_area_height > Pt{} && *fill_height_ > resolver_.page_area_height)) {
    table.fill_height = fill_height_;
  }
  table.pagination_record = {table_style_.orphans, table_style_.widows, table_style_.break_before,
                             table_style_.break_after, table_style_.break_inside, /*avoid_only_when_fitting=*/true};
  if (std::vector<flowable::RowBreak> breaks = row_breaks(table.pagination_record); !breaks.empty()) {
    table = std::move(table).with_row_breaks(std::move(breaks));
  }
  std::vector<size_t> avoiding;
  for (size_t r = 0; r < body_breaks_.size(); ++r) {
    if (body_breaks_[r].avoid_inside) avoiding.push_back(r);
  }
  if (!avoiding.empty()) table = std::move(table).with_avoid_break_rows(std::move(avoiding));
  if (!footer_rows_.empty() || !percent_rows_.empty()) {
    table = std::move(table).with_height_rows(std::move(footer_rows_), std::move(percent_rows_));
  }
  std::vector<flowable::KeptRowRun> kept;
  for (size_t r = 0; r < body_breaks_.size(); ++r) {
    const std::optional<NodeId>& group = body_breaks_[r].kept_group;
    if (!group) continue;
    if (!kept.empty() && kept.back().end == r && body_breaks_[r - 1].kept_group == group) {
      kept.back().end = r + 1;
    } else {
      kept.push_back({r, r + 1});
    }
  }
  if (!kept.empty()) table = std::move(table).with_kept_row_runs(std::move(kept));
  return table;
}

std::vector<flowable::RowBreak> TableBuilder::row_breaks(flowable::Pagination& table_record) const {
  using flowable::BreakAfter;
  using flowable::break_forces_page;
  std::vector<flowable::RowBreak> out;
  BreakAfter before_table = header_breaks_.empty() ? BreakAfter::Auto : header_breaks_.front().before;
  // The break after the row before, the header's last row to start with.
  BreakAfter carried = header_breaks_.empty() ? BreakAfter::Auto : header_breaks_.back().after;
  for (size_t r = 0; r < body_breaks_.size(); ++r) {
    const BreakAfter b = forced_break(carried, body_breaks_[r].before);
    if (break_forces_page(b)) {
      if (r == 0 && header_breaks_.empty()) {
        before_table = b;
      } else {
        out.push_back({r, b});
      }
    }
    carried = body_breaks_[r].after;
  }
  if (!break_forces_page(table_record.break_before) && break_forces_page(before_table)) {
    table_record.break_before = before_table;
  }
  if (!break_forces_page(table_record.break_after) && break_forces_page(carried)) table_record.break_after = carried;
  return out;
}

}  // namespace

flowable::TableFlowable table_flowable(NodeId table, const ComputedStyle& table_style, WalkState& state,
                                       const WalkContext& context) {
  return TableBuilder(table, table_style, state, context).build();
}

}  // namespace vellumdex::html
