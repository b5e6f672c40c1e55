#pragma once
// Where the characters of spaced text stand. Layout records a run of letter- or word-spaced text as one DrawString
// carrying its spacing; the readers that draw it (the PDF writer, the rasterizer) place its characters with this
// same walk, so that every output sets them where layout measured them.
#include <string_view>

#include "core/font.h"
#include "core/standard_font_widths.h"
#include "core/types.h"
#include "core/utf8.h"

namespace vellumdex::canvas {

// The advance after one character of spaced text: its width alone in the font at the size (as the registry
// measures it; max(0.6 x size, 1 pt) without one), plus the letter spacing, plus the word spacing after a word-separator character.
inline Pt spaced_character_advance(const font::FontRegistry* registry, std::string_view font_name, Pt size,
                                   char32_t c, std::string_view character, Pt letter_spacing, Pt word_spacing) {
  const Pt width =
      registry ? registry->measure_text_width(font_name, size, character) : font::fallback_char_width(size);
  const Pt gap = (utf8::is_word_separator(c) && word_spacing != Pt{}) ? letter_spacing + word_spacing : letter_spacing;
  return width + gap;
}

// Calls f(c, character, x) for each character of `text` in order: its scalar value, its bytes and the x it is
// drawn at, starting at `x`.
template <typename F>
void for_each_spaced_character(const font::FontRegistry* registry, std::string_view font_name, Pt size, Pt x,
                               std::string_view text, Pt letter_spacing, Pt word_spacing, F&& f) {
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const char32_t c = utf8::decode_next(text, i);
    const std::string_view character = text.substr(start, i - start);
    f(c, character, x);
    x = x + spaced_character_advance(registry, font_name, size, c, character, letter_spacing, word_spacing);
  }
}

}  // namespace vellumdex::canvas
