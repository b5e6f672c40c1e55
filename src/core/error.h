#pragma once
// The one error type of the engine. Every fallible operation returns a Result carrying it.
#include <string>
#include <system_error>

namespace vellumdex::error {

enum class ErrorKind {
  NoPageTemplate,
  FlowableCannotFit,
  EmptyDocumentSet,
  InconsistentPageSizes,
  InvalidConfiguration,
  AssetError,
  IoError,
  Refused,
};

class VellumDexError {
 public:
  static VellumDexError no_page_template() { return {ErrorKind::NoPageTemplate, {}, {}}; }
  static VellumDexError flowable_cannot_fit(std::string what) {
    return {ErrorKind::FlowableCannotFit, std::move(what), {}};
  }
  static VellumDexError empty_document_set() { return {ErrorKind::EmptyDocumentSet, {}, {}}; }
  static VellumDexError inconsistent_page_sizes() { return {ErrorKind::InconsistentPageSizes, {}, {}}; }
  static VellumDexError invalid_configuration(std::string what) {
    return {ErrorKind::InvalidConfiguration, std::move(what), {}};
  }
  static VellumDexError asset_error(std::string what) { return {ErrorKind::AssetError, std::move(what), {}}; }
  // A refusal whose message already says, in the user's terms, what was asked for and why it cannot be given
  // (a profile's demands on the document): displayed exactly as given, without a kind's prefix.
  static VellumDexError refused(std::string what) { return {ErrorKind::Refused, std::move(what), {}}; }
  // An I/O failure, described as the operating system renders the error code.
  static VellumDexError io_error(std::error_code code);
  // The I/O error of the last failed system call (errno).
  static VellumDexError io_error_from_errno(int err);
  // The same, naming the file it happened to: "{path}: {description} (os error {n})".
  static VellumDexError io_error_at(const std::string& path, std::error_code code);
  static VellumDexError io_error_at(const std::string& path, int err);
  // An I/O error of kind "invalid input" raised by the engine's own checks: displays exactly the message.
  static VellumDexError io_error_invalid_input(std::string message);

  ErrorKind kind() const { return kind_; }
  // The text payload; for IoError the operating system's description.
  const std::string& payload() const { return payload_; }
  std::error_code io_code() const { return io_code_; }

  // The display text: exactly the kind's sentence with its payload, no prefix, no line break.
  std::string display() const;

  bool operator==(const VellumDexError& other) const = default;

 private:
  VellumDexError(ErrorKind kind, std::string payload, std::error_code code)
      : kind_(kind), payload_(std::move(payload)), io_code_(code) {}

  ErrorKind kind_;
  std::string payload_;
  std::error_code io_code_;
};

}  // namespace vellumdex::error

namespace vellumdex {
using error::VellumDexError;
}
