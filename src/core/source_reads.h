#pragma once
// The picture files one render call names, each opened once however often its documents name it and however many
// stages look at it: the story's checks and sizing, the box painter, the PDF writer, the page rasterizer. A call
// installs a SourceReads on its thread (SourceReadsScope) and hands it to the pool tasks it starts; every reader
// of a picture file goes through read_source_file, which serves the file from there when one is installed.
//
// A file is read by its head first: a picture (a PNG or JPEG signature, or SVG by its name or content) is then read
// whole through the same opening and kept, anything else keeps its head alone, so a large file that is no picture
// costs a few bytes. Everything kept (heads and pictures) stays within kMaxHeldSourceBytes; past it, nothing more
// is kept and each reader reads again.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vellumdex::assets {

// Enough of a file to tell its content by its signature and opening text.
inline constexpr size_t kSourceHeadBytes = 4096;
// The bytes one call keeps for its stages: far more than the pictures of any ordinary document, while a
// call naming thousands of large photographs holds no more than this at once.
inline constexpr uint64_t kMaxHeldSourceBytes = uint64_t{256} << 20;

struct SourceFile {
  bool ok = false;
  std::string error;   // why it could not be read, when not ok
  std::string bytes;   // the whole file when `whole`, else its first kSourceHeadBytes
  bool whole = false;  // a file no longer than its head is whole too
};

class SourceReads {
 public:
  // The file at `path`, read on the first call and served from here after.
  std::shared_ptr<const SourceFile> read(const std::string& path);
  // Files opened through this record (a whole read of a file kept by its head alone counts once more), and
  // distinct paths asked for.
  uint64_t files_opened() const { return opened_.load(std::memory_order_relaxed); }
  uint64_t paths_named() const;
  // Bytes kept for later readers, heads and whole pictures alike; never past kMaxHeldSourceBytes.
  uint64_t bytes_held() const { return held_.load(std::memory_order_relaxed); }
  void note_opened() { opened_.fetch_add(1, std::memory_order_relaxed); }

 private:
  struct Entry {
    std::once_flag once;
    std::shared_ptr<const SourceFile> file;
  };
  mutable std::mutex mu_;
  std::unordered_map<std::string, std::shared_ptr<Entry>> entries_;
  std::atomic<uint64_t> opened_{0};
  std::atomic<uint64_t> held_{0};
};

// The calling thread's record; none outside a call (and in pool tasks not handed one).
SourceReads* current_source_reads();

// Installs `reads` on the calling thread for the scope's life (a fresh record when none is given and the thread has
// none yet; the thread's own when it has one) and restores the one before at its end.
class SourceReadsScope {
 public:
  SourceReadsScope();
  explicit SourceReadsScope(std::shared_ptr<SourceReads> reads);
  ~SourceReadsScope();
  SourceReadsScope(const SourceReadsScope&) = delete;
  SourceReadsScope& operator=(const SourceReadsScope&) = delete;

  // The record this scope installed or found; none when it was handed none.
  const std::shared_ptr<SourceReads>& reads() const { return reads_; }
  // Whether this scope made the record (the outermost scope of a call).
  bool made() const { return made_; }

 private:
  std::shared_ptr<SourceReads> reads_;
  std::shared_ptr<SourceReads> previous_;
  bool made_ = false;
};

// The record installed on the calling thread, shared, for handing to pool tasks; none when none is.
std::shared_ptr<SourceReads> shared_source_reads();

// The file at `path` for a reader that needs its head (`whole` false) or all of it: through the thread's record
// when one is installed, else read afresh. A file the record keeps by its head alone is read whole afresh when
// `whole` asks for it. The checks of file_read::read_regular_file hold (regular files only, within the input cap).
std::shared_ptr<const SourceFile> read_source_file(const std::string& path, bool whole);

}  // namespace vellumdex::assets
