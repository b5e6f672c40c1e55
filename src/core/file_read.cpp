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

// Appends what the open file gives to `bytes` until it holds `limit` bytes or the file ends; `size` is the file's
// size when opened. A file growing past `max_bytes` while read fails.
bool read_open_file(int fd, uint64_t size, uint64_t limit, std::string& bytes, std::string& error,
                    uint64_t max_bytes) {
  bytes.reserve(static_cast<size_t>(std::min<uint64_t>(limit, size)));
  char buf[65536];
  while (bytes.size() < limit) {
    const size_t ask = static_cast<size_t>(std::min<uint64_t>(sizeof buf, limit - bytes.size()));
    const ssize_t n = ::read(fd, buf, ask);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = os_error_text(errno);
      return false;
    }
    if (bytes.size() + static_cast<size_t>(n) > max_bytes) {
      error = too_large_text(max_bytes);  // it grew while being read
      return false;
    }
    bytes.append(buf, static_cast<size_t>(n));
  }
  return true;
}

// Reads at most `limit` bytes; a file with more than `max_bytes` fails. `limit` above `max_bytes` reads whole.
// With `wants_rest`, when more follows the first `limit` bytes, asks it whether to read on to the end; `whole`
// (when given) says whether the file was read to its end.
bool read_file(const std::string& path, uint64_t limit, std::string& bytes, std::string& error, uint64_t max_bytes,
               const std::function<bool(std::string_view)>* wants_rest = nullptr, bool* whole = nullptr) {
  bytes.clear();
  if (whole) *whole = false;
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
  const uint64_t size = ok ? static_cast<uint64_t>(st.st_size) : 0;
  if (ok) ok = read_open_file(fd, size, limit, bytes, error, max_bytes);
  bool to_end = ok && bytes.size() < limit;
  if (ok && !to_end && wants_rest && (*wants_rest)(bytes)) {
    // The rest through the same opening.
    ok = read_open_file(fd, size, UINT64_MAX, bytes, error, max_bytes);
    to_end = ok;
  }
  ::close(fd);
  if (!ok) bytes.clear();
  if (whole) *whole = to_end || (ok && size <= limit);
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

bool read_regular_file_head_then_rest(const std::string& path, size_t head,
                                      const std::function<bool(std::string_view)>& wants_rest, std::string& bytes,
                                      bool& whole, std::string& error, uint64_t max_bytes) {
  return read_file(path, head, bytes, error, max_bytes, &wants_rest, &whole);
}

}  // namespace vellumdex::file_read
