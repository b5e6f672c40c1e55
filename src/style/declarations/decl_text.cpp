/*
 * Reads text properties into a StyleDelta from typed values, token lists and raw strings. The two
 * arms registered at the end switch on the property kind; the token arm writes its tokens back to
 * text and passes that to the raw-string functions or to a parser. Most raw-string functions are
 * thin calls of two templates, one for a single keyword field and one for a shorthand of two
 * fields, which try the CSS-wide keywords first, then the field's reader, then a deferred var()
 * text. In the raw-string functions a value that nothing accepts leaves the delta as it was.
 */
#include "style/declarations/decl_text.h"

#include <cmath>
#include <string>

#include "css/typed_value.h"
#include "style/declarations/decl_keywords.h"
#include "style/declarations/declaration_arms.h"
#include "style/values/token_serializer.h"
#include "style/values/value_lengths.h"
#include "style/values/value_text_keywords.h"
#include "style/values/value_text_util.h"

namespace vellumdex::style {
namespace {

using K = css::PropertyKind;
using F = StyleDeltaField;

// Looks for the exact lower-case spelling, so the text must be lowered first, as the callers here
// do; otherwise VAR( would be missed.
bool holds_var(std::string_view lower) { return lower.find("var(") != std::string_view::npos; }

// The common shape of a keyword field with markers: the CSS-wide keywords, then the field's reader, then (when
// the field has one) a deferred var() text. `Deferred` equal to `Value` means no deferral.
template <F Value, F Deferred, typename Reader>
bool apply_keyword_text(StyleDelta& d, std::string_view text, Reader read) {
  using Spec = StyleDeltaType<Value>;
  // The reader gets trimmed, lower-case text, so it can compare exactly: " Keep-All " reaches
  // word_break_keyword as "keep-all" and stores KeepAll.
  const std::string k = ascii_lower(value_text::trim(text));
  if (k == "inherit" || k == "unset" || k == "revert") {
    d.set<Value>(Spec::Inherit());
  } else if (k == "initial") {
    d.set<Value>(Spec::Initial());
  } else if (k == "revert-layer") {
    // The flag comes from the field's own info record, so a caller cannot pair a field with the
    // wrong flag.
    d.request_revert_layer(StyleDeltaFieldInfo<Value>::revert_flag);
  } else if (const auto v = read(k)) {
    d.set<Value>(Spec::of(*v));
  } else if (Deferred != Value && holds_var(k)) {
    // The runtime test above does not stop the compiler from building this call. When Deferred
    // equals Value it would try to store a string in the keyword field, so if constexpr has to
    // remove it.
    if constexpr (Deferred != Value) d.set<Deferred>(k);
  } else {
    // Tells the caller that the delta is untouched, which lets line-break, hyphens and
    // text-justify try a second reader on the tokens.
    return false;
  }
  return true;
}

// word-break: break-word breaks as overflow-wrap: anywhere does (words count by their pieces in min-content
// widths), not as overflow-wrap: break-word (words kept whole there).
std::optional<WordBreakMode> word_break_keyword(std::string_view k) {
  if (k == "normal") return WordBreakMode::Normal;
  if (k == "break-word") return WordBreakMode::Anywhere;
  if (k == "break-all") return WordBreakMode::BreakAll;
  if (k == "keep-all") return WordBreakMode::KeepAll;
  return std::nullopt;
}

// Shares WordBreakMode with word-break, but break-word differs between the two: here it gives
// BreakWord, there Anywhere.
std::optional<WordBreakMode> overflow_wrap_keyword(std::string_view k) {
  if (k == "normal") return WordBreakMode::Normal;
  if (k == "break-word") return WordBreakMode::BreakWord;
  if (k == "anywhere") return WordBreakMode::Anywhere;
  return std::nullopt;
}

// Takes lower-case text and accepts older names beside the current ones; lr, rl and lr-tb, for
// example, all read as horizontal. Nullopt makes the caller leave the writing mode alone.
std::optional<WritingModeMode> writing_mode_keyword(std::string_view k) {
  if (k == "horizontal-tb" || k == "lr" || k == "rl" || k == "lr-tb") return WritingModeMode::HorizontalTb;
  if (k == "vertical-rl" || k == "tb-rl") return WritingModeMode::VerticalRl;
  if (k == "vertical-lr" || k == "tb" || k == "tb-lr") return WritingModeMode::VerticalLr;
  if (k == "sideways-rl") return WritingModeMode::SidewaysRl;
  if (k == "sideways-lr") return WritingModeMode::SidewaysLr;
  return std::nullopt;
}

// A shorthand whose two longhands share one value text.
template <F First, F FirstVar, F Second, F SecondVar, typename Reader>
void apply_pair_shorthand(StyleDelta& d, std::string_view text, Reader read, std::string_view marker) {
  using A = StyleDeltaType<First>;
  using B = StyleDeltaType<Second>;
  const std::string k = ascii_lower(value_text::trim(text));
  if (k == "inherit" || k == "unset" || k == "revert") {
    d.set<First>(A::Inherit());
    d.set<Second>(B::Inherit());
  } else if (k == "initial") {
    d.set<First>(A::Initial());
    d.set<Second>(B::Initial());
  } else if (k == "revert-layer") {
    d.request_revert_layer(StyleDeltaFieldInfo<First>::revert_flag);
    d.request_revert_layer(StyleDeltaFieldInfo<Second>::revert_flag);
  } else if (const auto pair = read(k)) {
    // The reader returns both halves or nothing, so a readable shorthand cannot set one field and
    // leave the other stale.
    d.set<First>(A::of(pair->first));
    d.set<Second>(B::of(pair->second));
  } else if (holds_var(k)) {
    // The marker in front records that the text belongs to the shorthand. For var(--w) both
    // deferred fields hold the marker followed by var(--w), since the split into halves has to
    // wait until the variable is known.
    std::string deferred(marker);
    deferred += k;
    // The first call copies the text and the second moves it, so their order matters.
    d.set<FirstVar>(deferred);
    d.set<SecondVar>(std::move(deferred));
  }
}

// --- Typed values

VerticalAlignMode vertical_align_of(const css::VerticalAlign& v) {
  using VK = css::VerticalAlign::Kind;
  switch (v.kind) {
    case VK::Sub: return VerticalAlignMode::Sub;
    case VK::Super: return VerticalAlignMode::Super;
    case VK::TextTop: return VerticalAlignMode::TextTop;
    case VK::TextBottom: return VerticalAlignMode::TextBottom;
    case VK::Middle: return VerticalAlignMode::Middle;
    case VK::Top: return VerticalAlignMode::Top;
    case VK::Bottom: return VerticalAlignMode::Bottom;
    default: return VerticalAlignMode::Baseline;  // baseline, and lengths (not laid out)
  }
}

// On nullopt the arm sets nothing, so for "uppercase full-width" not even the uppercase part is
// applied.
std::optional<TextTransformMode> text_transform_of(const css::TextTransform& v) {
  if (v.full_width || v.full_size_kana) return std::nullopt;  // combinations are not read
  switch (v.text_case) {
    case css::TextTransform::Case::Uppercase: return TextTransformMode::Uppercase;
    case css::TextTransform::Case::Lowercase: return TextTransformMode::Lowercase;
    case css::TextTransform::Case::Capitalize: return TextTransformMode::Capitalize;
    default: return TextTransformMode::None;
  }
}

// Each term must be non-negative by itself, because the sum depends on font sizes that are not
// known here. calc(10pt - 1em) is refused for its em of -1, even where the result would be
// positive. A calc with a percentage term is refused as well.
bool is_non_negative_tab_length(const LengthSpec& l) {
  switch (l.kind()) {
    case flowable::LengthKind::Points: return l.points() >= Pt{};
    case flowable::LengthKind::Em:
    case flowable::LengthKind::Rem: return l.factor() >= 0;
    case flowable::LengthKind::Calc: {
      const auto& c = l.calc();
      return c.percent == 0 && c.points >= Pt{} && c.em >= 0 && c.rem >= 0;
    }
    default: return false;
  }
}

std::optional<TabSizeSpec> tab_size_of(const css::TabSize& v) {
  if (v.is_number) {
    // The finite test is needed beside the range test: NaN < 0 is false, and positive infinity is
    // not below zero either.
    if (!std::isfinite(v.number) || v.number < 0) return std::nullopt;
    // Negative zero passes the range test, since -0 < 0 is false, and becomes plain 0 here.
    return TabSizeSpec::Spaces(v.number == 0 ? 0.0f : v.number);
  }
  const auto l = length_spec_from_lp(v.length);
  if (!l || !is_non_negative_tab_length(*l)) return std::nullopt;
  return TabSizeSpec::Length(*l);
}

std::optional<LengthSpec> spacing_of(const css::Spacing& v) {
  // normal becomes a zero length, so the stored field does not tell normal from an explicit 0.
  if (v.is_normal) return LengthSpec::Points(Pt{});
  return length_spec_from_lp(v.length);
}

// Stores a value that the CSS parser has already typed. Each case asks for the type that belongs
// to its property; when the value holds another one, the pointer is null and nothing is set. The
// lookup tables are indexed by the numeric value of the css enumerator, so each must follow the
// declaration order of its enum and needs an entry for every enumerator.
void typed_text_arm(K kind, const css::TypedValue& value, StyleDelta& d) {
  switch (kind) {
    case K::VerticalAlign:
      if (const auto* v = value.get<css::VerticalAlign>()) d.set_vertical_align(vertical_align_of(*v));
      break;
    case K::TextTransform:
      if (const auto* v = value.get<css::TextTransform>()) {
        if (const auto m = text_transform_of(*v)) d.set_text_transform(DeclaredKeyword<TextTransformMode>::of(*m));
      }
      break;
    case K::WhiteSpace:
      if (const auto* v = value.get<css::WhiteSpace>()) {
        static constexpr std::string_view kNames[] = {"normal", "pre", "nowrap", "pre-wrap", "break-spaces",
                                                      "pre-line"};
        // Goes through the raw-text path, so that the split into collapse and wrap mode is made in
        // one place. Index 1, for example, is handed on as the text "pre".
        apply_white_space_from_raw(d, kNames[static_cast<size_t>(*v)]);
      }
      break;
    case K::TabSize:
      if (const auto* v = value.get<css::TabSize>()) {
        if (const auto t = tab_size_of(*v)) d.set_tab_size(*t);
      }
      break;
    case K::WordBreak:
      if (const auto* v = value.get<css::WordBreak>()) {
        // break-word as in word_break_keyword.
        static constexpr WordBreakMode kModes[] = {WordBreakMode::Normal, WordBreakMode::BreakAll,
                                                   WordBreakMode::KeepAll, WordBreakMode::Anywhere};
        d.set_word_break(DeclaredKeyword<WordBreakMode>::of(kModes[static_cast<size_t>(*v)]));
      }
      break;
    case K::OverflowWrap:
    case K::WordWrap:
      if (const auto* v = value.get<css::OverflowWrap>()) {
        // The order differs from the word-break table: index 1 is BreakWord here and BreakAll
        // there.
        static constexpr WordBreakMode kModes[] = {WordBreakMode::Normal, WordBreakMode::BreakWord,
                                                   WordBreakMode::Anywhere};
        d.set_overflow_wrap(DeclaredKeyword<WordBreakMode>::of(kModes[static_cast<size_t>(*v)]));
      }
      break;
    case K::LineBreak:
      if (const auto* v = value.get<css::LineBreak>()) {
        static constexpr LineBreakMode kModes[] = {LineBreakMode::Auto, LineBreakMode::Loose, LineBreakMode::Normal,
                                                   LineBreakMode::Strict, LineBreakMode::Anywhere};
        d.set_line_break(DeclaredKeyword<LineBreakMode>::of(kModes[static_cast<size_t>(*v)]));
      }
      break;
    case K::Hyphens:
      if (const auto* v = value.get<css::Hyphens>()) {
        static constexpr HyphensMode kModes[] = {HyphensMode::None, HyphensMode::Manual, HyphensMode::Auto};
        d.set_hyphens(DeclaredKeyword<HyphensMode>::of(kModes[static_cast<size_t>(*v)]));
      }
      break;
    case K::TextAlign:
      if (const auto* v = value.get<css::TextAlign>()) {
        static constexpr TextAlignMode kModes[] = {TextAlignMode::Start, TextAlignMode::End, TextAlignMode::Left,
                                                   TextAlignMode::Right, TextAlignMode::Center, TextAlignMode::Justify,
                                                   TextAlignMode::JustifyAll, TextAlignMode::Start};
        // Passed as a bare mode, without the DeclaredKeyword wrapper that text-align-last uses
        // below.
        d.set_text_align(kModes[static_cast<size_t>(*v)]);
      }
      break;
    case K::TextAlignLast:
      if (const auto* v = value.get<css::TextAlignLast>()) {
        static constexpr TextAlignLastMode kModes[] = {
            TextAlignLastMode::Auto,  TextAlignLastMode::Start,  TextAlignLastMode::End,     TextAlignLastMode::Left,
            TextAlignLastMode::Right, TextAlignLastMode::Center, TextAlignLastMode::Justify, TextAlignLastMode::Start};
        d.set_text_align_last(DeclaredKeyword<TextAlignLastMode>::of(kModes[static_cast<size_t>(*v)]));
      }
      break;
    case K::TextJustify:
      if (const auto* v = value.get<css::TextJustify>()) {
        static constexpr TextJustifyMode kModes[] = {TextJustifyMode::Auto, TextJustifyMode::None,
                                                     TextJustifyMode::InterWord, TextJustifyMode::InterCharacter};
        d.set_text_justify(DeclaredKeyword<TextJustifyMode>::of(kModes[static_cast<size_t>(*v)]));
      }
      break;
    case K::WordSpacing:
    case K::LetterSpacing:
      if (const auto* v = value.get<css::Spacing>()) {
        if (const auto l = spacing_of(*v)) {
          // Both properties arrive as css::Spacing, so the value's type cannot tell them apart and
          // the kind decides.
          if (kind == K::WordSpacing) d.set_word_spacing(*l);
          else d.set_letter_spacing(*l);
        }
      }
      break;
    case K::TextIndent:
      if (const auto* v = value.get<css::TextIndent>()) {
        // The two flags are stored together with the length, so a length that does not convert
        // drops them too.
        if (const auto l = length_spec_from_lp(v->length)) d.set_text_indent(TextIndentSpec{*l, v->hanging, v->each_line});
      }
      break;
    case K::Direction:
      if (const auto* v = value.get<css::Direction>()) {
        d.set_direction(DeclaredKeyword<DirectionMode>::of(*v == css::Direction::Rtl ? DirectionMode::Rtl
                                                                                      : DirectionMode::Ltr));
      }
      break;
    default: break;
  }
}

// Reads values given as tokens. In the two-step cases the text reader goes first, and the
// apply_inherit_initial helper sees just what it refused. For line-break, hyphens and text-justify
// the first step already takes the CSS-wide keywords and var(), because it runs
// apply_keyword_text; tab-size, text-align-last, the spacings and text-indent depend on the helper
// for whatever their parser does not read.
void token_text_arm(K kind, const css::TokenList& tokens, StyleDelta& d) {
  // Built once ahead of the switch, though text-transform and direction work from the tokens
  // alone.
  const std::string text = tokens_debug_string_with_options(tokens, false);
  switch (kind) {
    case K::VerticalAlign: apply_vertical_align_from_raw(d, text); break;
    case K::TextTransform: apply_inherit_initial_text_transform(tokens, d); break;
    case K::WhiteSpace: apply_white_space_from_raw(d, text); break;
    case K::TabSize:
      if (const auto t = parse_tab_size_str(text)) d.set_tab_size(*t);
      else apply_inherit_initial_tab_size(tokens, d);
      break;
    case K::WordBreak: apply_word_break_from_raw(d, text); break;
    case K::OverflowWrap:
    case K::WordWrap: apply_overflow_wrap_from_raw(d, text); break;
    case K::LineBreak:
      if (!apply_line_break_from_raw(d, text)) apply_inherit_initial_line_break(tokens, d);
      break;
    case K::Hyphens:
      if (!apply_hyphens_from_raw(d, text)) apply_inherit_initial_hyphens(tokens, d);
      break;
    case K::TextAlignLast:
      if (const auto m = parse_text_align_last_str(text)) {
        d.set_text_align_last(DeclaredKeyword<TextAlignLastMode>::of(*m));
      } else {
        apply_inherit_initial_text_align_last(tokens, d);
      }
      break;
    case K::TextJustify:
      if (!apply_text_justify_from_raw(d, text)) apply_inherit_initial_text_justify(tokens, d);
      break;
    case K::WordSpacing:
      // word-spacing uses the letter-spacing parser, so a change to that grammar affects both
      // properties.
      if (const auto l = parse_letter_spacing_str(text)) d.set_word_spacing(*l);
      else apply_inherit_initial_word_spacing(tokens, d);
      break;
    case K::LetterSpacing:
      if (const auto l = parse_letter_spacing_str(text)) d.set_letter_spacing(*l);
      else apply_inherit_initial_letter_spacing(tokens, d);
      break;
    case K::TextIndent:
      if (const auto t = parse_text_indent_str(text)) d.set_text_indent(*t);
      else apply_inherit_initial_text_indent(tokens, d);
      break;
    case K::Direction: apply_inherit_initial_direction(tokens, d); break;
    default: break;
  }
}

}  // namespace

// Lowers the text once and tries revert-layer, inherit, a mode keyword and var(), in that order.
// When none fits, the delta keeps what it had.
void apply_vertical_align_from_raw(StyleDelta& d, std::string_view text) {
  const std::string k = ascii_lower(value_text::trim(text));
  if (k == "revert-layer") return d.request_revert_layer(RevertFlag::vertical_align);
  // vertical-align has no inherit marker: the computed-value stage resolves the text "inherit" itself.
  if (k == "inherit") return void(d.set_vertical_align_var("inherit"));
  if (const auto m = parse_vertical_align_mode_str(k)) d.set_vertical_align(*m);
  else if (holds_var(k)) d.set_vertical_align_var(k);
}

// Sets collapse and wrap mode together. apply_text_wrap_from_raw also writes the wrap mode, so the
// two shorthands overlap in that field.
void apply_white_space_from_raw(StyleDelta& d, std::string_view text) {
  apply_pair_shorthand<F::white_space_collapse, F::white_space_collapse_var, F::text_wrap_mode,
                       F::text_wrap_mode_var>(d, text, parse_white_space_shorthand_str, kWhiteSpaceShorthandMarker);
}

void apply_text_wrap_from_raw(StyleDelta& d, std::string_view text) {
  apply_pair_shorthand<F::text_wrap_mode, F::text_wrap_mode_var, F::text_wrap_style, F::text_wrap_style_var>(
      d, text, parse_text_wrap_shorthand_str, kTextWrapShorthandMarker);
}

void apply_white_space_collapse_from_raw(StyleDelta& d, std::string_view text) {
  apply_keyword_text<F::white_space_collapse, F::white_space_collapse_var>(d, text,
                                                                          parse_white_space_collapse_mode_str);
}

void apply_text_wrap_mode_from_raw(StyleDelta& d, std::string_view text) {
  apply_keyword_text<F::text_wrap_mode, F::text_wrap_mode_var>(d, text, parse_text_wrap_mode_str);
}

void apply_text_wrap_style_from_raw(StyleDelta& d, std::string_view text) {
  apply_keyword_text<F::text_wrap_style, F::text_wrap_style_var>(d, text, parse_text_wrap_style_str);
}

// The field is passed as its own deferred form, which turns deferral off: a text that holds var()
// is refused and the delta stays unchanged. The false result is dropped here. The same holds for
// overflow-wrap below.
void apply_word_break_from_raw(StyleDelta& d, std::string_view text) {
  apply_keyword_text<F::word_break, F::word_break>(d, text, word_break_keyword);
}

void apply_overflow_wrap_from_raw(StyleDelta& d, std::string_view text) {
  apply_keyword_text<F::overflow_wrap, F::overflow_wrap>(d, text, overflow_wrap_keyword);
}

// token_text_arm uses the result and turns to the token helper on false. A deferred var() text
// counts as success.
bool apply_line_break_from_raw(StyleDelta& d, std::string_view text) {
  return apply_keyword_text<F::line_break, F::line_break_var>(d, text, parse_line_break_mode_str);
}

bool apply_hyphens_from_raw(StyleDelta& d, std::string_view text) {
  return apply_keyword_text<F::hyphens, F::hyphens_var>(d, text, parse_hyphens_mode_str);
}

bool apply_text_justify_from_raw(StyleDelta& d, std::string_view text) {
  return apply_keyword_text<F::text_justify, F::text_justify_var>(d, text, parse_text_justify_mode_str);
}

// Keeps two forms of the text: k, in lower case, for the keyword and var( tests, and t, with its
// case intact, for the value, since a hyphen string such as "X" must not become "x".
void apply_hyphenate_character_from_raw(StyleDelta& d, std::string_view text) {
  const std::string_view t = value_text::trim(text);
  const std::string k = ascii_lower(t);
  if (k == "inherit" || k == "unset" || k == "revert") {
    d.set_hyphenate_character(HyphenateCharacterSpec::Inherit());
  } else if (k == "initial") {
    d.set_hyphenate_character(HyphenateCharacterSpec::Initial());
  } else if (k == "revert-layer") {
    d.request_revert_layer(RevertFlag::hyphenate_character);
  } else if (auto v = parse_hyphenate_character_str(t)) {
    // Reached before the var() test, so a text that the parser accepts is stored as a value even
    // if it contains var(.
    d.set_hyphenate_character(std::move(*v));
  } else if (holds_var(k)) {
    d.set_hyphenate_character_var(std::string(t));  // the text keeps its case: it may hold a string
  }
}

// There is no deferred form here: a var() text or an unknown word falls through all four tests and
// leaves the writing mode as it was.
void apply_writing_mode_from_str(StyleDelta& d, std::string_view text) {
  using Spec = DeclaredKeyword<WritingModeMode>;
  const std::string k = ascii_lower(value_text::trim(text));
  if (k == "inherit") d.set_writing_mode(Spec::Inherit());
  else if (k == "initial" || k == "unset" || k == "revert") d.set_writing_mode(Spec::Initial());
  else if (k == "revert-layer") d.request_revert_layer(RevertFlag::writing_mode);
  else if (const auto m = writing_mode_keyword(k)) d.set_writing_mode(Spec::of(*m));
}

// Installs one pair of functions for fifteen kinds; they tell the properties apart by the kind
// they are passed. A kind added to this list needs a case in both switches, or its declarations
// reach the default branch and do nothing. WordWrap is listed beside OverflowWrap because both
// write the overflow_wrap field.
void register_text_arms(DeclarationArms& arms) {
  for (K kind : {K::VerticalAlign, K::TextTransform, K::WhiteSpace, K::TabSize, K::WordBreak, K::LineBreak,
                 K::Hyphens, K::OverflowWrap, K::WordWrap, K::TextAlignLast, K::TextJustify, K::WordSpacing,
                 K::LetterSpacing, K::TextIndent, K::Direction}) {
    arms.set(kind, typed_text_arm, token_text_arm);
  }
  // text-align has no token-list reading.
  arms.set(K::TextAlign, typed_text_arm, nullptr);
}

}  // namespace vellumdex::style
