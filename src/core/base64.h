#pragma once
// Base64 encoding in the two alphabets the engine writes: standard (with "=" padding) and URL-safe (no padding).
#include <string>
#include <string_view>

namespace vellumdex::base64 {

// Standard alphabet (A-Z a-z 0-9 + /) with "=" padding to a multiple of four characters.
std::string encode_standard(std::string_view bytes);

// URL-safe alphabet (A-Z a-z 0-9 - _) without padding.
std::string encode_url_safe_no_pad(std::string_view bytes);

}  // namespace vellumdex::base64
