#pragma once
// The quoted form of a text in messages: ids, option values and keys shown to people, unambiguous whatever
// characters they hold.
#include <string>
#include <string_view>

namespace vellumdex::text_form {

// The text between double quotes: a quote and a backslash each get a backslash before them; tab, carriage
// return, line feed and NUL are written \t \r \n \0; any other control, format, surrogate, private-use,
// unassigned or separator character (U+0020 itself excepted) and every combining mark (Grapheme_Extend) is
// written \u{hex} in lower-case hex. Everything else stays as it is. Invalid UTF-8 reads as U+FFFD.
std::string quoted_form(std::string_view text);

}  // namespace vellumdex::text_form
