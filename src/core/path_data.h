#pragma once
// Path data ("M10 20 L30 40 ...") read into absolute path segments: SVG path attributes and CSS path() shapes.
#include <string_view>

#include "core/path_seg.h"

namespace vellumdex::svg {

// The segments of the path data with absolute coordinates: quadratic curves and arcs become cubic segments.
// Never fails: an incomplete or unreadable argument group is dropped (a number outside the float range, or a
// segment whose coordinates would not be finite, counts as unreadable), and reading stops, keeping what was read,
// where no command can make progress (an unknown byte, numbers before the first command or after a close).
Path parse_path_data(std::string_view text);

}  // namespace vellumdex::svg
