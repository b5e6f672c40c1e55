/*
 * Writes a finished document to a fresh file in the store's directory and later turns that file
 * back into a document. A spill opens, encodes, takes the size, closes and only then counts the
 * file. A load needs no store object: it reads the whole file into memory, decodes it and deletes
 * it last. Concurrent spills share just the atomic counters.
 */
#include "engine/spill_store.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "engine/spill_codec.h"

namespace vellumdex::spill {

namespace {

using error::VellumDexError;

// Encoded bytes go to the file in writes of about this size, so a large document is never held twice in memory.
constexpr size_t kWriteChunk = 1 << 20;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, reporting a failure of the close itself.
  int close() {
    const int r = ::close(fd_);
    // Reset even when the close failed: the number may already belong to a file another thread
    // opened, and the destructor would close that one.
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

Result<void> write_all(int fd, std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return VellumDexError::io_error_from_errno(errno);
    }
    // A write may take only part: if 600 of 1000 bytes go out, the next call starts at byte 600
    // with 400 left.
    done += static_cast<size_t>(n);
  }
  bytes.clear();
  return {};
}

Result<std::string> read_all(int fd) {
  std::string bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return VellumDexError::io_error_from_errno(errno);
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  return bytes;
}

// One sink serves the whole document: write_all empties only its bytes, while its record of image
// texts must last, because later commands refer to earlier texts by index. Page and command counts
// go before what they count.
Result<void> encode_to(int fd, const canvas::Document& d) {
  SpillSink sink;
  write_pt(sink, d.page_size.width);
  write_pt(sink, d.page_size.height);
  write_u32(sink, static_cast<uint32_t>(d.pages.size()));
  for (const canvas::Page& p : d.pages) {
    write_u32(sink, static_cast<uint32_t>(p.commands.size()));
    for (const canvas::Command& c : p.commands) {
      write_command(sink, c);
      if (sink.bytes.size() >= kWriteChunk) {
        if (auto r = write_all(fd, sink.bytes); !r) return r;
      }
    }
  }
  return write_all(fd, sink.bytes);
}

}  // namespace

Result<std::unique_ptr<SpillStore>> SpillStore::create(const std::filesystem::path& root) {
  std::error_code ec;
  std::filesystem::create_directories(root, ec);
  if (ec) return VellumDexError::io_error(ec);
  std::string pattern = (root / "vellumdex_spill_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return VellumDexError::io_error_from_errno(errno);
  return std::unique_ptr<SpillStore>(new SpillStore(pattern));
}

SpillStore::~SpillStore() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

Result<std::filesystem::path> SpillStore::spill(const canvas::Document& document) const {
  // The number is used up even if the spill fails, so calls on one store do not share a name.
  const uint64_t id = next_id_.fetch_add(1);
  std::filesystem::path path = dir_ / ("vellumdex_spill_" + std::to_string(id) + ".bin");
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) return VellumDexError::io_error_from_errno(errno);

  auto written = encode_to(fd.get(), document);
  struct stat st {};
  const uint64_t size = (written && ::fstat(fd.get(), &st) == 0) ? static_cast<uint64_t>(st.st_size) : 0;
  // Some file systems report a failed write only at close, so a close error counts as a write
  // error and the file is removed.
  if (written && fd.close() != 0) written = VellumDexError::io_error_from_errno(errno);
  if (!written) {
    ::unlink(path.c_str());
    return std::move(written).error();
  }
  files_.fetch_add(1);
  bytes_.fetch_add(size);
  return path;
}

Result<canvas::Document> SpillStore::load(const std::filesystem::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return VellumDexError::io_error_from_errno(errno);
  auto bytes = read_all(fd.get());
  if (!bytes) return std::move(bytes).error();
  SpillSource source(*bytes);
  auto document = read_document(source);
  if (!document) return std::move(document).error();
  // If the delete fails, the call fails too and the decoded document is dropped.
  if (::unlink(path.c_str()) != 0) return VellumDexError::io_error_from_errno(errno);
  return document;
}

}  // namespace vellumdex::spill
