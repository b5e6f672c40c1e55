/*
 * Splits comma-separated text into trimmed, non-empty parts, and tests text for a character that
 * is not white space by decoding it character by character.
 */
#include "audit/evidence_list.h"

#include "core/utf8.h"

namespace vellumdex::audit {

std::optional<std::vector<std::string>> evidence_list_value(const std::optional<std::string_view>& value) {
  if (!value) return std::nullopt;
  std::vector<std::string> parts;
  std::string_view rest = *value;
  while (true) {
    const size_t comma = rest.find(',');
    // Without a further comma the npos length takes the whole remainder, so " a, ,b" gives "a" and
    // "b".
    const std::string_view part = utf8::trim_white_space(rest.substr(0, comma));
    if (!part.empty()) parts.emplace_back(part);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}

bool has_non_white_space(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (!utf8::is_white_space(utf8::decode_next(text, i))) return true;
  }
  return false;
}

}  // namespace vellumdex::audit
