#pragma once
// Background layers left undrawn because they would draw more tiles than a layer may (a tiny tile over a large
// box) are never silent: painting notes each, and the paginator writes one line per render on standard error
// naming the first such element, its tile count and the pages it covers.
#include <cstdint>
#include <optional>
#include <string>

namespace vellumdex::flowable {

// What one build found; kept with the pages' other side records (PageContinuations).
struct SkippedBackgrounds {
  std::string first_name;  // the first element whose layer was not drawn
  uint64_t first_page = 0;
  uint64_t most_tiles = 0;  // the most tiles any skipped layer asked for
  uint64_t pages = 0;       // pages where a layer was not drawn
  uint64_t last_page = 0;
};

// Notes a layer of `tiles` tiles not drawn on the current page; `what` names it when no named element encloses
// it. Does nothing outside a paginated build.
void note_skipped_background(uint64_t tiles, const std::string& what);

// "[vellumdex][layout] doc 0: div.dots: a background layer of 444889 tiles is not drawn on 1 page, from page 1:
// a layer draws at most 100000 tiles; give it a larger background-size"
std::string skipped_backgrounds_line(const SkippedBackgrounds& s, std::optional<uint64_t> doc_index,
                                     uint64_t limit);
// Writes the line to standard error; nothing when nothing was skipped.
void report_skipped_backgrounds(const SkippedBackgrounds& s, std::optional<uint64_t> doc_index, uint64_t limit);

}  // namespace vellumdex::flowable
