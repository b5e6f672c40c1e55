#pragma once
// Text functions of the accessibility verifier: comparable word tokens, whitespace collapsing and the loose
// check of language attribute values.
#include <set>
#include <string>
#include <string_view>

namespace vellumdex::audit {

// The distinct runs of ASCII letters and digits after full Unicode lower-casing, ordered byte-wise. Every other
// character (non-ASCII letters included) separates tokens: "café" gives {"caf"}, the Kelvin sign gives "k".
std::set<std::string> a11y_text_tokens(std::string_view text);

// Splits at runs of White_Space, drops empty pieces and joins with one ASCII space.
std::string a11y_normalize_text(std::string_view text);

// After trimming White_Space: non-empty, no leading or trailing '-', and only ASCII letters, digits and '-'.
// No language registry is consulted ("en--us" and "123" are accepted).
bool a11y_lang_value_is_valid(std::string_view value);

}  // namespace vellumdex::audit
