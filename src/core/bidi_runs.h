#pragma once
// Lines of mixed writing directions: the bidirectional algorithm (through ICU) splits a line into runs of one
// direction each and gives them in the order they are drawn, left to right. Each run is then measured, shaped
// and drawn on its own, in its own direction; text stays in logical order inside every run.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::bidi {

// A run of the line, as a byte range of its text, with the direction its characters are set in.
struct BidiRun {
  size_t start = 0;
  size_t end = 0;
  bool right_to_left = false;
  bool operator==(const BidiRun&) const = default;
};

// Whether the text may hold a character that sets text right to left (a letter of a right-to-left script or a
// right-to-left mark or embedding). A byte scan that answers false for all of Latin, Greek and Cyrillic text
// without decoding it: text that answers false is one left-to-right run under a left-to-right paragraph.
bool may_hold_right_to_left(std::string_view text);

// Whether the line needs splitting into runs: a right-to-left paragraph always does (its neutrals at the ends
// move), a left-to-right one only when the text may hold right-to-left characters.
inline bool needs_runs(std::string_view text, bool right_to_left_paragraph) {
  return !text.empty() && (right_to_left_paragraph || may_hold_right_to_left(text));
}

// The runs of one line in visual order (left to right), the paragraph's base direction given. The runs cover
// the whole text; a right-to-left run is also cut where its script changes (Hebrew, then Arabic), each part to be
// shaped by its own script's rules. Returns false, leaving out empty, when the line is one left-to-right run (drawn as it is) or
// the algorithm fails; invalid UTF-8 is read leniently.
bool visual_runs(std::string_view text, bool right_to_left_paragraph, std::vector<BidiRun>& out);

// Whether a right-to-left run holds a letter of a right-to-left script. Shaping sets such a run right to left; a
// run of neutral characters alone (punctuation, spaces) is shaped as it stands and is drawn reversed instead.
bool holds_right_to_left_letter(std::string_view run);

// Whether the text's first strongly directed character is a right-to-left letter: the base direction the
// bidirectional algorithm gives a text that says none (a running header's).
bool starts_right_to_left(std::string_view text);

// The character's mirror image where it has one (a parenthesis turns round), else the character itself: what a
// right-to-left run draws for it.
char32_t mirrored(char32_t c);

}  // namespace vellumdex::bidi
