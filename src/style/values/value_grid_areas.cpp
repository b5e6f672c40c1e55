/*
 * Turns the strings that draw a grid template into named rectangles of cells. The token reader
 * accepts a lone `none` or a list of strings, and hands the strings to `grid_template_areas_of`,
 * which the grid-template shorthand also calls with strings it gathered itself. There each string
 * is cut into cells, the rows are held to one width, and a walk over the cells grows a bounding
 * rectangle for each name. A failure at any step gives nothing for the whole value.
 */
#include "style/values/value_grid_areas.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "style/values/value_number.h"

namespace vellumdex::style {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// A character that may stand in a name: letters, digits, "-", "_" and everything outside ASCII.
bool is_name_char(char c) {
  // Where plain char is signed, bytes outside ASCII are negative and would fail the comparison
  // with 0x80 without this cast.
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// The cells of one row: a name, or "" for a run of dots; nothing when the row holds any other character.
std::optional<std::vector<std::string>> row_cells(std::string_view row) {
  std::vector<std::string> cells;
  size_t i = 0;
  while (i < row.size()) {
    const char c = row[i];
    if (is_space(c)) {
      ++i;
    } else if (c == '.') {
      while (i < row.size() && row[i] == '.') ++i;
      // A run of dots is one cell however long, and needs no space around it: `a..b` gives `a`, an
      // empty cell and `b`.
      cells.emplace_back();
    } else if (is_name_char(c)) {
      const size_t start = i;
      while (i < row.size() && is_name_char(row[i])) ++i;
      cells.emplace_back(row.substr(start, i - start));
    } else {
      return std::nullopt;
    }
  }
  return cells;
}

}  // namespace

std::optional<GridTemplateAreas> parse_grid_template_areas(const css::TokenList& tokens) {
  std::vector<std::string_view> strings;
  bool none = false;
  for (const css::TokenItem& item : tokens) {
    if (item.is_whitespace()) continue;
    // A keyword counts only as the first item; an identifier after a string, or a second `none`,
    // falls through to the string test and fails there.
    if (const auto* ident = item.get<css::IdentItem>(); ident && strings.empty() && !none) {
      if (!ascii_iequals(ident->text, "none")) return std::nullopt;
      none = true;
      continue;
    }
    const auto* text = item.get<css::StringItem>();
    if (!text || none) return std::nullopt;
    strings.push_back(text->value);
  }
  if (none) return GridTemplateAreas{};
  return grid_template_areas_of(strings);
}

std::optional<GridTemplateAreas> grid_template_areas_of(const std::vector<std::string_view>& strings) {
  std::vector<std::vector<std::string>> rows;
  size_t cells = 0;
  for (std::string_view text : strings) {
    std::optional<std::vector<std::string>> row = row_cells(text);
    if (!row || row->empty() || (!rows.empty() && row->size() != rows.front().size())) return std::nullopt;
    cells += row->size();
    if (cells > kMaxGridTemplateCells) return std::nullopt;
    rows.push_back(std::move(*row));
  }
  if (rows.empty()) return std::nullopt;

  GridTemplateAreas out;
  out.rows = static_cast<uint32_t>(rows.size());
  out.columns = static_cast<uint32_t>(rows.front().size());
  // Each name's bounding rectangle and its cell count: the name makes a rectangle when they agree.
  std::vector<size_t> counts;
  // The keys view the strings inside `rows`, so `rows` must not change while this map is in use;
  // the values index `out.areas` and `counts` alike.
  std::unordered_map<std::string_view, size_t> index;
  for (uint32_t r = 0; r < out.rows; ++r) {
    for (uint32_t c = 0; c < out.columns; ++c) {
      const std::string& name = rows[r][c];
      if (name.empty()) continue;
      const auto [it, added] = index.emplace(name, out.areas.size());
      if (added) {
        out.areas.push_back(GridNamedArea{name, r, c, 1, 1});
        counts.push_back(1);
        continue;
      }
      GridNamedArea& a = out.areas[it->second];
      const uint32_t last_row = std::max(a.row + a.rows - 1, r);
      const uint32_t first_column = std::min(a.column, c);
      // Needs the old `a.column`, so it comes before the assignments below. `a.row` never moves,
      // because the walk meets a name's topmost row first.
      const uint32_t last_column = std::max(a.column + a.columns - 1, c);
      a.rows = last_row - a.row + 1;
      a.column = first_column;
      a.columns = last_column - first_column + 1;
      ++counts[it->second];
    }
  }
  for (size_t i = 0; i < out.areas.size(); ++i) {
    // The rows `a a` and `a b` give `a` a 2 by 2 rectangle but a count of 3, so the template is
    // refused.
    if (counts[i] != static_cast<size_t>(out.areas[i].rows) * out.areas[i].columns) return std::nullopt;
  }
  return out;
}

}  // namespace vellumdex::style
