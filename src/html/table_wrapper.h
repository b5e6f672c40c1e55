#pragma once
// A table with captions as two boxes: the wrapper holding the captions and the table box, so that the table's
// background, borders and padding surround the rows only and the captions stand outside them.
#include <optional>
#include <string_view>

#include "html/story_items.h"
#include "layout/boxes/container_flowable.h"

namespace vellumdex::html {

// A table part's given height is a minimum, as tables grow to hold their rows and cells: the height joins
// min-height (the larger of two lengths; the height where either is a percentage) and the content decides above
// it, so a part taller than its height splits over pages as any box does. False when the style gives no height.
bool height_as_minimum(style::ComputedStyle& style);
// A table's given height bounded by its max-height, as a block's is (where both are lengths); the max-height bounds
// nothing else, since a table is never shorter than its rows. The one place a table reads its max-height: the box
// around it (table_height_as_minimum) and the height its rows share (table_flowable) both take it from here.
flowable::LengthSpec table_height_within_max(const style::ComputedStyle& style);
// A table's: its height bounded by its max-height (table_height_within_max), then a minimum as above.
void table_height_as_minimum(style::ComputedStyle& style);

// Without captions, the table's one box as container_flowable_with_role makes it. With captions, a wrapper box
// (margins, position, transforms, effects, breaks and the role) holding the top captions, the table box
// (background, borders, padding, heights, overflow) around `table` and the bottom captions; the wrapper is as
// wide as the table's border box, so the captions are too. The table's height is a minimum (table_height_as_minimum).
std::optional<flowable::ContainerFlowable> table_box_with_captions(LayoutItems top, LayoutItems table,
                                                                   LayoutItems bottom,
                                                                   const style::ComputedStyle& style,
                                                                   std::optional<std::string_view> role,
                                                                   const assets::AssetBundle* bundle);

}  // namespace vellumdex::html
