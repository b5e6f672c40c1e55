/*
 * Reads text properties from token ranges into the typed values of the header and writes those
 * values back as CSS. Plain keyword properties pass through one name table each, used by both the
 * parser and the writer. Compound values loop over a cursor, trying the parts not yet seen, so
 * order is free but a repeated part is an error. The line and thickness readers serve both their
 * own properties and the text-decoration shorthand. Writers append to the caller's string, and
 * those that need separators remember where their own output began.
 */
#include "css/typed_text.h"

#include "css/serialize.h"
#include "css/typed_parse.h"

namespace vellumdex::css {
namespace {

// Each name table is indexed by its enum, so the order here and in the header must change
// together. This one has eight names for nine kinds: LengthPercentage comes last and has no name.
constexpr std::array<std::string_view, 8> kVerticalAlignNames = {"baseline",    "sub",    "super", "text-top",
                                                                  "text-bottom", "middle", "top",   "bottom"};
constexpr std::array<std::string_view, 6> kWhiteSpaceNames = {"normal",       "pre",     "nowrap", "pre-wrap",
                                                              "break-spaces", "pre-line"};
constexpr std::array<std::string_view, 4> kWordBreakNames = {"normal", "break-all", "keep-all", "break-word"};
constexpr std::array<std::string_view, 3> kOverflowWrapNames = {"normal", "break-word", "anywhere"};
constexpr std::array<std::string_view, 5> kLineBreakNames = {"auto", "loose", "normal", "strict", "anywhere"};
constexpr std::array<std::string_view, 3> kHyphensNames = {"none", "manual", "auto"};
constexpr std::array<std::string_view, 8> kTextAlignNames = {"start",  "end",     "left",        "right",
                                                             "center", "justify", "justify-all", "match-parent"};
constexpr std::array<std::string_view, 8> kTextAlignLastNames = {"auto",   "start",  "end",     "left",
                                                                 "right",  "center", "justify", "match-parent"};
constexpr std::array<std::string_view, 4> kTextJustifyNames = {"auto", "none", "inter-word", "inter-character"};
constexpr std::array<std::string_view, 2> kDirectionNames = {"ltr", "rtl"};
constexpr std::array<std::string_view, 2> kTextOverflowNames = {"clip", "ellipsis"};
constexpr std::array<std::string_view, 3> kVisibilityNames = {"visible", "hidden", "collapse"};
// none is listed to keep the indexes in step with TextTransform::Case; parse_text_transform has to
// filter it out again.
constexpr std::array<std::string_view, 4> kCaseNames = {"none", "capitalize", "uppercase", "lowercase"};
constexpr std::array<std::string_view, 5> kDecorationStyleNames = {"solid", "double", "dotted", "dashed", "wavy"};

// Stops at the first word that is not a line instead of failing, and leaves it unread. The
// shorthand relies on this to go on with a style, colour or thickness after the lines.
std::optional<TextDecorationLine> read_decoration_line(ValueCursor& c) {
  TextDecorationLine v;
  if (c.consume_ident("none")) return v;
  // The two error lines exclude all others, so each returns at once without looking for more
  // words.
  if (c.consume_ident("spelling-error")) {
    v.spelling_error = true;
    return v;
  }
  if (c.consume_ident("grammar-error")) {
    v.grammar_error = true;
    return v;
  }
  bool any = false;
  while (!c.done()) {
    // The flag is tested before the word is consumed, so a repeat is not taken: "underline
    // underline" sets one flag and leaves the second word for the caller.
    if (!v.underline && c.consume_ident("underline")) v.underline = true;
    else if (!v.overline && c.consume_ident("overline")) v.overline = true;
    else if (!v.line_through && c.consume_ident("line-through")) v.line_through = true;
    else if (!v.blink && c.consume_ident("blink")) v.blink = true;
    else break;
    any = true;
  }
  // Without this check a foreign word would come back as a value with no flag set, which means
  // none.
  if (!any) return std::nullopt;
  return v;
}

// Nothing but the length form carries a length; the two keywords leave it default so that equal
// keywords compare equal.
std::optional<TextDecorationThickness> read_thickness(ValueCursor& c) {
  using K = TextDecorationThickness::Kind;
  if (c.consume_ident("auto")) return TextDecorationThickness{K::Auto, {}};
  if (c.consume_ident("from-font")) return TextDecorationThickness{K::FromFont, {}};
  auto lp = read_length_percentage(c, ValueRange::NonNegative);
  if (!lp) return std::nullopt;
  return TextDecorationThickness{K::LengthPercentage, std::move(*lp)};
}

}  // namespace

std::optional<VerticalAlign> parse_vertical_align(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<VerticalAlign> {
    // The table has no entry for LengthPercentage, so a match here is one of the eight keywords
    // and the length stays default.
    if (const auto k = read_keyword<VerticalAlign::Kind>(c, kVerticalAlignNames)) return VerticalAlign{*k, {}};
    auto lp = read_length_percentage(c);
    if (!lp) return std::nullopt;
    return VerticalAlign{VerticalAlign::Kind::LengthPercentage, std::move(*lp)};
  });
}

// The length and the two keywords may come in any order, each at most once. In "hanging hanging
// 5px" the second hanging is skipped by its guard, falls to the length branch and fails there.
// After a length has been read, a repeat ends in the last branch instead.
std::optional<TextIndent> parse_text_indent(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  TextIndent v;
  bool length = false;
  while (!c.done()) {
    if (!v.hanging && c.consume_ident("hanging")) {
      v.hanging = true;
    } else if (!v.each_line && c.consume_ident("each-line")) {
      v.each_line = true;
    } else if (!length) {
      auto lp = read_length_percentage(c);
      if (!lp) return std::nullopt;
      v.length = std::move(*lp);
      length = true;
    } else {
      return std::nullopt;
    }
  }
  // The keywords do not stand on their own: "hanging each-line" has no length and is rejected.
  if (!length) return std::nullopt;
  return v;
}

std::optional<TextTransform> parse_text_transform(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  TextTransform v;
  // none is handled before the loop because it cannot be combined with other words.
  if (c.consume_ident("none")) {
    if (!c.done()) return std::nullopt;
    return v;
  }
  bool any = false;
  while (!c.done()) {
    const std::uint32_t mark = c.position();
    // Once a case is set this block is skipped, so in "uppercase lowercase" the second word
    // matches nothing below and the value is rejected.
    if (v.text_case == TextTransform::Case::None) {
      if (const auto k = read_keyword<TextTransform::Case>(c, kCaseNames)) {
        // The table also matches none, which is not allowed beside other words: "full-width none"
        // fails here.
        if (*k == TextTransform::Case::None) {
          c.restore(mark);
          return std::nullopt;
        }
        v.text_case = *k;
        any = true;
        continue;
      }
    }
    if (!v.full_width && c.consume_ident("full-width")) {
      v.full_width = any = true;
      continue;
    }
    if (!v.full_size_kana && c.consume_ident("full-size-kana")) {
      v.full_size_kana = any = true;
      continue;
    }
    return std::nullopt;
  }
  // Unknown words have already returned from the loop, so this catches just the empty range.
  if (!any) return std::nullopt;
  return v;
}

std::optional<TabSize> parse_tab_size(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<TabSize> {
    // The number is tried first: 4 is stored as four spaces, 4px as a length. The braces fill
    // TabSize in field order, so reordering its fields would break both returns.
    if (const auto n = read_number(c, ValueRange::NonNegative)) return TabSize{true, *n, {}};
    auto len = read_length(c, ValueRange::NonNegative);
    if (!len) return std::nullopt;
    return TabSize{false, 0, std::move(*len)};
  });
}

std::optional<Spacing> parse_spacing(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, [](ValueCursor& c) -> std::optional<Spacing> {
    // normal is kept apart from a zero length: the two compare unequal and are written
    // differently.
    if (c.consume_ident("normal")) return Spacing{};
    auto lp = read_length_percentage(c);
    if (!lp) return std::nullopt;
    return Spacing{false, std::move(*lp)};
  });
}

std::optional<TextDecorationLine> parse_text_decoration_line(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_decoration_line);
}

std::optional<TextDecorationThickness> parse_text_decoration_thickness(const TokenStream& ts, TokenRange r) {
  return parse_whole(ts, r, read_thickness);
}

// Each pass offers the current token to the parts still missing, and a part that matches restarts
// the loop. For "underline red wavy" the line takes the first word, style and thickness decline
// red and the colour takes it, then the style takes wavy.
std::optional<TextDecoration> parse_text_decoration(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  TextDecoration v;
  bool line = false, style = false, color = false, thickness = false;
  while (!c.done()) {
    if (!line) {
      // The line words must stand together, since the reader runs until it succeeds once. In
      // "underline red overline" the last word comes when line is already set, fits no other part
      // and fails the value.
      if (const auto l = read_decoration_line(c)) {
        v.line = *l;
        // none also counts as a line given, though it sets no flag, so "none" by itself passes the
        // final check.
        line = true;
        continue;
      }
    }
    if (!style) {
      if (const auto s = read_keyword<TextDecorationStyle>(c, kDecorationStyleNames)) {
        v.style = *s;
        style = true;
        continue;
      }
    }
    // The readers are tried in turn on the same token, so one that fails must leave the cursor
    // where it was.
    if (!thickness) {
      if (auto t = read_thickness(c)) {
        v.thickness = std::move(*t);
        thickness = true;
        continue;
      }
    }
    if (!color) {
      if (auto col = read_color(c)) {
        v.color = std::move(*col);
        color = true;
        continue;
      }
    }
    return std::nullopt;
  }
  // An empty range never enters the loop; without this test it would pass as a value with every
  // part initial.
  if (!line && !style && !color && !thickness) return std::nullopt;
  return v;
}

std::optional<WhiteSpace> parse_white_space(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<WhiteSpace>(ts, r, kWhiteSpaceNames);
}
std::optional<WordBreak> parse_word_break(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<WordBreak>(ts, r, kWordBreakNames);
}
std::optional<OverflowWrap> parse_overflow_wrap(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<OverflowWrap>(ts, r, kOverflowWrapNames);
}
std::optional<LineBreak> parse_line_break(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<LineBreak>(ts, r, kLineBreakNames);
}
std::optional<Hyphens> parse_hyphens(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<Hyphens>(ts, r, kHyphensNames);
}
std::optional<TextAlign> parse_text_align(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<TextAlign>(ts, r, kTextAlignNames);
}
std::optional<TextAlignLast> parse_text_align_last(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<TextAlignLast>(ts, r, kTextAlignLastNames);
}
std::optional<TextJustify> parse_text_justify(const TokenStream& ts, TokenRange r) {
  ValueCursor c(ts, r);
  // distribute has no enumerator, so it is mapped before the table is consulted and written back
  // as inter-character. The table lookup below starts afresh from the range, so this cursor does
  // not affect it.
  if (c.consume_ident("distribute")) return c.done() ? std::optional<TextJustify>(TextJustify::InterCharacter) : std::nullopt;
  return parse_single_keyword<TextJustify>(ts, r, kTextJustifyNames);
}
std::optional<Direction> parse_direction(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<Direction>(ts, r, kDirectionNames);
}
std::optional<TextOverflow> parse_text_overflow(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<TextOverflow>(ts, r, kTextOverflowNames);
}
std::optional<Visibility> parse_visibility(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<Visibility>(ts, r, kVisibilityNames);
}
std::optional<TextDecorationStyle> parse_text_decoration_style(const TokenStream& ts, TokenRange r) {
  return parse_single_keyword<TextDecorationStyle>(ts, r, kDecorationStyleNames);
}

void append_css(std::string& out, const VerticalAlign& v) {
  // The length kind must branch off first because kVerticalAlignNames has no entry at its index.
  if (v.kind == VerticalAlign::Kind::LengthPercentage) {
    append_css(out, v.length);
  } else {
    out += keyword_text(v.kind, kVerticalAlignNames);
  }
}

void append_css(std::string& out, WhiteSpace v) { out += keyword_text(v, kWhiteSpaceNames); }
void append_css(std::string& out, WordBreak v) { out += keyword_text(v, kWordBreakNames); }
void append_css(std::string& out, OverflowWrap v) { out += keyword_text(v, kOverflowWrapNames); }
void append_css(std::string& out, LineBreak v) { out += keyword_text(v, kLineBreakNames); }
void append_css(std::string& out, Hyphens v) { out += keyword_text(v, kHyphensNames); }
void append_css(std::string& out, TextAlign v) { out += keyword_text(v, kTextAlignNames); }
void append_css(std::string& out, TextAlignLast v) { out += keyword_text(v, kTextAlignLastNames); }
void append_css(std::string& out, TextJustify v) { out += keyword_text(v, kTextJustifyNames); }
void append_css(std::string& out, Direction v) { out += keyword_text(v, kDirectionNames); }
void append_css(std::string& out, TextOverflow v) { out += keyword_text(v, kTextOverflowNames); }
void append_css(std::string& out, Visibility v) { out += keyword_text(v, kVisibilityNames); }
void append_css(std::string& out, TextDecorationStyle v) { out += keyword_text(v, kDecorationStyleNames); }

void append_css(std::string& out, const TextIndent& v) {
  // The length comes first whatever the input order was: "hanging 5px" is written as "5px
  // hanging".
  append_css(out, v.length);
  if (v.hanging) out += " hanging";
  if (v.each_line) out += " each-line";
}

void append_css(std::string& out, const TextTransform& v) {
  // The string may already hold the caller's text, so the spaces and the final none depend on
  // growth since this point, not on whether it is empty.
  const std::size_t start = out.size();
  if (v.text_case != TextTransform::Case::None) out += keyword_text(v.text_case, kCaseNames);
  if (v.full_width) out += out.size() > start ? " full-width" : "full-width";
  if (v.full_size_kana) out += out.size() > start ? " full-size-kana" : "full-size-kana";
  if (out.size() == start) out += "none";
}

void append_css(std::string& out, const TabSize& v) {
  if (v.is_number) {
    append_number(out, v.number);
  } else {
    append_css(out, v.length);
  }
}

void append_css(std::string& out, const Spacing& v) {
  if (v.is_normal) {
    out += "normal";
  } else {
    append_css(out, v.length);
  }
}

void append_css(std::string& out, const TextDecorationLine& v) {
  // The tests run from the exclusive values to the combinable ones. If an error flag were set
  // beside ordinary lines, just the error keyword would be written.
  if (v.none()) {
    out += "none";
    return;
  }
  if (v.spelling_error) {
    out += "spelling-error";
    return;
  }
  if (v.grammar_error) {
    out += "grammar-error";
    return;
  }
  const std::size_t start = out.size();
  // Puts a space before each word but the first one written here; the caller's earlier text does
  // not count.
  const auto word = [&](std::string_view w) {
    if (out.size() > start) out.push_back(' ');
    out += w;
  };
  if (v.underline) word("underline");
  if (v.overline) word("overline");
  if (v.line_through) word("line-through");
  if (v.blink) word("blink");
}

void append_css(std::string& out, const TextDecorationThickness& v) {
  switch (v.kind) {
    case TextDecorationThickness::Kind::Auto: out += "auto"; return;
    case TextDecorationThickness::Kind::FromFont: out += "from-font"; return;
    case TextDecorationThickness::Kind::LengthPercentage: append_css(out, v.length); return;
  }
}

// A part may be left out because parse_text_decoration starts from the same initial values. An
// underline in red with solid style and auto thickness gives "underline red"; reading that
// restores all four parts.
void append_css(std::string& out, const TextDecoration& v) {
  const std::size_t start = out.size();
  // With no line written, the next part must not begin with a space, so a wavy style alone gives
  // "wavy".
  const auto sep = [&] {
    if (out.size() > start) out.push_back(' ');
  };
  if (!v.line.none()) append_css(out, v.line);
  if (v.style != TextDecorationStyle::Solid) sep(), append_css(out, v.style);
  // This test has to agree with the CurrentColor default of TextDecoration::color, or a dropped
  // colour would read back as another one.
  if (!v.color.is_current_color()) sep(), append_css(out, v.color);
  if (v.thickness.kind != TextDecorationThickness::Kind::Auto) sep(), append_css(out, v.thickness);
  // Nothing was written, so every part is initial; none stands for that and reads back as the same
  // value.
  if (out.size() == start) out += "none";
}

}  // namespace vellumdex::css
