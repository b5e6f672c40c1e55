/*
 * The search is case-sensitive, so a caller that wants matches in any case lowers the phrases and
 * text first.
 */
#include "audit/phrase_filter.h"

namespace vellumdex::audit {

std::vector<std::string> filter_strings_containing(const std::vector<std::string>& phrases, std::string_view text) {
  std::vector<std::string> hits;
  for (const std::string& phrase : phrases) {
    if (text.find(phrase) != std::string_view::npos) hits.push_back(phrase);
  }
  return hits;
}

}  // namespace vellumdex::audit
