#pragma once
// Runs of one script. Shaping reads one script per run, and left to guess it takes the script of the text's first
// letter for the whole text: a Hindi line that names a product in Latin letters first would set its Devanagari by
// Latin rules (vowel signs unmoved, conjuncts apart). Every shaper (measuring, the PDF writer, the rasterizer)
// cuts its text here, so that what is measured is what is drawn.
//
// A character's script is its Unicode Script property. Characters that scripts share (spaces, punctuation, digits,
// symbols) and combining marks take the script of the letters before them, or at the text's start of the letters
// after them; a closing bracket takes the script of its opening one; a letter that a script uses beside its own
// (its Script_Extensions name that script) stays in that script's run.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vellumdex::script {

// A run of one script: a range of the text (byte offsets of UTF-8 text, character indices of UTF-32 text) and
// the script's ISO 15924 code as a four-byte tag, big-endian ('Deva' is 0x44657661).
struct ScriptRun {
  size_t start = 0;
  size_t end = 0;
  uint32_t tag = 0;
  bool operator==(const ScriptRun&) const = default;
};

// Whether the text may hold letters of more than one script. A scan that answers false, without decoding, for
// text wholly below U+0370 (Latin with the signs and marks every script shares): such text is one run.
bool may_mix_scripts(std::string_view text);
bool may_mix_scripts(std::u32string_view text);

// Fills `out` with the text's script runs in the text's order, covering it; returns false and leaves `out` empty
// when the text is one run (of one script, or of shared characters alone), which is shaped as it stands. Invalid
// UTF-8 is read leniently.
bool script_runs(std::string_view text, std::vector<ScriptRun>& out);
bool script_runs(std::u32string_view text, std::vector<ScriptRun>& out);

// The most marks in a row one shaping takes: Unicode's stream-safe text format bounds a letter's marks so. Shaping
// places each mark by searching back over the marks before it to the letter they sit on, so a letter with
// thousands of marks would cost their square; real text never carries this many.
inline constexpr size_t kMostMarksShapedTogether = 30;

// The runs every shaper shapes one at a time: the script runs, each cut further before the 31st, 61st ... mark
// in a row on one letter, the pieces keeping the run's script (a run of shared characters alone has tag 0, for
// shaping to guess). False, leaving `out` empty, when that is one run of the whole text, shaped as it stands.
bool shaping_runs(std::string_view text, std::vector<ScriptRun>& out);
bool shaping_runs(std::u32string_view text, std::vector<ScriptRun>& out);

// The work shaping spends placing marks, counted over the process's life and all its threads: each mark of text
// that holds a row of more marks than the bound counts the marks before it in its row within its piece (shorter
// rows cost at most the bound per mark and are not counted). The pieces keep it in proportion to the marks; for
// the growth tests, through the perf log.
uint64_t marks_placed_among_marks();

}  // namespace vellumdex::script
