// The starting style of an element that no rule styles, key by key against the documented table: inherited
// keys come from the parent, every other key from the default style. Guards the model and the cascade against
// drifting apart.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "style/cascade/computed_style_debug.h"
#include "style/cascade/style_resolver.h"

namespace vellumdex::style {
namespace {

using flowable::LengthSpec;

// Shorthand for a length of whole points.
LengthSpec L(int v) { return LengthSpec::Points(Pt::new_pt(v)); }

// A parent that differs from the default style in every debug key.
ComputedStyle unusual_parent() {
  // Fields not set below keep their default values. A new debug key therefore needs a line here
  // that changes it, or the test that compares the keys fails.
  ComputedStyle p = ComputedStyle::root_default();
  p.display = DisplayMode::Block;
  p.visibility = VisibilityMode::Hidden;
  p.position = PositionMode::Relative;
  p.font_family = {make_font_name("Courier")};
  // font_name repeats the first family, so the list has to be filled before this line.
  p.font_name = p.font_family[0];
  p.font_size = Pt::new_pt(20);
  p.line_height = LineHeightSpec::Number(2);
  p.font_weight = 700;
  p.font_style = FontStyleSpec::italic();
  p.text_transform = TextTransformMode::Uppercase;
  p.letter_spacing = Pt::new_pt(1);
  p.word_spacing = Pt::new_pt(2);
  p.tab_size = TabSizeSpec::Spaces(4);
  p.text_indent = L(3);
  p.text_indent_hanging = p.text_indent_each_line = true;
  p.transform = {flowable::TransformOp{flowable::TransformOp::Rotate{1}}};
  p.transform_origin = {L(1), L(2)};
  p.text_decoration_underline = true;
  p.text_decoration_thickness = TextDecorationThicknessSpec::FromFont();
  p.text_decoration_style = TextDecorationStyleMode::Wavy;
  p.text_underline_offset = L(2);
  p.text_underline_position.vertical = flowable::UnderlineVertical::Under;
  p.text_shadow = {flowable::BoxShadowSpec{}};
  p.text_overflow = TextOverflowMode::Ellipsis;
  p.word_break = WordBreakMode::BreakAll;
  p.overflow_wrap = WordBreakMode::Anywhere;
  p.line_break = LineBreakMode::Strict;
  p.object_fit = ObjectFitMode::Cover;
  p.object_position.horizontal.anchor = PositionAnchor::Start;
  p.text_align = TextAlignMode::Center;
  p.text_align_last = TextAlignLastMode::Right;
  p.text_justify = TextJustifyMode::InterWord;
  p.hyphens = HyphensMode::Auto;
  p.hyphenate_character = "-";
  p.direction = DirectionMode::Rtl;
  p.writing_mode = WritingModeMode::VerticalRl;
  p.vertical_align = VerticalAlignMode::Middle;
  p.white_space = WhiteSpaceMode::Pre;
  p.text_wrap_mode = TextWrapMode::NoWrap;
  p.text_wrap_style = TextWrapStyleMode::Balance;
  p.list_style_type = ListStyleTypeMode::Square;
  p.list_style_marker = "m";
  p.list_style_symbols = AnonymousListStyleSymbols{{"*"}, " ", 1, AnonymousListStyleSymbolsSystem::Cyclic};
  p.list_style_image = "a.png";
  p.list_style_position = ListStylePositionMode::Inside;
  p.color = Color{1, 0, 0};
  // Unlike p.color, and the flag below marks it as a colour of its own. Only so can the test tell
  // whether a child copies this value or follows its text colour.
  p.text_decoration_color = Color{0, 1, 0};
  p.text_decoration_color_is_current_color = false;
  p.background = Color{0, 0, 1};
  p.background_paint = flowable::BackgroundPaint{flowable::BackgroundPaint::Image{"b.png"}};
  // Built from background_paint, so it has to come after that is set. The lists below get one
  // entry each, in step with this one layer.
  p.background_layers = {*p.background_paint};
  p.background_sizes.resize(1);
  p.background_positions.resize(1);
  p.background_repeats.resize(1);
  p.background_blend_modes.resize(1);
  p.background_origins.resize(1);
  p.background_clips.resize(1);
  p.clip_path = flowable::ClipPathShapeSpec{flowable::ClipPathShapeSpec::ReferenceBox{}};
  p.clip_path_inset = flowable::ClipPathShapeSpec::Inset{L(1), L(1), L(1), L(1), std::nullopt};
  // One filter value serves both paint_filter and backdrop_filter below.
  PaintFilterSpec half_saturated;
  half_saturated.saturate = 0.5f;
  p.paint_filter = half_saturated;
  p.backdrop_filter = half_saturated;
  p.will_change_backdrop_root = p.mask_backdrop_root = p.isolation = true;
  p.mix_blend_mode = types::MixBlendMode::Multiply;
  p.opacity = 0.5f;
  p.border_width = {L(1), L(1), L(1), L(1)};
  p.border_style = {BorderLineStyle::Solid, BorderLineStyle::Solid, BorderLineStyle::Solid, BorderLineStyle::Solid};
  p.border_color = p.border_top_color = p.border_right_color = p.border_bottom_color = p.border_left_color =
      Color{0, 1, 0};
  p.border_collapse = flowable::BorderCollapseMode::Collapse;
  p.caption_side = CaptionSideMode::Bottom;
  p.border_spacing = {L(1), L(1)};
  p.table_layout = flowable::TableLayoutMode::Fixed;
  p.empty_cells = EmptyCellsMode::Hide;
  p.border_radius.horizontal.top_left = L(1);
  p.outline_width = L(3);
  p.outline_offset = L(1);
  p.outline_style = flowable::OutlineLineStyle::Dashed;
  p.outline_color = Color{0, 1, 0};
  // Without this the parent's own width might not show up as 3 points, and the child's zero width
  // would prove nothing.
  p.outline_visible = true;
  p.margin = p.padding = {L(1), L(1), L(1), L(1)};
  p.width = p.height = p.min_width = p.min_height = p.max_width = p.max_height = L(5);
  p.box_sizing = types::BoxSizingMode::BorderBox;
  p.inset_left = p.inset_top = p.inset_right = p.inset_bottom = L(1);
  p.gap = L(2);
  p.grid_columns = p.grid_rows = p.grid_column_start = p.grid_row_start = 2u;
  p.flex_direction = FlexDirectionMode::Column;
  p.flex_wrap = FlexWrapMode::Wrap;
  p.justify_content = AlignContentMode::Center;
  p.align_items = AlignItemsMode::Center;
  p.align_self = AlignSelfMode::Center;
  p.align_content = AlignContentMode::Center;
  p.flex_basis = L(4);
  p.order = 3;
  p.flex_grow = 2;
  p.flex_shrink = 0;
  p.overflow = OverflowMode::Hidden;
  p.break_before = p.break_after = flowable::BreakAfter::Page;
  p.break_inside = flowable::BreakInside::Avoid;
  p.orphans = p.widows = 3;
  return p;
}

TEST(StartingStyle, InheritedAndInitialKeysFollowTheTable) {
  // These are the debug keys, not the field names. A key outside the set is expected to have its
  // default value, apart from the three that the loop handles by name, so a new inherited key must
  // be added here.
  const std::set<std::string> inherited = {
      "visibility", "font_name", "font_size", "line_height", "font_weight", "font_style", "text_transform",
      "letter_spacing", "word_spacing", "tab_size", "text_indent", "text_indent_hanging", "text_indent_each_line",
      "text_decoration", "text_underline_offset", "text_underline_position", "text_shadow", "word_break",
      "overflow_wrap", "line_break", "object_position", "text_align", "text_align_last", "text_justify", "hyphens",
      "hyphenate_character", "direction", "writing_mode", "vertical_align", "white_space", "text_wrap_mode",
      "text_wrap_style", "list_style_type", "list_style_marker", "list_style_symbols", "list_style_image",
      "list_style_position", "color", "caption_side", "empty_cells", "orphans", "widows"};
  // An empty style sheet, together with a tag that isn't an HTML element, leaves the child with
  // nothing but its starting style.
  const StyleResolver r = StyleResolver::new_with_debug_and_viewport("", std::nullopt, std::nullopt);
  const ComputedStyle parent = unusual_parent();
  ElementInfo e;
  e.tag = "x-element";
  const ComputedStyle child = r.compute_style(e, parent, std::nullopt, {});

  // Comparing the debug output instead of the fields lets one loop cover every key the default
  // style prints, including keys added later.
  const auto p = nlohmann::json::parse(debug_style_json(parent));
  const auto d = nlohmann::json::parse(debug_style_json(ComputedStyle::root_default()));
  const auto c = nlohmann::json::parse(debug_style_json(child));
  for (const auto& [key, value] : d.items()) {
    // Has to stop the test: p is const, and nlohmann's operator[] on a const object requires the
    // key to exist.
    ASSERT_TRUE(p.contains(key)) << key;
    // Checks the test itself. If parent and default agreed on a key, a wrongly inherited value
    // would look just like a correct initial one.
    EXPECT_NE(p[key], value) << "the parent should differ from the default in " << key;
    if (key == "text_decoration_color") {
      // The parent's own decoration colour is {0, 1, 0} and its text colour {1, 0, 0}. Expecting
      // the latter shows that the child doesn't copy the decoration colour but derives it from the
      // inherited text colour.
      EXPECT_EQ(c[key], p["color"]) << key;  // follows the element's colour, taken from the parent
    } else if (key == "outline_color") {
      EXPECT_EQ(c[key], p["color"]) << key;  // no outline colour: the current colour
    } else if (key == "outline_width") {
      // The parent has a visible outline of 3 points, so this zero can't have come from there.
      EXPECT_EQ(c[key], "0.000pt") << key;  // the outline is not visible
    } else if (inherited.contains(key)) {
      EXPECT_EQ(c[key], p[key]) << key;
    } else {
      EXPECT_EQ(c[key], value) << key;
    }
  }
  // The loop visits only the keys that the default style prints. A background passed on from the
  // parent would appear as an extra key and go unnoticed without this check.
  EXPECT_FALSE(c.contains("background_paint"));
}

TEST(StartingStyle, FieldsWithoutDebugKeys) {
  ComputedStyle parent = unusual_parent();
  // Differs from the parent's font_size of 20, so a mix-up of the two sizes would show.
  parent.root_font_size = Pt::new_pt(30);
  parent.quotes = {{"<", ">"}};
  parent.custom_properties.edit().raw_values["--a"] = "1";
  parent.counter_reset = {CounterMutation{"c", 1}};
  // All three counter lists get the same non-empty entry, as an empty one couldn't show whether it
  // was passed on.
  parent.counter_increment = parent.counter_set = parent.counter_reset;
  parent.content_text = "x";
  // Set but empty, so the child can't pass by merely having an empty list: it must have no value
  // at all.
  parent.content = std::vector<GeneratedContentPart>{};
  parent.box_shadows = {flowable::BoxShadowSpec{}};
  parent.box_shadow = parent.box_shadows[0];
  parent.container_name = {"n"};
  parent.container_type = ContainerTypeMode::Size;
  // unusual_parent has filled transform with one rotation, so this single line makes all four
  // lists non-empty.
  parent.translate = parent.rotate = parent.scale = parent.transform_functions = parent.transform;
  parent.width_var = "var(--w)";

  const StyleResolver r = StyleResolver::new_with_debug_and_viewport("", std::nullopt, std::nullopt);
  ElementInfo e;
  e.tag = "x-element";
  const ComputedStyle child = r.compute_style(e, parent, std::nullopt, {});
  // Inherited.
  EXPECT_EQ(child.root_font_size, Pt::new_pt(30));
  EXPECT_EQ(child.quotes, parent.quotes);
  // Set through edit() on the parent and read back through the child's accessor, so the inherited
  // value is checked where a reader of the style would look it up.
  EXPECT_EQ(child.custom_raw_values().at("--a"), "1");
  // The debug output has a font_name key, so the family list is checked here; the parent's holds
  // one entry.
  EXPECT_EQ(child.font_family.size(), 1u);
  // Initial.
  EXPECT_TRUE(child.counter_reset.empty() && child.counter_increment.empty() && child.counter_set.empty());
  // Both must be without a value, which sets the initial state apart from the empty list given to
  // the parent.
  EXPECT_FALSE(child.content.has_value() || child.content_text.has_value());
  EXPECT_TRUE(child.box_shadows.empty());
  EXPECT_FALSE(child.box_shadow.has_value());
  EXPECT_TRUE(child.container_name.empty());
  EXPECT_EQ(child.container_type, ContainerTypeMode::Normal);
  // The transform list itself is covered by the key comparison in the other test; these are the
  // separate fields beside it.
  EXPECT_TRUE(child.translate.empty() && child.rotate.empty() && child.scale.empty() &&
              child.transform_functions.empty());
  EXPECT_FALSE(child.width_var.has_value());
}

}  // namespace
}  // namespace vellumdex::style
