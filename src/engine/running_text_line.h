#pragma once
// A line of running text (a text header, footer or watermark) set by the bidirectional algorithm. A line holding
// right-to-left letters is cut into runs of one direction, given in the order they are drawn (its base direction
// its first strong letter's), each shaped on its own in its own direction: shaped whole right to left, the Latin
// words and the numbers in it (a page number of two digits, a year) would read backwards. Runs are set so in a
// font the engine shapes (a registered one); a standard PDF font, which has no such letters, draws the text as it
// stands.
#include <string>
#include <vector>

#include "core/command.h"

namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::engine {

struct RunningTextLine {
  struct Piece {
    std::string text;
    Pt width;                    // measured in the line's font
    bool right_to_left = false;  // a right-to-left run: drawn so, its brackets turned round by shaping
  };
  // Left to right, one per run; or the whole text, unmeasured (width zero), when it is not cut.
  std::vector<Piece> pieces;
  Pt width;  // the pieces' widths together
  bool cut() const { return pieces.size() > 1; }
};

// Sets `text` in `font_name` (a name the registry holds, or a standard font's) at `font_size`.
RunningTextLine set_running_text_line(const font::FontRegistry* fonts, const std::string& font_name, Pt font_size,
                                      std::string text);

// Draws the line with the top of its em box at `y`, its left end at `x` (the font and size already set).
void draw_running_text_line(std::vector<canvas::Command>& out, RunningTextLine line, Pt x, Pt y);

}  // namespace vellumdex::engine
