/*
 * Turns font declarations into spec values, from raw text, typed family lists or token lists. The
 * readers of single values trim and lower-case a working copy, try keywords first and then leave
 * lengths to font_size_from_length and line_height_from_length. Families read from text or tokens
 * pass through map_font_family_name and finalize_font_stack, which guarantees a base font. The
 * shorthand reader is built on the others: it cuts the text into tokens, finds the size, reads the
 * words before it as style and weight, and hands the text after it to the family reader. An empty
 * optional means that the value is invalid.
 */
#include "style/values/value_fonts.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "core/utf8.h"
#include "css/length.h"
#include "css/tokenizer.h"
#include "style/values/value_angles.h"
#include "style/values/value_font_lengths.h"
#include "style/values/value_split.h"
#include "style/values/value_text_util.h"

namespace vellumdex::style {

using namespace value_text;

namespace {

// Whether the text is a family list as CSS writes one: entries between commas, each a string or a run of
// identifiers. Anything else ("test!foo", a number, an empty entry) makes the whole declaration invalid.
bool is_family_list(std::string_view text) {
  const css::TokenStream ts = css::tokenize(text);
  if (ts.over_limits()) return false;
  // The state of the entry since the last comma. In `"Open Sans", Arial` it goes String, None,
  // Name; identifiers may follow one another, but a string must stand alone in its entry.
  enum class Entry { None, Name, String } entry = Entry::None;
  for (const css::Token& t : ts.tokens()) {
    switch (t.type) {
      case css::TokenType::Whitespace: break;
      case css::TokenType::Ident:
        if (entry == Entry::String) return false;
        entry = Entry::Name;
        break;
      case css::TokenType::String:
        if (entry != Entry::None) return false;
        entry = Entry::String;
        break;
      case css::TokenType::Comma:
        if (entry == Entry::None) return false;
        entry = Entry::None;
        break;
      default: return false;
    }
  }
  // None here means an empty text or a trailing comma, so "Arial," is refused.
  return entry != Entry::None;
}

// Expects lower-cased text. The font properties inherit by default, so unset means the same as
// inherit for them, and the revert keywords are read alike.
bool inherits_lower(std::string_view k) {
  return k == "inherit" || k == "unset" || k == "revert" || k == "revert-layer";
}

// The result is a view into the argument and lives only as long as it does. Double quotes go
// before single ones, so "'A'" gives A, while single quotes around double ones leave the double
// ones in place.
std::string_view strip_quotes(std::string_view s) {
  while (!s.empty() && s.front() == '"') s.remove_prefix(1);
  while (!s.empty() && s.back() == '"') s.remove_suffix(1);
  while (!s.empty() && s.front() == '\'') s.remove_prefix(1);
  while (!s.empty() && s.back() == '\'') s.remove_suffix(1);
  return s;
}

// Case is ignored and the whole name must match, so "Courier-Bold" does not count as a base font.
bool is_base_font(const FontName& n) {
  const std::string k = ascii_lower(*n);
  return k == "courier" || k == "times-roman" || k == "helvetica";
}

bool is_plain_number(std::string_view text) { return number_text::parse_f32(text).has_value(); }

// A factor that the fixed-point form cannot hold becomes one, which leaves the size unchanged.
FixedFactor nearest_factor(float f) { return FixedFactor::from_f32(f).value_or(FixedFactor::one()); }

}  // namespace

std::optional<FontName> map_font_family_name(std::string_view name, bool quoted) {
  const std::string_view stripped = strip_quotes(trim(name));
  if (stripped.empty()) return std::nullopt;
  // CSS gives generic names their meaning only when unquoted; a quoted "serif" is an ordinary
  // family name. The caller passes the flag because the quotes may already be gone, as in
  // font_stack_from_tokens.
  if (!quoted) {
    const std::string k = ascii_lower(stripped);
    if (k == "serif" || k == "ui-serif") return make_font_name("Times-Roman");
    if (k == "sans-serif" || k == "ui-sans-serif") return make_font_name("Helvetica");
    if (k == "monospace" || k == "ui-monospace") return make_font_name("Courier");
  }
  return make_font_name(std::string(stripped));
}

std::optional<FontNameStack> finalize_font_stack(FontNameStack names) {
  if (names.empty()) return std::nullopt;
  // A base font anywhere in the list is enough: {Arial} becomes {Arial, Helvetica}, while
  // {Times-Roman, Arial} stays as it is.
  if (std::none_of(names.begin(), names.end(), is_base_font)) names.push_back(make_font_name("Helvetica"));
  return names;
}

std::optional<FontNameStack> font_stack_from_string(std::string_view text) {
  FontNameStack names;
  for (const std::string& part : split_args(text)) {
    // A part that gives no name is passed over here, so font_spec_from_raw_string runs the strict
    // is_family_list check before it calls this.
    if (auto n = map_font_family_name(part, is_quoted_css_string(part))) names.push_back(std::move(*n));
  }
  return finalize_font_stack(std::move(names));
}

// Collects words in a buffer and turns it into one name at each comma. The items Open, Sans,
// comma, serif give "Open Sans" and "Times-Roman", and nothing is appended because the second is a
// base font.
std::optional<FontNameStack> font_stack_from_tokens(const css::TokenList& tokens) {
  FontNameStack names;
  std::string buffer;
  bool quoted = false;
  const auto append_word = [&](std::string_view word) {
    // A white-space item may already have added the separator; the check keeps it to one space
    // between words.
    if (!buffer.empty() && buffer.back() != ' ') buffer += ' ';
    buffer += word;
  };
  const auto flush = [&] {
    const std::string_view name = trim(buffer);
    // The result is a plain stack with no place for a marker, so an unquoted CSS-wide keyword is
    // dropped. In quotes it is a family name and stays.
    if (quoted || !is_css_wide_keyword_lower(ascii_lower(name))) {
      if (auto n = map_font_family_name(name, quoted)) names.push_back(std::move(*n));
    }
    buffer.clear();
    // Without this reset a string in one entry would keep a generic name in the next from being
    // mapped.
    quoted = false;
  };
  for (const auto& item : tokens) {
    if (const auto* ident = item.get<css::IdentItem>()) {
      append_word(ident->text);
    } else if (const auto* str = item.get<css::StringItem>()) {
      append_word(str->value);
      quoted = true;
    } else if (const auto* punct = item.get<css::PunctItem>()) {
      if (punct->kind == css::Punct::WhiteSpace) {
        if (!buffer.empty() && buffer.back() != ' ') buffer += ' ';
      } else if (punct->kind == css::Punct::Comma) {
        flush();
      }
    } else if (const auto* delim = item.get<css::DelimItem>()) {
      if (delim->code_point == U',') flush();
    }
  }
  // The last entry has no comma after it to flush it.
  if (!trim(buffer).empty()) flush();
  return finalize_font_stack(std::move(names));
}

std::optional<FontSpec> font_spec_from_family(const css::FontFamilyList& list) {
  using G = css::GenericFamily;
  FontNameStack names;
  for (const auto& family : list.families) {
    if (family.kind == css::FontFamily::Kind::Name && !family.quoted) {
      // The identifiers' words as read, escapes decoded: a name of escaped spaces alone names nothing.
      const std::string_view name = trim(family.name);
      if (!name.empty()) names.push_back(make_font_name(std::string(name)));
      continue;
    }
    if (family.kind == css::FontFamily::Kind::Name) {
      std::string written;
      // A quoted name is taken from its serialised CSS form, so the quotes written around it have
      // to come off again.
      css::append_css(written, family);
      const std::string_view name = strip_quotes(trim(written));
      if (!name.empty()) names.push_back(make_font_name(std::string(name)));
      continue;
    }
    switch (family.generic) {
      case G::Serif: case G::UiSerif: names.push_back(make_font_name("Times-Roman")); break;
      case G::Monospace: case G::UiMonospace: names.push_back(make_font_name("Courier")); break;
      // A CSS-wide keyword decides the whole value at once; names gathered so far are discarded.
      case G::Inherit: return FontSpec::Inherit();
      case G::Initial: case G::Unset: case G::Default: case G::Revert: case G::RevertLayer:
        return FontSpec::Initial();
      // Sans-serif and the remaining generics share one base font.
      default: names.push_back(make_font_name("Helvetica")); break;
    }
  }
  if (names.empty()) return std::nullopt;
  // Different generics can map to the same font: serif and ui-serif both give "Times-Roman", and
  // only the first is kept. The order of preference is unchanged.
  FontNameStack unique;
  for (auto& n : names) {
    if (std::none_of(unique.begin(), unique.end(), [&](const FontName& u) { return *u == *n; }))
      unique.push_back(std::move(n));
  }
  return FontSpec::Stack(std::move(unique));
}

std::optional<FontSpec> font_spec_from_raw_string(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  // A quoted "inherit" names a family, so keywords are looked for only in unquoted text.
  if (!is_quoted_css_string(t)) {
    const std::string k = ascii_lower(t);
    if (inherits_lower(k)) return FontSpec::Inherit();
    if (k == "initial") return FontSpec::Initial();
  }
  if (!is_family_list(t)) return std::nullopt;
  auto stack = font_stack_from_string(t);
  if (!stack) return std::nullopt;
  return FontSpec::Stack(std::move(*stack));
}

std::optional<FontStyleSpec> parse_font_style_str(std::string_view text) {
  const std::string k = ascii_lower(trim(text));
  if (k == "normal") return FontStyleSpec::normal();
  if (k == "italic") return FontStyleSpec::italic();
  // Angles are held in hundredths of a degree; 1400 is the 14 degrees CSS gives a bare oblique.
  if (k == "oblique") return FontStyleSpec::oblique(1400);
  constexpr std::string_view kPrefix = "oblique ";
  if (k.size() < kPrefix.size() || std::string_view(k).substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  const auto radians = parse_angle_radians(std::string_view(k).substr(kPrefix.size()));
  if (!radians) return std::nullopt;
  // 57.29578 is 180 divided by pi. For 10deg the radians are about 0.1745, which gives 10 degrees
  // and then 1000 hundredths; the limit of 90 degrees gives 9000, well inside int16_t.
  const float degrees = std::clamp(*radians * 57.29578f, -90.0f, 90.0f);
  const float hundredths = std::round(degrees * 100.0f);  // halves away from zero
  return FontStyleSpec::oblique(static_cast<int16_t>(std::clamp(hundredths, -32768.0f, 32767.0f)));
}

std::optional<FontWeightSpec> parse_font_weight_spec_str(std::string_view text) {
  const std::string k = ascii_lower(trim(text));
  if (k.empty()) return std::nullopt;
  if (inherits_lower(k)) return FontWeightSpec::Inherit();
  if (k == "initial") return FontWeightSpec::Initial();
  if (k == "bolder") return FontWeightSpec::Bolder();
  if (k == "lighter") return FontWeightSpec::Lighter();
  if (k == "bold") return FontWeightSpec::Weight(700);
  if (k == "normal") return FontWeightSpec::Weight(400);
  const auto w = parse_unsigned_digits(k, 65535);
  // CSS allows weights from 1 to 1000, so 650 is kept while 0 and 1001 give nothing.
  if (!w || *w < 1 || *w > 1000) return std::nullopt;
  return FontWeightSpec::Weight(static_cast<uint16_t>(*w));
}

std::optional<FontSizeSpec> parse_font_size_spec_str(std::string_view text) {
  const std::string k = ascii_lower(trim(text));
  if (k.empty()) return std::nullopt;
  if (k == "0" || k == "+0") return FontSizeSpec::Absolute(Pt{});
  if (inherits_lower(k)) return FontSizeSpec::Inherit();
  if (k == "initial") return FontSizeSpec::Initial();
  struct Keyword {
    std::string_view name;
    int64_t millis;
  };
  // Thousandths of a point, at 0.75pt to the pixel: medium is 16px, so 12pt or 12000, and small is
  // 13px, so 9750.
  static constexpr Keyword kAbsolute[] = {
      {"xx-small", 6750}, {"x-small", 7500}, {"small", 9750},   {"medium", 12000},
      {"large", 13500},   {"x-large", 18000}, {"xx-large", 24000}, {"xxx-large", 30000},
  };
  for (const auto& kw : kAbsolute) {
    if (k == kw.name) return FontSizeSpec::Absolute(Pt::from_millis(kw.millis));
  }
  // Relative to the parent's size: with a parent of 12pt, larger gives about 14.4pt and smaller
  // about 9.6pt.
  if (k == "larger") return FontSizeSpec::Factor(nearest_factor(1.2f));
  if (k == "smaller") return FontSizeSpec::Factor(nearest_factor(0.8f));
  const auto lp = css::parse_length_percentage(k);
  if (!lp) return std::nullopt;
  return font_size_from_length(*lp);
}

std::optional<FontSizeSpec> parse_font_shorthand_size_spec(std::string_view token) {
  const std::string_view t = trim(token);
  // parse_font_size_spec_str accepts a plain 0, which must not count here. Refusing numbers lets
  // the search for the size pass over the weight in "700 12pt Arial".
  if (is_plain_number(t)) return std::nullopt;
  return parse_font_size_spec_str(ascii_lower(t));
}

std::optional<LineHeightSpec> parse_line_height_spec_str(std::string_view text) {
  const std::string k = ascii_lower(trim(text));
  if (k.empty()) return std::nullopt;
  if (k == "normal") return LineHeightSpec::Normal();
  if (inherits_lower(k)) return LineHeightSpec::Inherit();
  if (k == "initial") return LineHeightSpec::Initial();
  // Numbers come before lengths so that 1.5 stays a multiplier of the font size, and a plain 0
  // becomes the number 0.
  if (const auto n = number_text::parse_f32(k)) {
    if (*n < 0) return std::nullopt;
    return LineHeightSpec::Number(*n);
  }
  const auto lp = css::parse_length_percentage(k);
  if (!lp) return std::nullopt;
  return line_height_from_length(*lp);
}

// Quotes, escapes and parentheses stay in the token as written. An unclosed quote or parenthesis
// makes the last token run to the end of the text.
std::vector<FontShorthandToken> tokenize_font_shorthand(std::string_view text) {
  std::vector<FontShorthandToken> tokens;
  std::string current;
  char32_t quote = 0;
  bool escaped = false;
  int depth = 0;
  size_t i = 0;
  while (i < text.size()) {
    const size_t at = i;
    const char32_t c = utf8::decode_next(text, i);
    if (quote != 0) {
      // The character after a backslash is passed over, so an escaped quote does not close the
      // string.
      if (escaped) escaped = false;
      else if (c == U'\\') escaped = true;
      else if (c == quote) quote = 0;
    } else if (c == U'"' || c == U'\'') {
      quote = c;
    } else if (c == U'(') {
      ++depth;
    } else if (c == U')') {
      // A stray closing parenthesis is ignored; a negative depth would stop white space from
      // separating tokens.
      if (depth > 0) --depth;
    } else if (depth == 0 && utf8::is_white_space(c)) {
      // The index of the white space is the offset just past the token. The clear below is needed
      // because a moved-from string has no specified content.
      if (!current.empty()) tokens.push_back({std::move(current), at});
      current.clear();
      continue;
    }
    current.append(text.substr(at, i - at));
  }
  if (!current.empty()) tokens.push_back({std::move(current), text.size()});
  return tokens;
}

std::optional<FontShorthandParts> parse_font_shorthand_raw(std::string_view text) {
  const std::string_view t = trim(text);
  if (t.empty()) return std::nullopt;
  const std::string whole = ascii_lower(t);
  if (inherits_lower(whole)) {
    return FontShorthandParts{FontSizeSpec::Inherit(), LineHeightSpec::Inherit(), FontStyleSpec::normal(),
                              FontWeightSpec::Inherit(), FontSpec::Inherit()};
  }
  // The system font keywords have no fonts of their own here and give the same parts as initial.
  if (whole == "initial" || whole == "caption" || whole == "icon" || whole == "menu" || whole == "message-box" ||
      whole == "small-caption" || whole == "status-bar") {
    return FontShorthandParts{FontSizeSpec::Initial(), LineHeightSpec::Initial(), FontStyleSpec::normal(),
                              FontWeightSpec::Initial(), FontSpec::Initial()};
  }

  const auto tokens = tokenize_font_shorthand(t);
  const auto line_height_of = [](std::string_view s) { return parse_line_height_spec_str(ascii_lower(trim(s))); };

  // The size token, its line height and the last token the size part consumed.
  std::optional<size_t> size_index;
  size_t last_consumed = 0;
  FontSizeSpec size;
  LineHeightSpec line_height = LineHeightSpec::Normal();
  // The first token that reads as a size wins. Its line height may be written "12pt/1.5", "12pt/
  // 1.5", "12pt /1.5" or "12pt / 1.5", and last_consumed ends on token 0, 1, 1 or 2 respectively.
  for (size_t i = 0; i < tokens.size() && !size_index; ++i) {
    const std::string& tok = tokens[i].text;
    if (const auto halves = split_top_level_slash_once(tok)) {
      const auto s = parse_font_shorthand_size_spec(halves->first);
      const auto lh = line_height_of(halves->second);
      // Both halves must read; otherwise the search goes on with the next token.
      if (s && lh) {
        size_index = i, last_consumed = i, size = *s, line_height = *lh;
      }
      continue;
    }
    if (!tok.empty() && tok.back() == '/') {
      const auto s = parse_font_shorthand_size_spec(std::string_view(tok).substr(0, tok.size() - 1));
      if (s && i + 1 < tokens.size()) {
        if (const auto lh = line_height_of(tokens[i + 1].text)) {
          size_index = i, last_consumed = i + 1, size = *s, line_height = *lh;
        }
      }
      continue;
    }
    const auto s = parse_font_shorthand_size_spec(tok);
    if (!s) continue;
    size_index = i, last_consumed = i, size = *s;
    if (i + 1 < tokens.size()) {
      // The tokenizer stores no empty token, so front() below has a character to read. With the
      // size already settled, a slash without a valid line height refuses the whole shorthand.
      const std::string& next = tokens[i + 1].text;
      if (next == "/") {
        if (i + 2 >= tokens.size()) return std::nullopt;
        const auto lh = line_height_of(tokens[i + 2].text);
        if (!lh) return std::nullopt;
        line_height = *lh, last_consumed = i + 2;
      } else if (next.front() == '/') {
        const auto lh = line_height_of(std::string_view(next).substr(1));
        if (!lh) return std::nullopt;
        line_height = *lh, last_consumed = i + 1;
      }
    }
  }
  if (!size_index) return std::nullopt;

  FontStyleSpec style = FontStyleSpec::normal();
  // The shorthand resets what it leaves out, so a missing weight is Initial and not the inherited
  // one.
  FontWeightSpec weight = FontWeightSpec::Initial();
  for (size_t i = 0; i < *size_index; ++i) {
    const std::string k = ascii_lower(trim(tokens[i].text));
    // These words are valid before the size but have no field in FontShorthandParts. Passing over
    // "normal" here also avoids having to decide whether it means style or weight.
    if (k == "normal" || k == "small-caps" || k == "condensed" || k == "expanded" || k == "semi-condensed" ||
        k == "semi-expanded" || k == "extra-condensed" || k == "extra-expanded" || k == "ultra-condensed" ||
        k == "ultra-expanded") {
      continue;
    }
    // The angle is a token of its own in "oblique 10deg 12pt Arial". The bound keeps the size from
    // being tried as the angle, and "oblique bold" falls through to the plain oblique below.
    if (k == "oblique" && i + 1 < *size_index) {
      const std::string angled = "oblique " + std::string(trim(tokens[i + 1].text));
      if (const auto st = parse_font_style_str(angled)) {
        style = *st;
        ++i;
        continue;
      }
    }
    if (const auto st = parse_font_style_str(k)) {
      style = *st;
    } else if (const auto w = parse_font_weight_spec_str(k)) {
      weight = *w;
    } else {
      return std::nullopt;
    }
  }

  // The offsets count from the start of t, so the cut must be made in t and not in text. In "bold
  // 12pt/1.5 Open Sans" the size token ends at 13, leaving " Open Sans"; an empty rest has no
  // family and refuses the shorthand.
  auto family = font_spec_from_raw_string(t.substr(tokens[last_consumed].end));
  if (!family) return std::nullopt;
  return FontShorthandParts{size, line_height, style, weight, std::move(*family)};
}

}  // namespace vellumdex::style
