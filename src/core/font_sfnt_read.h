#pragma once
// Bounds-checked big-endian reads from font table bytes. Every read of font data goes through these, so a
// truncated or hostile table reads as missing values, never out of bounds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vellumdex::font::sfnt {

using Bytes = std::span<const uint8_t>;

inline bool has_bytes(Bytes b, size_t offset, size_t len) { return offset <= b.size() && len <= b.size() - offset; }

inline std::optional<uint8_t> u8(Bytes b, size_t offset) {
  if (!has_bytes(b, offset, 1)) return std::nullopt;
  return b[offset];
}
inline std::optional<uint16_t> u16(Bytes b, size_t offset) {
  if (!has_bytes(b, offset, 2)) return std::nullopt;
  return static_cast<uint16_t>((b[offset] << 8) | b[offset + 1]);
}
inline std::optional<int16_t> i16(Bytes b, size_t offset) {
  auto v = u16(b, offset);
  if (!v) return std::nullopt;
  return static_cast<int16_t>(*v);
}
inline std::optional<uint32_t> u32(Bytes b, size_t offset) {
  if (!has_bytes(b, offset, 4)) return std::nullopt;
  return (uint32_t(b[offset]) << 24) | (uint32_t(b[offset + 1]) << 16) | (uint32_t(b[offset + 2]) << 8) |
         uint32_t(b[offset + 3]);
}
inline std::optional<int32_t> i32(Bytes b, size_t offset) {
  auto v = u32(b, offset);
  if (!v) return std::nullopt;
  return static_cast<int32_t>(*v);
}

// The bytes from offset to the end (empty when offset lies beyond).
inline Bytes tail(Bytes b, size_t offset) { return offset <= b.size() ? b.subspan(offset) : Bytes{}; }

// A table's (or a whole file's) checksum: the sum of its big-endian 32-bit words, the last one padded with zeros.
inline uint32_t checksum(Bytes data) {
  uint32_t sum = 0;
  size_t i = 0;
  for (; i + 4 <= data.size(); i += 4) {
    sum += (uint32_t(data[i]) << 24) | (uint32_t(data[i + 1]) << 16) | (uint32_t(data[i + 2]) << 8) |
           uint32_t(data[i + 3]);
  }
  uint32_t last = 0;
  for (size_t k = 0; i + k < data.size(); ++k) last |= uint32_t{data[i + k]} << (24 - 8 * k);
  return sum + last;
}

}  // namespace vellumdex::font::sfnt
