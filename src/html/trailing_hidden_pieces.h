#pragma once
// A hidden piece after all of a line's shown text (a heading's or a signature's permalink): passed over, the text
// stays one paragraph. These tests tell such a piece.
#include "html/story_items.h"

namespace vellumdex::html {

// Whether nothing below a hidden element can show again: opacity 0 keeps all it holds hidden; visibility can be
// set back below, so only an element holding nothing but text, whose ::before and ::after stay hidden too, passes
// (a hidden word replaced by visible generated text shows that text).
bool stays_hidden_below(NodeId element, const style::ElementInfo& info, const style::ComputedStyle& style,
                        const WalkState& state, const WalkContext& context);
// Whether a hidden inline element comes after shown text and before nothing else that shows, among the children
// of the box that holds the line.
bool hidden_piece_ends_line_content(NodeId child, const style::ComputedStyle& parent_style, WalkState& state,
                                    const WalkContext& context);

}  // namespace vellumdex::html
