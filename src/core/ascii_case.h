#pragma once
// Comparison that folds only the ASCII letters A-Z, for keywords and names whose grammar is ASCII-case-insensitive
// (other bytes, UTF-8 included, must match exactly).
#include <string>
#include <string_view>

namespace vellumdex::ascii_case {

bool equal_ignoring_case(std::string_view a, std::string_view b);
// A copy with A-Z lowered.
std::string lower(std::string_view text);

}  // namespace vellumdex::ascii_case
