/*
 * Reads the token lists of content, quotes and the counter properties into declared values.
 * content_from_tokens walks the top-level tokens once and passes counter functions to helpers that
 * turn the arguments back into text and split them at commas; the parts end up as one merged text
 * or as a part list. counter_mutations_from_tokens instead moves an index, which
 * counter_mutation_value_after carries past each number it reads. The functions share no state,
 * and an empty optional means nothing usable was read. Content skips what it cannot read, while a
 * counter list is refused as a whole.
 */
#include "style/values/value_content.h"

#include <cmath>
#include <limits>

#include "core/saturate.h"
#include "core/utf8.h"
#include "css/tokenizer.h"
#include "css/typed_lists.h"
#include "style/values/token_serializer.h"
#include "style/values/value_list_style.h"
#include "style/values/value_split.h"

namespace vellumdex::style {

namespace {

using css::TokenItem;
using css::TokenList;

bool function_is(const css::FunctionItem& f, std::string_view lower) {
  return css::equals_ignore_ascii_case(f.name, lower);
}

// The arguments of counter() and counters(), split at top-level commas, strings kept quoted.
std::vector<std::string> function_args(const css::FunctionItem& f) {
  return split_args(tokens_debug_string_with_options(f.args, true));
}

std::optional<ContentPart> counter_part(const css::FunctionItem& f) {
  const std::vector<std::string> args = function_args(f);
  if (args.empty()) return std::nullopt;
  std::string name(utf8::trim_white_space(args[0]));
  if (!is_valid_counter_name(name)) return std::nullopt;
  GeneratedCounterStyle style;
  // A style that cannot be read falls back to the default-constructed one, so a bad second
  // argument does not lose the counter itself; a bad name does.
  if (args.size() > 1) style = generated_counter_style_from_raw(args[1]).value_or(GeneratedCounterStyle{});
  return ContentPart{ContentPart::Counter{std::move(name), std::move(style)}};
}

// The text of a quoted string at the start of `arg`, escapes taken literally; nothing when it is not closed.
std::optional<std::string> quoted_separator(std::string_view arg) {
  const std::string_view t = utf8::trim_white_space(arg);
  if (t.empty() || (t[0] != '"' && t[0] != '\'')) return std::nullopt;
  const char quote = t[0];
  std::string out;
  for (size_t i = 1; i < t.size();) {
    // decode_next moves i past one code point, so the bytes from start to i are that character as
    // written and can be copied without encoding it again.
    const size_t start = i;
    const char32_t c = utf8::decode_next(t, i);
    // The backslash is dropped and the next code point copied without being looked at. An escaped
    // quote is therefore text and does not close the string: "a\"b" in double quotes gives a"b. A
    // backslash at the very end has nothing to escape and gives nothing.
    if (c == U'\\') {
      if (i >= t.size()) return std::nullopt;
      const size_t escaped = i;
      utf8::decode_next(t, i);
      out.append(t.substr(escaped, i - escaped));
      continue;
    }
    // Only the kind of quote that opened the string closes it, so an apostrophe inside double
    // quotes is plain text. Whatever follows the closing quote is not read.
    if (c == static_cast<char32_t>(quote)) return out;
    out.append(t.substr(start, i - start));
  }
  return std::nullopt;
}

std::optional<ContentPart> counters_part(const css::FunctionItem& f) {
  const std::vector<std::string> args = function_args(f);
  if (args.size() < 2) return std::nullopt;
  std::string name(utf8::trim_white_space(args[0]));
  if (!is_valid_counter_name(name)) return std::nullopt;
  // This needs the quotes that function_args keeps around strings. The separator has no default,
  // unlike the style: an unquoted or unclosed one drops the whole part.
  std::optional<std::string> separator = quoted_separator(args[1]);
  if (!separator) return std::nullopt;
  GeneratedCounterStyle style;
  if (args.size() > 2) style = generated_counter_style_from_raw(args[2]).value_or(GeneratedCounterStyle{});
  return ContentPart{ContentPart::Counters{std::move(name), std::move(*separator), std::move(style)}};
}

// A content keyword that stands for the whole value.
std::optional<ContentSpec> content_keyword(std::string_view word) {
  if (css::equals_ignore_ascii_case(word, "none")) return ContentSpec::None();
  if (css::equals_ignore_ascii_case(word, "normal")) return ContentSpec::Normal();
  if (css::equals_ignore_ascii_case(word, "inherit")) return ContentSpec::Inherit();
  // unset acts as initial because content is not an inherited property.
  for (std::string_view k : {"initial", "unset", "revert", "revert-layer"}) {
    if (css::equals_ignore_ascii_case(word, k)) return ContentSpec::Initial();
  }
  return std::nullopt;
}

std::optional<ContentPart::Quote> quote_keyword(std::string_view word) {
  if (css::equals_ignore_ascii_case(word, "open-quote")) return ContentPart::Quote::OpenQuote;
  if (css::equals_ignore_ascii_case(word, "close-quote")) return ContentPart::Quote::CloseQuote;
  if (css::equals_ignore_ascii_case(word, "no-open-quote")) return ContentPart::Quote::NoOpenQuote;
  if (css::equals_ignore_ascii_case(word, "no-close-quote")) return ContentPart::Quote::NoCloseQuote;
  return std::nullopt;
}

// A 64-bit integer into 32 bits, saturating.
int32_t saturate_i32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// The integer value of a number token, or nothing when it is not integral.
std::optional<int32_t> integer_of(const css::NumberItem& n, bool negate) {
  // Widening to 64 bits comes before the negation, since negating -2147483648 would overflow 32
  // bits. Here it gives 2147483648, which then saturates to 2147483647.
  if (n.int_value) return saturate_i32(negate ? -int64_t{*n.int_value} : int64_t{*n.int_value});
  const float f = negate ? -n.value : n.value;
  if (std::isnan(f)) return 0;  // NaN converts to 0 like every saturating conversion
  const float rounded = std::round(f);  // halves away from zero
  // 2.5 rounds to 3, differs by 0.5 and is refused. The condition is written as a negated <= so
  // that an infinity is refused too: its difference from itself is NaN, which fails every
  // comparison.
  if (!(std::fabs(rounded - f) <= 1.1920929e-7f)) return std::nullopt;
  return saturating_cast<int32_t>(rounded);
}

}  // namespace

bool is_valid_counter_name(std::string_view name) {
  if (name.empty()) return false;
  // The comparison ignores ASCII case, so "NONE" is refused just like "none".
  for (std::string_view k : {"none", "unset", "revert", "inherit", "initial", "revert-layer"}) {
    if (css::equals_ignore_ascii_case(name, k)) return false;
  }
  return true;
}

std::optional<std::string> content_attr_name_from_tokens(const TokenList& tokens) {
  for (const TokenItem& t : tokens) {
    // Tokens before the first identifier are passed over and those after it are not looked at, so
    // attr(title, "x") gives title and the fallback has no effect.
    if (const auto* id = t.get<css::IdentItem>()) return css::ascii_lower(id->text);
  }
  return std::nullopt;
}

std::optional<GeneratedCounterStyle> generated_counter_style_from_raw(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  if (t.empty()) return std::nullopt;
  std::optional<css::ListStyleType> parsed = css::parse_list_style_type(t);
  if (!parsed) return std::nullopt;
  ListStyleTypeSpec spec = list_style_type_mode_from_css(*parsed);
  if (spec.mode == ListStyleTypeMode::Auto) spec.mode = ListStyleTypeMode::Decimal;
  return GeneratedCounterStyle{spec.mode, std::move(spec.marker), std::move(spec.symbols)};
}

std::optional<ContentSpec> content_from_tokens(const TokenList& tokens) {
  std::vector<ContentPart> parts;
  for (const TokenItem& t : tokens) {
    if (const auto* s = t.get<css::StringItem>()) {
      parts.push_back(ContentPart{ContentPart::Text{s->value}});
    } else if (const auto* id = t.get<css::IdentItem>()) {
      // A keyword ends the walk wherever it stands, so the tokens after it are not read either.
      if (std::optional<ContentSpec> whole = content_keyword(id->text)) return whole;  // drops earlier parts
      if (std::optional<ContentPart::Quote> q = quote_keyword(id->text)) parts.push_back(ContentPart{*q});
    } else if (const auto* f = t.get<css::FunctionItem>()) {
      // Stays empty for an unknown function or unusable arguments. Such a function adds nothing,
      // and the parts around it are kept.
      std::optional<ContentPart> part;
      if (function_is(*f, "attr")) {
        if (std::optional<std::string> name = content_attr_name_from_tokens(f->args)) {
          part = ContentPart{ContentPart::Attr{std::move(*name)}};
        }
      } else if (function_is(*f, "counter")) {
        part = counter_part(*f);
      } else if (function_is(*f, "counters")) {
        part = counters_part(*f);
      }
      if (part) parts.push_back(std::move(*part));
    }
  }
  // An empty string still counts as a part, so content: "" reaches the text result below and is
  // not mistaken for an unreadable value.
  if (parts.empty()) return std::nullopt;
  std::string text;
  for (const ContentPart& p : parts) {
    const auto* s = std::get_if<ContentPart::Text>(&p.value);
    // One part that is not text is enough to return the whole list, in order; the text gathered so
    // far is only a copy and is discarded. With strings alone, "a" "b" becomes the single text ab.
    if (!s) return ContentSpec::Parts(std::move(parts));
    text += s->text;
  }
  return ContentSpec::Text(std::move(text));
}

std::optional<QuotesSpec> quotes_from_tokens(const TokenList& tokens) {
  std::vector<std::string> strings;
  for (const TokenItem& t : tokens) {
    if (const auto* s = t.get<css::StringItem>()) {
      strings.push_back(s->value);
    } else if (const auto* id = t.get<css::IdentItem>()) {
      // none is a real value, an empty list of pairs, and differs from the empty optional given
      // for unreadable input. As with the other keywords here, strings already read are dropped.
      if (css::equals_ignore_ascii_case(id->text, "none")) return QuotesSpec::Pairs({});
      for (std::string_view k : {"auto", "initial", "revert", "revert-layer"}) {
        if (css::equals_ignore_ascii_case(id->text, k)) return QuotesSpec::Auto();
      }
      // quotes is an inherited property, so unset means inherit here, whereas for content it means
      // initial.
      for (std::string_view k : {"inherit", "unset", "match-parent"}) {
        if (css::equals_ignore_ascii_case(id->text, k)) return QuotesSpec::Inherit();
      }
    }
  }
  if (strings.size() < 2) return std::nullopt;
  std::vector<QuotePair> pairs;
  // With five strings i takes 0 and 2, making two pairs; at 4 the test 5 < 5 fails and the last
  // string is left out.
  for (size_t i = 0; i + 1 < strings.size(); i += 2) {
    pairs.push_back({std::move(strings[i]), std::move(strings[i + 1])});
  }
  return QuotesSpec::Pairs(std::move(pairs));
}

std::optional<std::pair<int32_t, size_t>> counter_mutation_value_after(const TokenList& tokens, size_t start) {
  size_t i = start;
  while (i < tokens.size() && tokens[i].is_whitespace()) ++i;
  if (i >= tokens.size()) return std::nullopt;
  bool negate = false;
  // The tokenizer reads "-3" as one number with its sign, so a separate "-" is met only when
  // something parts it from the digits, as in "- 3".
  if (const auto* d = tokens[i].get<css::DelimItem>(); d && d->code_point == U'-') {
    negate = true;
    ++i;
    while (i < tokens.size() && tokens[i].is_whitespace()) ++i;
    if (i >= tokens.size()) return std::nullopt;
  }
  const auto* n = tokens[i].get<css::NumberItem>();
  // The caller's index is untouched on failure, so the caller meets this token again and decides
  // what it means.
  if (!n) return std::nullopt;
  std::optional<int32_t> v = integer_of(*n, negate);
  if (!v) return std::nullopt;
  return std::pair{*v, i + 1};
}

std::optional<std::vector<CounterMutation>> counter_mutations_from_tokens(const TokenList& tokens,
                                                                          int32_t default_value) {
  // The whole list is compared as text, so a keyword counts only when it stands alone. In "a none"
  // the word reaches the name check and refuses the list, and so does inherit, which is not among
  // these keywords.
  const std::string text = css::ascii_lower(utf8::trim_white_space(tokens_debug_string_with_options(tokens, false)));
  for (std::string_view k : {"none", "unset", "revert", "initial", "revert-layer"}) {
    if (text == k) return std::vector<CounterMutation>{};
  }
  std::vector<CounterMutation> out;
  size_t i = 0;
  while (i < tokens.size()) {
    const TokenItem& t = tokens[i];
    const auto* punct = t.get<css::PunctItem>();
    if (punct && (punct->kind == css::Punct::WhiteSpace || punct->kind == css::Punct::Comma)) {
      ++i;
      continue;
    }
    CounterMutation m;
    if (const auto* id = t.get<css::IdentItem>()) {
      if (!is_valid_counter_name(id->text)) return std::nullopt;
      m.name = id->text;
    } else if (const auto* f = t.get<css::FunctionItem>(); f && function_is(*f, "reversed")) {
      std::optional<std::string> name = content_attr_name_from_tokens(f->args);
      if (!name || !is_valid_counter_name(*name)) return std::nullopt;
      m.name = std::move(*name);
      m.reversed = true;
    } else {
      return std::nullopt;  // a stray number, string, delimiter or other function
    }
    // With a default of 1, "a 2 b" gives a the value 2 and resumes after the number; b finds none
    // and gets 1. In "a 1.5" the number is not integral, so a takes the default, and then the
    // number itself is met as an entry and refuses the list.
    if (std::optional<std::pair<int32_t, size_t>> v = counter_mutation_value_after(tokens, i + 1)) {
      m.value = v->first;
      i = v->second;
    } else {
      m.value = default_value;
      // Set only for a reversed() entry without a number, which keeps the default apart from the
      // same value written out.
      m.implicit_value = m.reversed;
      ++i;
    }
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<CounterMutation> last_counter_reset_mutations(std::vector<CounterMutation> mutations) {
  std::vector<CounterMutation> out;
  for (size_t i = 0; i < mutations.size(); ++i) {
    bool later = false;
    // Looks only at later entries, which have not been moved from yet, so the names compared are
    // intact. For a 1, b 2, a 3 the first a is dropped and b 2, a 3 remain.
    for (size_t j = i + 1; j < mutations.size() && !later; ++j) later = mutations[j].name == mutations[i].name;
    if (!later) out.push_back(std::move(mutations[i]));
  }
  return out;
}

}  // namespace vellumdex::style
