#pragma once
// Clip outlines of shapes that name a clipPath element in their own "clip-path" attribute. Internal to the
// compiler: the id table and the work budget are the compilation's own.
#include <optional>

#include "svg/compile_context.h"
#include "svg/compiled_item.h"
#include "svg/shapes.h"

namespace vellumdex::svg {

// The clip of a shape: the outlines of the referenced clipPath's shapes mapped through `matrix` (the shape's
// current matrix), with the clipPath's clip rule; none without a reference, for a dangling one, for an element
// that is not a clipPath, and when the clipPath holds no shapes.
std::optional<SvgClip> compile_clip_for_node(const pugi::xml_node& element, Matrix matrix, const IdTable& ids,
                                             CompileBudget& budget, const Viewport& viewport = {});

// Appends the outline of an element and its clip-relevant descendants (groups, use references, shapes).
void compile_clip_subtree(Path& out, const pugi::xml_node& element, Matrix matrix, const IdTable& ids,
                          CompileBudget& budget, const Viewport& viewport = {});

}  // namespace vellumdex::svg
