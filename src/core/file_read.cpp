#include "core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "core/path_nul.h"

namespace vellumdex::file_read {
namespace {

std::string os_error_text(int err) { return std::system_category().message(err); }

std::string too_large_text(uint64_t max_bytes) { return "file larger than " + std::to_string(max_bytes) + " bytes"; }

// Reads at most `limit` bytes; a file with more than `max_bytes` fails. `limit` above `max_bytes` reads whole.
bool read_file(const std::string& path, uint64_t limit, std::string& bytes, std::string& error, uint64_t max_bytes) {
  bytes.clear();
  if (path_nul::holds_nul(path)) {
    error = os_error_text(EINVAL);
    return false;
  }
  // Non-blocking, so that opening a pipe does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = os_error_text(errno);
    return false;
  }
  struct stat st;
  bool ok = true;
  if (::fstat(fd, &st) != 0) {
    error = os_error_text(errno);
    ok = false;
  } else if (S_ISDIR(st.st_mode)) {
    error = os_error_text(EISDIR);
    ok = false;
  } else if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
    ok = false;
  } else if (static_cast<uint64_t>(st.st_size) > max_bytes) {
    error = too_large_text(max_bytes);
    ok = false;
  }
  if (ok) {
    const uint64_t want = std::min<uint64_t>(limit, static_cast<uint64_t>(st.st_size));
    bytes.reserve(static_cast<size_t>(want));
    char buf[65536];
    while (bytes.size() < limit) {
      const size_t ask = static_cast<size_t>(std::min<uint64_t>(sizeof buf, limit - bytes.size()));
      const ssize_t n = ::read(fd, buf, ask);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        error = os_error_text(errno);
        ok = false;
        break;
      }
      if (bytes.size() + static_cast<size_t>(n) > max_bytes) {
        error = too_large_text(max_bytes);  // it grew while being read
        ok = false;
        break;
      }
      bytes.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  if (!ok) bytes.clear();
  return ok;
}

}  // namespace

bool read_regular_file(const std::string& path, std::string& bytes, std::string& error, uint64_t max_bytes) {
  return read_file(path, UINT64_MAX, bytes, error, max_bytes);
}

bool read_regular_file_prefix(const std::string& path, size_t prefix, std::string& bytes, std::string& error,
                              uint64_t max_bytes) {
  return read_file(path, prefix, bytes, error, max_bytes);
}

}  // namespace vellumdex::file_read
