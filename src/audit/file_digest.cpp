/*
 * Hashes a file through the core SHA-256 helper and turns its open and read failures into errors
 * that end in the helper's own text.
 */
#include "audit/file_digest.h"

#include "core/sha256_file.h"

namespace vellumdex::audit {

Result<std::string> file_sha256_hex(const std::string& path) {
  sha256::FileDigest d = sha256::file_hex(path);
  switch (d.failure) {
    case sha256::FileDigest::Failure::Open:
      return VellumDexError::io_error_invalid_input("failed to open output file for hashing: " + d.error);
    case sha256::FileDigest::Failure::Read:
      return VellumDexError::io_error_invalid_input("failed to read output file for hashing: " + d.error);
    case sha256::FileDigest::Failure::None:
      break;
  }
  // The Open and Read cases have already returned, so a partial digest cannot leave here.
  return std::move(d.hex);
}

}  // namespace vellumdex::audit
