/*
 * Compares the text style of a paragraph with the block whose lines it fills, and yields the
 * block's font, size and used line height when any of them differs.
 */
#include "html/line_struts.h"

namespace vellumdex::html {

std::optional<flowable::LineStrut> line_strut_for(const flowable::TextStyle& text, const WalkContext& context) {
  if (context.walk_line_block == nullptr || context.walk_line_block->style == nullptr || text.is_vertical()) {
    return std::nullopt;
  }
  const style::ComputedStyle& block = *context.walk_line_block->style;
  flowable::LineStrut strut;
  strut.font_size = block.font_size;
  strut.line_height = style::used_line_height(block.line_height, block.font_size, block.root_font_size,
                                              strut.line_height_normal);
  // The first family, as the block's text style names it.
  strut.font_name = block.font_family.empty() ? flowable::make_shared_string("Helvetica") : block.font_family.front();
  // The names are shared strings: equal pointers settle it at once, two null ones included, and
  // otherwise both must be set before their characters are compared.
  const bool same_font = text.font_name == strut.font_name ||
                         (text.font_name && strut.font_name && *text.font_name == *strut.font_name);
  if (same_font && text.font_size == strut.font_size && text.line_height == strut.line_height &&
      text.line_height_normal == strut.line_height_normal) {
    return std::nullopt;
  }
  return strut;
}

}  // namespace vellumdex::html
