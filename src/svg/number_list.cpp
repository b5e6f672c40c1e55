/*
 * Scans the text once, code point by code point, and reads each stretch between separators as one
 * number.
 */
#include "svg/number_list.h"

#include "core/utf8.h"
#include "svg/svg_number.h"

namespace vellumdex::svg {

std::vector<float> parse_number_list(std::string_view text) {
  std::vector<float> out;
  size_t i = 0;
  size_t piece_start = 0;
  auto flush = [&](size_t end) {
    // Neighbouring separators leave an empty piece, which is skipped: "1, 2" gives 1 and 2, with
    // nothing for the gap between comma and space.
    if (end > piece_start) {
      if (auto v = parse_finite_f32(text.substr(piece_start, end - piece_start))) out.push_back(*v);
    }
  };
  while (i < text.size()) {
    const size_t at = i;
    const char32_t cp = utf8::decode_next(text, i);
    if (cp == U',' || utf8::is_white_space(cp)) {
      flush(at);
      piece_start = i;
    }
  }
  // The last number has no separator after it to trigger a flush.
  flush(text.size());
  return out;
}

}  // namespace vellumdex::svg
