#pragma once
// The byte bookkeeping of one PDF file: the sink, the number of bytes written, object numbers and the offset of
// every written object for the cross-reference table.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/siphash.h"
#include "pdf/pdf_sink.h"

namespace vellumdex::pdf {

class PdfOutput {
 public:
  // Numbers 1..reserved are set aside for fixed objects; allocation starts after them.
  PdfOutput(PdfSink sink, uint64_t reserved);

  uint64_t position() const { return position_; }
  uint64_t next_object_id() const { return next_object_id_; }
  // Returns the next free object number and moves past it (saturating at the largest value).
  uint64_t allocate_object_id();
  // Offset of each object number (index = number); 0 for a number that was never written.
  const std::vector<uint64_t>& object_offsets() const { return object_offsets_; }

  // Raw bytes, counted into position.
  Result<void> write(std::string_view bytes);
  // "{n} 0 obj\n", the body, "\nendobj\n"; records the object's offset.
  Result<void> write_pdf_object(uint64_t id, std::string_view body);
  // A stream object: "<< {extra} /Length {n} >>" (or "<< /Length {n} >>" when extra is blank), the data.
  Result<void> write_pdf_stream_object(uint64_t id, std::string_view extra, std::string_view data);

  // Defers a stream object whose data is to be deflated ("/Filter /FlateDecode"), followed by a plain object.
  // Deferred pairs are deflated together on the worker pool and reach the file in the order they were queued,
  // before any other write; write_queued puts them there now. The bytes are the same as writing each pair at once.
  void queue_deflated_stream_then_object(uint64_t stream_id, std::string data, uint64_t object_id, std::string body);
  size_t queued() const { return queued_.size(); }
  // A stream object whose data is deflated already, then a plain object, written now (after any queued pairs),
  // as a queued pair would be; its data counts into queued_deflated_bytes.
  Result<void> write_deflated_stream_then_object(uint64_t stream_id, std::string_view deflated, uint64_t object_id,
                                                 std::string_view body);
  Result<void> write_queued();
  // Bytes of deflated data written for queued stream objects.
  uint64_t queued_deflated_bytes() const { return queued_deflated_bytes_; }

  PdfSink& sink() { return sink_; }

  // From now on every byte written also feeds a 128-bit content hash (two SipHash-1-3 of different keys): an
  // identity of the file derived from its content, for the metadata that needs one.
  void hash_content();
  // 32 lower-case hex digits of the hash of the bytes written since hash_content; empty when it was not called.
  std::string content_hash_hex() const;

 private:
  void record_offset(uint64_t id);
  Result<void> write_now(std::string_view bytes);

  struct QueuedPair {
    uint64_t stream_id = 0;
    std::string data;  // raw, then deflated
    uint64_t object_id = 0;
    std::string body;
  };
  std::vector<QueuedPair> queued_;
  uint64_t queued_deflated_bytes_ = 0;

  PdfSink sink_;
  std::unique_ptr<std::pair<siphash::SipHasher13, siphash::SipHasher13>> content_hash_;
  uint64_t position_ = 0;
  uint64_t next_object_id_;
  std::vector<uint64_t> object_offsets_;
};

}  // namespace vellumdex::pdf
