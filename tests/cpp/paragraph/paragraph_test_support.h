#pragma once
// Helpers for the paragraph tests: lengths, a fresh canvas, and the recorded commands in text form.
#include <ostream>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/spaced_text.h"
#include "layout/text/paragraph.h"

namespace vellumdex::types {
inline void PrintTo(const Pt& v, std::ostream* os) { *os << v.to_text(); }
}  // namespace vellumdex::types

namespace vellumdex::flowable {
inline void PrintTo(const LineLayout& l, std::ostream* os) {
  *os << "LineLayout{\"" << l.text << "\", " << l.width.to_text() << ", " << l.text_width.to_text() << ", "
      << l.indent.to_text() << ", " << l.after_forced_break << ", {";
  for (size_t i = 0; i < l.word_widths.size(); ++i) *os << (i ? ", " : "") << l.word_widths[i].to_text();
  *os << "}}";
}
}  // namespace vellumdex::flowable

namespace vellumdex::flowable::ptest {

inline Pt pt(double v) { return Pt::from_f64(v); }
inline Pt mpt(int64_t millis) { return Pt::from_millis(millis); }

inline canvas::Canvas new_canvas() { return canvas::Canvas(Size{pt(595.28), pt(841.89)}); }

inline std::vector<std::string> command_texts(const canvas::Canvas& c) {
  std::vector<std::string> out;
  for (const Command& cmd : c.current_commands()) out.push_back(cmd.to_text());
  return out;
}

// The DrawString commands as "text@x,y" with the coordinates in milli-points.
inline std::vector<std::string> drawn_strings(const canvas::Canvas& c) {
  std::vector<std::string> out;
  for (const Command& cmd : c.current_commands()) {
    if (const auto* d = cmd.get_if<canvas::cmd::DrawString>()) {
      out.push_back(d->text + "@" + std::to_string(d->x.to_millis()) + "," + std::to_string(d->y.to_millis()));
    }
  }
  return out;
}

// Every drawn character as "c@x,y" in milli-points: spaced strings set character by character, as the readers
// of the drawing set them (the font and size in force, measured with the registry).
inline std::vector<std::string> placed_characters(const canvas::Canvas& c, const font::FontRegistry* registry) {
  std::vector<std::string> out;
  std::string font = "Helvetica";
  Pt size = Pt::new_pt(12);
  for (const Command& cmd : c.current_commands()) {
    if (const auto* f = cmd.get_if<canvas::cmd::SetFontName>()) font = f->name;
    if (const auto* z = cmd.get_if<canvas::cmd::SetFontSize>()) size = z->size;
    const auto* d = cmd.get_if<canvas::cmd::DrawString>();
    if (!d) continue;
    const auto put = [&](std::string_view text, Pt x) {
      out.push_back(std::string(text) + "@" + std::to_string(x.to_millis()) + "," + std::to_string(d->y.to_millis()));
    };
    if (!d->spaced()) {
      put(d->text, d->x);
      continue;
    }
    canvas::for_each_spaced_piece(registry, font, size, d->x, d->text, d->letter_spacing, d->word_spacing,
                                  d->right_to_left,
                                  [&](const canvas::SpacedPlace& place) { put(place.piece, place.x); });
  }
  return out;
}

inline std::vector<std::string> line_texts(const LaidOutLines& lines) {
  std::vector<std::string> out;
  for (const LineLayout& l : *lines) out.push_back(l.text);
  return out;
}

// A paragraph without registry (12 pt Helvetica: 7.2 pt per character).
inline Paragraph para(std::string text) { return Paragraph(std::move(text)); }

}  // namespace vellumdex::flowable::ptest
