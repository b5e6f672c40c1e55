#pragma once
// The measured pieces of a table cell's text that do not depend on the width the cell is laid out at: each hard
// line (the text between line feeds), each word of it (as append_words cuts it) and a space. Column widths and
// every layout of the cell read them, so each piece is measured once per cell rather than once per question.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "layout/text/text_runs.h"

namespace vellumdex::flowable {

struct CellTextWidths {
  struct Word {
    size_t start = 0;  // byte offset in text
    size_t size = 0;
    Pt width;
    bool glued = false;  // follows the word before with no space: a cut inside a word or after a typographic space
    Pt glued_advance;    // for a glued word, what it adds to a line after the word before (glued_piece_advance)
  };
  struct HardLine {
    size_t start = 0;  // byte offset in text
    size_t size = 0;
    size_t first_word = 0;  // index in words
    size_t word_count = 0;
    Pt width;
  };

  std::string text;          // the text measured
  bool with_words = false;   // words (and the space) were measured
  std::vector<HardLine> lines;  // never empty: an empty text is one empty line
  std::vector<Word> words;
  Pt space;         // measured when some line has two words or more
  Pt widest_line;   // at least 0
  Pt widest_word;   // at least 0

  std::string_view line_text(const HardLine& l) const { return std::string_view(text).substr(l.start, l.size); }
  std::string_view word_text(const Word& w) const { return std::string_view(text).substr(w.start, w.size); }
};

// Measures the hard lines of `text`, and with `with_words` its words and a space, in the context's style.
CellTextWidths measure_cell_text(std::string_view text, const TextStyleContext& ctx, bool with_words);

// The widths of one cell's text, measured on first use. Copies share what was measured so far; a cell whose text
// or wrapping mode no longer matches the record measures again. Safe to read from several threads: two threads
// may both measure, and either equal record is kept.
class CellTextWidthsMemo {
 public:
  CellTextWidthsMemo() = default;
  CellTextWidthsMemo(const CellTextWidthsMemo& other) : slot_(other.slot_.load(std::memory_order_acquire)) {}
  CellTextWidthsMemo& operator=(const CellTextWidthsMemo& other) {
    slot_.store(other.slot_.load(std::memory_order_acquire), std::memory_order_release);
    return *this;
  }

  std::shared_ptr<const CellTextWidths> get(std::string_view text, const TextStyleContext& ctx,
                                            bool with_words) const;

 private:
  mutable std::atomic<std::shared_ptr<const CellTextWidths>> slot_;
};

}  // namespace vellumdex::flowable
