#pragma once
// Reads a fuzzer's bytes as a stream of small choices, for targets that build structured input (command lists)
// from them. Reading past the end gives zeros, so every byte string is a valid program.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vellumdex::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool done() const { return pos_ >= size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | (byte() << 8)); }
  // A coordinate-like value: mostly small, sometimes huge, negative or non-finite.
  double number() {
    const std::uint8_t k = byte();
    if (k < 200) return static_cast<double>(static_cast<std::int16_t>(u16())) / 16.0;
    if (k < 250) return static_cast<double>(static_cast<std::int32_t>(u16() << 16 | u16()));
    double d = 0;
    unsigned char raw[8];
    for (unsigned char& b : raw) b = byte();
    std::memcpy(&d, raw, sizeof d);
    return d;
  }
  // Up to `max` bytes as text (any bytes, invalid UTF-8 and NUL included).
  std::string text(std::size_t max) {
    const std::size_t n = std::min<std::size_t>(byte() % (max + 1), size_ - std::min(pos_, size_));
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  std::string_view rest() {
    const std::size_t from = std::min(pos_, size_);
    pos_ = size_;
    return std::string_view(reinterpret_cast<const char*>(data_ + from), size_ - from);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace vellumdex::fuzz
