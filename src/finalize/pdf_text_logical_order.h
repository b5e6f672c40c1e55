#pragma once
// Text read in the order a page draws it, put back in the order it was written. Right-to-left scripts are drawn in
// visual order (left to right across the page, as a line shows them), so a reader that takes glyphs in the order
// drawn reads their words backwards. A line that holds right-to-left letters is taken as visual text and put in the
// order of a text the bidirectional algorithm (ICU's) would draw so, brackets paired as it pairs them, unit by
// unit: a unit is what one code of a string stands for (or one replacement text, or one separator the reader put
// in), so the characters one glyph stands for (a lam-alef ligature) stay in the order its map gives them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::finalize {

// Where a writer began drawing anew in a text (in bytes of the text, ascending): where the first text of each text
// object begins, and those of them that begin right after the text before (no space put between). Writers draw
// each run of one writing direction on its own, so these tell where runs may begin.
struct DrawnStarts {
  std::vector<uint32_t> starts;
  std::vector<uint32_t> joins;
  void clear() {
    starts.clear();
    joins.clear();
  }
};

// The balance of strong directions in the text: each letter of a left-to-right script counts +1, each of a
// right-to-left script -1.
int64_t strong_direction_balance(std::string_view text);

// Puts every line of `text` that holds a right-to-left letter (lines end at units that are a line feed) from the
// order drawn into the order written. `unit_ends` holds where each unit ends in bytes, ascending, the last at
// text.size() (otherwise nothing is done); units are moved whole, and their ends are rewritten to match. A line's
// base direction is that of the majority of its strong characters; where they balance, the sign of
// `fallback_balance` decides (left to right at 0), as a reader takes a page's majority. Where a line drawn reads
// as written in more than one order, `drawn` decides: the order whose runs of one level best match the text
// objects drawn is taken, and a number drawn on its own beside right-to-left text may be read as part of it.
void put_lines_in_logical_order(std::string& text, std::vector<uint32_t>& unit_ends, const DrawnStarts& drawn,
                                int64_t fallback_balance);

}  // namespace vellumdex::finalize
