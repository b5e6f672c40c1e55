#include "core/named_records.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace vellumdex {
namespace {

// Below this length an insertion sort beats the set-up of a general sort.
constexpr size_t kInsertionSortMax = 16;

// Byte-wise: bytes compare as unsigned values, whatever the signedness of char.
bool name_less(const NamedRecord& a, const NamedRecord& b) {
  return std::string_view(a.name) < std::string_view(b.name);
}

}  // namespace

void sort_named_records(std::span<NamedRecord> records) {
  if (records.size() > kInsertionSortMax) {
    std::stable_sort(records.begin(), records.end(), name_less);
    return;
  }
  for (size_t i = 1; i < records.size(); ++i) {
    NamedRecord moving = std::move(records[i]);
    size_t j = i;
    while (j > 0 && name_less(moving, records[j - 1])) {
      records[j] = std::move(records[j - 1]);
      --j;
    }
    records[j] = std::move(moving);
  }
}

}  // namespace vellumdex
