/*
 * Gathers small writes in memory and hands them to a file descriptor in larger blocks. Bytes go
 * from write through flush to write_all; close, which the destructor and move assignment run,
 * flushes before it gives up the descriptor. An fd_ of -1 marks an object without a file, on which
 * write, flush and close do nothing.
 */
#include "core/buffered_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "core/path_nul.h"

namespace vellumdex {

Result<BufferedFileWriter> BufferedFileWriter::create(const std::filesystem::path& path) {
  // open reads the path only up to its first NUL, so a longer name would silently open another
  // file.
  if (Result<void> named = path_nul::refuse_nul(path.native()); !named) return std::move(named).error();
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return VellumDexError::io_error_from_errno(errno);
  return BufferedFileWriter(fd);
}

BufferedFileWriter::BufferedFileWriter(int fd) : fd_(fd), buffer_(new char[kBufferSize]) {}

BufferedFileWriter::BufferedFileWriter(BufferedFileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), buffer_(std::move(other.buffer_)), used_(std::exchange(other.used_, 0)) {}

BufferedFileWriter& BufferedFileWriter::operator=(BufferedFileWriter&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    buffer_ = std::move(other.buffer_);
    used_ = std::exchange(other.used_, 0);
  }
  return *this;
}

BufferedFileWriter::~BufferedFileWriter() { close(); }

void BufferedFileWriter::close() {
  if (fd_ < 0) return;
  flush();
  ::close(fd_);
  fd_ = -1;
}

void BufferedFileWriter::write(std::string_view bytes) {
  if (fd_ < 0) return;
  if (used_ + bytes.size() > kBufferSize) flush();
  // The buffer is empty here: bytes this large either forced the flush above or found nothing
  // queued, so the output order holds.
  if (bytes.size() >= kBufferSize) {
    write_all(bytes.data(), bytes.size());
    return;
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void BufferedFileWriter::flush() {
  if (fd_ < 0 || used_ == 0) return;
  write_all(buffer_.get(), used_);
  used_ = 0;
}

void BufferedFileWriter::write_all(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the rest is lost; the caller goes on
    }
    if (n == 0) return;
    // write may accept only part of the data; the loop goes on with the remainder.
    data += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace vellumdex
