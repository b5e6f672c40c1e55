/*
 * Turns a parsed face and its subfamily name into a weight, width and slant, and ranks such a
 * style against a requested weight and slant. The weight comes from OS/2 first, then from words in
 * the name, then from the macStyle bold bit. The slant tries OS/2, then macStyle, then the name.
 * Ranking reads no font data, so a style can be computed once and ranked for many requests.
 */
#include "core/font_face_style.h"

#include <array>
#include <string>

#include "core/ascii_case.h"
#include "core/font_sfnt_read.h"

namespace vellumdex::font {
namespace {

struct WeightWord {
  std::string_view word;  // lower case, without blanks or hyphens
  uint16_t weight;
};

// Longer words before the words they contain ("semibold" before "bold").
constexpr std::array<WeightWord, 14> kWeightWords = {{
    {"extralight", 200}, {"ultralight", 200}, {"semibold", 600}, {"demibold", 600}, {"extrabold", 800},
    {"ultrabold", 800}, {"thin", 100}, {"light", 300}, {"medium", 500}, {"demi", 600},
    {"bold", 700}, {"heavy", 900}, {"black", 900}, {"book", 400},
}};

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

}  // namespace

FaceStyle face_style(const FontFace& face, std::optional<std::string_view> subfamily) {
  FaceStyle style;
  std::string sub;
  if (subfamily) {
    // Separators are dropped so that "Semi-Bold" and "semi bold" both become "semibold", the form
    // the weight words are stored in.
    for (char c : ascii_case::lower(*subfamily)) {
      if (c != ' ' && c != '-' && c != '_') sub += c;
    }
  }
  bool weight_known = false;
  const sfnt::Bytes os2 = face.table(sfnt_tag("OS/2"));
  // A weight outside 1 to 1000 counts as unknown and leaves the choice to the name and macStyle; a
  // stored 7 becomes 700.
  if (auto w = sfnt::u16(os2, 4); w && *w >= 1 && *w <= 1000) {
    // Some old faces give the weight on a 1 to 9 scale.
    style.weight = *w < 10 ? static_cast<uint16_t>(*w * 100) : *w;
    weight_known = true;
  }
  if (auto wc = sfnt::u16(os2, 6); wc && *wc >= 1 && *wc <= 9) style.width = *wc;
  if (auto sel = sfnt::u16(os2, 62)) {
    if (*sel & 0x0001) style.slant = FaceSlant::Italic;
    else if (*sel & 0x0200) style.slant = FaceSlant::Oblique;
  }
  const auto mac_style = sfnt::u16(face.table(sfnt_tag("head")), 44);
  if (!weight_known) {
    for (const WeightWord& w : kWeightWords) {
      if (contains(sub, w.word)) {
        style.weight = w.weight;
        weight_known = true;
        break;
      }
    }
  }
  // The name goes before this bit: a "Light" face with the bold bit set stays at 300.
  if (!weight_known && mac_style && (*mac_style & 0x0001)) style.weight = 700;
  if (style.slant == FaceSlant::Normal) {
    if (mac_style && (*mac_style & 0x0002)) style.slant = FaceSlant::Italic;
    else if (contains(sub, "italic")) style.slant = FaceSlant::Italic;
    else if (contains(sub, "oblique")) style.slant = FaceSlant::Oblique;
  }
  return style;
}

FaceMatchRank face_match_rank(const FaceStyle& face, uint16_t weight, FaceSlant slant) {
  // The side outranks the distance: width 1 gives (0, 4) and still beats width 6 with (1, 1).
  const uint16_t width_side = face.width <= 5 ? 0 : 1;
  const uint16_t width_distance = face.width <= 5 ? static_cast<uint16_t>(5 - face.width)
                                                  : static_cast<uint16_t>(face.width - 5);
  // Slant preference as a position in the request's list.
  static constexpr uint16_t kSlantOrder[3][3] = {
      // face Normal, Italic, Oblique
      {0, 2, 1},  // request Normal
      {2, 0, 1},  // request Italic
      {2, 1, 0},  // request Oblique
  };
  // The casts index the table, so its rows and columns must follow the declaration order of
  // FaceSlant.
  const uint16_t slant_rank = kSlantOrder[static_cast<int>(slant)][static_cast<int>(face.slant)];
  const int w = face.weight, want = weight;
  uint16_t side = 0;
  int distance = 0;
  // For a request of 400, face 500 gives (0, 100), face 300 gives (1, 100) and face 600 gives (2,
  // 100).
  if (want >= 400 && want <= 500) {
    if (w >= want && w <= 500) {
      side = 0, distance = w - want;
    } else if (w < want) {
      side = 1, distance = want - w;
    } else {
      side = 2, distance = w - 500;
    }
  } else if (want < 400) {
    if (w <= want) side = 0, distance = want - w;
    else side = 1, distance = w - want;
  } else {
    if (w >= want) side = 0, distance = w - want;
    else side = 1, distance = want - w;
  }
  return {width_side, width_distance, slant_rank, side, static_cast<uint16_t>(distance)};
}

}  // namespace vellumdex::font
