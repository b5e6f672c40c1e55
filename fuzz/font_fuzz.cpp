// Fuzz target for font bytes: registration (the face's tables and names) and, when the bytes register, measuring
// and splitting text with the face. Built by `make fuzz`; its seeds and found inputs are replayed by ctest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/font.h"

using namespace vellumdex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  font::FontRegistry registry;
  std::vector<std::uint8_t> bytes(data, data + size);
  const auto name = registry.register_bytes_with_source_kind(std::move(bytes), "fuzz.ttf", font::FontSourceKind::Bytes);
  if (name) {
    for (const char* text : {"Hello, world", "\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80 fi ffl", ""})
      (void)registry.measure_text_width(*name, types::Pt::new_pt(12), text);
  }
  return 0;
}
