#pragma once
// Putting declared box-edge values onto a computed style: margins, paddings, border widths, insets and side
// border colours, physical and logical, the var() references of the three length groups, and the border-style
// mask that settles widths and the common border colour once an element's style is complete.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/string_map.h"
#include "core/types.h"
#include "layout/length_spec.h"
#include "style/box_values.h"
#include "style/computed_style.h"
#include "style/declared_values.h"
#include "style/edge_delta.h"
#include "style/style_enums.h"

namespace vellumdex::style {

// Physical sides, numbered in the CSS side order (the index into a side group).
enum class BoxSide : uint8_t { Top, Right, Bottom, Left };
// Logical sides, in the order the logical slots of a delta hold them.
enum class LogicalSide : uint8_t { InlineStart, InlineEnd, BlockStart, BlockEnd };

// The physical side a logical side lands on for an element's writing mode and direction.
BoxSide physical_side(LogicalSide side, WritingModeMode writing_mode, DirectionMode direction);

LengthSpec& side_of(SideLengths& group, BoxSide side);
const LengthSpec& side_of(const SideLengths& group, BoxSide side);
LengthSpec& inset_of(ComputedStyle& style, BoxSide side);
std::optional<std::string>& inset_var_of(ComputedStyle& style, BoxSide side);
std::optional<Color>& border_color_of(ComputedStyle& style, BoxSide side);
const std::optional<Color>& border_color_of(const ComputedStyle& style, BoxSide side);
std::optional<std::string>& border_color_var_of(ComputedStyle& style, BoxSide side);
const std::optional<std::string>& border_color_var_of(const ComputedStyle& style, BoxSide side);

// A parent's side group as inherit reads it: the sides, and the font sizes their em and rem lengths refer to.
struct ParentSides {
  const SideLengths& sides;
  Pt font_size;
  Pt root_font_size;
  // The side's computed value, which the child takes (not an em to be resolved again with the child's font).
  LengthSpec inherited(BoxSide side) const;
};

// One declared edge value (a length, or the Inherit / Initial markers of LengthSpec) onto one side:
// inherit takes the parent's same side as computed, initial gives 0, a length is copied (auto included).
void apply_edge_value_to_side(SideLengths& group, BoxSide side, const LengthSpec& value, const ParentSides& parent);

// The four physical values of a margin or padding group.
void apply_edge_delta(SideLengths& group, const EdgeDelta& delta, const ParentSides& parent);
// Four optional logical values (inline-start, inline-end, block-start, block-end) onto their physical sides.
void apply_logical_box_edge_delta(SideLengths& group, const ParentSides& parent,
                                  const std::array<const LengthSpec*, 4>& logical, WritingModeMode writing_mode,
                                  DirectionMode direction);

// One inset side (inherit takes the parent's computed inset); always drops that side's pending var() text.
void apply_inset_to_side(ComputedStyle& style, BoxSide side, const LengthSpec& value, const ComputedStyle& parent);
// One side colour; always leaves it set and drops its pending var() text. Never touches border_color.
void apply_border_color_to_side(ComputedStyle& style, BoxSide side, const DeclaredColor& value,
                                const ComputedStyle& parent);
void set_pending_border_color_var_for_side(ComputedStyle& style, BoxSide side, std::string_view text);

// Deferred var() references of the three length groups, resolved against the element's custom lengths and
// unresolved texts; an unresolvable reference leaves the side as it is (and is not kept for later).
void apply_edge_var_to_side(SideLengths& group, BoxSide side, const LengthVarExpr& expr, const ParentSides& parent,
                            const StringMap<LengthSpec>& custom_lengths,
                            const StringMap<std::string>& custom_unresolved);
void apply_edge_var_delta(SideLengths& group, const EdgeDelta& delta, const ParentSides& parent,
                          const StringMap<LengthSpec>& custom_lengths,
                          const StringMap<std::string>& custom_unresolved);
void apply_logical_box_edge_var_delta(SideLengths& group, const ParentSides& parent,
                                      const std::array<const LengthVarExpr*, 4>& logical,
                                      WritingModeMode writing_mode, DirectionMode direction,
                                      const StringMap<LengthSpec>& custom_lengths,
                                      const StringMap<std::string>& custom_unresolved);

// After an element's style is complete: none and hidden sides get width 0, an invisible outline width 0, and
// when every side with a width shares one colour of its own, that colour becomes border_color.
void apply_border_style_mask(ComputedStyle& style);

}  // namespace vellumdex::style
