/*
 * Writes a call's HTML and CSS text to disk and removes both files again. The constructor only
 * fixes a file name; write() makes the directory on first use, creates the file and records its
 * path, and the destructor works from those records. System failures come back as text.
 */
#include "python/verify_temporaries.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace vellumdex::python {

namespace {

// Whole nanoseconds since the Unix epoch, or 0 for a clock that reads earlier.
std::string epoch_nanoseconds_text() {
  timespec ts{};
  if (::clock_gettime(CLOCK_REALTIME, &ts) != 0 || ts.tv_sec < 0) return "0";
  // Unsigned 64 bits would overflow at about 18.4 billion seconds.
  unsigned __int128 n = static_cast<unsigned __int128>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    n /= 10;
  } while (n != 0);
  return digits;
}

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

}  // namespace

VerifyTemporaries::VerifyTemporaries(std::string_view stem)
    : name_(std::string(stem) + "_" + std::to_string(static_cast<uint32_t>(::getpid())) + "_" +
            epoch_nanoseconds_text()) {}

VerifyTemporaries::~VerifyTemporaries() {
  // Removal errors are of no interest to the caller.
  if (!html_path_.empty()) ::unlink(html_path_.c_str());
  if (!css_path_.empty()) ::unlink(css_path_.c_str());
  // rmdir removes only an empty directory, so both files have to go first.
  if (!dir_.empty()) ::rmdir(dir_.c_str());
}

std::string VerifyTemporaries::write_html(std::string_view text) { return write(html_path_, ".html", text); }
std::string VerifyTemporaries::write_css(std::string_view text) { return write(css_path_, ".css", text); }

std::string VerifyTemporaries::write(std::string& out_path, const char* suffix, std::string_view text) {
  if (dir_.empty()) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return ec.message();
    std::string pattern = (base / "vellumdex_verify_XXXXXX").string();
    // The X's are replaced in place, so pattern then holds the real name. On failure dir_ stays
    // empty and the next write tries again.
    if (::mkdtemp(pattern.data()) == nullptr) return errno_text(errno);  // mkdtemp makes it 0700
    dir_ = pattern;
  }
  const std::string path = dir_ + "/" + name_ + suffix;
  // The name is fixed per object, so a second write with the same suffix fails here on O_EXCL.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno_text(errno);
  out_path = path;  // from here on the file is ours to remove
  size_t done = 0;
  while (done < text.size()) {
    // A write may take only part of the text; the loop goes on from `done`.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close may change errno.
      const int err = errno;
      ::close(fd);
      return errno_text(err);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) return errno_text(errno);
  return {};
}

}  // namespace vellumdex::python
