#pragma once
// Reading of comma-separated evidence values, shared by the blocking summaries.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::audit {

// The comma-separated parts of `value`, each trimmed of white space, empty parts dropped, in order. Absent input,
// or input with no non-empty part, gives absent.
std::optional<std::vector<std::string>> evidence_list_value(const std::optional<std::string_view>& value);

// True when `text` holds a character that is not white space.
bool has_non_white_space(std::string_view text);

}  // namespace vellumdex::audit
