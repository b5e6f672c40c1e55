// Readers of the text properties' value texts.
#include <gtest/gtest.h>

#include "style/values/value_text_keywords.h"

namespace vellumdex::style {
namespace {

using WS = WhiteSpaceMode;
using TW = TextWrapMode;
using TS = TextWrapStyleMode;

TEST(TextKeywords, SingleKeywords) {
  // "match-parent" is reduced to Start; the parent is not consulted.
  EXPECT_EQ(parse_text_align_last_str(" MATCH-PARENT "), TextAlignLastMode::Start);
  // "distribute" is read as another spelling of inter-character.
  EXPECT_EQ(parse_text_justify_mode_str("distribute"), TextJustifyMode::InterCharacter);
  // "unset" resolves straight to the initial Baseline, but "inherit" below yields no value.
  EXPECT_EQ(parse_vertical_align_mode_str("unset"), VerticalAlignMode::Baseline);
  EXPECT_EQ(parse_vertical_align_mode_str("Text-Bottom"), VerticalAlignMode::TextBottom);
  EXPECT_FALSE(parse_vertical_align_mode_str("Inherit"));
  EXPECT_EQ(parse_hyphens_mode_str("MANUAL"), HyphensMode::Manual);
  EXPECT_FALSE(parse_hyphens_mode_str(""));
  EXPECT_FALSE(parse_hyphens_mode_str("initial"));
  EXPECT_EQ(parse_line_break_mode_str("anywhere"), LineBreakMode::Anywhere);
  // The collapse keywords share the white-space enum, so "preserve-breaks" comes back as PreLine.
  EXPECT_EQ(parse_white_space_collapse_mode_str("preserve-breaks"), WS::PreLine);
  EXPECT_EQ(text_decoration_style_value_from_raw("wavy"), TextDecorationStyleMode::Wavy);
}

TEST(TextKeywords, TextWrapShorthand) {
  using R = std::optional<std::pair<TW, TS>>;
  // The words may come in either order, while the pair always holds the wrap mode first and the
  // style second.
  EXPECT_EQ(parse_text_wrap_shorthand_str("balance nowrap"), R({TW::NoWrap, TS::Balance}));
  // The half that is not written takes its default, here Wrap, and Auto for the style in the next
  // case.
  EXPECT_EQ(parse_text_wrap_shorthand_str("balance"), R({TW::Wrap, TS::Balance}));
  EXPECT_EQ(parse_text_wrap_shorthand_str("NoWrap"), R({TW::NoWrap, TS::Auto}));
  // Two words for the same half conflict; the later one does not win.
  EXPECT_FALSE(parse_text_wrap_shorthand_str("wrap nowrap"));
  EXPECT_FALSE(parse_text_wrap_shorthand_str("balance pretty"));
  EXPECT_FALSE(parse_text_wrap_shorthand_str("var(--x) balance"));
  EXPECT_FALSE(parse_text_wrap_shorthand_str("  "));
}

TEST(TextKeywords, WhiteSpaceShorthand) {
  using R = std::optional<std::pair<WS, TW>>;
  struct Case {
    const char* text;
    R want;
  };
  // The result combines a collapse part and a wrap part, in either order. "preserve" gives PreWrap
  // when wrapping but Pre once "nowrap" joins it, while "preserve-breaks" stays PreLine in both
  // cases. "nowrap" alone has its own NoWrap mode. The old one-word values such as "pre" already
  // set both parts, so "pre nowrap" is refused, as are two collapse words.
  const Case cases[] = {
      {"nowrap", R({WS::NoWrap, TW::NoWrap})},
      {"preserve nowrap", R({WS::Pre, TW::NoWrap})},
      {"nowrap preserve", R({WS::Pre, TW::NoWrap})},
      {"preserve", R({WS::PreWrap, TW::Wrap})},
      {"collapse", R({WS::Normal, TW::Wrap})},
      {"preserve-breaks nowrap", R({WS::PreLine, TW::NoWrap})},
      {"break-spaces", R({WS::BreakSpaces, TW::Wrap})},
      {"PRE", R({WS::Pre, TW::NoWrap})},
      {"pre-line", R({WS::PreLine, TW::Wrap})},
      {"collapse preserve", std::nullopt},
      {"pre nowrap", std::nullopt},
      {"var(--ws)", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_white_space_shorthand_str(c.text), c.want) << c.text;
}

TEST(TextKeywords, TabSize) {
  EXPECT_EQ(parse_tab_size_str("4"), TabSizeSpec::Spaces(4));
  // Zero is a valid tab size, and "-0" equals it, so the sign alone must not cause a refusal.
  EXPECT_EQ(parse_tab_size_str("0"), TabSizeSpec::Spaces(0));
  EXPECT_EQ(parse_tab_size_str("-0"), TabSizeSpec::Spaces(0));
  // A unit turns the value into a length, and em stays unresolved; a bare number counts spaces.
  EXPECT_EQ(parse_tab_size_str("2em"), TabSizeSpec::Length(LengthSpec::Em(2)));
  EXPECT_EQ(parse_tab_size_str("unset"), TabSizeSpec::Inherit());
  EXPECT_EQ(parse_tab_size_str("INITIAL"), TabSizeSpec::Initial());
  // Number parsers may accept "inf" and "nan", so the reader has to reject non-finite values
  // itself.
  for (const char* text : {"-1", "50%", "revert-layer", "inf", "nan", "-2px", ""})
    EXPECT_FALSE(parse_tab_size_str(text)) << text;
}

TEST(TextKeywords, TextIndent) {
  const auto hanging_2em = parse_text_indent_str("2em hanging");
  ASSERT_TRUE(hanging_2em);
  EXPECT_EQ(hanging_2em->length, LengthSpec::Em(2));
  EXPECT_TRUE(hanging_2em->hanging);
  EXPECT_FALSE(hanging_2em->each_line);
  // Word order makes no difference: both texts give equal specs, flags included.
  EXPECT_EQ(parse_text_indent_str("hanging 2em"), hanging_2em);
  EXPECT_TRUE(parse_text_indent_str("each-line 1em hanging")->each_line);
  // "inherit" is carried in the length field instead of a separate state.
  EXPECT_EQ(parse_text_indent_str("inherit")->length, LengthSpec::Inherit());
  // Exactly one length is required and each flag may appear once; "inherit" cannot join a length.
  for (const char* text : {"hanging hanging 2em", "2em 3em", "each-line", "2em inherit", "", "bogus"})
    EXPECT_FALSE(parse_text_indent_str(text)) << text;
}

TEST(TextKeywords, SpacingAndHyphenateCharacter) {
  // "normal" is stored as a zero length, so it cannot be told apart from an explicit zero.
  EXPECT_EQ(parse_letter_spacing_str("Normal"), LengthSpec::Points(Pt{}));
  // Spacing may be negative: -2px times 0.75 is -1.5pt.
  EXPECT_EQ(parse_letter_spacing_str("-2px"), LengthSpec::Points(Pt::from_millis(-1500)));
  EXPECT_FALSE(parse_letter_spacing_str("wide"));

  EXPECT_EQ(parse_hyphenate_character_str("\"-\""), HyphenateCharacterSpec::Text("-"));
  // An empty quoted string is a real value that differs from Auto, so emptiness must be judged
  // before the quotes are removed.
  EXPECT_EQ(parse_hyphenate_character_str(" '' "), HyphenateCharacterSpec::Text(""));
  EXPECT_EQ(parse_hyphenate_character_str("AUTO"), HyphenateCharacterSpec::Auto());
  EXPECT_FALSE(parse_hyphenate_character_str("\"-\" x"));
  EXPECT_FALSE(parse_hyphenate_character_str("-"));
}

TEST(TextKeywords, Decorations) {
  auto lines = parse_text_decoration_str("underline overline");
  ASSERT_TRUE(lines);
  EXPECT_TRUE(lines->underline && lines->overline && !lines->line_through);
  // "blink" is tolerated next to a real line but sets nothing; on its own, as tested below, it
  // gives no value.
  EXPECT_EQ(parse_text_decoration_str("underline blink"), (TextDecorationLines{true, false, false}));
  // A later "none" clears the underline already collected and still counts as a successful parse.
  EXPECT_EQ(parse_text_decoration_str("underline none"), TextDecorationLines{});
  EXPECT_FALSE(parse_text_decoration_str("blink"));

  // The "thin" keyword stands for 1px, which is 0.75pt.
  EXPECT_EQ(text_decoration_thickness_value_from_raw("THIN"),
            TextDecorationThicknessSpec::Length(LengthSpec::Points(Pt::from_millis(750))));
  EXPECT_EQ(text_decoration_thickness_value_from_raw("from-font"), TextDecorationThicknessSpec::FromFont());
  // Thickness cannot be negative, whereas the underline offset below can.
  EXPECT_FALSE(text_decoration_thickness_value_from_raw("-1px"));
  EXPECT_EQ(text_underline_offset_value_from_raw("-1px"),
            TextUnderlineOffsetSpec::of(LengthSpec::Points(Pt::from_millis(-750))));
  // The outer optional reports a successful parse, and the inner nullopt means "auto".
  EXPECT_EQ(text_underline_offset_value_from_raw("auto"), TextUnderlineOffsetSpec::of(std::nullopt));

  using P = TextUnderlinePosition;
  EXPECT_EQ(text_underline_position_value_from_raw("under left"), (P{UnderlineVertical::Under, UnderlineSide::Left}));
  // The vertical and side parts are independent, and the one not named stays Auto.
  EXPECT_EQ(text_underline_position_value_from_raw("right"), (P{UnderlineVertical::Auto, UnderlineSide::Right}));
  EXPECT_EQ(text_underline_position_value_from_raw("auto"), P{});
  // Two words for the same part conflict, and "auto" cannot be combined with a side.
  for (const char* text : {"left right", "under from-font", "auto left", "", "sideways"})
    EXPECT_FALSE(text_underline_position_value_from_raw(text)) << text;
}

}  // namespace
}  // namespace vellumdex::style
