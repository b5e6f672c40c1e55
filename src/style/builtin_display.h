#pragma once
// Which elements the built-in sheet lays out as blocks. The sheet's display rules are written from these lists, and
// code that must tell a block without a computed style at hand (text gathered across elements) asks them, so the
// two cannot tell different stories.
#include <span>
#include <string_view>

namespace vellumdex::style {

// The tags the built-in sheet gives `display: block`, in the order its rule names them.
std::span<const std::string_view> builtin_block_tags();
// The tags the built-in sheet gives `display: list-item`.
std::span<const std::string_view> builtin_list_item_tags();
// Whether the built-in sheet makes an element of the tag (any letter case) block-level: a block or a list item.
bool builtin_block_level(std::string_view tag);

}  // namespace vellumdex::style
