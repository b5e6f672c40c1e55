#pragma once
// Strict base64: the standard alphabet with padding and the URL-safe alphabet without padding.
#include <optional>
#include <string>
#include <string_view>

namespace vellumdex::base64 {

std::string encode_standard(std::string_view bytes);
std::string encode_url_safe(std::string_view bytes);
// Strict decoders: the whole text must be canonical in its alphabet (standard: padded to a multiple of four;
// URL-safe: unpadded); anything else (whitespace, stray characters, non-zero trailing bits) gives nullopt.
std::optional<std::string> decode_standard(std::string_view text);
std::optional<std::string> decode_url_safe(std::string_view text);

}  // namespace vellumdex::base64
