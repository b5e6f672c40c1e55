#pragma once
// The text-layout declarations: vertical-align, text-transform, white-space and its longhands, text-wrap and its
// longhands, tab-size, word-break, overflow-wrap, line-break, hyphens, hyphenate-character, text-align,
// text-align-last, text-justify, word- and letter-spacing, text-indent, direction and writing-mode.
#include <string_view>

#include "style/style_delta.h"

namespace vellumdex::style {

// Prefixes of the deferred texts a shorthand holding var() leaves in both of its longhands; the rest is the
// shorthand's trimmed, lower-cased value text.
inline constexpr std::string_view kWhiteSpaceShorthandMarker = "__vellumdex_white_space_shorthand__:";
inline constexpr std::string_view kTextWrapShorthandMarker = "__vellumdex_text_wrap_shorthand__:";

// Value texts (token lists written back, or custom declarations). The bool ones report whether they stored
// anything, so that the caller can try the CSS-wide keyword reader next.
void apply_vertical_align_from_raw(StyleDelta& delta, std::string_view text);
void apply_white_space_from_raw(StyleDelta& delta, std::string_view text);
void apply_white_space_collapse_from_raw(StyleDelta& delta, std::string_view text);
void apply_text_wrap_mode_from_raw(StyleDelta& delta, std::string_view text);
void apply_text_wrap_from_raw(StyleDelta& delta, std::string_view text);
void apply_text_wrap_style_from_raw(StyleDelta& delta, std::string_view text);
void apply_word_break_from_raw(StyleDelta& delta, std::string_view text);
void apply_overflow_wrap_from_raw(StyleDelta& delta, std::string_view text);
bool apply_line_break_from_raw(StyleDelta& delta, std::string_view text);
bool apply_hyphens_from_raw(StyleDelta& delta, std::string_view text);
void apply_hyphenate_character_from_raw(StyleDelta& delta, std::string_view text);
bool apply_text_justify_from_raw(StyleDelta& delta, std::string_view text);
void apply_writing_mode_from_str(StyleDelta& delta, std::string_view text);

}  // namespace vellumdex::style
