#pragma once
// Which of a list of phrases occur in a text, shared by the accessibility verifier's phrase rules and the
// paged-media audit's leakage phrases.
#include <string>
#include <string_view>
#include <vector>

namespace vellumdex::audit {

// Copies of the phrases that occur in `text` as a contiguous run of bytes, in list order, each at most once.
// An empty phrase occurs in every text.
std::vector<std::string> filter_strings_containing(const std::vector<std::string>& phrases, std::string_view text);

}  // namespace vellumdex::audit
