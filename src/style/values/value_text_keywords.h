#pragma once
// Readers of the text properties' value texts: keyword properties, the white-space and text-wrap shorthands,
// tab-size, text-indent, letter- and word-spacing, hyphenate-character and the text-decoration longhands. Each
// takes one text and gives a value of the style model, or nothing for a text it does not read.
#include <optional>
#include <string_view>
#include <utility>

#include "layout/length_spec.h"
#include "style/declared_values.h"
#include "style/style_enums.h"
#include "style/text_values.h"

namespace vellumdex::style {

std::optional<HyphensMode> parse_hyphens_mode_str(std::string_view text);
std::optional<TextWrapMode> parse_text_wrap_mode_str(std::string_view text);
std::optional<TextWrapStyleMode> parse_text_wrap_style_str(std::string_view text);
// "balance nowrap": a mode and a style in any order, each at most once (missing: Wrap, Auto); var() gives nothing.
std::optional<std::pair<TextWrapMode, TextWrapStyleMode>> parse_text_wrap_shorthand_str(std::string_view text);
std::optional<LineBreakMode> parse_line_break_mode_str(std::string_view text);
std::optional<TextAlignLastMode> parse_text_align_last_str(std::string_view text);  // match-parent is Start
std::optional<TextJustifyMode> parse_text_justify_mode_str(std::string_view text);  // distribute is InterCharacter
// white-space-collapse: collapse, preserve, break-spaces, preserve-breaks, preserve-spaces.
std::optional<WhiteSpaceMode> parse_white_space_collapse_mode_str(std::string_view text);
// The white-space shorthand as (white-space mode, wrap mode); var() gives nothing.
std::optional<std::pair<WhiteSpaceMode, TextWrapMode>> parse_white_space_shorthand_str(std::string_view text);
// The keywords only; initial, unset and revert give Baseline, inherit gives nothing.
std::optional<VerticalAlignMode> parse_vertical_align_mode_str(std::string_view text);
// A non-negative number of spaces or a non-negative length (no percentage).
std::optional<TabSizeSpec> parse_tab_size_str(std::string_view text);
// One length with the optional hanging and each-line words in any order, or a CSS-wide keyword alone.
std::optional<TextIndentSpec> parse_text_indent_str(std::string_view text);
// letter-spacing and word-spacing: normal is 0 pt.
std::optional<LengthSpec> parse_letter_spacing_str(std::string_view text);
// auto, or one quoted string.
std::optional<HyphenateCharacterSpec> parse_hyphenate_character_str(std::string_view text);
// text-decoration-line: unknown words are passed over; none clears every line.
std::optional<TextDecorationLines> parse_text_decoration_str(std::string_view text);
std::optional<TextDecorationStyleMode> text_decoration_style_value_from_raw(std::string_view text);
// auto, from-font, thin/medium/thick/hairline, or a non-negative length (calc() unchecked).
std::optional<TextDecorationThicknessSpec> text_decoration_thickness_value_from_raw(std::string_view text);
// auto (an absent length) or a length of any sign.
std::optional<TextUnderlineOffsetSpec> text_underline_offset_value_from_raw(std::string_view text);
// auto, or under / from-font and left / right, each part at most once.
std::optional<TextUnderlinePosition> text_underline_position_value_from_raw(std::string_view text);

}  // namespace vellumdex::style
