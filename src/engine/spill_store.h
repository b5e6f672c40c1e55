#pragma once
// The spill store keeps finished documents on disk while they wait for their turn to be written (the streamed
// batch with JIT replay). Each store owns a private directory (mode 0700) made under the configured root; its
// files are created exclusively (mode 0600), deleted when read back or when a write fails, and whatever is left
// goes with the directory when the store is dropped. Stores never share files, so concurrent batches and other
// users cannot read or plant them.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "core/command.h"
#include "core/result.h"

namespace vellumdex::spill {

class SpillStore {
 public:
  // Creates `root` and missing parents when needed (mode 0777 before the umask), then the store's own private
  // directory inside it. Fails with the I/O error of either step.
  static Result<std::unique_ptr<SpillStore>> create(const std::filesystem::path& root);

  SpillStore(const SpillStore&) = delete;
  SpillStore& operator=(const SpillStore&) = delete;
  // Removes the private directory with every file still in it.
  ~SpillStore();

  // Writes the document to a new file "vellumdex_spill_{n}.bin" (n from 0, one per call, safe from any number
  // of threads) and returns its path. A failed write leaves no file and counts nothing.
  Result<std::filesystem::path> spill(const canvas::Document& document) const;
  // Reads a file written by spill back and deletes it. A file that fails to read stays until the store goes.
  static Result<canvas::Document> load(const std::filesystem::path& path);

  const std::filesystem::path& dir() const { return dir_; }
  // Files written successfully and their total size; loading does not lower them.
  uint64_t files() const { return files_.load(); }
  uint64_t bytes() const { return bytes_.load(); }

 private:
  explicit SpillStore(std::filesystem::path dir) : dir_(std::move(dir)) {}

  std::filesystem::path dir_;
  mutable std::atomic<uint64_t> next_id_{0};
  mutable std::atomic<uint64_t> files_{0};
  mutable std::atomic<uint64_t> bytes_{0};
};

}  // namespace vellumdex::spill
