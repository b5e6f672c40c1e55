#pragma once
// ComputedStyle: the resolved style of one element. Every property the engine handles as one value, the
// element's custom properties, and the var() texts that still wait for their resolution. A plain owned value:
// copies are deep except that font names and the custom-property maps are shared until written.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/paint_filter.h"
#include "core/types.h"
#include "layout/background_spec.h"
#include "layout/border_spec.h"
#include "layout/box_shadow_spec.h"
#include "layout/clip_path_spec.h"
#include "layout/clip_rect_spec.h"
#include "layout/flowable.h"
#include "layout/length_spec.h"
#include "layout/table_modes.h"
#include "layout/transform_op.h"
#include "style/box_values.h"
#include "style/custom_properties.h"
#include "style/font_values.h"
#include "style/generated_content.h"
#include "style/grid_areas.h"
#include "style/grid_item_lines.h"
#include "style/grid_line_names.h"
#include "style/grid_track_sizes.h"
#include "style/list_style.h"
#include "style/style_enums.h"
#include "style/text_values.h"

namespace vellumdex::flowable {
struct TextStyle;
}

namespace vellumdex::style {

using flowable::BackgroundPaint;
using flowable::BoxShadowSpec;
using flowable::BreakAfter;
using flowable::BreakInside;
using flowable::OutlineLineStyle;
using flowable::TransformOp;

// The shared "Helvetica" of default styles.
const FontName& default_font_family_name();

struct ComputedStyle;
// What an element of opacity 0 holds is drawn as nothing, its room kept, as a browser leaves it: the element and
// everything in it compute visibility hidden (collapse stays), so text in it reaches no page nor the text layer.
// Called once the element's own declarations are applied.
void hide_fully_transparent(ComputedStyle& style);
// An inline-level box in the flow whose clip-path leaves nothing of it whatever its size (inset(50%), circle(0))
// is drawn as opacity 0 draws it: nothing of what it holds shows, its room is kept. Its text is gathered into its
// line's words before any box is laid out, where no clip could cut it; a block's clip is left to its painting.
// `parent` is the style the element inherits from. Called before hide_fully_transparent.
void hide_inline_clipped_to_nothing(ComputedStyle& style, const ComputedStyle& parent);

// Members are grouped as the properties are; the ones marked "inherited" are taken over from the parent by
// `inherit_from`, every other member starts from its initial value.
struct ComputedStyle {
  // The root default with every initial value, font size and root font size set to `base_font_size`.
  static ComputedStyle root_default(Pt base_font_size = Pt::new_pt(12));
  // A new element's starting style: the parent's inherited members and custom properties (the maps shared,
  // not copied), the initial value of every other member, and the parent's colour as decoration colour.
  static ComputedStyle inherit_from(const ComputedStyle& parent);

  ComputedStyle() = default;  // the root default at 12 pt
  // Member by member; two styles that compare equal render alike.
  bool operator==(const ComputedStyle&) const = default;

  // --- Box and display
  DisplayMode display = DisplayMode::Inline;
  VisibilityMode visibility = VisibilityMode::Visible;  // inherited
  // Inherited: the element or an ancestor has opacity 0, which draws nothing of what it holds whatever their
  // visibility says; hide_fully_transparent turns it into visibility.
  bool fully_transparent = false;
  PositionMode position = PositionMode::Static;
  int32_t z_index = 0;
  types::BoxSizingMode box_sizing = types::BoxSizingMode::ContentBox;
  OverflowMode overflow_x = OverflowMode::Visible;
  OverflowMode overflow_y = OverflowMode::Visible;
  OverflowMode overflow = OverflowMode::Visible;  // Hidden when either axis clips (see settle_overflow_axes)
  ObjectFitMode object_fit = ObjectFitMode::Fill;
  ObjectPosition object_position;  // inherited; center center

  // --- Font (all inherited)
  FontNameStack font_family{default_font_family_name()};  // generic names already mapped to built-in fonts
  FontName font_name = default_font_family_name();        // the first entry of font_family
  Pt font_size = Pt::new_pt(12);
  Pt root_font_size = Pt::new_pt(12);  // the base of rem lengths
  LineHeightSpec line_height;
  uint16_t font_weight = 400;
  FontStyleSpec font_style;

  // --- Text
  TextTransformMode text_transform = TextTransformMode::None;  // inherited
  Pt letter_spacing;                                           // inherited
  Pt word_spacing;                                             // inherited
  TabSizeSpec tab_size = TabSizeSpec::Spaces(8);               // inherited
  LengthSpec text_indent = LengthSpec::Points(Pt{});           // inherited
  bool text_indent_hanging = false;                            // inherited
  bool text_indent_each_line = false;                          // inherited
  std::vector<BoxShadowSpec> text_shadow;                      // inherited; declared order
  TextOverflowMode text_overflow = TextOverflowMode::Clip;
  WordBreakMode word_break = WordBreakMode::Normal;                 // inherited; word-break
  WordBreakMode overflow_wrap = WordBreakMode::Normal;              // inherited; Normal, BreakWord or Anywhere
  LineBreakMode line_break = LineBreakMode::Auto;                   // inherited
  TextAlignMode text_align = TextAlignMode::Start;                  // inherited
  TextAlignLastMode text_align_last = TextAlignLastMode::Auto;      // inherited
  TextJustifyMode text_justify = TextJustifyMode::Auto;             // inherited
  HyphensMode hyphens = HyphensMode::Manual;                        // inherited
  std::optional<std::string> hyphenate_character;                   // inherited; absent is auto
  DirectionMode direction = DirectionMode::Ltr;                     // inherited
  WritingModeMode writing_mode = WritingModeMode::HorizontalTb;     // inherited
  VerticalAlignMode vertical_align = VerticalAlignMode::Baseline;   // inherited

  // --- White space (all inherited)
  WhiteSpaceMode white_space = WhiteSpaceMode::Normal;
  TextWrapMode text_wrap_mode = TextWrapMode::Wrap;
  TextWrapStyleMode text_wrap_style = TextWrapStyleMode::Auto;

  // --- Transforms
  std::vector<TransformOp> transform_functions;  // the transform property's own list
  std::vector<TransformOp> translate;
  std::vector<TransformOp> rotate;
  std::vector<TransformOp> scale;
  std::vector<TransformOp> transform;  // translate, rotate, scale, then transform_functions
  LengthPair transform_origin{LengthSpec::Percent(0.5f), LengthSpec::Percent(0.5f)};

  // --- Text decoration
  bool text_decoration_underline = false;     // inherited
  bool text_decoration_overline = false;      // inherited
  bool text_decoration_line_through = false;  // inherited
  Color text_decoration_color = Color::black();  // a child starts with its parent's colour
  bool text_decoration_color_is_current_color = true;  // the decoration colour follows `color`
  TextDecorationThicknessSpec text_decoration_thickness = TextDecorationThicknessSpec::Auto();
  TextDecorationStyleMode text_decoration_style = TextDecorationStyleMode::Solid;
  std::optional<LengthSpec> text_underline_offset;  // inherited; absent is auto
  TextUnderlinePosition text_underline_position;    // inherited; auto

  // --- Lists and generated content
  ListStyleTypeMode list_style_type = ListStyleTypeMode::Auto;         // inherited
  std::optional<std::string> list_style_marker;                        // inherited
  std::optional<AnonymousListStyleSymbols> list_style_symbols;         // inherited
  std::optional<std::string> list_style_image;                         // inherited; url() source
  std::optional<BackgroundPaint> list_style_image_paint;               // inherited; a gradient image
  ListStylePositionMode list_style_position = ListStylePositionMode::Outside;  // inherited
  std::optional<std::vector<GeneratedContentPart>> content;  // absent for normal and none
  std::optional<std::string> content_text;                   // set together with content
  std::vector<QuotePair> quotes = default_quotes();          // inherited; one pair per nesting level
  std::vector<CounterMutation> counter_reset;
  std::vector<CounterMutation> counter_increment;
  std::vector<CounterMutation> counter_set;

  // --- Colour and backgrounds
  Color color = Color::black();   // inherited
  std::optional<Color> background;  // background-color; absent is transparent
  std::optional<BackgroundPaint> background_paint;  // the first image layer
  std::vector<BackgroundPaint> background_layers;   // all image layers, first first
  std::vector<flowable::BackgroundSizeSpec> background_sizes;
  std::vector<flowable::BackgroundPositionSpec> background_positions;
  std::vector<flowable::BackgroundRepeatSpec> background_repeats;
  std::vector<MixBlendMode> background_blend_modes;
  std::vector<flowable::BackgroundBox> background_origins;
  std::vector<flowable::BackgroundBox> background_clips;

  // --- Effects
  std::optional<flowable::ClipPathShapeSpec> clip_path;  // ReferenceBox alone for a geometry box given alone
  ClipPathBoxMode clip_path_box = ClipPathBoxMode::BorderBox;
  std::optional<flowable::ClipPathShapeSpec::Inset> clip_path_inset;  // present exactly for an inset() shape
  std::optional<flowable::ClipRectSpec> clip_rect;  // clip; absent is auto (it clips absolute and fixed boxes)
  std::optional<PaintFilterSpec> paint_filter;
  std::optional<PaintFilterSpec> backdrop_filter;
  bool will_change_backdrop_root = false;
  bool mask_backdrop_root = false;
  MixBlendMode mix_blend_mode = MixBlendMode::Normal;
  bool isolation = false;  // isolation: isolate
  float opacity = 1.0f;
  std::optional<BoxShadowSpec> box_shadow;  // the first of box_shadows
  std::vector<BoxShadowSpec> box_shadows;

  // --- Borders and outline
  SideLengths border_width;
  std::array<BorderLineStyle, 4> border_style{BorderLineStyle::None, BorderLineStyle::None,
                                              BorderLineStyle::None, BorderLineStyle::None};  // top, right, bottom, left
  std::optional<Color> border_color;  // one colour for all sides
  std::optional<Color> border_top_color;
  std::optional<Color> border_right_color;
  std::optional<Color> border_bottom_color;
  std::optional<Color> border_left_color;
  // Sides (top, right, bottom, left) whose colour was declared with alpha 0: they keep their width and paint
  // nothing.
  std::array<bool, 4> border_transparent{};
  flowable::BorderRadiiSpec border_radius;
  LengthSpec outline_width = LengthSpec::Points(Pt::from_millis(1500));
  LengthSpec outline_offset = LengthSpec::Points(Pt{});
  OutlineLineStyle outline_style = OutlineLineStyle::Solid;
  bool outline_visible = false;       // outline-style is not none
  std::optional<Color> outline_color;  // absent is the current colour

  // --- Tables
  flowable::BorderCollapseMode border_collapse = flowable::BorderCollapseMode::Separate;
  CaptionSideMode caption_side = CaptionSideMode::Top;  // inherited
  LengthPair border_spacing{LengthSpec::Points(Pt{}), LengthSpec::Points(Pt{})};  // horizontal, vertical
  flowable::TableLayoutMode table_layout = flowable::TableLayoutMode::Auto;
  EmptyCellsMode empty_cells = EmptyCellsMode::Show;  // inherited

  // --- Box model and insets
  SideLengths margin;   // logical margins already mapped onto the physical sides
  SideLengths padding;
  LengthSpec width;
  LengthSpec height;
  LengthSpec min_width;
  LengthSpec max_width;
  LengthSpec min_height;
  LengthSpec max_height;
  LengthSpec inset_left;
  LengthSpec inset_top;
  LengthSpec inset_right;
  LengthSpec inset_bottom;

  // --- Flex and grid (none inherited: a flex row nested in a flex column is a row unless it says otherwise)
  LengthSpec gap = LengthSpec::Points(Pt{});  // both axes
  std::optional<uint32_t> grid_columns;        // track count of grid-template-columns
  std::optional<uint32_t> grid_rows;
  std::optional<uint32_t> grid_column_start;   // start line
  std::optional<uint32_t> grid_row_start;
  std::string grid_column_name;  // a start line named (a line's or an area's of the template); empty: none
  std::string grid_row_name;
  // A start line counted back from the last, a span, or which line of the start's name; never a name itself
  GridLineSide grid_column_start_side;
  GridLineSide grid_row_start_side;
  GridLineSide grid_column_end;  // the end line
  GridLineSide grid_row_end;
  GridTemplateAreas grid_template_areas;
  GridLineNames grid_column_lines;  // the names grid-template-columns gives its lines
  GridLineNames grid_row_lines;
  GridTrackList grid_column_tracks;  // the sizes grid-template-columns gives its tracks; empty: equal shares
  GridTrackList grid_row_tracks;
  FlexDirectionMode flex_direction = FlexDirectionMode::Row;
  FlexWrapMode flex_wrap = FlexWrapMode::NoWrap;
  AlignContentMode justify_content = AlignContentMode::FlexStart;
  AlignItemsMode align_items = AlignItemsMode::Stretch;
  AlignSelfMode align_self = AlignSelfMode::Auto;
  AlignContentMode align_content = AlignContentMode::FlexStart;
  LengthSpec flex_basis;  // auto
  int32_t order = 0;
  float flex_grow = 0.0f;
  float flex_shrink = 1.0f;

  // --- Pagination
  BreakAfter break_before = BreakAfter::Auto;
  BreakAfter break_after = BreakAfter::Auto;
  BreakInside break_inside = BreakInside::Auto;
  uint32_t orphans = 2;  // inherited
  uint32_t widows = 2;   // inherited

  // --- Container queries
  std::vector<std::string> container_name;
  ContainerTypeMode container_type = ContainerTypeMode::Normal;

  // --- Custom properties (inherited; shared with the parent until one of them writes)
  CustomProperties custom_properties;
  const StringMap<LengthSpec>& custom_lengths() const { return custom_properties.lengths(); }
  const StringMap<Color>& custom_colors() const { return custom_properties.colors(); }
  const StringMap<float>& custom_color_alphas() const { return custom_properties.color_alphas(); }
  const StringMap<std::string>& custom_unresolved_values() const { return custom_properties.unresolved_values(); }
  const StringMap<std::string>& custom_raw_values() const { return custom_properties.raw_values(); }
  const StringMap<FontNameStack>& custom_font_stacks() const { return custom_properties.font_stacks(); }
  // Removes the name from all six maps.
  void clear_custom_property_value(std::string_view name) { custom_properties.remove(name); }
  // Stores a declared value: the trimmed text in custom_raw_values and one typed reading beside it (a colour with
  // its alpha, a length, a font stack, or the lower-cased text for later resolution). An empty value removes
  // the property.
  void set_custom_property_raw_value(std::string_view name, std::string_view value);

  // --- Deferred var() texts: the declared text of a value holding var(); while present the target member
  // keeps its earlier value. None is inherited.
  std::optional<std::string> font_size_var;
  std::optional<std::string> line_height_var;
  std::optional<std::string> color_var;
  std::optional<std::string> background_var;  // background, background_paint and background_layers
  // Set when a background-colour value came after background_var was recorded: the text then still gives its
  // layers, but a colour it yields no longer replaces that later value.
  bool background_var_layers_only = false;
  std::optional<std::string> border_color_var;  // border_color and the four side colours
  std::optional<std::string> border_top_color_var;
  std::optional<std::string> border_right_color_var;
  std::optional<std::string> border_bottom_color_var;
  std::optional<std::string> border_left_color_var;
  std::optional<std::string> text_decoration_color_var;
  std::optional<std::string> text_decoration_thickness_var;
  std::optional<std::string> text_underline_offset_var;
  std::optional<std::string> text_underline_position_var;
  std::optional<std::string> text_shadow_var;
  std::optional<std::string> line_break_var;
  std::optional<std::string> font_family_var;  // font_family and font_name
  std::optional<std::string> font_weight_var;
  std::optional<std::string> font_style_var;
  std::optional<std::string> width_var;
  std::optional<std::string> height_var;
  std::optional<std::string> min_width_var;
  std::optional<std::string> min_height_var;
  std::optional<std::string> max_height_var;
  std::optional<std::string> max_width_var;
  std::optional<std::string> text_justify_var;
  std::optional<std::string> hyphens_var;
  std::optional<std::string> hyphenate_character_var;
  std::optional<std::string> text_wrap_mode_var;
  std::optional<std::string> text_wrap_style_var;
  std::optional<std::string> white_space_var;
  std::optional<std::string> vertical_align_var;
  std::optional<std::string> translate_var;
  std::optional<std::string> rotate_var;
  std::optional<std::string> scale_var;
  std::optional<std::string> transform_var;  // transform_functions
  std::optional<std::string> outline_offset_var;
  std::optional<std::string> inset_left_var;
  std::optional<std::string> inset_top_var;
  std::optional<std::string> inset_right_var;
  std::optional<std::string> inset_bottom_var;
  std::optional<std::string> flex_basis_var;
  std::optional<std::string> gap_var;

  // --- Conversions for the layout layer
  // The text style of paragraphs and table cells.
  flowable::TextStyle to_text_style() const;
  // Top, right, bottom, left: a side's own colour, else border_color, else `current`.
  std::array<Color, 4> resolved_border_colors(Color current) const;
  // Top, right, bottom, left; none and hidden as Solid (their width is 0 after the cascade).
  std::array<OutlineLineStyle, 4> resolved_border_styles() const;

 private:
  struct InheritTag {};
  ComputedStyle(InheritTag, const ComputedStyle& parent);
};

// The used line height of a text style for a line-height value and a font size (normal is 1.2 times the size
// at milli-point grain). `normal` tells whether the value was taken as normal.
Pt used_line_height(const LineHeightSpec& line_height, Pt font_size, Pt root_font_size, bool& normal);

}  // namespace vellumdex::style
