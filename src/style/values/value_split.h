#pragma once
// Small splitters for CSS value text: they cut a declaration value into arguments or words while keeping
// parenthesised (and, for one of them, bracketed) groups whole. They are not tokenizers: they know nothing of
// comments or escapes (only split_args knows quoted strings). "White space" is the Unicode White_Space property
// unless a function says ASCII; every piece is trimmed of Unicode white space.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellumdex::style {

// Comma-separated arguments; quoted strings (with backslash escapes) are kept whole. Empty pieces are dropped.
std::vector<std::string> split_args(std::string_view text);
// Words separated by white space, parenthesised groups whole. Empty pieces are dropped.
std::vector<std::string> split_ws_preserve_parens(std::string_view text);
// Words separated by ASCII white space (space, tab, LF, FF, CR), parenthesised groups whole.
std::vector<std::string> split_top_level_whitespace(std::string_view text);
// Words separated by white space, parenthesised and bracketed groups whole.
std::vector<std::string> split_top_level_whitespace_tokens(std::string_view text);
// Pieces between top-level `delimiter`s (parentheses tracked): a piece ended by a delimiter is kept even when
// empty, a final empty piece is dropped ("a,,b" gives "a", "", "b"; "a,b," gives "a", "b").
std::vector<std::string> split_top_level_delimited(std::string_view text, char32_t delimiter);
// The trimmed texts on both sides of the first top-level "/", both non-empty; later slashes stay in the right.
std::optional<std::pair<std::string_view, std::string_view>> split_top_level_slash_once(std::string_view text);
// The trimmed argument text of the first call of `name` (lower case, with its "(": "linear-gradient("), found
// ASCII case-insensitively anywhere in the text; nothing when the call is not closed.
std::optional<std::string_view> extract_function_args(std::string_view text, std::string_view name);
// A quoted string at the start of the text (after white space): its content (backslash makes the next character
// literal) and the text after the closing quote; nothing when it is not closed.
std::optional<std::pair<std::string, std::string_view>> parse_css_string_literal(std::string_view text);
// Whether the trimmed text starts and ends with the same quote character (at least two bytes).
bool is_quoted_css_string(std::string_view text);

}  // namespace vellumdex::style
