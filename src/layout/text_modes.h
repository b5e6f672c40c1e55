#pragma once
// The text modes and small value records that text layout reads: the style engine fills them (and names the
// enumerations as its own), layout only reads them.
#include <cstdint>

#include "layout/length_spec.h"

namespace vellumdex::flowable {

enum class HyphensMode : uint8_t { None, Manual, Auto };
enum class LineBreakMode : uint8_t { Auto, Loose, Normal, Strict, Anywhere };
// The values of word-break and of overflow-wrap (word-wrap), each kept in a field of its own so that one does not
// reset the other. BreakWord is overflow-wrap: break-word (a word is cut only when it alone overflows its line,
// and min-content widths keep it whole); word-break: break-word and overflow-wrap: anywhere are Anywhere.
enum class WordBreakMode : uint8_t { Normal, BreakWord, BreakAll, KeepAll, Anywhere };

// Whether a word may be cut inside: by word-break, by overflow-wrap, or by line-break: anywhere.
constexpr bool words_may_be_cut(WordBreakMode word_break, WordBreakMode overflow_wrap, LineBreakMode line_break) {
  const auto cuts = [](WordBreakMode m) {
    return m == WordBreakMode::BreakWord || m == WordBreakMode::BreakAll || m == WordBreakMode::Anywhere;
  };
  return cuts(word_break) || cuts(overflow_wrap) || line_break == LineBreakMode::Anywhere;
}

// Whether words are cut only where one alone overflows its line (overflow-wrap: break-word and nothing that cuts
// anywhere), so that min-content widths keep them whole.
constexpr bool only_overflowing_words_cut(WordBreakMode word_break, WordBreakMode overflow_wrap,
                                          LineBreakMode line_break) {
  const auto anywhere = [](WordBreakMode m) { return m == WordBreakMode::BreakAll || m == WordBreakMode::Anywhere; };
  return (word_break == WordBreakMode::BreakWord || overflow_wrap == WordBreakMode::BreakWord) &&
         !anywhere(word_break) && !anywhere(overflow_wrap) && line_break != LineBreakMode::Anywhere;
}
enum class TextJustifyMode : uint8_t { Auto, None, InterWord, InterCharacter };
enum class WritingModeMode : uint8_t { HorizontalTb, VerticalRl, VerticalLr, SidewaysRl, SidewaysLr };
enum class TextOverflowMode : uint8_t { Clip, Ellipsis };
enum class TextDecorationStyleMode : uint8_t { Solid, Double, Dotted, Dashed, Wavy };

// font-style. The angle (hundredths of a degree) means something for Oblique only.
struct FontStyleSpec {
  enum class Kind : uint16_t { Normal, Italic, Oblique };
  Kind kind = Kind::Normal;
  int16_t oblique_angle = 0;

  static constexpr FontStyleSpec normal() { return {}; }
  static constexpr FontStyleSpec italic() { return {Kind::Italic, 0}; }
  static constexpr FontStyleSpec oblique(int16_t angle) { return {Kind::Oblique, angle}; }
  // Italic and oblique at any angle both select an italic face.
  constexpr bool is_slanted() const { return kind != Kind::Normal; }
  bool operator==(const FontStyleSpec&) const = default;
};

// tab-size: a count of space advances, a length, or one of the two declared markers.
struct TabSizeSpec {
  enum class Kind : uint8_t { Spaces, Length, Inherit, Initial };
  Kind kind = Kind::Spaces;
  float spaces = 8;    // Spaces only
  LengthSpec length;   // Length only

  static TabSizeSpec Spaces(float n) { return {Kind::Spaces, n, {}}; }
  static TabSizeSpec Length(LengthSpec l) { return {Kind::Length, 0, l}; }
  static TabSizeSpec Inherit() { return {Kind::Inherit, 0, {}}; }
  static TabSizeSpec Initial() { return {Kind::Initial, 0, {}}; }
  bool operator==(const TabSizeSpec&) const = default;
};

// text-decoration-thickness.
struct TextDecorationThicknessSpec {
  enum class Kind : uint8_t { Length, Auto, FromFont };
  Kind kind = Kind::Auto;
  LengthSpec length;  // Length only

  static TextDecorationThicknessSpec Length(LengthSpec l) { return {Kind::Length, l}; }
  static TextDecorationThicknessSpec Auto() { return {Kind::Auto, {}}; }
  static TextDecorationThicknessSpec FromFont() { return {Kind::FromFont, {}}; }
  bool operator==(const TextDecorationThicknessSpec&) const = default;
};

// text-underline-position: a vertical choice and a side choice, one byte each. Both at their first/none value
// is the keyword auto.
enum class UnderlineVertical : uint8_t { Auto, FromFont, Under };
enum class UnderlineSide : uint8_t { Left, Right, None };
struct TextUnderlinePosition {
  UnderlineVertical vertical = UnderlineVertical::Auto;
  UnderlineSide side = UnderlineSide::None;
  bool operator==(const TextUnderlinePosition&) const = default;
};

}  // namespace vellumdex::flowable
