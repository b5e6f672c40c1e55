#pragma once
// A table element: its captions as paragraphs above or below the table, the table with its role, border and
// layout settings, and one outer box carrying the element's own box.
#include "html/story_items.h"

namespace vellumdex::html {

// One block item holding the outer box (the table element's info ends the ancestors list). Never empty.
// `around`: what the table's own percentage heights refer to (its containing block's height).
LayoutItems table_element_items(NodeId table, const style::ComputedStyle& style, const ContainingHeight& around,
                                WalkState& state, const WalkContext& context);

// A caption's box (role Caption) holding its paragraph (role Caption), or its children laid out as blocks when
// it holds any; none when the caption is empty and paints and sizes nothing. `before` and `after` are its
// generated text.
// Makes a caption box a part of the table of `table_id`: every caption of one table is one caption element, as a
// table holds one caption.
void tag_caption_of_table(flowable::Flowable& caption, uint32_t table_id);

std::optional<flowable::FlowableBox> caption_box(NodeId caption, const style::ComputedStyle& caption_style,
                                                 WalkState& state, const WalkContext& context,
                                                 std::string_view before = {}, std::string_view after = {});

}  // namespace vellumdex::html
