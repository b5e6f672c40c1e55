#include "core/spaced_text.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <string>

#include "core/font_shaping.h"

namespace vellumdex::canvas {
namespace {

bool is_mark(char32_t c) {
  const auto type = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
  return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

// The room spacing adds after the characters [begin, end) set as one: decided by the last of them that is not a
// mark (the letter the marks sit on), the word spacing by the last character itself.
Pt spacing_after(std::u32string_view chars, size_t begin, size_t end, Pt letter_spacing, Pt word_spacing) {
  char32_t base = chars[end - 1];
  for (size_t i = end; i-- > begin;) {
    if (!is_mark(chars[i])) {
      base = chars[i];
      break;
    }
  }
  return joins_letters(base) ? Pt{} : spacing_after_character(chars[end - 1], letter_spacing, word_spacing);
}

}  // namespace

bool shapes_with_neighbours(char32_t c) {
  if (c < 0x0300) return false;
  switch (u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_EXTEND:
    case U_GCB_SPACING_MARK:
    case U_GCB_PREPEND:
    case U_GCB_ZWJ:
    case U_GCB_L:
    case U_GCB_V:
    case U_GCB_T:
    case U_GCB_REGIONAL_INDICATOR:
      return true;
    default:
      return joins_letters(c);
  }
}

bool joins_letters(char32_t c) {
  if (c < 0x0600) return false;  // nothing before the Arabic block belongs to a joining script
  UErrorCode status = U_ZERO_ERROR;
  UScriptCode scripts[32];
  const int32_t count = uscript_getScriptExtensions(static_cast<UChar32>(c), scripts, 32, &status);
  if (U_FAILURE(status)) return false;
  for (int32_t i = 0; i < count; ++i) {
    switch (scripts[i]) {
      case USCRIPT_ARABIC:
      case USCRIPT_SYRIAC:
      case USCRIPT_MANDAIC:
      case USCRIPT_MANICHAEAN:
      case USCRIPT_MONGOLIAN:
      case USCRIPT_NKO:
      case USCRIPT_PHAGS_PA:
      case USCRIPT_PSALTER_PAHLAVI:
      case USCRIPT_HANIFI_ROHINGYA:
      case USCRIPT_SOGDIAN:
      case USCRIPT_OLD_UYGHUR:
      case USCRIPT_CHORASMIAN:
      case USCRIPT_ADLAM:
        return true;
      default:
        break;
    }
  }
  return false;
}

bool set_character_by_character(std::string_view text) {
  // U+0300 is the first character whose UTF-8 lead byte is 0xCC: text below it is Latin letters, digits and signs.
  const auto past_latin = [](char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return b >= 0xCC || b == 0xC0 || b == 0xC1;
  };
  if (std::none_of(text.begin(), text.end(), past_latin)) return true;
  for (size_t i = 0; i < text.size();) {
    if (!shapes_with_neighbours(utf8::decode_next(text, i))) continue;
    return false;
  }
  return true;
}

Pt spacing_after_text(std::string_view text, Pt letter_spacing, Pt word_spacing) {
  if (text.empty()) return letter_spacing;
  if (set_character_by_character(text)) {
    size_t i = text.size();
    while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) --i;
    if (i > 0) --i;
    return spacing_after_character(utf8::decode_next(text, i), letter_spacing, word_spacing);
  }
  const std::u32string chars = utf8::decode(text);
  return spacing_after(chars, 0, chars.size(), letter_spacing, word_spacing);
}

Pt spacing_after_first_letter(std::string_view text, Pt letter_spacing, Pt word_spacing) {
  if (text.empty()) return letter_spacing;
  std::u32string first;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = utf8::decode_next(text, i);
    if (!first.empty() && !is_mark(c)) break;
    first.push_back(c);
  }
  return spacing_after(first, 0, first.size(), letter_spacing, word_spacing);
}

bool shaped_spaced_pieces(const font::FontRegistry* registry, std::string_view font_name, std::string_view text,
                          Pt letter_spacing, Pt word_spacing, ShapedPieces& out, bool set_right_to_left) {
  out.pieces.clear();
  out.right_to_left = false;
  if (registry == nullptr || !registry->shape_text() || text.empty() || text.size() > UINT32_MAX) return false;
  const font::RegisteredFont* font = registry->resolve(font_name);
  if (font == nullptr) return false;
  std::u32string chars;
  std::vector<uint32_t> offsets;  // per character its first byte, then the text's end
  chars.reserve(text.size());
  offsets.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size();) {
    offsets.push_back(static_cast<uint32_t>(i));
    chars.push_back(utf8::decode_next(text, i));
  }
  offsets.push_back(static_cast<uint32_t>(text.size()));
  const bool right_to_left = set_right_to_left || font::is_right_to_left_text(chars);
  std::vector<font::ShapingFace::Glyph> glyphs;
  if (!font->shaping().shaped_glyphs(chars, right_to_left, glyphs)) return false;
  // The clusters in the order of the text, each with the advance of its glyphs. Shaping keeps a cluster's glyphs
  // together and its clusters in order (backwards right to left); text that breaks that is drawn as one piece.
  struct Cluster {
    size_t start = 0;
    int64_t units = 0;
  };
  std::vector<Cluster> clusters;
  bool ordered = true;
  for (const font::ShapingFace::Glyph& g : glyphs) {
    if (clusters.empty() || clusters.back().start != g.cluster) {
      if (!clusters.empty()) {
        const size_t before = clusters.back().start;
        ordered = ordered && (right_to_left ? g.cluster < before : g.cluster > before);
      }
      clusters.push_back({g.cluster, 0});
    }
    clusters.back().units += g.units;
  }
  if (right_to_left) std::reverse(clusters.begin(), clusters.end());
  if (!ordered || clusters.front().start >= chars.size() || clusters.back().start >= chars.size()) {
    int64_t units = 0;
    for (const Cluster& c : clusters) units += c.units;
    out.pieces.push_back({0, static_cast<uint32_t>(text.size()), chars.front(),
                          static_cast<int32_t>(std::clamp<int64_t>(units, INT32_MIN, INT32_MAX)), Pt{}});
    out.right_to_left = right_to_left;
    return true;
  }
  // A piece gathers clusters up to a cluster that spacing follows, on its right: after it left to right, before it
  // right to left. The first cluster takes in any characters before it.
  const auto gap_of = [&](size_t i) {
    const size_t end = i + 1 < clusters.size() ? clusters[i + 1].start : chars.size();
    return spacing_after(chars, i == 0 ? 0 : clusters[i].start, end, letter_spacing, word_spacing);
  };
  size_t first = 0;  // the piece's first cluster
  int64_t units = 0;
  for (size_t i = 0; i < clusters.size(); ++i) {
    units += clusters[i].units;
    const bool last = i + 1 == clusters.size();
    if (!last && (right_to_left ? gap_of(i + 1) : gap_of(i)) == Pt{}) continue;
    const size_t begin = first == 0 ? 0 : clusters[first].start;
    const size_t end = last ? chars.size() : clusters[i + 1].start;
    out.pieces.push_back({offsets[begin], offsets[end], chars[begin],
                          static_cast<int32_t>(std::clamp<int64_t>(units, INT32_MIN, INT32_MAX)),
                          right_to_left ? gap_of(first) : gap_of(i)});
    first = i + 1;
    units = 0;
  }
  out.right_to_left = right_to_left;
  return true;
}

Pt shaped_pieces_width(const ShapedPieces& shaped, Pt size) {
  int64_t units = 0;
  Pt gaps;
  // The spacing on the right of every piece but the one drawn last, rightmost.
  const size_t rightmost = shaped.right_to_left ? 0 : shaped.pieces.size() - 1;
  for (size_t k = 0; k < shaped.pieces.size(); ++k) {
    units += shaped.pieces[k].units;
    if (k != rightmost) gaps = gaps + shaped.pieces[k].gap;
  }
  return size.mul_ratio(static_cast<int32_t>(std::clamp<int64_t>(units, INT32_MIN, INT32_MAX)), 1000) + gaps;
}

}  // namespace vellumdex::canvas
