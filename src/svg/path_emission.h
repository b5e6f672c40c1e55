#pragma once
// Turning an element's outline and computed style into a path item, with a fill gradient resolved into a shading
// for the path's bounding box.
#include <optional>
#include <string_view>

#include "svg/compiled_item.h"

namespace vellumdex::svg {

// Appends one Path item, or nothing when the style has neither a fill nor a visible stroke (the clip is then
// dropped). Points are mapped through the matrix and put on the milli-point grid; a stroke's width and dashes
// are scaled by the matrix's area factor.
void push_compiled_path(CompiledItems& items, const Path& segments, const SvgStyle& style, const Matrix& matrix,
                        const GradientTable& gradients, std::optional<SvgClip> clip);

// The shading of the gradient `id` for an element whose user-space segments `user` are drawn as `mapped` through
// `matrix`, or none when the gradient is unknown, has no stops or the mapped bounding box is empty in either
// direction or not finite.
std::optional<types::Shading> resolve_fill_shading(std::string_view id, const Path& user, const Path& mapped,
                                                   const Matrix& matrix, const GradientTable& gradients);

}  // namespace vellumdex::svg
