#pragma once
// Helpers of the image, shading and form tests: fixture files, zlib inflation.
#include <zlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include "../common/test_paths.h"

namespace vellumdex::pdf::test {

inline std::string fixture_path(std::string_view name) { return std::string(VD_TEST_DATA) + "/images/" + std::string(name); }

inline std::string read_fixture(std::string_view name) {
  std::ifstream in(fixture_path(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The inflated bytes of a zlib stream; empty on error.
inline std::string inflate(std::string_view z) {
  z_stream s{};
  if (inflateInit(&s) != Z_OK) return {};
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data()));
  s.avail_in = static_cast<uInt>(z.size());
  std::string out;
  char buf[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    s.next_out = reinterpret_cast<Bytef*>(buf);
    s.avail_out = sizeof buf;
    rc = ::inflate(&s, Z_NO_FLUSH);
    out.append(buf, sizeof buf - s.avail_out);
  }
  inflateEnd(&s);
  return rc == Z_STREAM_END ? out : std::string();
}

}  // namespace vellumdex::pdf::test
