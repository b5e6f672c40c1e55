#pragma once
// Shaped lines kept across documents. Shaping a text in a font is a pure function of the font's bytes, the text
// and whether it is set right to left (script comes from the text, the language is pinned, no features are asked
// for), so a line
// shaped for one document serves every later one: its TJ line, and the glyph texts shaping adds, replayed into
// the document's glyph texts so that widths and ToUnicode maps come out as if the text had been shaped there.
//
// One cache per thread: the batch renders on many threads at once, and a cache they shared would need a lock
// (or at least a shared cache line) on every line drawn. Keys are the registered font's process-unique id, never
// an address, so a font freed and another registered in its place never meet each other's lines. Memory is
// bounded: when an insert would pass the limit the whole cache is dropped first (output never depends on what
// is cached).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/pdf_text_run.h"

namespace vellumdex::pdf {

struct CachedShapedLine {
  std::string tj_line;  // "[...] TJ\n" (placeholders in spans of their own); empty when it shapes to no glyph
  // The glyph texts the line records (line_reading.h), as spans of the cached text: a document whose glyphs have
  // other texts (records_agree) reads the line anew.
  std::vector<GlyphTextSpan> glyph_texts;
  // Every glyph can be written as its id (glyph_sharing.h); otherwise the writer writes the line with codes.
  bool plain = true;
  // The glyph drawn for characters the font lacks, when the line draws it (0 otherwise): it is given its own
  // text, the question mark, as the line's glyph texts do not hold it.
  uint16_t placeholder = 0;
  // Some glyphs are written in spans (ShapedGlyph::spanned), as their reading needs.
  bool spans = false;
};

class ShapedLineCache {
 public:
  // A thread's cache holds at most this many bytes of keys, lines and spans (with an allowance per entry for
  // the map's nodes): a long report's distinct lines fit, and eight batch threads stay within tens of MB.
  static constexpr size_t kMaxBytes = size_t{4} << 20;

  // This thread's cache.
  static ShapedLineCache& for_this_thread();

  const CachedShapedLine* find(uint64_t font_uid, std::string_view text, bool right_to_left) const;
  // A line bigger than this (a whole unwrapped text drawn as one line) is not kept: it would crowd out the rest.
  static constexpr size_t kMaxEntryBytes = kMaxBytes / 16;

  // Keeps the line, dropping everything first when it would not fit. A line already kept stays as it is. Returns
  // the line kept; none for a line too big to keep, which is then left to the caller as it was.
  const CachedShapedLine* insert(uint64_t font_uid, std::string_view text, bool right_to_left,
                                 CachedShapedLine&& line);
  void clear();

  size_t size() const { return lines_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  struct Key {
    uint64_t font_uid = 0;
    std::string text;
    bool right_to_left = false;
  };
  struct KeyView {
    uint64_t font_uid = 0;
    std::string_view text;
    bool right_to_left = false;
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const KeyView& k) const noexcept {
      return std::hash<std::string_view>{}(k.text) ^ (k.font_uid * 0x9E3779B97F4A7C15ull) ^
             static_cast<size_t>(k.right_to_left);
    }
    size_t operator()(const Key& k) const noexcept { return (*this)(KeyView{k.font_uid, k.text, k.right_to_left}); }
  };
  struct KeyEqual {
    using is_transparent = void;
    static KeyView view(const Key& k) { return {k.font_uid, k.text, k.right_to_left}; }
    static KeyView view(const KeyView& k) { return k; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const noexcept {
      const KeyView x = view(a);
      const KeyView y = view(b);
      return x.font_uid == y.font_uid && x.right_to_left == y.right_to_left && x.text == y.text;
    }
  };

  std::unordered_map<Key, CachedShapedLine, KeyHash, KeyEqual> lines_;
  size_t bytes_ = 0;
};

}  // namespace vellumdex::pdf
