#pragma once
// The records of a shaped line that the PDF writer works with: its glyphs as shaping gave them and as the line is
// to be written, and the text each glyph's code stands for in a font's ToUnicode map.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vellumdex::pdf {

// One glyph of a shaped run, in output order. Positions are in font units; cluster is a byte offset into the
// run's text.
struct ShapedGlyph {
  uint32_t glyph_id = 0;
  uint32_t cluster = 0;
  int32_t x_advance = 0;
  int32_t x_offset = 0;
  // The glyph's own horizontal advance in the font (the width a viewer moves by), in font units.
  int32_t nominal_advance = 0;
  // Drawn in place of characters the font has no glyph for (the font's question mark): its text is not the
  // glyph's own, so the line gives it as the replacement text of a marked span instead.
  bool placeholder = false;
  // A placeholder drawn as a glyph that shows nothing, where the font's missing-glyph glyph may not be drawn:
  // with codes to spare, each character it stands for gets a code of its own whose text is that character, so
  // readers that take no replacement texts read it too.
  bool blank = false;
  // Shaped right to left: the glyphs come in visual order, and readers turn them back into the text's.
  bool right_to_left = false;
  // Written inside a marked span whose replacement text is the characters its glyphs stand for (line_reading.h);
  // span_start opens a new span at this glyph, the glyphs after it that are spanned go on in the same one.
  bool spanned = false;
  bool span_start = false;
};

// Glyph id -> the text it stands for, in glyph order. The first text recorded for a glyph stays; a bitmap
// answers the "known yet?" test that every shaped glyph of running text makes. A text recorded as a stand-in
// (add_stand_in: a glyph met only as a part of a split cluster, whose own character is unknown) gives way to the
// first text of a use of the glyph by itself.
// A glyph drawn for a text its own code cannot stand for (glyph_sharing.h) is written with a spare code: codes
// from the font's glyph count on, given in order of first use, each standing for one (glyph, text).
class GlyphTexts {
 public:
  // Whether the glyph has a text, a stand-in's included.
  bool contains(uint16_t id) const { return bit(seen_, id); }
  // Whether the glyph has a text of its own use: no later text replaces it.
  bool settled(uint16_t id) const { return bit(seen_, id) && !bit(stand_in_, id); }
  // The text of its own use, when the glyph has one: what a reader takes the glyph's code for.
  std::optional<std::string_view> settled_text(uint16_t id) const {
    if (!settled(id)) return std::nullopt;
    return std::string_view(map_.find(id)->second);
  }
  bool is_stand_in(uint16_t id) const { return bit(stand_in_, id); }
  // Records the text unless the glyph has one of its own use; a stand-in's text is replaced.
  void add(uint16_t id, std::string_view text) {
    if (settled(id)) return;
    if (bit(stand_in_, id)) {
      stand_in_[id >> 6] &= ~(uint64_t{1} << (id & 63));
      map_[id] = std::string(text);
      return;
    }
    seen_[id >> 6] |= uint64_t{1} << (id & 63);
    map_.emplace(id, text);
  }
  // Records the text as a stand-in unless the glyph has any.
  void add_stand_in(uint16_t id, std::string_view text) {
    if (contains(id)) return;
    seen_[id >> 6] |= uint64_t{1} << (id & 63);
    stand_in_[id >> 6] |= uint64_t{1} << (id & 63);
    map_.emplace(id, text);
  }
  // Whether every text of its own use that the other record holds is the one this record holds for the glyph,
  // or this one holds none: lines read against the other record (a page translated aside) read the same here.
  bool agrees_with(const GlyphTexts& other) const {
    for (const auto& [id, text] : other.map_) {
      if (other.settled(id) && settled(id) && map_.find(id)->second != text) return false;
    }
    return true;
  }
  // The texts of another record added as they were recorded there (the glyph texts of a page translated aside).
  void add_all(const GlyphTexts& other) {
    for (const auto& [id, text] : other.map_) {
      if (other.is_stand_in(id)) {
        add_stand_in(id, text);
      } else {
        add(id, text);
      }
    }
  }
  const std::map<uint16_t, std::string>& map() const { return map_; }
  size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }

  // Spare codes start at `first` (the font's glyph count); none are given before this is called.
  void allow_spare_codes(uint32_t first) { next_spare_ = first; }
  // The code for the glyph drawn for the text: the spare code given to that use before, or the next one. None
  // when no code is left (as in fonts without spare codes): the glyph is then written as itself, which a glyph
  // without text is given its own text for here when it is known, so that no code drawn is left without text, and
  // the use is to be read from a marked span.
  std::optional<uint16_t> spare_code(uint16_t glyph, std::string_view text, std::string_view own_text = {});
  struct SpareCode {
    uint16_t glyph = 0;
    std::string text;
  };
  // Spare code -> the glyph it draws and the text it stands for.
  const std::map<uint16_t, SpareCode>& spare_codes() const { return spare_codes_; }

 private:
  static bool bit(const std::array<uint64_t, 65536 / 64>& bits, uint16_t id) {
    return (bits[id >> 6] >> (id & 63)) & 1u;
  }

  std::map<uint16_t, std::string> map_;
  std::array<uint64_t, 65536 / 64> seen_{};
  std::array<uint64_t, 65536 / 64> stand_in_{};
  std::map<std::pair<uint16_t, std::string>, uint16_t> spare_of_;
  std::map<uint16_t, SpareCode> spare_codes_;
  uint32_t next_spare_ = 65536;
};

// The text recorded for one glyph of a shaped run (line_reading.h), as a byte range of the run's text, or the
// glyph's own text in the font's character map; a stand-in for a glyph drawn only in spans.
struct GlyphTextSpan {
  uint16_t glyph = 0;
  bool own_text = false;  // GlyphSharing::own_text; the range is empty
  bool stand_in = false;  // GlyphTexts::add_stand_in
  uint32_t start = 0;
  uint32_t end = 0;
};

}  // namespace vellumdex::pdf
