/*
 * Hashes bytes with one OpenSSL call and spells raw bytes as hex, two digits each; hex_digest
 * chains the two.
 */
#include "core/sha256.h"

#include <openssl/sha.h>

namespace vellumdex::sha256 {

std::string digest(std::string_view bytes) {
  unsigned char md[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), md);
  return std::string(reinterpret_cast<const char*>(md), sizeof md);
}

std::string to_hex(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    // The high half comes first: 0x3f gives 3, then f.
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

std::string hex_digest(std::string_view bytes) { return to_hex(digest(bytes)); }

}  // namespace vellumdex::sha256
