#pragma once
// An output file written beside its target under a temporary name and renamed over the target only when every
// byte is written: a call that fails, or a disk that fills up, leaves the user's file as it was. Targets that
// exist and are not regular files (a FIFO, a device, a directory) are refused before anything is written, since
// writing into them can block for ever or never make a file. Every failure names the target's path.
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace vellumdex {

class ReplacingFile {
 public:
  // Creates the temporary file (mkstemp) in the target's directory; a symbolic link is followed, so the file
  // it names is the one replaced. A path holding a NUL is refused.
  static Result<ReplacingFile> create(const std::filesystem::path& target);

  ReplacingFile(ReplacingFile&& other) noexcept;
  ReplacingFile& operator=(ReplacingFile&&) = delete;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~ReplacingFile();

  std::FILE* get() const { return file_; }
  // Flushes and closes the file, gives it the target's permissions (those of a new file when there was none) and
  // renames it over the target. A write error met on the way (the stream's error flag) fails the commit.
  Result<void> commit();

 private:
  ReplacingFile(std::FILE* file, std::filesystem::path temp, std::filesystem::path target,
                std::filesystem::path named, unsigned mode)
      : file_(file), temp_(std::move(temp)), target_(std::move(target)), named_(std::move(named)), mode_(mode) {}

  std::FILE* file_;
  std::filesystem::path temp_;
  std::filesystem::path target_;  // the file replaced: the path given, or the file its link names
  std::filesystem::path named_;   // the path given, as errors name it
  unsigned mode_;
};

// Writes `bytes` as the whole new content of the file at `path` through a ReplacingFile.
Result<void> replace_file_contents(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vellumdex
