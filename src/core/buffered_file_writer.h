#pragma once
// A file opened for writing behind a fixed output buffer, for the JSON-lines logs. Write failures are dropped:
// a log must never stop the work it records.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "core/result.h"

namespace vellumdex {

class BufferedFileWriter {
 public:
  static constexpr size_t kBufferSize = 8192;

  // Opens `path` for writing, creating it (mode 0666 before the umask) or truncating it. Fails with the I/O error
  // of the open, or at once for a path holding a NUL; nothing else is created.
  static Result<BufferedFileWriter> create(const std::filesystem::path& path);

  BufferedFileWriter(BufferedFileWriter&& other) noexcept;
  BufferedFileWriter& operator=(BufferedFileWriter&& other) noexcept;
  BufferedFileWriter(const BufferedFileWriter&) = delete;
  BufferedFileWriter& operator=(const BufferedFileWriter&) = delete;
  // Writes out what is buffered, then closes the file.
  ~BufferedFileWriter();

  // Buffers `bytes`, writing the buffer out first when they do not fit; bytes as large as the buffer go straight
  // to the file. A failed write loses the bytes involved.
  void write(std::string_view bytes);
  // Writes the buffered bytes to the file.
  void flush();

 private:
  explicit BufferedFileWriter(int fd);
  void write_all(const char* data, size_t size);
  void close();

  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
};

}  // namespace vellumdex
