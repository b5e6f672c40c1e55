#pragma once
// SHA-256 digests (OpenSSL), as raw bytes or lowercase hexadecimal text.
#include <string>
#include <string_view>

namespace vellumdex::sha256 {

std::string digest(std::string_view bytes);      // 32 raw bytes
std::string hex_digest(std::string_view bytes);  // 64 lowercase hex digits
std::string to_hex(std::string_view bytes);

}  // namespace vellumdex::sha256
