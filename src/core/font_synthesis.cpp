/*
 * Scales the stroke of a made-up bold to the font size, and turns a style into a name suffix and
 * back. Writing and reading such names go through one table of suffixes, so a name built here
 * reads back to the same face and style.
 */
#include "core/font_synthesis.h"

#include <array>

namespace vellumdex::font {
namespace {

struct Suffix {
  std::string_view text;
  FontSynthesis synthesis;
};

constexpr std::array<Suffix, 3> kSuffixes = {{{" (synthetic bold oblique)", {true, true}},
                                              {" (synthetic oblique)", {true, false}},
                                              {" (synthetic bold)", {false, true}}}};

}  // namespace

float synthetic_bold_stroke_width(float size_pt) {
  if (!(size_pt > 0)) return 0;
  // At 12 pt, px is 16 and the ratio about 0.039, giving a stroke of about 0.47 pt.
  constexpr float kSmallPx = 9, kLargePx = 36, kSmallRatio = 1.0f / 24, kLargeRatio = 1.0f / 32;
  const float px = size_pt * 4 / 3;
  float ratio = kLargeRatio;
  if (px <= kSmallPx) {
    ratio = kSmallRatio;
  } else if (px < kLargePx) {
    ratio = kSmallRatio + (kLargeRatio - kSmallRatio) * (px - kSmallPx) / (kLargePx - kSmallPx);
  }
  return size_pt * ratio;
}

std::string synthetic_face_name(std::string_view face_name, FontSynthesis synthesis) {
  std::string out(face_name);
  for (const Suffix& s : kSuffixes) {
    if (s.synthesis == synthesis) out += s.text;
  }
  return out;
}

std::optional<std::pair<std::string_view, FontSynthesis>> read_synthetic_face_name(std::string_view name) {
  if (name.empty() || name.back() != ')') return std::nullopt;
  for (const Suffix& s : kSuffixes) {
    // The strict comparison leaves a bare suffix, with no face name before it, unread.
    if (name.size() > s.text.size() && name.substr(name.size() - s.text.size()) == s.text) {
      // The returned face name borrows from the argument and lives no longer than its bytes.
      return std::pair{name.substr(0, name.size() - s.text.size()), s.synthesis};
    }
  }
  return std::nullopt;
}

}  // namespace vellumdex::font
