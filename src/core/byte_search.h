#pragma once
// Searching large byte buffers (whole PDF files, style sheets) for short literal texts. The C library's memmem
// skips ahead by whole needle lengths: it reads a 50 MB file many times faster than a search that stops at every
// byte matching the needle's first one ('/' and 'p' are everywhere in a PDF).
#include <cstdint>
#include <string_view>

namespace vellumdex::byte_search {

bool contains(std::string_view hay, std::string_view needle);

// Non-overlapping occurrences, counted from the start; an empty needle counts 0.
std::uint64_t count_occurrences(std::string_view hay, std::string_view needle);

}  // namespace vellumdex::byte_search
