#pragma once
// The bounding box of a drawing-command list, for the JIT planner. Layout leaves exact placement records
// ("__vd_bbox" meta commands) in the stream; once one is seen, only such records count. Before that the box is
// worked out from geometry: transforms, paths, rectangles, images, forms, text and glyph runs.
#include <optional>
#include <span>
#include <string_view>

#include "core/command.h"
#include "core/font.h"
#include "core/types.h"

namespace vellumdex::jit {

using types::Pt;

inline constexpr std::string_view kBboxMetaKey = "__vd_bbox";

struct CommandBox {
  Pt x, y, width, height;  // page coordinates, origin top-left, y down
  bool operator==(const CommandBox&) const = default;
};

// The smallest axis-aligned box holding what the commands draw; none when nothing contributes. Text is measured
// with the registry when one is given, else at 0.6 em per character. Never fails.
std::optional<CommandBox> commands_bbox(std::span<const canvas::Command> commands, const font::FontRegistry* fonts);

// A "__vd_bbox" value: four comma-separated signed decimal milli-point integers x, y, w, h (white space around
// each allowed, fields after the fourth ignored). None for anything else.
std::optional<CommandBox> parse_bbox_meta(std::string_view value);

}  // namespace vellumdex::jit
