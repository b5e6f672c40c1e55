#pragma once
// PNG bytes for the image audits' tests: a file whose header claims a size without any pixel data behind it.
#include <zlib.h>

#include <cstdint>
#include <string>

namespace vellumdex::testing_support {

inline void put_be32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// A PNG signature and an IHDR chunk claiming w x h RGBA pixels, then an empty IDAT chunk: the header reader stops
// at the first image data.
inline std::string png_header_only(std::uint32_t w, std::uint32_t h) {
  std::string chunk = "IHDR";
  put_be32(chunk, w);
  put_be32(chunk, h);
  chunk += std::string("\x08\x06\x00\x00\x00", 5);
  std::string out("\x89PNG\r\n\x1a\n", 8);
  put_be32(out, 13);
  out += chunk;
  put_be32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size())));
  put_be32(out, 0);
  out += "IDAT";
  put_be32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4)));
  return out;
}

}  // namespace vellumdex::testing_support
