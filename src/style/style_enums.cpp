#include "style/style_enums.h"

#include <cstddef>

namespace vellumdex::style {
namespace {

template <size_t N>
const char* pick(const char* const (&names)[N], uint8_t v) {
  return v < N ? names[v] : "";
}

}  // namespace

const char* name(HyphensMode v) {
  static constexpr const char* kNames[] = {"None", "Manual", "Auto"};
  return pick(kNames, static_cast<uint8_t>(v));
}

const char* name(TextWrapMode v) {
  static constexpr const char* kNames[] = {"Wrap", "NoWrap"};
  return pick(kNames, static_cast<uint8_t>(v));
}

const char* name(LineBreakMode v) {
  static constexpr const char* kNames[] = {"Auto", "Loose", "Normal", "Strict", "Anywhere"};
  return pick(kNames, static_cast<uint8_t>(v));
}

const char* name(WordBreakMode v) {
  static constexpr const char* kNames[] = {"Normal", "BreakWord", "BreakAll", "KeepAll", "Anywhere"};
  return pick(kNames, static_cast<uint8_t>(v));
}

const char* name(WhiteSpaceMode v) {
  static constexpr const char* kNames[] = {"Normal",      "Pre",     "NoWrap",        "PreWrap",
                                           "BreakSpaces", "PreLine", "PreserveSpaces"};
  return pick(kNames, static_cast<uint8_t>(v));
}

const char* name(TextJustifyMode v) {
  static constexpr const char* kNames[] = {"Auto", "None", "InterWord", "InterCharacter"};
  return pick(kNames, static_cast<uint8_t>(v));
}

const char* name(WritingModeMode v) {
  static constexpr const char* kNames[] = {"HorizontalTb", "VerticalRl", "VerticalLr", "SidewaysRl", "SidewaysLr"};
  return pick(kNames, static_cast<uint8_t>(v));
}

const char* name(TextOverflowMode v) {
  static constexpr const char* kNames[] = {"Clip", "Ellipsis"};
  return pick(kNames, static_cast<uint8_t>(v));
}

const char* css_name(TextDecorationStyleMode v) {
  static constexpr const char* kNames[] = {"solid", "double", "dotted", "dashed", "wavy"};
  return pick(kNames, static_cast<uint8_t>(v));
}

}  // namespace vellumdex::style
