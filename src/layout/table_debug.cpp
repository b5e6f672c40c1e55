/*
 * Reads the table debug switches and formats and writes the pieces of debug lines. Each switch
 * keeps its answer in a static, so a change to the environment after its first call has no effect.
 * Writing passes the bytes on as they are, so the caller supplies the line feed.
 */
#include "layout/table_debug.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/utf8.h"

namespace vellumdex::flowable {
namespace {

bool ascii_iequals(std::string_view a, std::string_view b) {
  // Equal lengths are needed before the loop, which indexes both strings with one counter.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool table_debug_value_enabled(const char* value) {
  if (value == nullptr) return false;
  const std::string_view raw(value);
  // Checked before trimming, so bytes that are not UTF-8 read as off.
  if (!utf8::is_valid(raw)) return false;
  const std::string_view v = utf8::trim_white_space(raw);
  return v == "1" || ascii_iequals(v, "true") || ascii_iequals(v, "yes");
}

// Function-local statics: the first caller reads the environment while concurrent first callers wait.
bool table_debug_enabled() {
  static const bool enabled = table_debug_value_enabled(std::getenv("VELLUMDEX_TABLE_DEBUG"));
  return enabled;
}

bool table_debug_verbose_enabled() {
  static const bool enabled = table_debug_value_enabled(std::getenv("VELLUMDEX_TABLE_DEBUG_VERBOSE"));
  return enabled;
}

std::string table_debug_ptr(const void* p) {
  char buf[32];
  // A 64-bit address needs 19 bytes at most: the prefix, 16 digits and the terminator.
  std::snprintf(buf, sizeof buf, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
  return buf;
}

std::string table_debug_pt(Pt v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v.to_f32()));
  return buf;
}

void table_debug_write(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace vellumdex::flowable
