#pragma once
// Paths reach the operating system as C strings, which end at the first NUL: "out.pdf\0x" would open "out.pdf",
// a file other than the one named. Every road that opens, creates or lists a caller's path checks it here first.
#include <string_view>

#include "core/result.h"

namespace vellumdex::path_nul {

inline constexpr std::string_view kNulInPathError = "path contains a NUL character";

// True when `path` holds a NUL byte and so names no file.
inline bool holds_nul(std::string_view path) { return path.find('\0') != std::string_view::npos; }

// An io error (invalid input, "path contains a NUL character") for such a path; success otherwise.
Result<void> refuse_nul(std::string_view path);

}  // namespace vellumdex::path_nul
