#pragma once
// Whether a text is a well-formed language tag (the grammar of RFC 5646, letters in any case): what a PDF's
// /Lang and an XMP xml:lang must hold, so that a mistyped language is refused instead of written.
#include <string_view>

namespace vellumdex::language_tag {

// "en", "en-US", "zh-Hant-TW", "de-CH-1901", "x-private", "i-klingon" are well-formed; "en US", "en_US",
// "english-", "e", "en-US-" and any text with a character outside letters, digits and '-' are not. Only the
// form is judged, not whether the subtags are registered.
bool is_well_formed(std::string_view tag);

}  // namespace vellumdex::language_tag
