#pragma once
// Paragraph alignment codes from a computed style.
#include <cstdint>
#include <optional>

#include "style/computed_style.h"

namespace vellumdex::html {

// The paragraph's last-line alignment code (flowable::kAlign*), or none to follow the paragraph's own.
std::optional<uint8_t> text_align_last_from_style(const style::ComputedStyle& style);
// The paragraph alignment code of text-align under the style's direction.
uint8_t text_align_from_style(const style::ComputedStyle& style);

}  // namespace vellumdex::html
