/*
 * Converts bytes to base64 text and back by passing 6-bit groups through a 32-bit integer. The
 * public functions only choose an alphabet and a padding rule for the shared encode and decode.
 * Decoding looks characters up in a reverse table made from the same alphabet string that encoding
 * indexes.
 */
#include "core/base64.h"

#include <array>
#include <cstdint>

namespace vellumdex::base64 {
namespace {

constexpr char kStd[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode(std::string_view in, const char* alphabet, bool pad) {
  std::string out;
  // Four characters per started group of three: 4 bytes reserve (4 + 2) / 3 * 4 = 8, exact with
  // padding and an upper bound without.
  out.reserve((in.size() + 2) / 3 * 4);
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  size_t i = 0;
  for (; i + 3 <= in.size(); i += 3) {
    uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  size_t rest = in.size() - i;
  if (rest == 1) {
    uint32_t v = uint32_t(p[i]) << 16;
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    if (pad) out += "==";
  } else if (rest == 2) {
    // Sixteen bits fill three characters, so the third ends in two zero bits, which decode insists
    // on.
    uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8);
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    if (pad) out += '=';
  }
  return out;
}

std::array<int8_t, 256> make_table(const char* alphabet) {
  std::array<int8_t, 256> t;
  t.fill(-1);
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
  return t;
}

std::optional<std::string> decode(std::string_view text, const std::array<int8_t, 256>& table, bool padded) {
  size_t n = text.size();
  size_t pad = 0;
  if (padded) {
    if (n % 4 != 0) return std::nullopt;
    if (n >= 1 && text[n - 1] == '=') ++pad;
    // Tested independently of the last character: "ab=c" counts one pad, but its '=' stays within
    // the body and the table rejects it there.
    if (n >= 2 && text[n - 2] == '=') ++pad;
  } else if (n % 4 == 1) {
    return std::nullopt;
  }
  size_t body = n - pad;
  std::string out;
  out.reserve(body * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i < body; ++i) {
    int8_t v = table[static_cast<unsigned char>(text[i])];
    if (v < 0) return std::nullopt;
    // Bits already written out stay in acc and eventually shift off the top; only the low `bits`
    // bits still matter.
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  // Canonical form only: the leftover bits must be zero.
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

}  // namespace

std::string encode_standard(std::string_view bytes) { return encode(bytes, kStd, true); }
std::string encode_url_safe(std::string_view bytes) { return encode(bytes, kUrl, false); }

std::optional<std::string> decode_standard(std::string_view text) {
  // Built once, on the first call; C++ makes this initialization safe between threads.
  static const auto table = make_table(kStd);
  return decode(text, table, true);
}

std::optional<std::string> decode_url_safe(std::string_view text) {
  static const auto table = make_table(kUrl);
  return decode(text, table, false);
}

}  // namespace vellumdex::base64
