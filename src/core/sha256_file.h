#pragma once
// SHA-256 of a whole file, streamed through a small buffer so the file is never held in memory.
#include <string>

namespace vellumdex::sha256 {

struct FileDigest {
  enum class Failure { None, Open, Read };
  std::string hex;  // 64 lowercase hex digits when `failure` is None
  Failure failure = Failure::None;
  std::string error;  // the operating system's text otherwise
};

FileDigest file_hex(const std::string& path);

}  // namespace vellumdex::sha256
