#pragma once
// The SHA-256 of a report's input file, with the failure texts every report shows when a file cannot be hashed.
#include <string>

#include "core/result.h"

namespace vellumdex::audit {

// 64 lowercase hex digits, or an error whose payload reads "failed to open output file for hashing: <os text>"
// or "failed to read output file for hashing: <os text>".
Result<std::string> file_sha256_hex(const std::string& path);

}  // namespace vellumdex::audit
