#pragma once
// The SVG compiler: SVG markup into a flat list of path and image items for a box of the given size. It covers a
// static subset (groups, nested svg, use, symbols placed by use as clipped viewports, paths and basic shapes,
// images, solid and gradient fills, strokes, opacities, transforms, the viewBox, clip paths, presentation
// attributes, <style> sheets and style attributes); everything else compiles to nothing, and the notes say which
// kinds of such content the markup holds. Never fails: what cannot be read gives fewer or no items.
#include <string_view>

#include "core/types.h"
#include "svg/compiled_item.h"
#include "svg/outside_targets.h"
#include "svg/svg_limits.h"

namespace vellumdex::svg {

CompiledItems compile_svg(std::string_view svg, Pt width, Pt height);

// The same, also telling which caps on outside input the compilation met (svg_limits.h).
CompiledItems compile_svg(std::string_view svg, Pt width, Pt height, SvgCompileNotes& notes);

// The same with elements outside the markup that its use elements name: they are found after the markup's own,
// as if they followed it (in a defs element at its end).
CompiledItems compile_svg(std::string_view svg, Pt width, Pt height, SvgCompileNotes& notes,
                          const SvgOutsideTargets* outside);

// Points per CSS pixel: SVG user units without a viewBox are CSS pixels.
inline constexpr float kPtPerCssPx = 0.75f;

// The matrix that fits the root's viewBox into a width x height box (in points) as its preserveAspectRatio says
// (by default uniformly scaled to fit and centred); without a usable viewBox a plain scale of one CSS pixel per
// user unit.
Matrix viewbox_matrix(std::optional<std::string_view> view_box, float width, float height,
                      std::optional<std::string_view> preserve_aspect_ratio = std::nullopt);

}  // namespace vellumdex::svg
