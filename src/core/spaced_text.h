#pragma once
// Where the pieces of spaced text stand. Layout records a run of letter- or word-spaced text as one DrawString
// carrying its spacing; the readers that draw it (the PDF writer, the rasterizer) place its pieces with this same
// walk, so that every output sets them where layout measured them.
//
// Text whose characters stand alone (Latin, Greek, Cyrillic, CJK ...) is set character by character, each
// character measured alone. Text with marks or of scripts whose shaping joins characters is shaped as a whole and
// cut where spacing goes: between the clusters shaping keeps together (a letter with its marks, a conjunct), and
// never inside a word of a script whose letters join (Arabic, Syriac, N'Ko ...), which spacing would part. Its
// glyphs are those of the whole text's shaping, each piece's moved by the spacing before it.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/font.h"
#include "core/standard_font_widths.h"
#include "core/types.h"
#include "core/utf8.h"

namespace vellumdex::canvas {

// The room spacing adds after a character: the letter spacing, with the word spacing after a word-separator
// character (a space, a no-break space ...).
inline Pt spacing_after_character(char32_t c, Pt letter_spacing, Pt word_spacing) {
  return (utf8::is_word_separator(c) && word_spacing != Pt{}) ? letter_spacing + word_spacing : letter_spacing;
}

// The advance after one character of spaced text: its width alone in the font at the size (as the registry
// measures it; max(0.6 x size, 1 pt) without one), plus the spacing after it.
inline Pt spaced_character_advance(const font::FontRegistry* registry, std::string_view font_name, Pt size,
                                   char32_t c, std::string_view character, Pt letter_spacing, Pt word_spacing) {
  const Pt width =
      registry ? registry->measure_text_width(font_name, size, character) : font::fallback_char_width(size);
  return width + spacing_after_character(c, letter_spacing, word_spacing);
}

// Whether the character belongs to a script whose letters join one another (Arabic, Syriac, Mandaic, Mongolian,
// N'Ko, Phags-pa, Adlam ...), by its script extensions, so that the digits and signs such a script shares go
// with it: no letter spacing follows it.
bool joins_letters(char32_t c);

// Whether shaping draws the character otherwise beside its neighbours: a mark or another character that extends
// a grapheme cluster (a virama, a joiner, a variation selector, a prepended or spacing vowel), a conjoining Hangul
// jamo, a regional indicator, or a letter of a joining script.
bool shapes_with_neighbours(char32_t c);

// Whether spaced text is set character by character, each character measured and drawn alone: none of its
// characters shapes with its neighbours (Latin, Greek, Cyrillic, Hebrew without points, CJK ... and their signs).
bool set_character_by_character(std::string_view text);

// The room spacing adds after a text, as after its last piece: none after a letter of a joining script (or a mark
// on one), else spacing_after_character of its last character.
Pt spacing_after_text(std::string_view text, Pt letter_spacing, Pt word_spacing);
// The same after the text's first character and the marks on it.
Pt spacing_after_first_letter(std::string_view text, Pt letter_spacing, Pt word_spacing);

// A piece of spaced text shaped as a whole: a byte range of the text, its first character, its advance in the
// whole text's shaping (1/1000 em) and the spacing on its right (after its last cluster left to right, after its
// first right to left: the spacing that follows a cluster stands on its right in either direction).
struct SpacedPiece {
  uint32_t start = 0;
  uint32_t end = 0;
  char32_t first = 0;
  int32_t units = 0;
  Pt gap;
};

struct ShapedPieces {
  std::vector<SpacedPiece> pieces;  // in the order of the text
  bool right_to_left = false;       // set right to left: drawn from the last piece on
};

// The pieces of the text shaped as a whole in the named font, cut on the right of every cluster that spacing
// follows; shaped right to left when asked or when the text holds a right-to-left letter. False, leaving `out`
// empty, when the text is set character by character: by its characters, or because no registered font shapes it
// (no registry, a font without a file, measuring without shaping).
bool shaped_spaced_pieces(const font::FontRegistry* registry, std::string_view font_name, std::string_view text,
                          Pt letter_spacing, Pt word_spacing, ShapedPieces& out, bool right_to_left = false);

// How far the pieces reach, from the leftmost one's start to the rightmost one's end (the spacing on the right of
// each but the rightmost).
Pt shaped_pieces_width(const ShapedPieces& shaped, Pt size);

// One piece of spaced text where it is drawn.
struct SpacedPlace {
  char32_t first = 0;      // its first character
  std::string_view piece;  // its bytes, a view of the text
  Pt x;                    // where it starts
  Pt gaps;                 // the spacing that stands left of it
  bool shaped = false;     // the text is shaped as a whole (else set character by character)
  bool reversed = false;   // set right to left: the pieces are met from the text's end
};

// Calls f(place) for each piece of `text` in the order it is drawn, left to right, from `x` on. Text set
// character by character gives its characters in order (from its end when set right to left, each then to be
// drawn right to left: in its mirror image where it has one), each followed by its own width and the spacing
// after it. Text shaped as a whole gives its pieces where its shaping puts them, with the spacing on the right of
// each but the last drawn; right to left, the pieces are met from the text's end, each in the text's own order.
// Readers that can draw the whole text's glyphs draw each piece's glyphs moved by `gaps`; drawn alone, a piece
// may shape otherwise (a consonant's half form without the consonant it joins).
template <typename F>
void for_each_spaced_piece(const font::FontRegistry* registry, std::string_view font_name, Pt size, Pt x,
                           std::string_view text, Pt letter_spacing, Pt word_spacing, bool right_to_left, F&& f) {
  ShapedPieces shaped;
  if (set_character_by_character(text) ||
      !shaped_spaced_pieces(registry, font_name, text, letter_spacing, word_spacing, shaped, right_to_left)) {
    const Pt start = x;
    Pt widths;
    for (size_t met = 0; met < text.size();) {
      // The next character: after those met, or right to left the one ending where those met begin.
      size_t begin = met;
      size_t end = 0;
      if (right_to_left) {
        end = text.size() - met;
        begin = end - 1;
        while (begin > 0 && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
      }
      size_t i = begin;
      const char32_t c = utf8::decode_next(text, i);
      if (!right_to_left) end = i;
      met += end - begin;
      const std::string_view character = text.substr(begin, end - begin);
      f(SpacedPlace{c, character, x, x - start - widths, false, right_to_left});
      const Pt width =
          registry ? registry->measure_text_width(font_name, size, character) : font::fallback_char_width(size);
      widths = widths + width;
      x = x + width + spacing_after_character(c, letter_spacing, word_spacing);
    }
    return;
  }
  // Positions from the whole text's advances, summed before they are scaled: the last piece ends where the
  // text measured whole ends, spacing aside.
  const std::vector<SpacedPiece>& pieces = shaped.pieces;
  const size_t n = pieces.size();
  int64_t units = 0;
  Pt gaps;
  for (size_t j = 0; j < n; ++j) {
    const size_t k = shaped.right_to_left ? n - 1 - j : j;
    if (j > 0) gaps = gaps + (shaped.right_to_left ? pieces[k + 1].gap : pieces[k - 1].gap);
    const SpacedPiece& p = pieces[k];
    const auto before = static_cast<int32_t>(std::clamp<int64_t>(units, INT32_MIN, INT32_MAX));
    f(SpacedPlace{p.first, text.substr(p.start, p.end - p.start), x + size.mul_ratio(before, 1000) + gaps, gaps,
                  true, shaped.right_to_left});
    units += p.units;
  }
}

}  // namespace vellumdex::canvas
