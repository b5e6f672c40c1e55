#pragma once
// The output file of a render call, written beside its target under a temporary name and renamed over the target
// only when the whole PDF is written: a render that fails leaves the user's file as it was. Targets that exist and
// are not regular files (a FIFO, a device, a directory) are refused before anything is rendered, since writing
// into them can block for ever or never make a file.
#include <cstdio>
#include <filesystem>

#include "core/result.h"

namespace vellumdex::engine {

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
  // renames it over the target.
  Result<void> commit();

 private:
  ReplacingFile(std::FILE* file, std::filesystem::path temp, std::filesystem::path target, unsigned mode)
      : file_(file), temp_(std::move(temp)), target_(std::move(target)), mode_(mode) {}

  std::FILE* file_;
  std::filesystem::path temp_;
  std::filesystem::path target_;
  unsigned mode_;
};

}  // namespace vellumdex::engine
