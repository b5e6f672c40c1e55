#pragma once
// Text set right to left by a road that draws characters one by one, without shaping (a simple font, or a
// composite font when shaping is off or gives nothing): the characters are written from the last, and each that
// has a mirror image the font draws is drawn as that image (a bracket turns round, as shaping turns it), inside a
// span whose replacement text is the character written, so that it copies as written.
#include <string>
#include <string_view>

#include "core/bidi_runs.h"
#include "core/utf8.h"
#include "pdf/pdf_text.h"

namespace vellumdex::pdf {

// `draws(c)` tells whether the font draws a character; `write(piece)` writes characters bare, left to right, in the
// open text object. Without `spans` (inside glyphs that are no text, or a replacement text that covers them
// already) mirrored characters are written bare too.
template <typename Draws, typename Write>
void write_reversed_mirrored(std::string_view text, bool spans, std::string& out, Draws&& draws, Write&& write) {
  std::string bare;  // characters met since the last mirrored one, in the order drawn
  std::string image;
  size_t end = text.size();
  while (end > 0) {
    size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const std::string_view character = text.substr(start, end - start);
    end = start;
    size_t at = 0;
    const char32_t c = utf8::decode_next(character, at);
    const char32_t m = bidi::mirrored(c);
    if (m == c || !draws(m)) {
      bare.append(character);
      continue;
    }
    if (!bare.empty()) {
      write(std::string_view(bare));
      bare.clear();
    }
    image.clear();
    utf8::append(image, m);
    if (spans) {
      out += "/Span <</ActualText ";
      out += pdf_text_string(utf8::sanitize(character));
      out += ">> BDC\n";
    }
    write(std::string_view(image));
    if (spans) out += "EMC\n";
  }
  if (!bare.empty()) write(std::string_view(bare));
}

}  // namespace vellumdex::pdf
