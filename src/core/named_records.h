#pragma once
// Short lists of named unsigned counters (debug counters, writer statistics) and their one ordering.
#include <cstdint>
#include <span>
#include <string>

namespace vellumdex {

struct NamedRecord {
  std::string name;
  uint64_t value = 0;

  bool operator==(const NamedRecord&) const = default;
};

// Sorts the records in place by name in ascending byte-wise order (on a common prefix the shorter name first).
// The value plays no part. Short lists take an insertion sort, longer ones a stable sort; both give the same order.
void sort_named_records(std::span<NamedRecord> records);

}  // namespace vellumdex
