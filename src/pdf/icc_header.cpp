/*
 * Checks a profile's length and mark before taking its device class, colour space and component
 * count, and turns such four-byte fields into printable text.
 */
#include "pdf/icc_header.h"

#include <string_view>

namespace vellumdex::pdf {

namespace {

constexpr size_t kHeaderSize = 128;

std::optional<uint8_t> components_of(std::string_view space) {
  struct Entry {
    std::string_view signature;
    uint8_t components;
  };
  // The match is exact, padding blank included: "RGB " gives 3, while "RGB" gives no count.
  static constexpr Entry kSpaces[] = {
      {"GRAY", 1}, {"RGB ", 3}, {"CMY ", 3}, {"CMYK", 4}, {"Lab ", 3}, {"XYZ ", 3}, {"Luv ", 3},
      {"YCbr", 3}, {"Yxy ", 3}, {"HSV ", 3}, {"HLS ", 3}, {"2CLR", 2}, {"3CLR", 3}, {"4CLR", 4},
      {"5CLR", 5}, {"6CLR", 6}, {"7CLR", 7}, {"8CLR", 8}, {"9CLR", 9}, {"ACLR", 10}, {"BCLR", 11},
      {"CCLR", 12}, {"DCLR", 13}, {"ECLR", 14}, {"FCLR", 15}};
  for (const Entry& e : kSpaces)
    if (e.signature == space) return e.components;
  return std::nullopt;
}

// Does no bounds check: four bytes must exist from at. The size test in read_icc_header runs first
// and covers offsets 12, 16 and 36.
std::string signature_at(std::span<const uint8_t> bytes, size_t at) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + at), 4);
}

}  // namespace

std::optional<IccHeader> read_icc_header(std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderSize || signature_at(bytes, 36) != "acsp") return std::nullopt;
  IccHeader h{signature_at(bytes, 12), signature_at(bytes, 16), std::nullopt};
  h.components = components_of(h.color_space);
  return h;
}

std::string icc_signature_text(const std::string& signature) {
  std::string out = signature;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
  return out;
}

}  // namespace vellumdex::pdf
