#pragma once
// Helpers for the table tests: lengths, cells and tables built in code, a canvas, and the recorded commands in
// text form.
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/font.h"
#include "layout/tables/table_flowable.h"

namespace vellumdex::types {
inline void PrintTo(const Pt& v, std::ostream* os) { *os << v.to_text(); }
}  // namespace vellumdex::types

namespace vellumdex::flowable::ttest {

inline Pt pt(double v) { return Pt::from_f64(v); }
inline Pt mpt(int64_t millis) { return Pt::from_millis(millis); }
inline LengthSpec len(double v) { return LengthSpec::Points(pt(v)); }

inline canvas::Canvas new_canvas() { return canvas::Canvas(Size{pt(595.28), pt(841.89)}); }

inline std::vector<std::string> command_texts(const canvas::Canvas& c) {
  std::vector<std::string> out;
  for (const Command& cmd : c.current_commands()) out.push_back(cmd.to_text());
  return out;
}

// The DrawString texts, in order.
inline std::vector<std::string> drawn_texts(const std::vector<Command>& commands) {
  std::vector<std::string> out;
  for (const Command& cmd : commands) {
    if (const auto* d = cmd.get_if<canvas::cmd::DrawString>()) out.push_back(d->text);
  }
  return out;
}

// A cell without registry (12 pt Helvetica: 7.2 pt per character) whose lines are `line_height` tall.
inline TableCell text_cell(std::string text, double line_height = 14.4, size_t colspan = 1) {
  TextStyle st;
  st.line_height_normal = false;
  st.line_height = pt(line_height);
  return TableCell(std::move(text), st, 0, 0, zero_edge_lengths(), std::nullopt, CellBorder{}, std::nullopt, nullptr,
                   std::nullopt, colspan, pt(12), nullptr, false, false);
}

// A cell of a fixed height: empty text on lines of 1 pt, raised by its minimum height.
inline TableCell tall_cell(double height, std::string text = "") {
  TableCell c = text_cell(std::move(text), 1);
  c.min_height = pt(height);
  return c;
}

// Rows of `cols` cells each of the given heights.
inline std::vector<TableRow> rows_of_heights(const std::vector<double>& heights, size_t cols = 1) {
  std::vector<TableRow> rows;
  for (size_t i = 0; i < heights.size(); ++i) {
    TableRow row;
    for (size_t c = 0; c < cols; ++c) row.push_back(tall_cell(heights[i], "r" + std::to_string(i)));
    rows.push_back(std::move(row));
  }
  return rows;
}

inline std::shared_ptr<const font::FontRegistry> dejavu_registry() {
  auto r = std::make_shared<font::FontRegistry>();
  r->register_file_with_source("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font::FontSourceKind::File);
  return r;
}

}  // namespace vellumdex::flowable::ttest
