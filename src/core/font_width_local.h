#pragma once
// A small per-thread cache of measured widths in front of the registry's shared one: a hit costs no lock and no
// shared cache line. Direct-mapped by the key's hash with a fixed number of slots, each holding its text inline,
// so it never allocates after the first use on a thread and never grows. Entries carry the registry's epoch
// (unique in the process and renewed whenever what a measure would answer may change), so a width stored for one
// registry, or for an earlier state of it, is never returned for another.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/font_width_cache.h"
#include "core/types.h"

namespace vellumdex::font {

class LocalWidthCache {
 public:
  // Enough for the common words of a document at its few sizes; small enough to stay in a core's L2.
  static constexpr size_t kSlots = 2048;
  // Longer texts (rare: most measures are one word) go to the shared cache only.
  static constexpr size_t kMaxTextBytes = 39;

  std::optional<types::Pt> find(uint64_t epoch, const WidthKeyView& key, size_t hash) const;
  // Overwrites the slot of the key's hash; texts over kMaxTextBytes are not stored.
  void store(uint64_t epoch, const WidthKeyView& key, size_t hash, types::Pt width);

  // The calling thread's cache.
  static LocalWidthCache& current();

 private:
  struct Slot {
    uint64_t epoch = 0;  // 0: empty (epochs start at 1)
    size_t hash = 0;
    int64_t size_millis = 0;
    types::Pt width;
    uint32_t font_index = 0;
    uint8_t text_len = 0;
    char text[kMaxTextBytes] = {};
  };
  static_assert(kMaxTextBytes <= 255, "text_len is one byte");

  std::array<Slot, kSlots> slots_{};
};

}  // namespace vellumdex::font
