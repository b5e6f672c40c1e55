#pragma once
// Flex and grid containers: the children become flex items, sorted by order (or grid cell), in one flex
// flowable inside a box that carries the container's own box. A grid is a wrapping row of its columns (sized as
// its track list says, else equal), its items placed cell by cell (an item spanning columns as wide as they are),
// with zero-height spacers filling the cells nobody occupies.
#include <cstdint>
#include <optional>
#include <string_view>

#include "html/grid_placement.h"
#include "html/story_items.h"

namespace vellumdex::html {

struct PseudoParts;

// The basis of an item spanning `span` of a grid's `columns` equal columns separated by `gap` (the columns and
// the gaps between them): n columns and n - 1 gaps fill the width exactly. Grids whose template sizes the tracks
// take their widths from the tracks instead.
flowable::LengthSpec grid_column_basis(uint32_t columns, const flowable::LengthSpec& gap, uint32_t span = 1);

// What a flex container reads of a child's style: in a row, the basis (flex-basis, else the width) and the
// width and limits as outer widths: margins, and for a content box padding and borders, added, em and rem taken
// at the child's own font sizes, percentages left to the container's width. A grid item takes no basis (it
// stands in its column, its width on its own box; flex-basis does not apply); a column takes the flex-basis alone.
FlexItemSizing flex_item_sizing(const style::ComputedStyle& item, const style::ComputedStyle& container);

// The display a flex or grid item takes: items are blockified, so an inline element is a block box whose width,
// background and borders are its own, and an inline-level box its block-level twin. Others stay as they are.
style::DisplayMode flex_item_display(style::DisplayMode display);

// One block item holding the container's box (the container's info ends the ancestors list), with the structure
// role given (a list laid out as a flex row keeps its list role).
// Its ::before and ::after (from `pseudo`, when given) are its first and last items.
LayoutItems flex_container_flowables(NodeId container, const style::ComputedStyle& style, WalkState& state,
                                     const WalkContext& context,
                                     std::optional<std::string_view> role = std::nullopt,
                                     const PseudoParts* pseudo = nullptr);

}  // namespace vellumdex::html
