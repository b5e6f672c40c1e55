#pragma once
// Where a list of drawing commands draws on the page: the box holding every mark they make, after their
// transforms and within their clips, forms they define and draw followed inside. Layout asks it of a box drawn
// aside, to learn whether anything of it (a child moved out by a negative margin or an offset, text running out
// of it) reaches the page area. Text is measured with the registry layout measured it with; without one, at an
// em a character, so that the far edge of a line is not short.
#include <optional>
#include <span>

#include "core/command.h"
#include "core/font.h"
#include "core/page_matrix.h"
#include "core/rect.h"

namespace vellumdex::canvas {

// None when the commands make no mark (or every mark is clipped away). `to_page` maps the commands' user space
// to the page; `fonts` may be null.
std::optional<Rect> drawn_extent(std::span<const Command> commands, const PageMatrix& to_page,
                                 const font::FontRegistry* fonts);

}  // namespace vellumdex::canvas
