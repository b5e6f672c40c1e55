/*
 * Packs the parent style fields into a key and hands out the memo kept on the walk state, so later
 * calls in that walk share one.
 */
#include "html/line_test_memo.h"

#include <memory>

namespace vellumdex::html {

// The two flags share the low byte: a fully transparent parent with a font size above zero gives 1
// | 2 = 3 there.
uint32_t line_parent_key(const style::ComputedStyle& parent_style) {
  // Each field below 256 values: the key tells them apart exactly.
  return static_cast<uint32_t>(parent_style.font_size > Pt{}) |
         static_cast<uint32_t>(parent_style.fully_transparent) << 1 |
         static_cast<uint32_t>(static_cast<uint8_t>(parent_style.visibility)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(parent_style.white_space)) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(parent_style.display)) << 24;
}

LineTestMemo& line_test_memo(WalkState& state) {
  if (!state.line_tests) state.line_tests = std::make_shared<LineTestMemo>();
  return *state.line_tests;
}

}  // namespace vellumdex::html
