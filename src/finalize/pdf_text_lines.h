#pragma once
// Shown text gathered into the lines a page draws. A reader that takes text in the order a content stream shows it
// meets a line in many pieces: a text object per word (justified text), a font change inside the line (a second
// script's words, a fallback font), a mark drawn back over its letter before the pen moves on, the runs of two
// writing directions drawn side by side, words drawn from the right. So each piece is placed on the page (where
// its baseline starts, which way it runs, how far the pen moves, its em), and a piece drawn on the baseline of the
// open line, no further from what the line covers than kContinuedLineEms, goes on with that line whatever font,
// text object or form shows it; any other piece starts the next line.
//
// A closed line gives its text left to right along its baseline. Pieces drawn forward (each starting no more than
// kBackJumpEms behind the furthest point the run reached) keep the order shown and make one run; a piece that
// jumps back further starts a run of its own, and the runs are taken in the order of where they start. A gap
// wider than kWordGapEms between what was drawn and what comes next is a word break (a space), measured from the
// furthest point reached, so a mark moved back and the pen moved forward again is no gap; so is a text object
// drawn after the text before it on a baseline shifted by more than kBaselineShiftEms (a list marker set lower
// than its item's text).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "finalize/pdf_text_logical_order.h"

namespace vellumdex::finalize {

// Distances in ems of the text's font size on the page.
inline constexpr float kLineJumpEms = 0.5f;       // a baseline further off than this is another line
inline constexpr float kWordGapEms = 0.15f;       // a gap wider than an average letter spacing is a word break
inline constexpr float kBackJumpEms = 1.0f;       // a move back past an em starts another run of the line
inline constexpr float kBaselineShiftEms = 0.1f;  // a text object this far off the baseline before it is a word apart
inline constexpr float kContinuedLineEms = 3.0f;  // text further from the line than this starts a line of its own

// Where a piece of text is drawn, in page space.
struct TextPlace {
  float x = 0, y = 0;    // where its baseline starts
  float ux = 1, uy = 0;  // unit vector along the baseline
  float length = 0;      // how far the pen moves along the baseline over the piece (negative: backwards)
  float em = 1;          // its font size on the page
  bool opens_object = false;  // the first text of its text object: where a writer began drawing anew

  // All finite, a unit direction and a positive em: otherwise the piece cannot be placed beside others.
  bool usable() const;
};

class TextLines {
 public:
  bool open() const { return open_; }
  // Whether a piece drawn at `place` goes on with the open line.
  bool continues(const TextPlace& place) const;
  // Adds the piece to the open line, which it must continue, or opens a line with it when none is open. Its text
  // is one unit, or the units whose ends (ascending, in bytes of `text`) are given.
  void add(const TextPlace& place, std::string_view text, std::span<const uint32_t> unit_ends = {});
  // Adds text whose place is not known at the end of the open line, or opens a line with it; no piece continues a
  // line opened so.
  void add_unplaced(std::string_view text, std::span<const uint32_t> unit_ends = {});
  // Appends the open line's text to `out` and the ends of its units (in bytes of `out`, a separator one unit of its
  // own) to `unit_ends`, and closes the line; where its text objects' first pieces begin goes to `drawn`. Nothing
  // when no line is open.
  void close(std::string& out, std::vector<uint32_t>& unit_ends, DrawnStarts& drawn);

 private:
  // Pieces drawn forward one after another, as their text stands.
  struct Run {
    float start = 0;  // along the baseline, where its first piece starts
    float reach = 0;  // the furthest point along the baseline its pieces reached
    float em = 1;     // its last piece's
    float across = 0;  // how far off the line's baseline its last piece was drawn
    bool opens_object = false;  // its first piece opens its text object
    std::string text;
    std::vector<uint32_t> unit_ends;  // in bytes of `text`
    DrawnStarts drawn;                // in bytes of `text`
  };

  float along(const TextPlace& place) const;   // from the line's start along its baseline
  float across(const TextPlace& place) const;  // off its baseline

  bool open_ = false;
  bool placed_ = false;  // the line has a baseline that pieces may continue
  float x_ = 0, y_ = 0, ux_ = 1, uy_ = 0, em_ = 1;  // the baseline of its first piece
  float low_ = 0, high_ = 0;                      // what its pieces cover along the baseline
  std::vector<Run> runs_;
};

}  // namespace vellumdex::finalize
