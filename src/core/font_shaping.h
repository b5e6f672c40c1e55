#pragma once
// The shaping side of a registered font: a shaping face and font built once from the font's bytes on first
// use, then shared (immutable) by every measuring thread. Only the font module includes this header; the
// shaping library's types stay behind the forward declaration.
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct hb_font_t;

namespace vellumdex::font {

// The character whose glyph is drawn, and measured, in place of a character the font has no glyph for: a visible
// mark, as the standard fonts draw theirs (the font's missing-glyph box may be empty, and may not be drawn at all
// in PDF/A and PDF/UA files).
inline constexpr char32_t kPlaceholderChar = U'?';

// Whether a character the font lacks is drawn as the placeholder: every one but the controls and the invisible
// (default-ignorable) characters.
bool missing_char_takes_placeholder(char32_t c);

// Whether shaping draws the character, in a font that lacks it but has a space, as that space at the character's
// own width: the fixed-width Unicode spaces (U+00A0, U+2000..U+200A, U+202F, U+205F, U+3000), as the shaping
// library stands in for them.
bool missing_space_drawn_as_space(char32_t c);

// The advance, in the font's units, that shaping gives such a space where the font lacks it but has U+0020 (the
// space glyph stands in, at the character's own width); none for any other character, where the font has the
// character, or has no space.
std::optional<int32_t> missing_space_advance(hb_font_t* font, char32_t c);

class ShapingFace {
 public:
  // Views the bytes, which must outlive the object; nothing is parsed until the first shaping.
  explicit ShapingFace(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  ~ShapingFace();
  ShapingFace(const ShapingFace&) = delete;
  ShapingFace& operator=(const ShapingFace&) = delete;

  // Shapes the text in one direction (no features requested; each script run by its own script, as
  // script_runs.h cuts it; language pinned, never taken from the process locale) and returns the sum of the glyph advances in 1/1000 em (a character the font has
  // no glyph for counts as the placeholder's advance, when the font has one), each advance rounded as
  // (a * 1000 + upem / 2) / upem and the sum saturating at the 32-bit range. None when the bytes build no
  // shaping face or the text shapes to no glyphs.
  std::optional<int32_t> shaped_units(std::u32string_view text, bool right_to_left) const;

  // One glyph of a shaped run: its id, the character it starts from (an index into the run's characters; the
  // glyphs of a cluster share it), its advance in 1/1000 em rounded as shaped_units rounds it, and its offsets in
  // font units.
  struct Glyph {
    uint32_t id = 0;
    uint32_t cluster = 0;
    int32_t units = 0;
    int32_t x_offset = 0;
    int32_t y_offset = 0;
  };
  // The text shaped as shaped_units shapes it, as its glyphs in the order they are drawn (left to right; clusters
  // run backwards through right-to-left text); their advances add up to shaped_units' answer. False, leaving
  // `out` empty, where shaped_units gives none.
  bool shaped_glyphs(std::u32string_view text, bool right_to_left, std::vector<Glyph>& out) const;

  // Whether the bytes build a usable shaping face (one with glyphs).
  bool usable() const;

 private:
  hb_font_t* font() const;

  std::span<const uint8_t> bytes_;
  mutable std::once_flag once_;
  mutable hb_font_t* font_ = nullptr;
};

// Right-to-left when any character is a right-to-left letter of the Hebrew, Arabic, Syriac, Thaana, NKo, Samaritan
// or Mandaic blocks (U+0590..U+08FF), the Hebrew and Arabic presentation forms (U+FB1D..U+FDFF, U+FE70..U+FEFF) or
// the Arabic mathematical symbols (U+1EE00..U+1EEFF). Digits, marks and signs of those blocks alone are not: a run
// of Arabic-Indic digits reads left to right.
bool is_right_to_left_text(std::u32string_view text);

}  // namespace vellumdex::font
