/*
 * Turns a style's text-align and text-align-last into paragraph alignment codes. Both functions
 * resolve start and end through the same two direction helpers, so the last line and the rest of
 * the paragraph agree on sides.
 */
#include "html/text_alignment.h"

#include "layout/text/paragraph.h"

namespace vellumdex::html {

namespace {

uint8_t start_code(style::DirectionMode d) {
  return d == style::DirectionMode::Rtl ? flowable::kAlignRight : flowable::kAlignLeft;
}
uint8_t end_code(style::DirectionMode d) {
  return d == style::DirectionMode::Rtl ? flowable::kAlignLeft : flowable::kAlignRight;
}

}  // namespace

std::optional<uint8_t> text_align_last_from_style(const style::ComputedStyle& style) {
  using style::TextAlignLastMode;
  switch (style.text_align_last) {
    case TextAlignLastMode::Start:
      return start_code(style.direction);
    case TextAlignLastMode::End:
      return end_code(style.direction);
    case TextAlignLastMode::Left:
      return flowable::kAlignLeft;
    case TextAlignLastMode::Center:
      return flowable::kAlignCenter;
    case TextAlignLastMode::Right:
      return flowable::kAlignRight;
    case TextAlignLastMode::Justify:
      return flowable::kAlignJustify;
    // Auto leaves the switch, so text-align decides below.
    case TextAlignLastMode::Auto:
      break;
  }
  // With text-align-last auto, a justified paragraph's last line goes to the start side:
  // kAlignRight under Rtl, else kAlignLeft.
  if (style.text_align == style::TextAlignMode::Justify) return start_code(style.direction);
  if (style.text_align == style::TextAlignMode::JustifyAll) return flowable::kAlignJustify;
  return std::nullopt;
}

uint8_t text_align_from_style(const style::ComputedStyle& style) {
  using style::TextAlignMode;
  switch (style.text_align) {
    case TextAlignMode::Start:
      return start_code(style.direction);
    case TextAlignMode::End:
      return end_code(style.direction);
    case TextAlignMode::Left:
      return flowable::kAlignLeft;
    case TextAlignMode::Center:
      return flowable::kAlignCenter;
    case TextAlignMode::Right:
      return flowable::kAlignRight;
    // Both share one code here; their difference lies in the last line, which
    // text_align_last_from_style settles.
    case TextAlignMode::Justify:
    case TextAlignMode::JustifyAll:
      return flowable::kAlignJustify;
  }
  // Reached only when the value matches none of the cases above.
  return flowable::kAlignLeft;
}

}  // namespace vellumdex::html
