#pragma once
// Which uses of a composite font's glyphs the glyph's own code cannot stand for. A code of the ToUnicode map
// maps to one text, and a glyph's own code is its id; a glyph drawn for another text than the one that code
// stands for needs a code of its own, or a reader extracts the wrong text:
// - text made only of default-ignorable characters (a zero-width space, a soft hyphen, a word joiner, a byte
//   order mark): shaping draws it with the invisible space glyph, whose code stands for a space;
// - a glyph the font's character map gives to several characters (U+0020 and U+00A0 in one glyph): its code
//   stands for one of them (from_mapping says which), and every other text the glyph is drawn for needs a code
//   of its own;
// - the glyph of U+0020, which shaping also draws for the fixed-width spaces (a thin space, an em space) that the
//   font lacks: its code stands for the space;
// - a glyph of one character drawn for another text that is not that character in another form (a compatibility
//   or canonical equivalent: a presentation form, a ligature, a precomposed letter): a parenthesis drawn mirrored
//   in right-to-left text, a Persian letter drawn with the glyph of an Arabic one. Its code stands for its
//   character. A character of the private use areas is the font's own name for a glyph, not a text: such a
//   glyph's code stands for the text of its first use, whatever its uses.
// A font whose program takes no codes past its glyphs (a CFF program: a code is a CID) has no code to spare: such
// a use is written with the glyph's own code inside a marked span whose replacement text is the text drawn.
// The answer depends only on the font and the text, so pages and documents translated apart agree on it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumdex::font {
struct RegisteredFont;
}

namespace vellumdex::pdf {

bool is_default_ignorable(char32_t c);
// Whether the text holds a default-ignorable character.
bool has_default_ignorable(std::string_view text);
// Whether the text is not empty and holds only default-ignorable characters.
bool is_default_ignorable_text(std::string_view text);

class GlyphSharing {
 public:
  // The font's sharing, read once per font in the process (the fonts of one registry are few, and kept
  // while the registry lives). Null for no font.
  static std::shared_ptr<const GlyphSharing> of(const font::RegisteredFont* font);
  // How a use of a shared glyph for another text than its own is written.
  enum class OtherTexts : uint8_t {
    SpareCodes,  // with a spare code of its own (GlyphTexts::spare_code)
    Spans,       // with the glyph's own code, inside a span whose replacement text is the text
  };
  // From the character map's (code point, glyph) pairs. A shared glyph's own code stands for its lowest
  // character; with spans, for the character that text most likely holds (each other one then costs a span):
  // not a variant of another (a radical, a canonical singleton, a no-break or halfwidth form, a default-ignorable
  // character), then the wide and fullwidth forms and ASCII before the characters East Asian legacy sets share
  // with others (the en dash over the figure dash, the horizontal ellipsis over the midline one) before the rest.
  static GlyphSharing from_mapping(std::vector<std::pair<char32_t, uint16_t>> mapping,
                                   OtherTexts other_texts = OtherTexts::SpareCodes);

  // Whether uses needing a code of their own are written in spans instead (fonts without spare codes).
  bool spans_other_texts() const { return other_texts_ == OtherTexts::Spans; }
  // Whether any glyph is shared: several characters, or the space, drawn with it.
  bool any_shared() const { return !own_text_.empty(); }
  bool is_shared(uint16_t glyph) const { return (shared_[glyph >> 6] >> (glyph & 63)) & 1u; }
  // Whether a use of the glyph for the text needs a code other than the glyph's own.
  bool needs_own_code(uint16_t glyph, std::string_view text) const;
  // The text the glyph's own code stands for: a shared glyph's as chosen above, else the one character the
  // character map gives it; empty for a glyph the map does not reach (a ligature, a contextual form) or reaches
  // only from a private use character.
  std::string_view own_text(uint16_t glyph) const;

 private:
  // The one character of a glyph the map reaches from one character, as UTF-8 (zero bytes after it).
  using OwnCharacter = std::array<char, 4>;
  // Whether the text is the glyph's character in another form (see above).
  bool same_character(uint16_t glyph, std::string_view own, std::string_view text) const;

  std::array<uint64_t, 65536 / 64> shared_{};
  OtherTexts other_texts_ = OtherTexts::SpareCodes;
  // Per shared glyph (ascending), the text its own code stands for.
  std::vector<std::pair<uint16_t, std::string>> own_text_;
  // Per glyph id, up to the highest the map reaches from one character.
  std::vector<OwnCharacter> own_character_;
  // Per glyph of own_character_ whose character has another compatibility form (ascending), that form: the text
  // most uses of a presentation form or a ligature stand for.
  std::vector<std::pair<uint16_t, std::string>> folded_;
};

}  // namespace vellumdex::pdf
