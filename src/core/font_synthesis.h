#pragma once
// Slant and weight a family has no face for, made up from a face it has, as browsers make them: an upright face
// drawn leaning right by a quarter of its height (about 14 degrees), a regular one drawn with its outlines
// stroked as well as filled. Such a face goes by a name of its own, the face's name with the made-up style after
// it ("DejaVuSans (synthetic oblique)"), which reaches the face as its own name does: measuring, glyph lookups and
// font resources take the face, and the writers and the rasterizer ask the name for what to make up.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vellumdex::font {

struct FontSynthesis {
  bool oblique = false;
  bool bold = false;
  bool any() const { return oblique || bold; }
  bool operator==(const FontSynthesis&) const = default;
};

// The horizontal shift per unit of height above the baseline of a made-up oblique (tan 14 degrees, nearly).
inline constexpr float kSyntheticObliqueSkew = 0.25f;

// The width of the stroke around the outlines of a made-up bold at a font size in points: a 24th of the size for
// text up to 9 px, a 32nd from 36 px, in proportion between, so the glyphs grow by half of it on every side.
float synthetic_bold_stroke_width(float size_pt);

// The face name followed by what is made up (the face name alone when nothing is).
std::string synthetic_face_name(std::string_view face_name, FontSynthesis synthesis);
// The face name and what is made up that a name of synthetic_face_name stands for; none for any other name.
std::optional<std::pair<std::string_view, FontSynthesis>> read_synthetic_face_name(std::string_view name);

}  // namespace vellumdex::font
