#include "core/source_reads.h"

#include "core/assets.h"
#include "core/file_read.h"
#include "core/image_pixel_size.h"

namespace vellumdex::assets {

namespace {

thread_local std::shared_ptr<SourceReads> tls_reads;

// Whether the head of the file at `path` shows a picture the engine draws, which its readers then need whole.
bool head_shows_picture(const std::string& path, std::string_view head) {
  if (image_pixels::is_png_or_jpeg(head)) return true;
  return content_kind_for(infer_image_mime_from_label(path), path, head) == kContentSvg;
}

std::shared_ptr<SourceFile> read_afresh(const std::string& path, bool whole) {
  auto file = std::make_shared<SourceFile>();
  file->ok = whole ? file_read::read_regular_file(path, file->bytes, file->error)
                   : file_read::read_regular_file_prefix(path, kSourceHeadBytes, file->bytes, file->error);
  file->whole = file->ok && (whole || file->bytes.size() < kSourceHeadBytes);
  return file;
}

}  // namespace

std::shared_ptr<const SourceFile> SourceReads::read(const std::string& path) {
  std::shared_ptr<Entry> entry;
  {
    const std::lock_guard<std::mutex> lock(mu_);
    std::shared_ptr<Entry>& slot = entries_[path];
    if (!slot) slot = std::make_shared<Entry>();
    entry = slot;
  }
  std::shared_ptr<const SourceFile> unkept;
  std::call_once(entry->once, [&] {
    note_opened();
    auto file = std::make_shared<SourceFile>();
    file->ok = file_read::read_regular_file_head_then_rest(
        path, kSourceHeadBytes, [&](std::string_view head) { return head_shows_picture(path, head); }, file->bytes,
        file->whole, file->error);
    // Every byte kept counts against the budget, heads as well as pictures: a document may name one file under
    // any number of spellings. Past it nothing more is kept: this reader has what was read, later ones read
    // again (a head, and a stage that needs a picture whole reads it).
    const uint64_t size = file->bytes.size();
    if (held_.fetch_add(size, std::memory_order_relaxed) + size > kMaxHeldSourceBytes) {
      held_.fetch_sub(size, std::memory_order_relaxed);
      unkept = std::move(file);
      return;
    }
    entry->file = std::move(file);
  });
  if (unkept) return unkept;
  if (entry->file) return entry->file;
  note_opened();
  return read_afresh(path, /*whole=*/false);
}

uint64_t SourceReads::paths_named() const {
  const std::lock_guard<std::mutex> lock(mu_);
  return entries_.size();
}

SourceReads* current_source_reads() { return tls_reads.get(); }

std::shared_ptr<SourceReads> shared_source_reads() { return tls_reads; }

SourceReadsScope::SourceReadsScope() : previous_(tls_reads) {
  if (!tls_reads) {
    tls_reads = std::make_shared<SourceReads>();
    made_ = true;
  }
  reads_ = tls_reads;
}

SourceReadsScope::SourceReadsScope(std::shared_ptr<SourceReads> reads) : reads_(std::move(reads)), previous_(tls_reads) {
  tls_reads = reads_;
}

SourceReadsScope::~SourceReadsScope() { tls_reads = std::move(previous_); }

std::shared_ptr<const SourceFile> read_source_file(const std::string& path, bool whole) {
  SourceReads* reads = current_source_reads();
  if (reads == nullptr) return read_afresh(path, whole);
  std::shared_ptr<const SourceFile> file = reads->read(path);
  if (!whole || !file->ok || file->whole) return file;
  reads->note_opened();
  return read_afresh(path, true);
}

}  // namespace vellumdex::assets
