#pragma once
// The legacy 'kern' table (both the version-0 and the version-1 header), read for pair values between glyphs.
// Only horizontal, non-cross-stream subtables of formats 0, 2 and 3 contribute; state machines do not.
#include <cstdint>
#include <span>
#include <vector>

namespace vellumdex::font {

class LegacyKernTable {
 public:
  // The usable subtables of a kern table's bytes (none for an absent or unreadable table).
  static LegacyKernTable read(std::span<const uint8_t> kern);

  bool empty() const { return subtables_.empty(); }
  // The sum over the usable subtables of the pair's value (signed 32-bit, saturating); 0 without the pair.
  int32_t pair_value(uint16_t left, uint16_t right) const;

 private:
  struct Subtable {
    uint8_t format;
    std::span<const uint8_t> whole;  // from the subtable header
    size_t body;                     // offset of the format-specific data within whole
  };
  std::vector<Subtable> subtables_;
};

}  // namespace vellumdex::font
