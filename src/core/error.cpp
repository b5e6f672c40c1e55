/*
 * Builds the I/O errors and renders an error as text: the factories write description and number
 * into the payload at creation, and display() later only adds the kind's wording.
 */
#include "core/error.h"

namespace vellumdex::error {

VellumDexError VellumDexError::io_error(std::error_code code) {
  return {ErrorKind::IoError, code.message() + " (os error " + std::to_string(code.value()) + ")", code};
}

// Equality compares categories too, so the same number under the system category makes an unequal
// error.
VellumDexError VellumDexError::io_error_from_errno(int err) {
  return io_error(std::error_code(err, std::generic_category()));
}

VellumDexError VellumDexError::io_error_at(const std::string& path, std::error_code code) {
  return {ErrorKind::IoError, path + ": " + code.message() + " (os error " + std::to_string(code.value()) + ")", code};
}

VellumDexError VellumDexError::io_error_at(const std::string& path, int err) {
  return io_error_at(path, std::error_code(err, std::generic_category()));
}

// The payload is the message alone, without an "(os error n)" suffix; only io_code() tells that it
// is EINVAL.
VellumDexError VellumDexError::io_error_invalid_input(std::string message) {
  return {ErrorKind::IoError, std::move(message), std::make_error_code(std::errc::invalid_argument)};
}

std::string VellumDexError::display() const {
  switch (kind_) {
    case ErrorKind::NoPageTemplate: return "no page template available";
    case ErrorKind::FlowableCannotFit: return "flowable cannot fit on any page: " + payload_;
    case ErrorKind::EmptyDocumentSet: return "no documents provided to merge";
    case ErrorKind::InconsistentPageSizes: return "documents have inconsistent page sizes";
    case ErrorKind::InvalidConfiguration: return "invalid configuration: " + payload_;
    case ErrorKind::AssetError: return "asset error: " + payload_;
    case ErrorKind::IoError: return "io error: " + payload_;
    case ErrorKind::Refused: return payload_;
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // about a new kind lacking its text.
  return {};
}

}  // namespace vellumdex::error
