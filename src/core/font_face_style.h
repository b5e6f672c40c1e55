#pragma once
// What tells the faces of one family apart: weight, width and slant, read from the face's OS/2 and head tables
// and its subfamily name; and the order in which a request for a weight and slant prefers the faces (the CSS
// font-matching order: width first, then slant, then weight).
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>

#include "core/font_face.h"

namespace vellumdex::font {

enum class FaceSlant : uint8_t { Normal, Italic, Oblique };

struct FaceStyle {
  uint16_t weight = 400;  // 1 to 1000
  uint16_t width = 5;     // OS/2 width class, 1 (ultra-condensed) to 9 (ultra-expanded); 5 is normal
  FaceSlant slant = FaceSlant::Normal;
  bool operator==(const FaceStyle&) const = default;
};

// The face's style: the OS/2 weight class, width class and fsSelection italic/oblique bits where the table has
// them, else the head table's macStyle bits, else the words of the subfamily name ("Bold", "Light Italic" ...).
FaceStyle face_style(const FontFace& face, std::optional<std::string_view> subfamily);

// How well a face answers a request, smaller is better: normal width first (narrower before wider), then the
// slant (italic: italic, oblique, normal; oblique: oblique, italic, normal; normal: normal, oblique, italic),
// then the weight (CSS order: from 400 to 500 the weights up to 500 first, then lighter, then heavier; below 400
// lighter first; above 500 heavier first).
using FaceMatchRank = std::tuple<uint16_t, uint16_t, uint16_t, uint16_t, uint16_t>;
FaceMatchRank face_match_rank(const FaceStyle& face, uint16_t weight, FaceSlant slant);

}  // namespace vellumdex::font
