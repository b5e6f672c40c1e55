/*
 * Feeds a form's kind, size and commands to one hash in a fixed order, so reordering the writes
 * changes the ids.
 */
#include "layout/form_id.h"

#include <cstdio>

#include "core/siphash.h"

namespace vellumdex::flowable {

std::string content_form_id(std::string_view kind, Size size, const std::vector<canvas::Command>& commands) {
  siphash::SipHasher13 h;
  h.write_prefixed(kind);
  h.write_u64_le(static_cast<uint64_t>(size.width.to_millis()));
  h.write_u64_le(static_cast<uint64_t>(size.height.to_millis()));
  h.write_u64_le(commands.size());
  std::string text;
  for (const canvas::Command& c : commands) {
    // The buffer is reused, and without clearing, earlier commands' text would be hashed again.
    text.clear();
    canvas::append_command_text(text, c);
    h.write_prefixed(text);
  }
  // Sixteen digits plus the terminator; 0x2a gives 000000000000002a.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h.finish()));
  std::string id(kind);
  id += ':';
  id += hex;
  return id;
}

}  // namespace vellumdex::flowable
