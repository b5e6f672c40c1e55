#pragma once
// Which text of a vertical column is set sideways, as a browser's default `text-orientation: mixed` sets it:
// Chinese, Japanese and Korean characters and their punctuation stand upright, one per step down the column; runs of
// other text (Latin, Cyrillic, Arabic, Persian, Mongolian ..., digits, most punctuation) are set as a horizontal run
// turned a quarter clockwise, so words read as words and joining scripts keep their letters joined.
#include <cstddef>
#include <string_view>
#include <vector>

namespace vellumdex::flowable {

// Bytes [start, end) of a text.
struct SidewaysRun {
  size_t start = 0;
  size_t end = 0;
  bool operator==(const SidewaysRun&) const = default;
};

// Appends to `out`, in order, the runs of `text` set sideways: each starts at a character a browser turns
// sideways, takes in such characters, spaces and combining marks up to a character that stands upright, and ends
// with no white space. Everything outside the runs stands upright.
void append_sideways_runs(std::string_view text, std::vector<SidewaysRun>& out);

}  // namespace vellumdex::flowable
