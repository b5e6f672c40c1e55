#include "layout/pagination/skipped_backgrounds.h"

#include <cstdio>

#include "core/json_text.h"
#include "layout/pagination/page_continuations.h"
#include "layout/pagination/wide_content.h"

namespace vellumdex::flowable {

void note_skipped_background(uint64_t tiles, const std::string& what) {
  PageContinuations* pages = current_page_continuations();
  if (!pages) return;
  SkippedBackgrounds& s = pages->skipped_backgrounds;
  if (s.pages == 0) {
    const std::string* element = drawn_element_name();
    s.first_name = element ? *element : what;
    s.first_page = pages->page;
  }
  if (s.last_page != pages->page) {
    ++s.pages;
    s.last_page = pages->page;
  }
  if (tiles > s.most_tiles) s.most_tiles = tiles;
}

std::string skipped_backgrounds_line(const SkippedBackgrounds& s, std::optional<uint64_t> doc_index,
                                     uint64_t limit) {
  std::string line = "[vellumdex][layout] doc " + std::to_string(doc_index.value_or(0)) + ": ";
  json_text::append_controls_escaped(line, s.first_name);
  line += ": a background layer of " + std::to_string(s.most_tiles) + " tiles is not drawn on " +
          std::to_string(s.pages) + (s.pages == 1 ? " page" : " pages") + ", from page " +
          std::to_string(s.first_page) + ": a layer draws at most " + std::to_string(limit) +
          " tiles; give it a larger background-size";
  return line;
}

void report_skipped_backgrounds(const SkippedBackgrounds& s, std::optional<uint64_t> doc_index, uint64_t limit) {
  if (s.pages == 0) return;
  const std::string line = skipped_backgrounds_line(s, doc_index, limit) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace vellumdex::flowable
