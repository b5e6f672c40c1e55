/*
 * Turns the value texts of CSS text properties into enums and specs of the style model. Most
 * readers trim and lower-case the text, then either look it up whole in a keyword table or split
 * it into words and give each word to the slot it fits. Where a property takes both keywords and
 * lengths, the keywords are tried first and the rest goes to length_spec_from_string. Some tables
 * serve both a longhand and a shorthand, so the two accept the same words. The readers share no
 * changing state and can be called in any order.
 */
#include "style/values/value_text_keywords.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/utf8.h"
#include "style/values/value_lengths.h"
#include "style/values/value_number.h"
#include "style/values/value_split.h"

namespace vellumdex::style {
namespace {

using flowable::LengthKind;

// One table row. The word must be written in lower case, because match_keyword lowers only the
// input.
template <typename E>
struct Keyword {
  std::string_view word;
  E value;
};

// The whole trimmed, lower-cased text against a table.
template <typename E, size_t N>
std::optional<E> match_keyword(std::string_view text, const Keyword<E> (&table)[N]) {
  // The whole text has to equal one word: " NoWrap " matches "nowrap", but "wrap nowrap" matches
  // nothing. The first equal row wins.
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  for (const auto& k : table)
    if (t == k.word) return k.value;
  return std::nullopt;
}

// The shorthand readers use this table and the next one too, so a new row widens them as well. A
// word present in both tables would make the order of the tests in parse_text_wrap_shorthand_str
// decide its meaning.
const Keyword<TextWrapMode> kWrapModes[] = {{"wrap", TextWrapMode::Wrap}, {"nowrap", TextWrapMode::NoWrap}};
const Keyword<TextWrapStyleMode> kWrapStyles[] = {
    {"auto", TextWrapStyleMode::Auto},     {"balance", TextWrapStyleMode::Balance},
    {"stable", TextWrapStyleMode::Stable}, {"pretty", TextWrapStyleMode::Pretty},
    {"avoid-orphans", TextWrapStyleMode::AvoidOrphans},
};
// "preserve" stands for PreWrap here because this table knows nothing of wrapping; the white-space
// shorthand changes it to Pre when "nowrap" is present.
const Keyword<WhiteSpaceMode> kCollapseModes[] = {
    {"collapse", WhiteSpaceMode::Normal},          {"preserve", WhiteSpaceMode::PreWrap},
    {"break-spaces", WhiteSpaceMode::BreakSpaces}, {"preserve-breaks", WhiteSpaceMode::PreLine},
    {"preserve-spaces", WhiteSpaceMode::PreserveSpaces},
};

// The trimmed, lower-cased text of a shorthand, or nothing when empty or holding var().
std::optional<std::string> shorthand_text(std::string_view text) {
  std::string t = ascii_lower(utf8::trim_white_space(text));
  // A var() can expand to any number of words, so the parts cannot be told before substitution.
  // The search runs on the lowered text and so finds "VAR(" too.
  if (t.empty() || t.find("var(") != std::string::npos) return std::nullopt;
  return t;
}

bool is_non_negative_simple_length(const LengthSpec& l) {
  // The kind is tested first, as points and factors are read through different accessors. Calc and
  // the remaining kinds give false, which leaves callers to decide on calc() themselves.
  switch (l.kind()) {
    case LengthKind::Points: return l.points() >= Pt{};
    case LengthKind::Percent:
    case LengthKind::Em:
    case LengthKind::Rem: return l.factor() >= 0;
    default: return false;
  }
}

}  // namespace

std::optional<HyphensMode> parse_hyphens_mode_str(std::string_view text) {
  static const Keyword<HyphensMode> kTable[] = {
      {"none", HyphensMode::None}, {"manual", HyphensMode::Manual}, {"auto", HyphensMode::Auto}};
  return match_keyword(text, kTable);
}

std::optional<TextWrapMode> parse_text_wrap_mode_str(std::string_view text) { return match_keyword(text, kWrapModes); }

std::optional<TextWrapStyleMode> parse_text_wrap_style_str(std::string_view text) {
  return match_keyword(text, kWrapStyles);
}

std::optional<std::pair<TextWrapMode, TextWrapStyleMode>> parse_text_wrap_shorthand_str(std::string_view text) {
  auto t = shorthand_text(text);
  if (!t) return std::nullopt;
  std::optional<TextWrapMode> mode;
  std::optional<TextWrapStyleMode> style;
  for (const std::string& word : split_ws_preserve_parens(*t)) {
    // A failed lookup leaves the slot empty, and a filled slot is not tried again. In "balance
    // nowrap" the first word misses the modes and fills style, then the second fills mode. In
    // "wrap wrap" the second word finds mode taken, misses the styles and refuses the whole text.
    if (!mode && (mode = match_keyword(word, kWrapModes))) continue;
    if (!style && (style = match_keyword(word, kWrapStyles))) continue;
    return std::nullopt;
  }
  return std::pair{mode.value_or(TextWrapMode::Wrap), style.value_or(TextWrapStyleMode::Auto)};
}

std::optional<LineBreakMode> parse_line_break_mode_str(std::string_view text) {
  static const Keyword<LineBreakMode> kTable[] = {
      {"auto", LineBreakMode::Auto},     {"loose", LineBreakMode::Loose},       {"normal", LineBreakMode::Normal},
      {"strict", LineBreakMode::Strict}, {"anywhere", LineBreakMode::Anywhere},
  };
  return match_keyword(text, kTable);
}

std::optional<TextAlignLastMode> parse_text_align_last_str(std::string_view text) {
  static const Keyword<TextAlignLastMode> kTable[] = {
      {"auto", TextAlignLastMode::Auto},     {"start", TextAlignLastMode::Start},
      {"end", TextAlignLastMode::End},       {"left", TextAlignLastMode::Left},
      {"center", TextAlignLastMode::Center}, {"right", TextAlignLastMode::Right},
      {"justify", TextAlignLastMode::Justify}, {"match-parent", TextAlignLastMode::Start},
  };
  return match_keyword(text, kTable);
}

std::optional<TextJustifyMode> parse_text_justify_mode_str(std::string_view text) {
  static const Keyword<TextJustifyMode> kTable[] = {
      {"auto", TextJustifyMode::Auto},
      {"none", TextJustifyMode::None},
      {"inter-word", TextJustifyMode::InterWord},
      {"inter-character", TextJustifyMode::InterCharacter},
      {"distribute", TextJustifyMode::InterCharacter},
  };
  return match_keyword(text, kTable);
}

std::optional<WhiteSpaceMode> parse_white_space_collapse_mode_str(std::string_view text) {
  return match_keyword(text, kCollapseModes);
}

std::optional<std::pair<WhiteSpaceMode, TextWrapMode>> parse_white_space_shorthand_str(std::string_view text) {
  auto t = shorthand_text(text);
  if (!t) return std::nullopt;
  // These four words set both parts at once and are matched only as the whole text. "pre nowrap"
  // is refused, since "pre" is in neither table used by the loop below.
  if (*t == "normal") return std::pair{WhiteSpaceMode::Normal, TextWrapMode::Wrap};
  if (*t == "pre") return std::pair{WhiteSpaceMode::Pre, TextWrapMode::NoWrap};
  if (*t == "pre-wrap") return std::pair{WhiteSpaceMode::PreWrap, TextWrapMode::Wrap};
  if (*t == "pre-line") return std::pair{WhiteSpaceMode::PreLine, TextWrapMode::Wrap};

  std::optional<WhiteSpaceMode> collapse;
  std::optional<TextWrapMode> wrap;
  for (const std::string& word : split_ws_preserve_parens(*t)) {
    if (!collapse && (collapse = match_keyword(word, kCollapseModes))) continue;
    if (!wrap && (wrap = match_keyword(word, kWrapModes))) continue;
    return std::nullopt;
  }
  // An empty optional is unequal to NoWrap, so a missing wrap word counts as wrapping.
  const bool nowrap = wrap == TextWrapMode::NoWrap;
  const TextWrapMode wrap_mode = nowrap ? TextWrapMode::NoWrap : TextWrapMode::Wrap;
  WhiteSpaceMode mode;
  // The wrap choice is folded into the mode where a matching mode exists: "preserve nowrap" gives
  // (Pre, NoWrap), the same as "pre", and "nowrap" alone gives (NoWrap, NoWrap).
  switch (collapse.value_or(WhiteSpaceMode::Normal)) {
    case WhiteSpaceMode::PreWrap: mode = nowrap ? WhiteSpaceMode::Pre : WhiteSpaceMode::PreWrap; break;
    case WhiteSpaceMode::BreakSpaces:
    case WhiteSpaceMode::PreLine:
    // These modes have no nowrap twin here, so only the second half of the pair tells:
    // "preserve-breaks nowrap" gives (PreLine, NoWrap). The fallback above is Normal, so collapse
    // holds a value whenever this case is reached.
    case WhiteSpaceMode::PreserveSpaces: mode = *collapse; break;
    default: mode = nowrap ? WhiteSpaceMode::NoWrap : WhiteSpaceMode::Normal; break;
  }
  return std::pair{mode, wrap_mode};
}

std::optional<VerticalAlignMode> parse_vertical_align_mode_str(std::string_view text) {
  // vertical-align is not inherited, so "unset" means the initial value, which is baseline.
  static const Keyword<VerticalAlignMode> kTable[] = {
      {"baseline", VerticalAlignMode::Baseline}, {"sub", VerticalAlignMode::Sub},
      {"super", VerticalAlignMode::Super},       {"text-top", VerticalAlignMode::TextTop},
      {"top", VerticalAlignMode::Top},           {"middle", VerticalAlignMode::Middle},
      {"text-bottom", VerticalAlignMode::TextBottom}, {"bottom", VerticalAlignMode::Bottom},
      {"initial", VerticalAlignMode::Baseline},  {"unset", VerticalAlignMode::Baseline},
      {"revert", VerticalAlignMode::Baseline},
  };
  return match_keyword(text, kTable);
}

std::optional<TabSizeSpec> parse_tab_size_str(std::string_view text) {
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  if (t.empty()) return std::nullopt;
  // tab-size is an inherited property, which makes "unset" the same as "inherit".
  if (t == "inherit" || t == "unset" || t == "revert") return TabSizeSpec::Inherit();
  if (t == "initial") return TabSizeSpec::Initial();
  // A bare number is tried before a length, so "4" means four spaces. A negative one ends the
  // reading here and does not go on to the length reader.
  if (auto n = parse_value_number(t)) {
    if (!std::isfinite(*n) || *n < 0) return std::nullopt;
    return TabSizeSpec::Spaces(*n == 0 ? 0.0f : *n);  // -0 counts as 0
  }
  auto l = length_spec_from_string(t);
  if (!l) return std::nullopt;
  // The shared helper lets percentages through, so they are shut out here.
  if (is_non_negative_simple_length(*l) && l->kind() != LengthKind::Percent) return TabSizeSpec::Length(*l);
  if (l->kind() == LengthKind::Calc) {
    const auto& c = l->calc();
    // Each term is checked by itself, because the sum depends on font sizes not known yet: 2 em
    // with -1 pt is refused even though it would often come out positive.
    if (c.percent == 0 && c.points >= Pt{} && c.em >= 0 && c.rem >= 0) return TabSizeSpec::Length(*l);
  }
  return std::nullopt;
}

std::optional<TextIndentSpec> parse_text_indent_str(std::string_view text) {
  const std::vector<std::string> tokens = split_ws_preserve_parens(utf8::trim_white_space(text));
  if (tokens.empty()) return std::nullopt;
  TextIndentSpec out;
  // A CSS-wide keyword is looked for only when it is the sole word. text-indent is inherited, so
  // "unset" is read as "inherit".
  if (tokens.size() == 1) {
    const std::string t = ascii_lower(tokens[0]);
    if (t == "inherit" || t == "unset" || t == "revert") {
      out.length = LengthSpec::Inherit();
      return out;
    }
    if (t == "initial") {
      out.length = LengthSpec::Initial();
      return out;
    }
  }
  std::optional<LengthSpec> length;
  for (const std::string& token : tokens) {
    const std::string t = ascii_lower(token);
    // A repeated "hanging" or "each-line" does not set its flag again but falls through to the
    // length step below.
    if (t == "hanging" && !out.hanging) {
      out.hanging = true;
      continue;
    }
    if (t == "each-line" && !out.each_line) {
      out.each_line = true;
      continue;
    }
    if (length) return std::nullopt;
    length = length_spec_from_string(t);
    if (!length) return std::nullopt;
  }
  // The flags only modify a length, so "hanging" alone gives nothing, while "2em hanging" and
  // "hanging 2em" give the same spec.
  if (!length) return std::nullopt;
  out.length = *length;
  return out;
}

std::optional<LengthSpec> parse_letter_spacing_str(std::string_view text) {
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  if (t.empty()) return std::nullopt;
  if (t == "normal") return LengthSpec::Points(Pt{});
  // No sign is checked here, as negative spacing is valid CSS.
  return length_spec_from_string(t);
}

std::optional<HyphenateCharacterSpec> parse_hyphenate_character_str(std::string_view text) {
  // The text is not lower-cased, since the quoted string must keep its case; the keyword is
  // compared without regard to case instead.
  const std::string_view t = utf8::trim_white_space(text);
  if (ascii_iequals(t, "auto")) return HyphenateCharacterSpec::Auto();
  auto literal = parse_css_string_literal(t);
  if (!literal || !utf8::trim_white_space(literal->second).empty()) return std::nullopt;
  return HyphenateCharacterSpec::Text(std::move(literal->first));
}

std::optional<TextDecorationLines> parse_text_decoration_str(std::string_view text) {
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  if (t.empty()) return std::nullopt;
  TextDecorationLines lines;
  bool any = false;
  for (const std::string& word : split_ws_preserve_parens(t)) {
    // "none" wins over words before and after it, so "underline none" clears all lines. That
    // result is a value, unlike the empty return for a text such as "red", where no line word was
    // found.
    if (word == "none") return TextDecorationLines{};
    if (word == "underline") lines.underline = any = true;
    else if (word == "overline") lines.overline = any = true;
    else if (word == "line-through") lines.line_through = any = true;
  }
  if (!any) return std::nullopt;
  return lines;
}

std::optional<TextDecorationStyleMode> text_decoration_style_value_from_raw(std::string_view text) {
  static const Keyword<TextDecorationStyleMode> kTable[] = {
      {"solid", TextDecorationStyleMode::Solid},   {"double", TextDecorationStyleMode::Double},
      {"dotted", TextDecorationStyleMode::Dotted}, {"dashed", TextDecorationStyleMode::Dashed},
      {"wavy", TextDecorationStyleMode::Wavy},
  };
  return match_keyword(text, kTable);
}

std::optional<TextDecorationThicknessSpec> text_decoration_thickness_value_from_raw(std::string_view text) {
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  if (t == "auto") return TextDecorationThicknessSpec::Auto();
  if (t == "from-font") return TextDecorationThicknessSpec::FromFont();
  // At 0.75 pt to the CSS pixel, thin, medium and thick are 1, 3 and 5 px: 3 x 0.75 = 2.25 pt, or
  // 2250 thousandths. Hairline is 0.5 pt.
  if (t == "thin") return TextDecorationThicknessSpec::Length(LengthSpec::Points(Pt::from_millis(750)));
  if (t == "medium") return TextDecorationThicknessSpec::Length(LengthSpec::Points(Pt::from_millis(2250)));
  if (t == "thick") return TextDecorationThicknessSpec::Length(LengthSpec::Points(Pt::from_millis(3750)));
  if (t == "hairline") return TextDecorationThicknessSpec::Length(LengthSpec::Points(Pt::from_millis(500)));
  auto l = length_spec_from_string(t);
  if (!l) return std::nullopt;
  if (is_non_negative_simple_length(*l) || l->kind() == LengthKind::Calc) return TextDecorationThicknessSpec::Length(*l);
  return std::nullopt;
}

std::optional<TextUnderlineOffsetSpec> text_underline_offset_value_from_raw(std::string_view text) {
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  // The absent length lies inside the spec and means auto; the function's own empty result means
  // that the text was not read.
  if (t == "auto") return TextUnderlineOffsetSpec::of(std::nullopt);
  auto l = length_spec_from_string(t);
  if (!l) return std::nullopt;
  // Negative offsets pass, so only the kind is tested. A kind not listed here is refused.
  switch (l->kind()) {
    case LengthKind::Points:
    case LengthKind::Percent:
    case LengthKind::Em:
    case LengthKind::Rem:
    case LengthKind::Calc: return TextUnderlineOffsetSpec::of(*l);
    default: return std::nullopt;
  }
}

std::optional<TextUnderlinePosition> text_underline_position_value_from_raw(std::string_view text) {
  const std::string t = ascii_lower(utf8::trim_white_space(text));
  if (t == "auto") return TextUnderlinePosition{};
  const std::vector<std::string> tokens = split_top_level_whitespace(t);
  if (tokens.empty()) return std::nullopt;
  TextUnderlinePosition out;
  // The flags are needed because a default-built result cannot show whether a part was given.
  // "under left" fills both parts in either order, while "under from-font" is refused because both
  // words belong to the vertical part.
  bool vertical_set = false;
  bool side_set = false;
  for (const std::string& token : tokens) {
    if (token == "under" || token == "from-font") {
      if (vertical_set) return std::nullopt;
      vertical_set = true;
      out.vertical = token == "under" ? UnderlineVertical::Under : UnderlineVertical::FromFont;
    } else if (token == "left" || token == "right") {
      if (side_set) return std::nullopt;
      side_set = true;
      out.side = token == "left" ? UnderlineSide::Left : UnderlineSide::Right;
    } else {
      return std::nullopt;  // "auto" among several words included
    }
  }
  return out;
}

}  // namespace vellumdex::style
