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

  struct PairSum {
    uint16_t left;
    uint16_t right;
    int32_t sum;
  };

  bool empty() const { return subtables_.empty(); }
  // For every ordered pair of the given distinct glyphs (left in list order, then right in list order), the
  // sum over the usable subtables of the pair's value, in table order with signed 32-bit saturating addition;
  // only pairs whose sum is not 0.
  std::vector<PairSum> pair_sums(std::span<const uint16_t> glyphs) const;

 private:
  struct Subtable {
    uint8_t format;
    std::span<const uint8_t> whole;  // from the subtable header
    size_t body;                     // offset of the format-specific data within whole
  };
  static int32_t value_in(const Subtable& sub, uint16_t left, uint16_t right);

  std::vector<Subtable> subtables_;
};

}  // namespace vellumdex::font
