#include "pdf/pdf_sink.h"

#include <cerrno>

namespace vellumdex::pdf {

PdfSink PdfSink::to_buffer(std::string* buffer) {
  PdfSink s;
  s.buffer_ = buffer;
  return s;
}

PdfSink PdfSink::to_file(std::FILE* file) {
  PdfSink s;
  s.file_ = file;
  return s;
}

PdfSink PdfSink::to_function(WriteFn write) {
  PdfSink s;
  s.write_fn_ = std::move(write);
  return s;
}

void PdfSink::reserve_more(size_t bytes) {
  if (buffer_ == nullptr || error_) return;
  const size_t max = buffer_->max_size() / 2;
  if (bytes > max || buffer_->size() > max - bytes) return;
  // Twice what is asked, as the buffer would grow by itself. An exact fit was measured to be worse: the C
  // library's allocator then handed the block back to the system after each output (its trim threshold follows
  // the biggest block freed) and every page of the next output was faulted in again.
  buffer_->reserve(2 * (buffer_->size() + bytes));
}

Result<void> PdfSink::write(std::string_view bytes) {
  if (error_) return *error_;
  if (buffer_) {
    buffer_->append(bytes);
    return {};
  }
  if (file_) {
    if (bytes.empty()) return {};
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
      error_ = VellumDexError::io_error_from_errno(errno != 0 ? errno : EIO);
      return *error_;
    }
    return {};
  }
  if (write_fn_) {
    Result<void> r = write_fn_(bytes);
    if (!r) {
      error_ = r.error();
      return *error_;
    }
    return {};
  }
  error_ = VellumDexError::io_error_from_errno(EBADF);
  return *error_;
}

Result<void> PdfSink::flush() {
  if (error_) return *error_;
  if (file_) {
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) {
      error_ = VellumDexError::io_error_from_errno(errno != 0 ? errno : EIO);
      return *error_;
    }
  }
  return {};
}

}  // namespace vellumdex::pdf
