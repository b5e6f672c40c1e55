#pragma once
// The text the tokenizer reads: CSS arrives from outside as UTF-8 of unknown quality.
#include <optional>
#include <string>
#include <string_view>

namespace vellumdex::css {

// Brings outside text into the form the tokenizer reads: lenient UTF-8 decoding (each maximal invalid subpart
// becomes one U+FFFD, so no surrogate survives), CR, CR LF and FF become LF, NUL becomes U+FFFD, and a leading
// byte-order mark is dropped. Returns nullopt when the text is already in that form, which is the common case and
// costs one scan.
std::optional<std::string> normalize_css_text(std::string_view input);

// Appends the UTF-8 encoding of a scalar value (callers pass valid scalar values only).
void append_utf8(std::string& out, char32_t cp);

// Decodes the scalar value starting at `pos` of valid UTF-8 text and advances `pos` past it.
char32_t decode_utf8(std::string_view text, std::size_t& pos);

}  // namespace vellumdex::css
