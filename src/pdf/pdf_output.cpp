#include "pdf/pdf_output.h"

#include <limits>
#include <string>

#include "core/utf8.h"

namespace vellumdex::pdf {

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

Result<void> PdfOutput::write(std::string_view bytes) {
  Result<void> r = sink_.write(bytes);
  if (r) position_ += bytes.size();
  return r;
}

Result<void> PdfOutput::write_pdf_object(uint64_t id, std::string_view body) {
  record_offset(id);
  std::string text = std::to_string(id);
  text.reserve(text.size() + body.size() + 16);
  text += " 0 obj\n";
  text += body;
  text += "\nendobj\n";
  return write(text);
}

Result<void> PdfOutput::write_pdf_stream_object(uint64_t id, std::string_view extra, std::string_view data) {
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
  return write("\nendstream\nendobj\n");
}

}  // namespace vellumdex::pdf
