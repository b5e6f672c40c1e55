/*
 * Turns the NUL test into an error that callers can return.
 */
#include "core/path_nul.h"

namespace vellumdex::path_nul {

Result<void> refuse_nul(std::string_view path) {
  if (holds_nul(path)) return error::VellumDexError::io_error_invalid_input(std::string(kNulInPathError));
  return {};
}

}  // namespace vellumdex::path_nul
