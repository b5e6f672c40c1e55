#pragma once
// Where a PDF writer's bytes go: a growable byte buffer (never fails), an open file, or any function that writes
// all of a byte string or fails. The first failure sticks: every later write and flush reports it again, so a
// write error can never be lost on the way to the caller.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace vellumdex::pdf {

class PdfSink {
 public:
  using WriteFn = std::function<Result<void>(std::string_view)>;

  // Appends to *buffer, which must outlive the sink.
  static PdfSink to_buffer(std::string* buffer);
  // Writes to an open file; the caller keeps ownership and closes it.
  static PdfSink to_file(std::FILE* file);
  static PdfSink to_function(WriteFn write);

  // Writes all of the bytes, or fails (also when an earlier write failed).
  Result<void> write(std::string_view bytes);
  // Makes room in a buffer for that many more bytes, so that big writes to come (whole font files) do not move
  // what is there again and again as it grows; does nothing for files and functions.
  void reserve_more(size_t bytes);
  // Hands buffered bytes of a file to the operating system and reports any deferred write error.
  Result<void> flush();

  bool failed() const { return error_.has_value(); }
  const std::optional<VellumDexError>& error() const { return error_; }

 private:
  std::string* buffer_ = nullptr;
  std::FILE* file_ = nullptr;
  WriteFn write_fn_;
  std::optional<VellumDexError> error_;
};

}  // namespace vellumdex::pdf
