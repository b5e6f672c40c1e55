#pragma once
// Where a list of drawing commands draws on the page: the box holding every mark they make, after their
// transforms and within their clips, forms they define and draw followed inside. Layout asks it of a box drawn
// aside, to learn whether anything of it (a child moved out by a negative margin or an offset, text running out
// of it) reaches the page area. Text is measured at an em a character, at least its width in the fonts the
// engine draws with, so that the far edge of a line is never short; its near edge is where it is drawn.
#include <optional>
#include <span>

#include "core/command.h"
#include "core/page_matrix.h"
#include "core/rect.h"

namespace vellumdex::canvas {

// None when the commands make no mark (or every mark is clipped away). `to_page` maps the commands' user space
// to the page.
std::optional<Rect> drawn_extent(std::span<const Command> commands, const PageMatrix& to_page);

}  // namespace vellumdex::canvas
