#include "audit/images/image_file_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "core/file_read.h"
#include "core/image_pixel_size.h"

namespace vellumdex::audit {

namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads until `out` holds `limit` bytes or the file ends; false with errno set on a read error.
bool read_into(int fd, std::string& out, std::size_t limit) {
  char buffer[65536];
  while (out.size() < limit) {
    const std::size_t want = std::min(sizeof buffer, limit - out.size());
    const ssize_t got = ::read(fd, buffer, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    out.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// Bytes enough for any signature the decoder tells formats by.
constexpr std::size_t kFormatProbeBytes = 16;

std::string with_prefix(std::string_view prefix, std::string_view reason) {
  std::string out(prefix);
  out += reason;
  return out;
}

}  // namespace

std::variant<image_rgba::RgbaImage, std::string> load_image_file_rgba(std::string_view path,
                                                                      const ImageFileErrorPrefixes& prefixes) {
  const std::string path_text(path);
  if (path_text.find('\0') != std::string::npos) return with_prefix(prefixes.open, std::strerror(EINVAL));
  // Non-blocking, so that naming a FIFO without a writer cannot hang the call.
  FileDescriptor file(::open(path_text.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return with_prefix(prefixes.open, std::strerror(errno));
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return with_prefix(prefixes.open, std::strerror(errno));
  // A directory opens but cannot be read: that shows as the format probe failing (EISDIR).
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return with_prefix(prefixes.open, "not a regular file");

  std::string bytes;
  if (!read_into(file.get(), bytes, kFormatProbeBytes)) return with_prefix(prefixes.detect, std::strerror(errno));
  if (!image_pixels::is_png_or_jpeg(bytes)) return with_prefix(prefixes.decode, "unrecognised image format");
  // One byte past the cap tells a file over it from one exactly at it.
  const uint64_t cap = file_read::kMaxInputFileBytes;
  if (!read_into(file.get(), bytes, static_cast<std::size_t>(cap) + 1)) {
    return with_prefix(prefixes.decode, std::strerror(errno));
  }
  if (bytes.size() > cap) {
    return with_prefix(prefixes.decode, "file larger than " + std::to_string(cap) + " bytes");
  }

  // The header's size is checked before decoding, so a few bytes declaring a huge image allocate nothing.
  const auto size = image_pixels::image_pixel_size(bytes);
  if (!size) return with_prefix(prefixes.decode, "unreadable image header");
  const uint64_t pixels = uint64_t{size->width} * size->height;
  if (pixels > image_pixels::kMaxImagePixels) {
    return with_prefix(prefixes.decode, "image of " + std::to_string(size->width) + " x " +
                                            std::to_string(size->height) + " pixels exceeds the limit of " +
                                            std::to_string(image_pixels::kMaxImagePixels) + " pixels");
  }
  auto image = image_rgba::decode_rgba(bytes);
  if (!image) return with_prefix(prefixes.decode, "corrupt or truncated image data");
  return std::move(*image);
}

}  // namespace vellumdex::audit
