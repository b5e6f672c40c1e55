/*
 * Declares the typed forms of the CSS text properties, with a parser and a writer for each.
 * Default member values are the initial values of the properties, and the parsers start from them.
 * Enumerator order matters, because each keyword enum indexes a name table in the source file.
 * Values that may be a keyword or a length carry a tag beside the length. The defaulted
 * comparisons look at all members, so a member the tag does not use should stay at its default.
 */
#pragma once
// Text values: vertical-align, white-space and the line-breaking keywords, alignment, indentation, transforms,
// spacing and the text-decoration properties.
#include <cstdint>
#include <optional>
#include <string>

#include "css/color.h"
#include "css/tokenizer.h"
#include "css/typed_common.h"

namespace vellumdex::css {

struct VerticalAlign {
  enum class Kind : std::uint8_t {
    // The eight keyword kinds come first and match the name table index for index.
    // LengthPercentage stays last because it has no name; a new keyword goes before it.
    Baseline, Sub, Super, TextTop, TextBottom, Middle, Top, Bottom, LengthPercentage,
  };
  Kind kind = Kind::Baseline;
  // Meaningful for Kind::LengthPercentage; for a keyword it stays default, as operator== compares
  // it too.
  LengthPercentage length;
  bool operator==(const VerticalAlign&) const = default;
};

// The six keywords of the white-space shorthand the engine reads typed; the other forms stay custom declarations.
enum class WhiteSpace : std::uint8_t { Normal, Pre, NoWrap, PreWrap, BreakSpaces, PreLine };
enum class WordBreak : std::uint8_t { Normal, BreakAll, KeepAll, BreakWord };
// break-word belongs to both this enum and WordBreak, with different values: 1 here, 3 there.
enum class OverflowWrap : std::uint8_t { Normal, BreakWord, Anywhere };
// Normal is the third value here, so a zero-initialised LineBreak means Auto.
enum class LineBreak : std::uint8_t { Auto, Loose, Normal, Strict, Anywhere };
// Zero means None here, unlike LineBreak and TextJustify, where it means Auto.
enum class Hyphens : std::uint8_t { None, Manual, Auto };
enum class TextAlign : std::uint8_t { Start, End, Left, Right, Center, Justify, JustifyAll, MatchParent };
// Auto in front shifts the values against TextAlign: Start is 0 there and 1 here. JustifyAll is
// absent, so a cast between the two enums gives wrong keywords.
enum class TextAlignLast : std::uint8_t { Auto, Start, End, Left, Right, Center, Justify, MatchParent };
// distribute reads as InterCharacter.
enum class TextJustify : std::uint8_t { Auto, None, InterWord, InterCharacter };
enum class Direction : std::uint8_t { Ltr, Rtl };
enum class TextOverflow : std::uint8_t { Clip, Ellipsis };
enum class Visibility : std::uint8_t { Visible, Hidden, Collapse };

// <length-percentage> && hanging? && each-line?
struct TextIndent {
  // The one required part; the parser rejects a value that has just the flags.
  LengthPercentage length;
  bool hanging = false;
  bool each_line = false;
  bool operator==(const TextIndent&) const = default;
};

// none | [capitalize | uppercase | lowercase] || full-width || full-size-kana
struct TextTransform {
  enum class Case : std::uint8_t { None, Capitalize, Uppercase, Lowercase };
  // None means no case word was given. The other two flags may still be set, so it does not mean
  // the whole value is none.
  Case text_case = Case::None;
  bool full_width = false;
  bool full_size_kana = false;
  bool operator==(const TextTransform&) const = default;
};

// A non-negative number of spaces or a non-negative length.
struct TabSize {
  // Selects between number and length. The default is eight spaces, the initial tab-size in CSS.
  bool is_number = true;
  float number = 8;
  LengthPercentage length;
  bool operator==(const TabSize&) const = default;
};

// word-spacing, letter-spacing: normal | <length-percentage>.
struct Spacing {
  // True for the keyword, in which case length is unused and stays default.
  bool is_normal = true;
  LengthPercentage length;
  bool operator==(const Spacing&) const = default;
};

// none | [underline || overline || line-through || blink] | spelling-error | grammar-error
struct TextDecorationLine {
  // The first four flags combine freely. With every flag false the value is none.
  bool underline = false;
  bool overline = false;
  bool line_through = false;
  bool blink = false;
  // The parser sets this or grammar_error with no other flag beside it, and the writer prints the
  // error keyword alone.
  bool spelling_error = false;
  bool grammar_error = false;
  // A new flag has to be added here too, or a value with just that flag would be written as none.
  bool none() const { return !underline && !overline && !line_through && !blink && !spelling_error && !grammar_error; }
  bool operator==(const TextDecorationLine&) const = default;
};

enum class TextDecorationStyle : std::uint8_t { Solid, Double, Dotted, Dashed, Wavy };

struct TextDecorationThickness {
  enum class Kind : std::uint8_t { Auto, FromFont, LengthPercentage };
  Kind kind = Kind::Auto;
  // Used by Kind::LengthPercentage, where the parser accepts non-negative values.
  LengthPercentage length;
  bool operator==(const TextDecorationThickness&) const = default;
};

// The text-decoration shorthand, every part present (omitted parts at their initial values).
struct TextDecoration {
  TextDecorationLine line;
  TextDecorationStyle style = TextDecorationStyle::Solid;
  // The initial colour; the shorthand writer leaves the colour out when it is still this.
  CssColor color{CurrentColor{}};
  TextDecorationThickness thickness;
  bool operator==(const TextDecoration&) const = default;
};

// Each parser returns nullopt when the range does not hold a value of its property.
std::optional<VerticalAlign> parse_vertical_align(const TokenStream& ts, TokenRange r);
std::optional<TextIndent> parse_text_indent(const TokenStream& ts, TokenRange r);
std::optional<TextTransform> parse_text_transform(const TokenStream& ts, TokenRange r);
std::optional<TabSize> parse_tab_size(const TokenStream& ts, TokenRange r);
std::optional<Spacing> parse_spacing(const TokenStream& ts, TokenRange r);
std::optional<TextDecorationLine> parse_text_decoration_line(const TokenStream& ts, TokenRange r);
std::optional<TextDecorationThickness> parse_text_decoration_thickness(const TokenStream& ts, TokenRange r);
// Takes the parts in any order, each at most once, and needs at least one.
std::optional<TextDecoration> parse_text_decoration(const TokenStream& ts, TokenRange r);
std::optional<WhiteSpace> parse_white_space(const TokenStream& ts, TokenRange r);
std::optional<WordBreak> parse_word_break(const TokenStream& ts, TokenRange r);
std::optional<OverflowWrap> parse_overflow_wrap(const TokenStream& ts, TokenRange r);
std::optional<LineBreak> parse_line_break(const TokenStream& ts, TokenRange r);
std::optional<Hyphens> parse_hyphens(const TokenStream& ts, TokenRange r);
std::optional<TextAlign> parse_text_align(const TokenStream& ts, TokenRange r);
std::optional<TextAlignLast> parse_text_align_last(const TokenStream& ts, TokenRange r);
std::optional<TextJustify> parse_text_justify(const TokenStream& ts, TokenRange r);
std::optional<Direction> parse_direction(const TokenStream& ts, TokenRange r);
std::optional<TextOverflow> parse_text_overflow(const TokenStream& ts, TokenRange r);
std::optional<Visibility> parse_visibility(const TokenStream& ts, TokenRange r);
std::optional<TextDecorationStyle> parse_text_decoration_style(const TokenStream& ts, TokenRange r);

// The writers append to the string and keep what is already in it, so calls can be chained to
// build a longer value.
void append_css(std::string& out, const VerticalAlign& v);
void append_css(std::string& out, WhiteSpace v);
void append_css(std::string& out, WordBreak v);
void append_css(std::string& out, OverflowWrap v);
void append_css(std::string& out, LineBreak v);
void append_css(std::string& out, Hyphens v);
void append_css(std::string& out, TextAlign v);
void append_css(std::string& out, TextAlignLast v);
void append_css(std::string& out, TextJustify v);
void append_css(std::string& out, Direction v);
void append_css(std::string& out, TextOverflow v);
void append_css(std::string& out, Visibility v);
void append_css(std::string& out, const TextIndent& v);
void append_css(std::string& out, const TextTransform& v);
void append_css(std::string& out, const TabSize& v);
void append_css(std::string& out, const Spacing& v);
void append_css(std::string& out, const TextDecorationLine& v);
void append_css(std::string& out, TextDecorationStyle v);
void append_css(std::string& out, const TextDecorationThickness& v);
// Shortest form: parts at their initial values left out, "none" when all are.
void append_css(std::string& out, const TextDecoration& v);

}  // namespace vellumdex::css
