#pragma once
// The quoted form of a text in messages: ids, option values and keys shown to people, unambiguous whatever
// characters they hold.
#include <cstddef>
#include <string>
#include <string_view>

namespace vellumdex::text_form {

// The text between double quotes: a quote and a backslash each get a backslash before them; tab, carriage
// return, line feed and NUL are written \t \r \n \0; any other control, format, surrogate, private-use,
// unassigned or separator character (U+0020 itself excepted) and every combining mark (Grapheme_Extend) is
// written \u{hex} in lower-case hex. Everything else stays as it is. Invalid UTF-8 reads as U+FFFD.
std::string quoted_form(std::string_view text);

// The quoted form of an option's value in a message: a text longer than kMaxQuotedCharacters is quoted up to
// there, followed by `... (N characters)`.
std::string quoted_start(std::string_view text);

// How much of a text a message quotes: enough to recognise a value, bounded so a megabyte given as an option does
// not become a megabyte of message.
inline constexpr size_t kMaxQuotedCharacters = 100;

}  // namespace vellumdex::text_form
