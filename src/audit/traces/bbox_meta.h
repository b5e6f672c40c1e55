#pragma once
// The placement bounds recorded with a placed box: "x,y,w,h" in whole milli-points, read back as points.
#include <array>
#include <optional>
#include <string_view>

namespace vellumdex::audit {

// Four comma-separated signed 64-bit decimal integers (optional single sign, ASCII digits, nothing else, no
// blanks); text after a fourth comma is ignored. Each is divided by 1000 in double precision and rounded to a
// float. Malformed text gives nothing.
std::optional<std::array<float, 4>> parse_bbox_meta(std::string_view text);

}  // namespace vellumdex::audit
