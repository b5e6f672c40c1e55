#pragma once
// A linear pass over HTML text that follows its element nesting roughly as the tree builder will (void elements,
// the usual implied end tags, raw text, foreign content) and removes the start and end tags of elements nested
// deeper than a limit, keeping all text. The tree builder scans its stack of open elements for many tokens, so
// nesting of depth d costs it about d per tag: bounding the nesting it sees keeps a hostile document linear.
//
// The estimate leans towards counting too deep (an element closed by a rule modelled here only loosely stays
// counted), so the limit sits well above the document tree's own depth cap: real documents never reach it.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumdex::html {

// Element nesting that reaches the tree builder. Four times the document tree's depth cap: past it the content is
// flattened anyway, and up to it the builder's cost per tag stays small.
inline constexpr size_t kMaxParsedNesting = 512;

// A tag removed: the byte range [from, to). The tag of a block (a div, a paragraph, a cell) is replaced with a line
// feed, so that the words on either side of it stay apart as they were in their own boxes.
struct NestingCut {
  size_t from = 0;
  size_t to = 0;
  bool parts_text = false;
};

struct NestingScan {
  size_t max_depth = 0;            // deepest estimated nesting, counted past the limit too
  size_t cut_elements = 0;         // start tags among the cuts
  std::vector<NestingCut> cuts;    // in order, disjoint
};

NestingScan scan_nesting(std::string_view html, size_t limit = kMaxParsedNesting);

// The text with the scan's cuts removed (a block's tag leaves a line feed in its place).
std::string apply_nesting_cuts(std::string_view html, const NestingScan& scan);

}  // namespace vellumdex::html
