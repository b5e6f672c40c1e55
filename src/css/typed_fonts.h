#pragma once
// Font values: weight, size, family lists, style, line-height, stretch and the font shorthand.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "css/tokenizer.h"
#include "css/typed_common.h"

namespace vellumdex::css {

// normal | bold | bolder | lighter | a number from 1 to 1000.
struct FontWeight {
  enum class Kind : std::uint8_t { Normal, Bold, Bolder, Lighter, Number };
  Kind kind = Kind::Normal;
  float number = 400;  // Number
  bool operator==(const FontWeight&) const = default;
};

struct FontSize {
  enum class Kind : std::uint8_t {
    XxSmall, XSmall, Small, Medium, Large, XLarge, XxLarge, XxxLarge,  // absolute sizes
    Larger, Smaller,                                                   // relative sizes
    LengthPercentage,                                                  // non-negative
  };
  Kind kind = Kind::Medium;
  LengthPercentage length;
  bool operator==(const FontSize&) const = default;
};

// The generic families, and the keywords a family list can meet that stand for the whole list (the CSS-wide
// keywords and "default"; the engine maps them to inherit or initial).
enum class GenericFamily : std::uint8_t {
  Serif, SansSerif, Cursive, Fantasy, Monospace, SystemUi, Emoji, Math, Fangsong, UiSerif, UiSansSerif, UiMonospace,
  UiRounded,
  Inherit, Initial, Unset, Default, Revert, RevertLayer,
};

// One entry of a family list: a family name (a string, or identifiers joined by single spaces) or a generic keyword.
struct FontFamily {
  enum class Kind : std::uint8_t { Name, Generic };
  Kind kind = Kind::Name;
  std::string name;     // Name, as written (escapes decoded)
  bool quoted = false;  // Name written as a string
  GenericFamily generic = GenericFamily::Serif;
  bool operator==(const FontFamily&) const = default;
};

struct FontFamilyList {
  std::vector<FontFamily> families;
  bool operator==(const FontFamilyList&) const = default;
};

// normal | italic | oblique [<angle> from -90deg to 90deg]?
struct FontStyle {
  enum class Kind : std::uint8_t { Normal, Italic, Oblique };
  Kind kind = Kind::Normal;
  std::optional<Angle> angle;  // Oblique with an angle
  bool operator==(const FontStyle&) const = default;
};

// normal | a non-negative number | a non-negative length-percentage.
struct LineHeight {
  enum class Kind : std::uint8_t { Normal, Number, LengthPercentage };
  Kind kind = Kind::Normal;
  float number = 0;
  LengthPercentage length;
  bool operator==(const LineHeight&) const = default;
};

enum class FontStretchKeyword : std::uint8_t {
  Normal, UltraCondensed, ExtraCondensed, Condensed, SemiCondensed, SemiExpanded, Expanded, ExtraExpanded,
  UltraExpanded,
};

// font-stretch: a keyword or a non-negative percentage.
struct FontStretch {
  bool is_percentage = false;
  FontStretchKeyword keyword = FontStretchKeyword::Normal;
  float fraction = 1;  // percentage as a fraction
  bool operator==(const FontStretch&) const = default;
};

// The font shorthand, every part present (omitted parts at their initial values). System-font keywords are not
// read here: such values stay custom declarations.
struct FontValue {
  FontStyle style;
  bool small_caps = false;  // font-variant-caps
  FontWeight weight;
  FontStretchKeyword stretch = FontStretchKeyword::Normal;
  FontSize size;
  LineHeight line_height;
  FontFamilyList family;
  bool operator==(const FontValue&) const = default;
};

std::optional<FontWeight> parse_font_weight(const TokenStream& ts, TokenRange r);
std::optional<FontSize> parse_font_size(const TokenStream& ts, TokenRange r);
std::optional<FontFamilyList> parse_font_family(const TokenStream& ts, TokenRange r);
std::optional<FontStyle> parse_font_style(const TokenStream& ts, TokenRange r);
std::optional<LineHeight> parse_line_height(const TokenStream& ts, TokenRange r);
std::optional<FontStretch> parse_font_stretch(const TokenStream& ts, TokenRange r);
std::optional<FontValue> parse_font(const TokenStream& ts, TokenRange r);

void append_css(std::string& out, const FontWeight& v);
void append_css(std::string& out, const FontSize& v);
void append_css(std::string& out, GenericFamily v);
void append_css(std::string& out, const FontFamily& v);
void append_css(std::string& out, const FontFamilyList& v);
void append_css(std::string& out, const FontStyle& v);
void append_css(std::string& out, const LineHeight& v);
void append_css(std::string& out, FontStretchKeyword v);
void append_css(std::string& out, const FontStretch& v);
// Shortest form: style, small-caps, weight and stretch only when not normal; the line height only when not normal.
void append_css(std::string& out, const FontValue& v);

}  // namespace vellumdex::css
