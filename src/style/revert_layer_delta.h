#pragma once
// The revert-layer requests of one declaration block: one flag per property (or box side) whose computed value
// is to be restored from the cascade state before the current layer.
#include <array>
#include <bit>
#include <cstdint>

namespace vellumdex::style {

// In order: 56 single flags; eleven four-side groups (margin, padding, border colour, border width, border
// style, physical inset, then the logical margin, padding, border colour, width and style), each top, right,
// bottom, left or inline-start, inline-end, block-start, block-end; the four logical insets. `none` is no flag.
enum class RevertFlag : uint8_t {
  color, background_color, width, height, box_sizing, display, visibility, position, z_index, direction,
  writing_mode, opacity, filter, backdrop_filter, will_change_backdrop_root, mask_backdrop_root, clip_path,
  box_shadow, text_shadow, text_decoration_line, text_decoration_color, text_decoration_thickness,
  text_decoration_style, text_underline_offset, text_underline_position, text_overflow, text_indent,
  letter_spacing, word_spacing, tab_size, text_align, text_align_last, text_justify, text_transform,
  white_space_collapse, text_wrap_mode, text_wrap_style, vertical_align, list_style_type, list_style_image,
  list_style_position, word_break, overflow_wrap, line_break, hyphens, hyphenate_character, mix_blend_mode, isolation,
  overflow_x, overflow_y, overflow_inline, overflow_block, outline_width, outline_style, outline_color,
  outline_offset,
  margin_top, margin_right, margin_bottom, margin_left,
  padding_top, padding_right, padding_bottom, padding_left,
  border_top_color, border_right_color, border_bottom_color, border_left_color,
  border_top_width, border_right_width, border_bottom_width, border_left_width,
  border_top_style, border_right_style, border_bottom_style, border_left_style,
  inset_top, inset_right, inset_bottom, inset_left,
  margin_inline_start, margin_inline_end, margin_block_start, margin_block_end,
  padding_inline_start, padding_inline_end, padding_block_start, padding_block_end,
  border_inline_start_color, border_inline_end_color, border_block_start_color, border_block_end_color,
  border_inline_start_width, border_inline_end_width, border_block_start_width, border_block_end_width,
  border_inline_start_style, border_inline_end_style, border_block_start_style, border_block_end_style,
  inset_inline_start, inset_inline_end, inset_block_start, inset_block_end,
  none,
};
inline constexpr unsigned kRevertFlagCount = static_cast<unsigned>(RevertFlag::none);
static_assert(kRevertFlagCount == 104);
static_assert(static_cast<unsigned>(RevertFlag::margin_top) == 56);

// The four-side flag groups, in flag order.
enum class RevertGroup : uint8_t {
  margin, padding, border_color, border_width, border_style, inset, margin_logical, padding_logical,
  border_color_logical, border_width_logical, border_style_logical,
};
// The flag of one side (0..3 in the group's side order) of a group.
constexpr RevertFlag revert_group_flag(RevertGroup group, unsigned side) {
  constexpr unsigned kFirstSide = static_cast<unsigned>(RevertFlag::margin_top);
  return static_cast<RevertFlag>(kFirstSide + 4 * static_cast<unsigned>(group) + (side & 3));
}

class RevertLayerDelta {
 public:
  bool get(RevertFlag f) const {
    const auto i = static_cast<unsigned>(f);
    return i < kRevertFlagCount && ((bits_[i >> 6] >> (i & 63)) & 1);
  }
  // Setting `none` does nothing.
  void set(RevertFlag f, bool on) {
    const auto i = static_cast<unsigned>(f);
    if (i >= kRevertFlagCount) return;
    const uint64_t bit = uint64_t{1} << (i & 63);
    bits_[i >> 6] = on ? (bits_[i >> 6] | bit) : (bits_[i >> 6] & ~bit);
  }
  bool is_empty() const { return (bits_[0] | bits_[1]) == 0; }
  unsigned count() const { return std::popcount(bits_[0]) + std::popcount(bits_[1]); }
  bool operator==(const RevertLayerDelta&) const = default;

 private:
  std::array<uint64_t, 2> bits_{};
};

}  // namespace vellumdex::style
