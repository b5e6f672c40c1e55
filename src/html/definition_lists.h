#pragma once
// Definition lists tagged as lists: the dl is L, each run of terms and descriptions one LI box, a dt Lbl and a
// dd LBody.
#include <optional>
#include <string_view>

#include "html/story_items.h"

namespace vellumdex::html {

// The role of the element's own box: L for dl, Lbl for dt, LBody for dd.
std::optional<std::string_view> definition_list_container_role(std::string_view tag);
// The role of the paragraph of a dt or dd whose children are inline only.
std::optional<std::string_view> definition_list_inline_text_role(std::string_view tag);

// The children of a dl, terms followed by their descriptions grouped into LI boxes. White space and comments
// between them are skipped (indented markup still pairs a term with its description); any other child closes
// the group and stands on its own.
LayoutItems definition_list_children_flowables(NodeId dl, const style::ComputedStyle& dl_style, WalkState& state,
                                               const WalkContext& context);

// A group's items in one LI box; nothing for an empty group.
LayoutItems wrap_definition_list_item(LayoutItems group, const style::ComputedStyle& dl_style);

}  // namespace vellumdex::html
