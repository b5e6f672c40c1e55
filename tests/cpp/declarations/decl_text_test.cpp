// Text-layout declarations: keyword fields with markers and deferred texts, the white-space and text-wrap
// shorthands, spacing, indent and writing-mode.
#include <gtest/gtest.h>

#include "style/declarations/decl_text.h"
#include "decl_harness.h"

namespace vellumdex::style {
namespace {

// Covers text-layout CSS, from single keywords to shorthands that write two fields at once. Values
// arrive either through the parser or through raw readers called on a delta directly. A field is
// typed, holds waiting var() text, or is marked by a revert-layer flag, and the tests check that
// setting one form removes another left by an earlier step. For a shorthand with var(), both
// target fields get the same text behind a marker prefix, since neither can be worked out alone.
// Several tests reuse one delta, so the order of their calls matters.
StyleDelta delta_of(std::string_view css) { return testing::apply_css(css); }
// Deduces the enum type from the value, which keeps the expectations short; Inherit and Initial
// carry no value and are spelled out with their full type.
template <typename E>
DeclaredKeyword<E> of(E v) {
  return DeclaredKeyword<E>::of(v);
}

TEST(TextDeclarations, WhiteSpaceShorthand) {
  StyleDelta d = delta_of("white-space: var(--ws)");
  EXPECT_FALSE(d.white_space_collapse());
  EXPECT_FALSE(d.text_wrap_mode());
  // The prefix records that the text is a whole white-space value and not one for the longhand it
  // is stored under. Without it, the text could be resolved as a plain longhand keyword.
  const std::string marker = std::string(kWhiteSpaceShorthandMarker) + "var(--ws)";
  EXPECT_EQ(*d.white_space_collapse_var(), marker);
  EXPECT_EQ(*d.text_wrap_mode_var(), marker);

  d = delta_of("white-space: inherit");
  EXPECT_EQ(*d.white_space_collapse(), DeclaredKeyword<WhiteSpaceMode>::Inherit());
  EXPECT_EQ(*d.text_wrap_mode(), DeclaredKeyword<TextWrapMode>::Inherit());
  d = delta_of("white-space: nowrap");
  // nowrap is kept as its own mode in the collapse field, besides switching the wrap mode.
  EXPECT_EQ(*d.white_space_collapse(), of(WhiteSpaceMode::NoWrap));
  EXPECT_EQ(*d.text_wrap_mode(), of(TextWrapMode::NoWrap));
  d = delta_of("white-space: var(--w); white-space: pre");
  // The typed pre must clear the marked text, or the older shorthand would still be pending.
  EXPECT_FALSE(d.white_space_collapse_var());
  EXPECT_EQ(*d.white_space_collapse(), of(WhiteSpaceMode::Pre));

  StyleDelta raw;
  apply_text_wrap_from_raw(raw, "Balance var(--w)");
  // text-wrap uses a different marker and fills mode and style. The text is lower-cased, so
  // Balance becomes balance.
  const std::string wrap_marker = std::string(kTextWrapShorthandMarker) + "balance var(--w)";
  EXPECT_EQ(*raw.text_wrap_mode_var(), wrap_marker);
  EXPECT_EQ(*raw.text_wrap_style_var(), wrap_marker);
  apply_white_space_from_raw(raw, "revert-layer");
  // revert-layer is recorded as one flag per longhand, not as a value. It also removes the marked
  // wrap text written by the call before.
  EXPECT_TRUE(raw.revert_layer().get(RevertFlag::white_space_collapse));
  EXPECT_TRUE(raw.revert_layer().get(RevertFlag::text_wrap_mode));
  EXPECT_FALSE(raw.text_wrap_mode_var());
}

TEST(TextDeclarations, KeywordFields) {
  // word-break and overflow-wrap are two properties: neither resets the other.
  const StyleDelta both = delta_of("word-break: keep-all; overflow-wrap: anywhere");
  EXPECT_EQ(*both.word_break(), of(WordBreakMode::KeepAll));
  // Both properties share one enum but have separate fields.
  EXPECT_EQ(*both.overflow_wrap(), of(WordBreakMode::Anywhere));
  EXPECT_EQ(*delta_of("overflow-wrap: break-word; word-break: normal").overflow_wrap(), of(WordBreakMode::BreakWord));
  // word-wrap is the older name of overflow-wrap and writes the same field.
  EXPECT_EQ(*delta_of("word-wrap: break-word").overflow_wrap(), of(WordBreakMode::BreakWord));
  // word-break: break-word narrows min-content widths as overflow-wrap: anywhere does; overflow-wrap: break-word
  // does not.
  EXPECT_EQ(*delta_of("word-break: break-word").word_break(), of(WordBreakMode::Anywhere));
  StyleDelta d;
  // anywhere belongs to overflow-wrap only, so the word-break reader leaves its field unset. The
  // second call then shows that the other reader does not write word-break either.
  apply_word_break_from_raw(d, "anywhere");
  EXPECT_FALSE(d.word_break());
  apply_overflow_wrap_from_raw(d, "ANYWHERE");
  EXPECT_FALSE(d.word_break());
  EXPECT_EQ(*d.overflow_wrap(), of(WordBreakMode::Anywhere));

  EXPECT_EQ(*delta_of("hyphens: auto").hyphens(), of(HyphensMode::Auto));
  EXPECT_EQ(*delta_of("hyphens: var(--H)").hyphens_var(), "var(--h)");
  EXPECT_EQ(*delta_of("line-break: strict").line_break(), of(LineBreakMode::Strict));
  EXPECT_EQ(*delta_of("line-break: unset").line_break(), DeclaredKeyword<LineBreakMode>::Inherit());
  StyleDelta lb;
  EXPECT_FALSE(apply_line_break_from_raw(lb, "bogus"));
  // A rejected keyword must leave no trace in the delta, which is why the same delta can be used
  // for the next call.
  EXPECT_TRUE(lb.is_empty());
  EXPECT_TRUE(apply_text_justify_from_raw(lb, "inter-word"));
  EXPECT_EQ(*lb.text_justify(), of(TextJustifyMode::InterWord));

  // match-parent is stored as Start. This field holds the bare enum, without the wrapper that
  // carries Inherit or Initial.
  EXPECT_EQ(*delta_of("text-align: match-parent").text_align(), TextAlignMode::Start);
  EXPECT_EQ(*delta_of("text-align-last: justify").text_align_last(), of(TextAlignLastMode::Justify));
  EXPECT_EQ(*delta_of("direction: rtl").direction(), of(DirectionMode::Rtl));
  EXPECT_EQ(*delta_of("text-transform: uppercase").text_transform(), of(TextTransformMode::Uppercase));
  // Two keywords together give no value at all, not just the first one.
  EXPECT_FALSE(delta_of("text-transform: uppercase full-width").text_transform());
}

TEST(TextDeclarations, VerticalAlignAndHyphenateCharacter) {
  EXPECT_EQ(*delta_of("vertical-align: 10px").vertical_align(), VerticalAlignMode::Baseline);
  EXPECT_EQ(*delta_of("vertical-align: text-top").vertical_align(), VerticalAlignMode::TextTop);
  StyleDelta d = delta_of("vertical-align: super; vertical-align: inherit");
  EXPECT_FALSE(d.vertical_align());
  // The typed field is a bare enum with no place for inherit, so the keyword is kept as text and
  // the earlier super is dropped.
  EXPECT_EQ(*d.vertical_align_var(), "inherit");
  EXPECT_EQ(*delta_of("vertical-align: unset").vertical_align(), VerticalAlignMode::Baseline);

  StyleDelta h;
  apply_hyphenate_character_from_raw(h, "var(--Dash)");
  // Here the case of the custom property name is preserved, in contrast to hyphens, which
  // lower-cases it.
  EXPECT_EQ(*h.hyphenate_character_var(), "var(--Dash)");
  apply_hyphenate_character_from_raw(h, "\"-\"");
  // The quotes are removed and only the character is stored; the waiting text goes at the same
  // time.
  EXPECT_EQ(*h.hyphenate_character(), HyphenateCharacterSpec::Text("-"));
  EXPECT_FALSE(h.hyphenate_character_var());
  apply_hyphenate_character_from_raw(h, "AUTO");
  EXPECT_EQ(*h.hyphenate_character(), HyphenateCharacterSpec::Auto());
}

TEST(TextDeclarations, WritingMode) {
  using Spec = DeclaredKeyword<WritingModeMode>;
  const struct {
    const char* text;
    // An empty optional means the reader must leave the field unset, as for rl-tb.
    std::optional<Spec> mode;
  } cases[] = {
      {"tb", Spec::of(WritingModeMode::VerticalLr)}, {"TB-LR", Spec::of(WritingModeMode::VerticalLr)},
      {"tb-rl", Spec::of(WritingModeMode::VerticalRl)}, {"lr-tb", Spec::of(WritingModeMode::HorizontalTb)},
      {"unset", Spec::Initial()}, {"inherit", Spec::Inherit()}, {"rl-tb", std::nullopt},
  };
  for (const auto& c : cases) {
    // A fresh delta for each row keeps one row's mode from hiding a failure in the next.
    StyleDelta d;
    apply_writing_mode_from_str(d, c.text);
    EXPECT_EQ(d.writing_mode() ? std::optional(*d.writing_mode()) : std::nullopt, c.mode) << c.text;
  }
}

TEST(TextDeclarations, SpacingTabIndent) {
  // normal is stored as a zero length, so it still overrides an inherited spacing, which an absent
  // field would not.
  EXPECT_EQ(*delta_of("letter-spacing: normal").letter_spacing(), LengthSpec::Points(Pt{}));
  EXPECT_EQ(*delta_of("word-spacing: 4px").word_spacing(), LengthSpec::Points(Pt::new_pt(3)));
  EXPECT_EQ(*delta_of("word-spacing: inherit").word_spacing(), LengthSpec::Inherit());
  EXPECT_EQ(*delta_of("tab-size: 4").tab_size(), TabSizeSpec::Spaces(4));
  // A bare number counts spaces, while a number with a unit is a length; em stays relative.
  EXPECT_EQ(*delta_of("tab-size: 2em").tab_size(), TabSizeSpec::Length(LengthSpec::Em(2)));
  const StyleDelta d = delta_of("text-indent: 2em hanging");
  EXPECT_EQ(d.text_indent()->length, LengthSpec::Em(2));
  EXPECT_TRUE(d.text_indent()->hanging);
  // The flags are independent: hanging does not switch on each_line.
  EXPECT_FALSE(d.text_indent()->each_line);
}

}  // namespace
}  // namespace vellumdex::style
