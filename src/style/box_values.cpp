/*
 * Maps a clip-path box to its keyword by numeric value.
 */
#include "style/box_values.h"

namespace vellumdex::style {

const char* css_name(ClipPathBoxMode v) {
  static constexpr const char* kNames[] = {"margin-box", "border-box", "half-border-box", "padding-box",
                                           "content-box"};
  const auto i = static_cast<uint8_t>(v);
  // Values past 4 give an empty string, never null.
  return i < 5 ? kNames[i] : "";
}

}  // namespace vellumdex::style
