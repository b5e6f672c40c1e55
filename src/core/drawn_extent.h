#pragma once
// Where a list of drawing commands draws on the page: the box holding every mark they make, after their
// transforms and within their clips, forms they define and draw followed inside. Layout asks it of a box drawn
// aside, to learn whether anything of it (a child moved out by a negative margin or an offset, text running out
// of it) reaches the page area. Text is measured with the registry layout measured it with; without one, at an
// em a character, so that the far edge of a line is not short.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/command.h"
#include "core/font.h"
#include "core/page_matrix.h"
#include "core/rect.h"

namespace vellumdex::canvas {

// None when the commands make no mark (or every mark is clipped away). `to_page` maps the commands' user space
// to the page; `fonts` may be null.
std::optional<Rect> drawn_extent(std::span<const Command> commands, const PageMatrix& to_page,
                                 const font::FontRegistry* fonts);

// What one command shows within the clips the list sets: no mark of its own (state, tags, records), marks that all
// lie outside those clips, or some mark inside them. A mark is where its paint may reach: text as high and low as
// its font's glyphs, a stroke with half its width; a form drawn counts as all it draws.
enum class CommandSight : uint8_t { NoMark, Unseen, Shows };

// The sight of each command of the list, walked from the given map to the page, font, size and line width; marks
// before the list's own clips count as shown.
std::vector<CommandSight> command_sights(std::span<const Command> commands, const PageMatrix& to_page,
                                         const font::FontRegistry* fonts, std::string_view font_name, Pt font_size,
                                         Pt line_width);

}  // namespace vellumdex::canvas
