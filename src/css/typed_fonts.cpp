/*
 * Converts token ranges into typed font values and writes those values back as CSS text. The
 * readers advance one shared ValueCursor, and the public parse functions run them through
 * parse_whole. The shorthand reader chains the single-property readers over the same cursor, so
 * what one of them leaves unread decides what the next one sees. Parsing and writing share the
 * keyword tables, where an entry's position is its enum value, so a table and its enum must change
 * together.
 */
#include "css/typed_fonts.h"

#include "css/serialize.h"
#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

// Positions run from XxSmall at 0 to Smaller at 9. LengthPercentage comes after them in the enum
// and has no entry, so the writer has to test for it before looking up a name.
constexpr std::array<std::string_view, 10> kSizeKeywords = {"xx-small", "x-small", "small",   "medium", "large",
                                                            "x-large",  "xx-large", "xxx-large", "larger", "smaller"};
// Reserved words must stay behind the real generic names and the five classic names must stay in
// front, because read_family and reads_as_name_word test index ranges rather than single words.
constexpr std::array<std::string_view, 19> kGenericNames = {
    "serif",    "sans-serif", "cursive",  "fantasy",       "monospace",    "system-ui", "emoji",
    "math",     "fangsong",   "ui-serif", "ui-sans-serif", "ui-monospace", "ui-rounded", "inherit",
    "initial",  "unset",      "default",  "revert",        "revert-layer",
};
// Evaluates to 13, the position of "inherit": any index from there on is a reserved word rather
// than a usable generic family.
constexpr int kFirstReservedFamily = static_cast<int>(GenericFamily::Inherit);
// serif, sans-serif, cursive, fantasy and monospace. The newer generic names (emoji, math ...) stay usable inside
// unquoted names such as "Noto Color Emoji", as style sheets write them.
constexpr int kClassicGenericFamilies = 5;
constexpr std::array<std::string_view, 9> kStretchNames = {
    "normal",        "ultra-condensed", "extra-condensed", "condensed",      "semi-condensed",
    "semi-expanded", "expanded",        "extra-expanded",  "ultra-expanded",
};
constexpr std::array<std::string_view, 6> kSystemFonts = {"caption", "icon", "menu", "message-box", "small-caption",
                                                          "status-bar"};

// Equality also compares the number, so each keyword always stores the same one; the 400 under
// Bolder and Lighter is never written out. "bold" and "700" stay distinct because their kinds
// differ.
std::optional<FontWeight> read_font_weight(ValueCursor& c) {
  using K = FontWeight::Kind;
  if (c.consume_ident("normal")) return FontWeight{K::Normal, 400};
  if (c.consume_ident("bold")) return FontWeight{K::Bold, 700};
  if (c.consume_ident("bolder")) return FontWeight{K::Bolder, 400};
  if (c.consume_ident("lighter")) return FontWeight{K::Lighter, 400};
  const std::uint32_t mark = c.position();
  const auto n = read_number(c);
  if (!n) return std::nullopt;
  // Both ends are allowed. A number outside the range is put back, so that read_font can still
  // offer it to the size reader.
  if (*n < 1 || *n > 1000) {
    c.restore(mark);
    return std::nullopt;
  }
  return FontWeight{K::Number, *n};
}

std::optional<FontSize> read_font_size(ValueCursor& c) {
  if (const auto k = read_keyword<FontSize::Kind>(c, kSizeKeywords)) return FontSize{*k, {}};
  auto lp = read_length_percentage(c, ValueRange::NonNegative);
  if (!lp) return std::nullopt;
  return FontSize{FontSize::Kind::LengthPercentage, std::move(*lp)};
}

std::optional<FontStyle> read_font_style(ValueCursor& c) {
  if (c.consume_ident("normal")) return FontStyle{};
  if (c.consume_ident("italic")) return FontStyle{FontStyle::Kind::Italic, std::nullopt};
  if (!c.consume_ident("oblique")) return std::nullopt;
  FontStyle s{FontStyle::Kind::Oblique, std::nullopt};
  const std::uint32_t mark = c.position();
  if (const auto a = read_angle(c, false)) {
    // Exactly -90deg and 90deg pass, while 91deg fails the whole value rather than falling back to
    // a plain "oblique".
    if (a->degrees() < -90 || a->degrees() > 90) {
      c.restore(mark);
      return std::nullopt;
    }
    s.angle = *a;
  }
  return s;
}

std::optional<LineHeight> read_line_height(ValueCursor& c) {
  if (c.consume_ident("normal")) return LineHeight{};
  // The bare number has to be tried before the length, so that a unitless 0 is kept as a Number
  // and not as a length.
  if (const auto n = read_number(c, ValueRange::NonNegative)) return LineHeight{LineHeight::Kind::Number, *n, {}};
  auto lp = read_length_percentage(c, ValueRange::NonNegative);
  if (!lp) return std::nullopt;
  return LineHeight{LineHeight::Kind::LengthPercentage, 0, std::move(*lp)};
}

// One entry of a family list. `allow_reserved` lets a lone CSS-wide keyword or "default" stand as an entry.
std::optional<FontFamily> read_family(ValueCursor& c, bool allow_reserved) {
  FontFamily f;
  if (const auto s = read_string(c)) {
    f.name = std::string(*s);
    f.quoted = true;
    return f;
  }
  if (!c.at(TokenType::Ident)) return std::nullopt;
  const std::uint32_t start = c.position();
  const int k = keyword_index(c.token(), kGenericNames);
  if (k >= 0) {
    c.advance();
    // A generic keyword counts as one only when it is the whole entry. In "system-ui Foo" another
    // word follows, so the cursor goes back and both words are read as a family name.
    if (c.done() || c.at(TokenType::Comma)) {
      if (k >= kFirstReservedFamily && !allow_reserved) return std::nullopt;
      f.kind = FontFamily::Kind::Generic;
      f.generic = static_cast<GenericFamily>(k);
      return f;
    }
    c.restore(start);
  }
  // A name of identifiers; the CSS-wide keywords and "default" are reserved within it, and so are the classic
  // generic names, which must be quoted to be part of a family name ("cursive serif" is not one family).
  while (c.at(TokenType::Ident)) {
    const Token& t = c.token();
    if (is_css_wide_keyword_text(t.value) || value_is(t, "default")) return std::nullopt;
    if (const int g = keyword_index(t, kGenericNames); g >= 0 && g < kClassicGenericFamilies) return std::nullopt;
    if (!f.name.empty()) f.name.push_back(' ');
    // An escaped space inside an identifier lands in the name just like the joining space, so the
    // word boundaries are lost here. The FontFamily writer has to allow for that.
    f.name += t.value;
    c.advance();
  }
  if (f.name.empty()) return std::nullopt;
  return f;
}

std::optional<FontFamilyList> read_family_list(ValueCursor& c, bool allow_reserved) {
  FontFamilyList list;
  // An entry must follow every comma, so an empty list and a trailing comma both fail, and success
  // is possible only at the end of the range.
  while (true) {
    auto f = read_family(c, allow_reserved);
    if (!f) return std::nullopt;
    list.families.push_back(std::move(*f));
    if (c.done()) return list;
    if (!c.consume_comma()) return std::nullopt;
  }
}

std::optional<FontValue> read_font(ValueCursor& c) {
  // System fonts are refused up front; only membership in the table matters, not the index.
  if (!c.done() && keyword_index(c.token(), kSystemFonts) >= 0) return std::nullopt;
  FontValue v;
  bool style = false, variant = false, weight = false, stretch = false;
  int prefix = 0;
  // At most four leading values are read, one for each optional part, with every "normal" counted
  // among them. A fifth is left for the size reader, which fails on it.
  while (prefix < 4 && !c.done()) {
    // "normal" could belong to any of the four parts, so it is counted without being assigned, and
    // the part keeps its initial value. It must be taken before the style and weight readers,
    // which would both claim it.
    if (c.consume_ident("normal")) {
      ++prefix;
      continue;
    }
    if (!style) {
      if (auto s = read_font_style(c)) {
        v.style = *s;
        style = true;
        ++prefix;
        continue;
      }
    }
    if (!variant && c.consume_ident("small-caps")) {
      v.small_caps = variant = true;
      ++prefix;
      continue;
    }
    if (!weight) {
      // Weight comes before size, so in "700 12px serif" the bare 700 becomes the weight, while
      // 12px has a unit and is left for the size.
      if (const auto w = read_font_weight(c)) {
        v.weight = *w;
        weight = true;
        ++prefix;
        continue;
      }
    }
    // Only the keyword form is read here. A percentage falls through to the size, so "75% serif"
    // means a font size of 75%.
    if (!stretch) {
      const std::uint32_t mark = c.position();
      if (const auto s = read_keyword<FontStretchKeyword>(c, kStretchNames)) {
        if (*s == FontStretchKeyword::Normal) {
          c.restore(mark);
        } else {
          v.stretch = *s;
          stretch = true;
          ++prefix;
          continue;
        }
      }
    }
    break;
  }
  auto size = read_font_size(c);
  if (!size) return std::nullopt;
  v.size = std::move(*size);
  // After a slash the line height is mandatory: "12px/ serif" fails rather than dropping the
  // slash.
  if (c.consume_delim('/')) {
    auto lh = read_line_height(c);
    if (!lh) return std::nullopt;
    v.line_height = std::move(*lh);
  }
  // The list reader runs to the end of the range, so the family has to come last. Reserved words
  // are refused here, which makes "12px inherit" invalid.
  auto family = read_family_list(c, false);
  if (!family) return std::nullopt;
  v.family = std::move(*family);
  return v;
}

}  // namespace

std::optional<FontWeight> parse_font_weight(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_font_weight);
}

std::optional<FontSize> parse_font_size(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_font_size);
}

std::optional<FontFamilyList> parse_font_family(const TokenStream& ts, TokenRange r) {
  // Unlike in the shorthand, a lone "inherit" or "default" is accepted here and becomes a Generic
  // entry.
  return parse_whole(ts, r, [](ValueCursor& c) { return read_family_list(c, true); });
}

std::optional<FontStyle> parse_font_style(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_font_style);
}

std::optional<LineHeight> parse_line_height(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_line_height);
}

std::optional<FontStretch> parse_font_stretch(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<FontStretch> {
    // The field that does not apply is set to its default, so that defaulted equality sees two
    // equal inputs as equal.
    if (const auto k = read_keyword<FontStretchKeyword>(c, kStretchNames)) return FontStretch{false, *k, 1};
    const auto f = read_fraction(c, ValueRange::NonNegative);
    if (!f) return std::nullopt;
    return FontStretch{true, FontStretchKeyword::Normal, *f};
  });
}

std::optional<FontValue> parse_font(const TokenStream& ts, TokenRange r) { return parse_whole(ts, r, read_font); }

void append_css(std::string& out, const FontWeight& v) {
  switch (v.kind) {
    case FontWeight::Kind::Normal: out += "normal"; return;
    case FontWeight::Kind::Bold: out += "bold"; return;
    case FontWeight::Kind::Bolder: out += "bolder"; return;
    case FontWeight::Kind::Lighter: out += "lighter"; return;
    case FontWeight::Kind::Number: append_number(out, v.number); return;
  }
}

void append_css(std::string& out, const FontSize& v) {
  if (v.kind == FontSize::Kind::LengthPercentage) {
    append_css(out, v.length);
  } else {
    out += keyword_text(v.kind, kSizeKeywords);
  }
}

void append_css(std::string& out, GenericFamily v) { out += keyword_text(v, kGenericNames); }

namespace {

// Whether a word of an unquoted family name reads back as a word of the name: not empty (the name's identifiers
// may hold escaped spaces of their own), and none of the keywords read_family refuses inside a name.
bool reads_as_name_word(std::string_view word) {
  if (word.empty() || is_css_wide_keyword_text(word) || equals_ignore_ascii_case(word, "default")) return false;
  // Tests the same first five table entries that read_family refuses inside a name; the two checks
  // must stay in step or written names would not read back.
  for (int i = 0; i < kClassicGenericFamilies; ++i) {
    if (equals_ignore_ascii_case(word, kGenericNames[i])) return false;
  }
  return true;
}

}  // namespace

void append_css(std::string& out, const FontFamily& v) {
  if (v.kind == FontFamily::Kind::Generic) {
    append_css(out, v.generic);
    return;
  }
  if (v.quoted) {
    append_string(out, v.name);
    return;
  }
  // Identifiers joined by single spaces, as read; where a word would not read back as one (a name of escaped
  // spaces, "\ ", or holding a keyword, "a\ inherit"), one identifier with its spaces escaped.
  const std::string_view name = v.name;
  // A first pass tests every word before anything is written, since output cannot be taken back.
  // "Noto Color Emoji" is tested as words starting at 0, 5 and 11; two spaces in a row give an
  // empty word and fail. On the last word the space is npos, and substr cuts the oversized count
  // to what is left.
  bool words = true;
  for (std::size_t start = 0; words;) {
    const std::size_t space = name.find(' ', start);
    words = reads_as_name_word(name.substr(start, space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  if (!words) {
    append_identifier(out, name);
    return;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t space = name.find(' ', start);
    append_identifier(out, name.substr(start, space - start));
    if (space == std::string_view::npos) break;
    out.push_back(' ');
    start = space + 1;
  }
}

void append_css(std::string& out, const FontFamilyList& v) {
  for (std::size_t i = 0; i < v.families.size(); ++i) {
    if (i) out += ", ";
    append_css(out, v.families[i]);
  }
}

void append_css(std::string& out, const FontStyle& v) {
  switch (v.kind) {
    case FontStyle::Kind::Normal: out += "normal"; return;
    case FontStyle::Kind::Italic: out += "italic"; return;
    case FontStyle::Kind::Oblique:
      out += "oblique";
      if (v.angle) out.push_back(' '), append_css(out, *v.angle);
      return;
  }
}

void append_css(std::string& out, const LineHeight& v) {
  switch (v.kind) {
    case LineHeight::Kind::Normal: out += "normal"; return;
    case LineHeight::Kind::Number: append_number(out, v.number); return;
    case LineHeight::Kind::LengthPercentage: append_css(out, v.length); return;
  }
}

void append_css(std::string& out, FontStretchKeyword v) { out += keyword_text(v, kStretchNames); }

void append_css(std::string& out, const FontStretch& v) {
  if (v.is_percentage) {
    append_css(out, LengthPercentage::of_fraction(v.fraction));
  } else {
    append_css(out, v.keyword);
  }
}

void append_css(std::string& out, const FontValue& v) {
  if (v.style.kind != FontStyle::Kind::Normal) append_css(out, v.style), out.push_back(' ');
  if (v.small_caps) out += "small-caps ";
  // The test is on the kind, so a weight given as the number 400 is still written and reads back
  // as a Number. Leaving out a normal part is lossless because read_font starts from the same
  // defaults.
  if (v.weight.kind != FontWeight::Kind::Normal) append_css(out, v.weight), out.push_back(' ');
  if (v.stretch != FontStretchKeyword::Normal) append_css(out, v.stretch), out.push_back(' ');
  append_css(out, v.size);
  if (v.line_height.kind != LineHeight::Kind::Normal) out.push_back('/'), append_css(out, v.line_height);
  out.push_back(' ');
  append_css(out, v.family);
}

}  // namespace vellumdex::css
