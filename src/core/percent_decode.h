#pragma once
// Percent escapes of URLs ("file://" paths, data: URI payloads) undone.
#include <string>
#include <string_view>

namespace vellumdex {

// Every "%" followed by two hexadecimal digits (either case) becomes that byte; a "%" without two such digits
// after it, and every other byte, is copied as it stands.
std::string percent_decode(std::string_view s);

}  // namespace vellumdex
