#pragma once
// The declared-value members of a StyleDelta, in declaration order: X(name, value type, revert-layer flag).
// The flag is the request that a write of the member lowers and a revert-layer of it raises (`none` for
// members without one; the side groups border_width, margin, padding, border_style and border_style_logical
// carry their flags per side and are handled by the group writers).
//
// Value types hold a comma-free spelling so that they pass through the macro.
#define VD_STYLE_DELTA_FIELDS(X)                                                   \
  X(font_size, FontSizeSpec, none)                                                 \
  X(font_size_var, std::string, none)                                              \
  X(line_height, LineHeightSpec, none)                                             \
  X(line_height_var, std::string, none)                                            \
  X(color, DeclaredColor, color)                                                   \
  X(background_color, DeclaredColor, background_color)                             \
  X(color_var, std::string, color)                                                 \
  X(background_color_var, std::string, background_color)                          \
  X(border_color_var, std::string, none)                                           \
  X(border_top_color_var, std::string, border_top_color)                           \
  X(border_right_color_var, std::string, border_right_color)                       \
  X(border_bottom_color_var, std::string, border_bottom_color)                     \
  X(border_left_color_var, std::string, border_left_color)                         \
  X(width, LengthSpec, width)                                                      \
  X(height, LengthSpec, height)                                                    \
  X(width_var, std::string, width)                                                 \
  X(height_var, std::string, height)                                               \
  X(max_width, LengthSpec, none)                                                   \
  X(min_width, LengthSpec, none)                                                   \
  X(min_height, LengthSpec, none)                                                  \
  X(max_height, LengthSpec, none)                                                  \
  X(min_width_var, std::string, none)                                              \
  X(min_height_var, std::string, none)                                             \
  X(max_height_var, std::string, none)                                             \
  X(max_width_var, std::string, none)                                              \
  X(text_align, TextAlignMode, text_align)                                         \
  X(text_align_last, DeclaredKeyword<TextAlignLastMode>, text_align_last)          \
  X(text_justify, DeclaredKeyword<TextJustifyMode>, text_justify)                  \
  X(text_justify_var, std::string, text_justify)                                   \
  X(hyphens, DeclaredKeyword<HyphensMode>, hyphens)                                \
  X(hyphens_var, std::string, hyphens)                                             \
  X(hyphenate_character, HyphenateCharacterSpec, hyphenate_character)              \
  X(hyphenate_character_var, std::string, hyphenate_character)                     \
  X(text_wrap_mode, DeclaredKeyword<TextWrapMode>, text_wrap_mode)                 \
  X(text_wrap_mode_var, std::string, text_wrap_mode)                               \
  X(text_wrap_style, DeclaredKeyword<TextWrapStyleMode>, text_wrap_style)          \
  X(text_wrap_style_var, std::string, text_wrap_style)                             \
  X(direction, DeclaredKeyword<DirectionMode>, direction)                          \
  X(writing_mode, DeclaredKeyword<WritingModeMode>, writing_mode)                  \
  X(vertical_align, VerticalAlignMode, vertical_align)                             \
  X(font_weight, FontWeightSpec, none)                                             \
  X(font_weight_var, std::string, none)                                            \
  X(font_style, FontStyleSpec, none)                                               \
  X(font_style_var, std::string, none)                                             \
  X(text_transform, DeclaredKeyword<TextTransformMode>, text_transform)            \
  X(transform, TransformSpec, none)                                                \
  X(transform_var, std::string, none)                                              \
  X(translate, TransformSpec, none)                                                \
  X(translate_var, std::string, none)                                              \
  X(rotate, TransformSpec, none)                                                   \
  X(rotate_var, std::string, none)                                                 \
  X(scale, TransformSpec, none)                                                    \
  X(scale_var, std::string, none)                                                  \
  X(transform_origin, DeclaredKeyword<LengthPair>, none)                           \
  X(text_decoration_color, DeclaredColor, text_decoration_color)                   \
  X(text_decoration_line, DeclaredKeyword<TextDecorationLines>, text_decoration_line) \
  X(text_decoration_color_var, std::string, text_decoration_color)                 \
  X(text_decoration_thickness, DeclaredKeyword<TextDecorationThicknessSpec>, text_decoration_thickness) \
  X(text_decoration_thickness_var, std::string, text_decoration_thickness)         \
  X(text_underline_offset, TextUnderlineOffsetSpec, text_underline_offset)         \
  X(text_decoration_style, DeclaredKeyword<TextDecorationStyleMode>, text_decoration_style) \
  X(text_underline_offset_var, std::string, text_underline_offset)                 \
  X(text_underline_position, DeclaredKeyword<TextUnderlinePosition>, text_underline_position) \
  X(text_underline_position_var, std::string, text_underline_position)             \
  X(text_shadow, TextShadowSpec, text_shadow)                                      \
  X(text_shadow_var, std::string, text_shadow)                                     \
  X(text_indent, TextIndentSpec, text_indent)                                      \
  X(text_overflow, DeclaredKeyword<TextOverflowMode>, text_overflow)               \
  X(content, ContentSpec, none)                                                    \
  X(quotes, QuotesSpec, none)                                                      \
  X(counter_reset, std::vector<CounterMutation>, none)                             \
  X(counter_increment, std::vector<CounterMutation>, none)                         \
  X(counter_set, std::vector<CounterMutation>, none)                               \
  X(word_break, DeclaredKeyword<WordBreakMode>, word_break)                        \
  X(overflow_wrap, DeclaredKeyword<WordBreakMode>, overflow_wrap)                  \
  X(line_break, DeclaredKeyword<LineBreakMode>, line_break)                        \
  X(line_break_var, std::string, line_break)                                       \
  X(list_style_type, ListStyleTypeSpec, list_style_type)                           \
  X(list_style_image, DeclaredKeyword<ListStyleImageSpec>, list_style_image)       \
  X(letter_spacing, LengthSpec, letter_spacing)                                    \
  X(word_spacing, LengthSpec, word_spacing)                                        \
  X(tab_size, TabSizeSpec, tab_size)                                               \
  X(list_style_position, DeclaredKeyword<ListStylePositionMode>, list_style_position) \
  X(border_width, EdgeDelta, none)                                                 \
  X(border_inline_start_width, LengthSpec, border_inline_start_width)              \
  X(border_inline_end_width, LengthSpec, border_inline_end_width)                  \
  X(border_block_start_width, LengthSpec, border_block_start_width)                \
  X(border_block_end_width, LengthSpec, border_block_end_width)                    \
  X(border_inline_start_width_var, LengthVarExpr, border_inline_start_width)       \
  X(border_inline_end_width_var, LengthVarExpr, border_inline_end_width)           \
  X(border_block_start_width_var, LengthVarExpr, border_block_start_width)         \
  X(border_block_end_width_var, LengthVarExpr, border_block_end_width)             \
  X(border_color, DeclaredColor, none)                                             \
  X(border_top_color, DeclaredColor, border_top_color)                             \
  X(border_right_color, DeclaredColor, border_right_color)                         \
  X(border_bottom_color, DeclaredColor, border_bottom_color)                       \
  X(border_left_color, DeclaredColor, border_left_color)                           \
  X(border_inline_start_color, DeclaredColor, border_inline_start_color)           \
  X(border_inline_end_color, DeclaredColor, border_inline_end_color)               \
  X(border_block_start_color, DeclaredColor, border_block_start_color)             \
  X(border_block_end_color, DeclaredColor, border_block_end_color)                 \
  X(border_inline_start_color_var, std::string, border_inline_start_color)         \
  X(border_inline_end_color_var, std::string, border_inline_end_color)             \
  X(border_block_start_color_var, std::string, border_block_start_color)           \
  X(border_block_end_color_var, std::string, border_block_end_color)               \
  X(border_spacing, LengthPair, none)                                              \
  X(border_style, BorderStyleSides, none)                                          \
  X(border_style_logical, BorderStyleSides, none)                                  \
  X(border_collapse, flowable::BorderCollapseMode, none)                           \
  X(caption_side, CaptionSideMode, none)                                           \
  X(table_layout, flowable::TableLayoutMode, none)                                 \
  X(empty_cells, bool, none)                                                       \
  X(visibility, DeclaredKeyword<VisibilityMode>, visibility)                       \
  X(border_radius, flowable::BorderRadiiSpec, none)                                \
  X(outline_width, LengthSpec, outline_width)                                      \
  X(outline_offset, LengthSpec, outline_offset)                                    \
  X(outline_offset_var, std::string, outline_offset)                               \
  X(outline_color, DeclaredColor, outline_color)                                   \
  X(outline_style, flowable::OutlineLineStyle, outline_style)                      \
  X(outline_visible, bool, outline_style)                                          \
  X(font_family, FontSpec, none)                                                   \
  X(font_family_var, std::string, none)                                            \
  X(box_shadow, flowable::BoxShadowSpec, box_shadow)                               \
  X(box_shadows, std::vector<flowable::BoxShadowSpec>, box_shadow)                 \
  X(filter, PaintFilterSpec, filter)                                               \
  X(filter_text, std::string, filter)                                              \
  X(backdrop_filter, PaintFilterSpec, backdrop_filter)                             \
  X(backdrop_filter_text, std::string, backdrop_filter)                            \
  X(will_change_backdrop_root, bool, will_change_backdrop_root)                    \
  X(mask_backdrop_root, bool, mask_backdrop_root)                                  \
  X(mix_blend_mode, MixBlendMode, mix_blend_mode)                                  \
  X(isolation, IsolationSpec, isolation)                                           \
  X(opacity, OpacitySpec, opacity)                                                 \
  X(container_name, ContainerNamesSpec, none)                                      \
  X(container_type, ContainerQueryTypeSpec, none)                                  \
  X(background_paint, flowable::BackgroundPaint, none)                             \
  X(background_layers, std::vector<flowable::BackgroundPaint>, none)               \
  X(background_sizes, std::vector<flowable::BackgroundSizeSpec>, none)             \
  X(background_positions, std::vector<flowable::BackgroundPositionSpec>, none)     \
  X(background_repeats, std::vector<flowable::BackgroundRepeatSpec>, none)         \
  X(background_blend_modes, std::vector<MixBlendMode>, none)                       \
  X(background_origins, std::vector<flowable::BackgroundBox>, none)                \
  X(background_clips, std::vector<flowable::BackgroundBox>, none)                  \
  X(clip_path, ClipPathSpec, clip_path)                                            \
  X(break_before, flowable::BreakAfter, none)                                      \
  X(break_after, flowable::BreakAfter, none)                                       \
  X(break_inside, flowable::BreakInside, none)                                     \
  X(orphans, LineCountSpec, none)                                                  \
  X(widows, LineCountSpec, none)                                                   \
  X(margin, EdgeDelta, none)                                                       \
  X(margin_inline_start, LengthSpec, margin_inline_start)                          \
  X(margin_inline_end, LengthSpec, margin_inline_end)                              \
  X(margin_block_start, LengthSpec, margin_block_start)                            \
  X(margin_block_end, LengthSpec, margin_block_end)                                \
  X(margin_inline_start_var, LengthVarExpr, margin_inline_start)                   \
  X(margin_inline_end_var, LengthVarExpr, margin_inline_end)                       \
  X(margin_block_start_var, LengthVarExpr, margin_block_start)                     \
  X(margin_block_end_var, LengthVarExpr, margin_block_end)                         \
  X(padding, EdgeDelta, none)                                                      \
  X(padding_inline_start, LengthSpec, padding_inline_start)                        \
  X(padding_inline_end, LengthSpec, padding_inline_end)                            \
  X(padding_block_start, LengthSpec, padding_block_start)                          \
  X(padding_block_end, LengthSpec, padding_block_end)                              \
  X(padding_inline_start_var, LengthVarExpr, padding_inline_start)                 \
  X(padding_inline_end_var, LengthVarExpr, padding_inline_end)                     \
  X(padding_block_start_var, LengthVarExpr, padding_block_start)                   \
  X(padding_block_end_var, LengthVarExpr, padding_block_end)                       \
  X(inline_size, LengthSpec, none)                                                 \
  X(block_size, LengthSpec, none)                                                  \
  X(min_inline_size, LengthSpec, none)                                             \
  X(max_inline_size, LengthSpec, none)                                             \
  X(min_block_size, LengthSpec, none)                                              \
  X(max_block_size, LengthSpec, none)                                              \
  X(inline_size_var, std::string, none)                                            \
  X(block_size_var, std::string, none)                                             \
  X(min_inline_size_var, std::string, none)                                        \
  X(max_inline_size_var, std::string, none)                                        \
  X(min_block_size_var, std::string, none)                                         \
  X(max_block_size_var, std::string, none)                                         \
  X(white_space_collapse, DeclaredKeyword<WhiteSpaceMode>, white_space_collapse)   \
  X(white_space_collapse_var, std::string, white_space_collapse)                   \
  X(display, DeclaredKeyword<DisplayMode>, display)                                \
  X(position, PositionMode, position)                                              \
  X(vertical_align_var, std::string, vertical_align)                               \
  X(inset_left, LengthSpec, inset_left)                                            \
  X(inset_top, LengthSpec, inset_top)                                              \
  X(inset_right, LengthSpec, inset_right)                                          \
  X(inset_bottom, LengthSpec, inset_bottom)                                        \
  X(inset_inline_start, LengthSpec, inset_inline_start)                            \
  X(inset_inline_end, LengthSpec, inset_inline_end)                                \
  X(inset_block_start, LengthSpec, inset_block_start)                              \
  X(inset_block_end, LengthSpec, inset_block_end)                                  \
  X(z_index, int32_t, z_index)                                                     \
  X(inset_left_var, std::string, inset_left)                                       \
  X(inset_top_var, std::string, inset_top)                                         \
  X(inset_right_var, std::string, inset_right)                                     \
  X(inset_bottom_var, std::string, inset_bottom)                                   \
  X(flex_basis, LengthSpec, none)                                                  \
  X(box_sizing, types::BoxSizingMode, box_sizing)                                  \
  X(flex_direction, DeclaredKeyword<FlexDirectionMode>, none)                      \
  X(flex_wrap, DeclaredKeyword<FlexWrapMode>, none)                                \
  X(flex_basis_var, std::string, none)                                             \
  X(gap, LengthSpec, none)                                                         \
  X(order, DeclaredKeyword<int32_t>, none)                                         \
  X(justify_content, DeclaredKeyword<AlignContentMode>, none)                      \
  X(align_items, DeclaredKeyword<AlignItemsMode>, none)                            \
  X(align_self, DeclaredKeyword<AlignSelfMode>, none)                              \
  X(align_content, DeclaredKeyword<AlignContentMode>, none)                        \
  X(grid_columns, DeclaredKeyword<uint32_t>, none)                                 \
  X(grid_rows, DeclaredKeyword<uint32_t>, none)                                    \
  X(grid_column_start, DeclaredKeyword<uint32_t>, none)                            \
  X(grid_row_start, DeclaredKeyword<uint32_t>, none)                               \
  X(grid_column_name, DeclaredKeyword<std::string>, none)                          \
  X(grid_row_name, DeclaredKeyword<std::string>, none)                             \
  X(grid_column_start_side, DeclaredKeyword<GridLineSide>, none)                   \
  X(grid_row_start_side, DeclaredKeyword<GridLineSide>, none)                      \
  X(grid_column_end, DeclaredKeyword<GridLineSide>, none)                          \
  X(grid_row_end, DeclaredKeyword<GridLineSide>, none)                             \
  X(grid_template_areas, DeclaredKeyword<GridTemplateAreas>, none)                 \
  X(grid_column_lines, DeclaredKeyword<GridLineNames>, none)                       \
  X(grid_row_lines, DeclaredKeyword<GridLineNames>, none)                          \
  X(grid_column_tracks, DeclaredKeyword<GridTrackList>, none)                      \
  X(grid_row_tracks, DeclaredKeyword<GridTrackList>, none)                         \
  X(gap_var, std::string, none)                                                    \
  X(object_position, ObjectPositionSpec, none)                                     \
  X(clip_rect, ClipRectDeclared, none)                                             \
  X(flex_grow, DeclaredKeyword<float>, none)                                       \
  X(flex_shrink, DeclaredKeyword<float>, none)                                     \
  X(overflow_x, OverflowMode, overflow_x)                                          \
  X(overflow_y, OverflowMode, overflow_y)                                          \
  X(overflow_inline, OverflowMode, overflow_inline)                                \
  X(overflow_block, OverflowMode, overflow_block)                                  \
  X(object_fit, DeclaredKeyword<ObjectFitMode>, none)

// A value member and the deferred var() text that stands in for it: writing one drops the other.
#define VD_STYLE_DELTA_DEFERRED_PAIRS(P)                                            \
  P(font_size, font_size_var)                                                      \
  P(line_height, line_height_var)                                                  \
  P(color, color_var)                                                              \
  P(background_color, background_color_var)                                        \
  P(border_color, border_color_var)                                                \
  P(border_top_color, border_top_color_var)                                        \
  P(border_right_color, border_right_color_var)                                    \
  P(border_bottom_color, border_bottom_color_var)                                  \
  P(border_left_color, border_left_color_var)                                      \
  P(width, width_var)                                                              \
  P(height, height_var)                                                            \
  P(min_width, min_width_var)                                                      \
  P(min_height, min_height_var)                                                    \
  P(max_height, max_height_var)                                                    \
  P(max_width, max_width_var)                                                      \
  P(text_justify, text_justify_var)                                                \
  P(hyphens, hyphens_var)                                                          \
  P(hyphenate_character, hyphenate_character_var)                                  \
  P(text_wrap_mode, text_wrap_mode_var)                                            \
  P(text_wrap_style, text_wrap_style_var)                                          \
  P(font_weight, font_weight_var)                                                  \
  P(font_style, font_style_var)                                                    \
  P(transform, transform_var)                                                      \
  P(translate, translate_var)                                                      \
  P(rotate, rotate_var)                                                            \
  P(scale, scale_var)                                                              \
  P(text_decoration_color, text_decoration_color_var)                              \
  P(text_decoration_thickness, text_decoration_thickness_var)                      \
  P(text_underline_offset, text_underline_offset_var)                              \
  P(text_underline_position, text_underline_position_var)                          \
  P(text_shadow, text_shadow_var)                                                  \
  P(line_break, line_break_var)                                                    \
  P(border_inline_start_width, border_inline_start_width_var)                      \
  P(border_inline_end_width, border_inline_end_width_var)                          \
  P(border_block_start_width, border_block_start_width_var)                        \
  P(border_block_end_width, border_block_end_width_var)                            \
  P(border_inline_start_color, border_inline_start_color_var)                      \
  P(border_inline_end_color, border_inline_end_color_var)                          \
  P(border_block_start_color, border_block_start_color_var)                        \
  P(border_block_end_color, border_block_end_color_var)                            \
  P(outline_offset, outline_offset_var)                                            \
  P(font_family, font_family_var)                                                  \
  P(margin_inline_start, margin_inline_start_var)                                  \
  P(margin_inline_end, margin_inline_end_var)                                      \
  P(margin_block_start, margin_block_start_var)                                    \
  P(margin_block_end, margin_block_end_var)                                        \
  P(padding_inline_start, padding_inline_start_var)                                \
  P(padding_inline_end, padding_inline_end_var)                                    \
  P(padding_block_start, padding_block_start_var)                                  \
  P(padding_block_end, padding_block_end_var)                                      \
  P(inline_size, inline_size_var)                                                  \
  P(block_size, block_size_var)                                                    \
  P(min_inline_size, min_inline_size_var)                                          \
  P(max_inline_size, max_inline_size_var)                                          \
  P(min_block_size, min_block_size_var)                                            \
  P(max_block_size, max_block_size_var)                                            \
  P(white_space_collapse, white_space_collapse_var)                                \
  P(vertical_align, vertical_align_var)                                            \
  P(inset_left, inset_left_var)                                                    \
  P(inset_top, inset_top_var)                                                      \
  P(inset_right, inset_right_var)                                                  \
  P(inset_bottom, inset_bottom_var)                                                \
  P(flex_basis, flex_basis_var)                                                    \
  P(gap, gap_var)
