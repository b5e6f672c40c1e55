#include "pdf/pdf_output.h"

#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include "core/utf8.h"
#include "pdf/flate_native.h"

namespace vellumdex::pdf {

namespace {

// Below this many bytes in all, the queued streams are deflated on the calling thread: waking pool workers for
// them costs more than it saves (a small page deflates in tens of microseconds), and in a parallel batch the
// other cores are busy with other documents anyway.
constexpr size_t kPoolDeflateMinBytes = 64 * 1024;

template <typename Pairs>
void deflate_on_pool(Pairs& pairs) {
  // Each deflate waits on pool work of its own, so the loop runs isolated.
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, pairs.size(), 1),
        [&](const tbb::blocked_range<size_t>& r) {
          for (size_t i = r.begin(); i != r.end(); ++i) {
            pairs[i].data = flate_native::zlib_deflate_parallel(pairs[i].data);
          }
        },
        tbb::simple_partitioner());
  });
}

}  // namespace

PdfOutput::PdfOutput(PdfSink sink, uint64_t reserved)
    : sink_(std::move(sink)), next_object_id_(reserved + 1), object_offsets_(reserved + 1, 0) {}

uint64_t PdfOutput::allocate_object_id() {
  const uint64_t id = next_object_id_;
  if (next_object_id_ != std::numeric_limits<uint64_t>::max()) ++next_object_id_;
  if (object_offsets_.size() <= id) object_offsets_.resize(id + 1, 0);
  return id;
}

void PdfOutput::record_offset(uint64_t id) {
  if (id < object_offsets_.size()) object_offsets_[id] = position_;
}

Result<void> PdfOutput::write_now(std::string_view bytes) {
  Result<void> r = sink_.write(bytes);
  if (r) {
    position_ += bytes.size();
    if (content_hash_) {
      content_hash_->first.write(bytes);
      content_hash_->second.write(bytes);
    }
  }
  return r;
}

void PdfOutput::hash_content() {
  // Two keys of our own, one per half of the 128 bits.
  if (!content_hash_) {
    content_hash_ = std::make_unique<std::pair<siphash::SipHasher13, siphash::SipHasher13>>(
        siphash::SipHasher13(0x5665'6C6C'756D'4465ull, 0), siphash::SipHasher13(0, 0x5665'6C6C'756D'4465ull));
  }
}

std::string PdfOutput::content_hash_hex() const {
  if (!content_hash_) return {};
  char buf[33];
  std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(content_hash_->first.finish()),
                static_cast<unsigned long long>(content_hash_->second.finish()));
  return buf;
}

Result<void> PdfOutput::write(std::string_view bytes) {
  if (!queued_.empty()) {
    if (Result<void> r = write_queued(); !r) return r;
  }
  return write_now(bytes);
}

void PdfOutput::queue_deflated_stream_then_object(uint64_t stream_id, std::string data, uint64_t object_id,
                                                  std::string body) {
  queued_.push_back({stream_id, std::move(data), object_id, std::move(body)});
}

Result<void> PdfOutput::write_queued() {
  // Taken out first: the writes below see an empty queue.
  std::vector<QueuedPair> pairs = std::move(queued_);
  queued_.clear();
  if (pairs.empty()) return {};
  size_t total = 0;
  for (const QueuedPair& pair : pairs) total += pair.data.size();
  if (pairs.size() == 1 || total < kPoolDeflateMinBytes) {
    for (QueuedPair& pair : pairs) pair.data = flate_native::zlib_deflate_parallel(pair.data);
  } else {
    deflate_on_pool(pairs);
  }
  for (const QueuedPair& pair : pairs) {
    queued_deflated_bytes_ += pair.data.size();
    if (Result<void> r = write_pdf_stream_object(pair.stream_id, "/Filter /FlateDecode", pair.data); !r) return r;
    if (Result<void> r = write_pdf_object(pair.object_id, pair.body); !r) return r;
  }
  return {};
}

Result<void> PdfOutput::write_deflated_stream_then_object(uint64_t stream_id, std::string_view deflated,
                                                          uint64_t object_id, std::string_view body) {
  queued_deflated_bytes_ += deflated.size();
  if (Result<void> r = write_pdf_stream_object(stream_id, "/Filter /FlateDecode", deflated); !r) return r;
  return write_pdf_object(object_id, body);
}

Result<void> PdfOutput::write_pdf_object(uint64_t id, std::string_view body) {
  if (!queued_.empty()) {
    if (Result<void> r = write_queued(); !r) return r;
  }
  record_offset(id);
  std::string text = std::to_string(id);
  text.reserve(text.size() + body.size() + 16);
  text += " 0 obj\n";
  text += body;
  text += "\nendobj\n";
  return write(text);
}

Result<void> PdfOutput::write_pdf_stream_object(uint64_t id, std::string_view extra, std::string_view data) {
  if (!queued_.empty()) {
    if (Result<void> r = write_queued(); !r) return r;
  }
  record_offset(id);
  std::string head = std::to_string(id);
  head += " 0 obj\n<< ";
  const std::string_view entries = utf8::trim_white_space(extra);
  if (!entries.empty()) {
    head += entries;
    head += ' ';
  }
  head += "/Length ";
  head += std::to_string(data.size());
  head += " >>\nstream\n";
  if (Result<void> r = write(head); !r) return r;
  if (Result<void> r = write(data); !r) return r;
  // The end of line before endstream is not data. After a final carriage return a line feed alone would make a
  // CR LF pair that readers take as that end of line, one byte short of /Length; a whole CR LF cannot merge.
  return write(data.ends_with('\r') ? "\r\nendstream\nendobj\n" : "\nendstream\nendobj\n");
}

}  // namespace vellumdex::pdf
