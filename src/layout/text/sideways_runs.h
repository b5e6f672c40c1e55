#pragma once
// Which text of a vertical column is set sideways. Chinese, Japanese and Korean characters (and Latin, as this
// engine sets vertical text) stand upright, one per step down the column. Scripts that join their letters (Arabic,
// Syriac, Mongolian, N'Ko ...) would fall apart into isolated letters so: a run of them is set as a horizontal run
// turned a quarter clockwise, its letters shaped and joined, as a browser's default `text-orientation: mixed` sets
// them.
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

// Appends to `out`, in order, the runs of `text` set sideways: each starts at a letter of a joining script, or at
// the characters of no script of their own (digits, punctuation) written right before it, and takes in the letters
// of such scripts and the characters of no script (spaces, digits, punctuation, marks, joiners) after it up to an
// upright character; it ends with no white space. Everything outside the runs stands upright. Pure ASCII text, and
// text of no joining script, holds none.
void append_sideways_runs(std::string_view text, std::vector<SidewaysRun>& out);

}  // namespace vellumdex::flowable
