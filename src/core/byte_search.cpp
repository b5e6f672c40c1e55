/*
 * Finds and counts literal byte sequences with memmem, which takes explicit lengths, so NUL bytes
 * are ordinary data.
 */
#include "core/byte_search.h"

#include <string.h>

namespace vellumdex::byte_search {

bool contains(std::string_view hay, std::string_view needle) {
  return memmem(hay.data(), hay.size(), needle.data(), needle.size()) != nullptr;
}

std::uint64_t count_occurrences(std::string_view hay, std::string_view needle) {
  // An empty needle would match without moving `at`, looping forever.
  if (needle.empty()) return 0;
  std::uint64_t n = 0;
  const char* at = hay.data();
  const char* const end = hay.data() + hay.size();
  while (const void* hit = memmem(at, static_cast<size_t>(end - at), needle.data(), needle.size())) {
    ++n;
    // Resumes past the whole match: "aa" in "aaaa" counts 2.
    at = static_cast<const char*>(hit) + needle.size();
  }
  return n;
}

}  // namespace vellumdex::byte_search
