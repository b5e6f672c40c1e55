/*
 * Cuts a line into pieces and turns them into DrawString commands. The first function decides
 * whether to cut and measures each run; the second adds up those widths to place the pieces.
 */
#include "engine/running_text_line.h"

#include <utility>

#include "core/bidi_runs.h"
#include "core/font.h"

namespace vellumdex::engine {

RunningTextLine set_running_text_line(const font::FontRegistry* fonts, const std::string& font_name, Pt font_size,
                                      std::string text) {
  RunningTextLine line;
  const bool right_to_left = bidi::starts_right_to_left(text);
  std::vector<bidi::BidiRun> runs;
  // The order of these tests matters: the null test guards the calls on fonts, and visual_runs
  // fills runs before its size is read. A single run gains nothing from a cut.
  if (fonts == nullptr || !fonts->shape_text() || fonts->resolve(font_name) == nullptr ||
      !bidi::needs_runs(text, right_to_left) || !bidi::visual_runs(text, right_to_left, runs) || runs.size() < 2) {
    line.pieces.push_back({std::move(text), Pt::zero()});
    return line;
  }
  for (const bidi::BidiRun& run : runs) {
    std::string piece = text.substr(run.start, run.end - run.start);
    const Pt width = fonts->measure_text_width(font_name, font_size, piece);
    line.width = line.width + width;
    line.pieces.push_back({std::move(piece), width, run.right_to_left});
  }
  return line;
}

void draw_running_text_line(std::vector<canvas::Command>& out, RunningTextLine line, Pt x, Pt y) {
  Pt pen = x;
  for (RunningTextLine::Piece& piece : line.pieces) {
    out.push_back(canvas::cmd::DrawString{pen, y, std::move(piece.text), {}, {}, piece.right_to_left});
    pen = pen + piece.width;
  }
}

}  // namespace vellumdex::engine
