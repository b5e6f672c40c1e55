/*
 * Writes new contents to a temporary file beside the target and renames it over the target at
 * commit, so the path leads to the old file or the finished new one. create settles the target,
 * mode and temporary, the caller writes through get(), and commit publishes. If commit does not
 * succeed, the destructor removes the temporary.
 */
#include "core/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <utility>

#include "core/path_nul.h"

namespace vellumdex {

namespace {

// The process umask, read without changing it (umask(2) would race with other threads creating files).
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The field is octal: "0022" gives 022, and a new file then gets 0666 & ~022 = 0644.
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8) & 0777);
  }
  return 022;
}

}  // namespace

Result<ReplacingFile> ReplacingFile::create(const std::filesystem::path& path) {
  if (Result<void> named = path_nul::refuse_nul(path.native()); !named) return std::move(named).error();
  std::filesystem::path target = path;
  mode_t mode = 0666 & ~current_umask();
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      return VellumDexError::io_error_invalid_input("output path exists and is not a regular file: " +
                                                    path.string());
    }
    // An existing file passes its permission bits on to its replacement, whatever the umask.
    mode = info.st_mode & 07777;
    std::error_code ec;
    // A rename onto a symlink would replace the link itself, so the file it leads to becomes the
    // target.
    if (std::filesystem::is_symlink(path, ec)) {
      target = std::filesystem::canonical(path, ec);
      if (ec) return VellumDexError::io_error_at(path.string(), ec);
    }
  } else if (errno != ENOENT) {
    return VellumDexError::io_error_at(path.string(), errno);
  }
  // rename works only within one filesystem, so the temporary goes into the target's own
  // directory.
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string name = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return VellumDexError::io_error_at(path.string(), errno);
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    // Saved first, since close and unlink may change errno.
    const int err = errno;
    ::close(fd);
    ::unlink(name.c_str());
    return VellumDexError::io_error_at(path.string(), err);
  }
  return ReplacingFile(file, std::filesystem::path(name), std::move(target), path, mode);
}

ReplacingFile::ReplacingFile(ReplacingFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      temp_(std::move(other.temp_)),
      target_(std::move(other.target_)),
      named_(std::move(other.named_)),
      mode_(other.mode_) {
  // A moved-from path has no guaranteed value; a name left here would make this object's
  // destructor unlink the new owner's file.
  other.temp_.clear();
}

ReplacingFile::~ReplacingFile() {
  if (file_ != nullptr) std::fclose(file_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

Result<void> ReplacingFile::commit() {
  if (file_ == nullptr) return VellumDexError::io_error_invalid_input("output file already closed: " + named_.string());
  errno = 0;
  bool ok = std::fflush(file_) == 0;
  int err = ok ? 0 : errno;
  // A write that failed earlier sets the error flag, and may have left nothing buffered for the flush to fail on.
  if (ok && std::ferror(file_) != 0) {
    ok = false;
    err = EIO;
  }
  // mkostemp gives access to the owner only, so the final mode is set before the rename makes the
  // file visible.
  if (ok && ::fchmod(::fileno(file_), static_cast<mode_t>(mode_)) != 0) {
    ok = false;
    err = errno;
  }
  // Closes after a failure too, and empties file_ so the destructor does not close it again. An
  // earlier error takes precedence over one from closing.
  if (std::fclose(std::exchange(file_, nullptr)) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) return VellumDexError::io_error_at(named_.string(), err != 0 ? err : EIO);
  // The temporary name is gone after the rename; clearing it stops the destructor from unlinking
  // that path.
  temp_.clear();
  return {};
}

Result<void> replace_file_contents(const std::filesystem::path& path, std::string_view bytes) {
  Result<ReplacingFile> file = ReplacingFile::create(path);
  if (!file) return std::move(file).error();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file->get()) != bytes.size()) {
    // Returning here destroys the uncommitted file, which removes the temporary and leaves the old
    // contents in place.
    return VellumDexError::io_error_at(path.string(), errno != 0 ? errno : EIO);
  }
  return file->commit();
}

}  // namespace vellumdex
