// The root default style, what a child takes over from its parent, and the shared custom-property maps.
#include <gtest/gtest.h>

#include "style/computed_style.h"

namespace vellumdex::style {
namespace {

using flowable::LengthSpec;

// Pins the values at the top of the tree. The inheritance test below compares against this style
// to tell inherited members from fresh ones, so a changed default can also require a new value in
// scribbled_parent().
TEST(ComputedStyle, RootDefaultListing) {
  const ComputedStyle s = ComputedStyle::root_default();
  ASSERT_EQ(s.font_family.size(), 1u);
  EXPECT_EQ(*s.font_family[0], "Helvetica");
  EXPECT_EQ(*s.font_name, "Helvetica");
  EXPECT_EQ(s.font_name, s.font_family[0]);  // one shared text
  EXPECT_EQ(s.font_size, Pt::new_pt(12));
  EXPECT_EQ(s.root_font_size, Pt::new_pt(12));
  EXPECT_EQ(s.line_height, LineHeightSpec::Normal());
  EXPECT_EQ(s.font_weight, 400);
  // The outline keeps its 1.5pt width while it is not visible; the width is zeroed later by
  // apply_border_style_mask, not in the default style.
  EXPECT_EQ(s.outline_width, LengthSpec::Points(Pt::from_millis(1500)));
  EXPECT_FALSE(s.outline_visible);
  EXPECT_EQ(s.outline_style, flowable::OutlineLineStyle::Solid);
  EXPECT_EQ(s.tab_size, TabSizeSpec::Spaces(8));
  EXPECT_EQ(s.hyphens, HyphensMode::Manual);
  EXPECT_EQ(s.align_items, AlignItemsMode::Stretch);
  EXPECT_EQ(s.display, DisplayMode::Inline);
  EXPECT_EQ(s.border_collapse, flowable::BorderCollapseMode::Separate);
  EXPECT_EQ(s.table_layout, flowable::TableLayoutMode::Auto);
  EXPECT_EQ(s.orphans, 2u);
  EXPECT_EQ(s.widows, 2u);
  EXPECT_EQ(s.transform_origin, (LengthPair{LengthSpec::Percent(0.5f), LengthSpec::Percent(0.5f)}));
  EXPECT_EQ(s.object_position.horizontal.anchor, PositionAnchor::Center);
  EXPECT_EQ(s.object_position.vertical.anchor, PositionAnchor::Center);
  EXPECT_EQ(s.list_style_type, ListStyleTypeMode::Auto);
  EXPECT_EQ(s.quotes, (std::vector<QuotePair>{{"\"", "\""}}));
  EXPECT_EQ(s.color, Color::black());
  EXPECT_EQ(s.text_decoration_color, Color::black());
  // The decoration colour is stored as a ready value, black, together with this flag. While the
  // flag is set, the stored value is updated whenever the text colour changes.
  EXPECT_TRUE(s.text_decoration_color_is_current_color);
  EXPECT_EQ(s.text_decoration_thickness, TextDecorationThicknessSpec::Auto());
  EXPECT_EQ(s.text_underline_position, TextUnderlinePosition{});
  for (BorderLineStyle side : s.border_style) EXPECT_EQ(side, BorderLineStyle::None);
  EXPECT_EQ(s.border_width, SideLengths{});
  // Spells out what a default SideLengths holds, zero points and not auto, since other checks
  // compare with SideLengths{} alone.
  EXPECT_EQ(s.border_width.top, LengthSpec::Points(Pt{}));
  EXPECT_FALSE(s.border_color.has_value());
  EXPECT_EQ(s.width, LengthSpec::Auto());
  EXPECT_EQ(s.inset_left, LengthSpec::Auto());
  EXPECT_EQ(s.gap, LengthSpec::Points(Pt{}));
  EXPECT_EQ(s.flex_basis, LengthSpec::Auto());
  EXPECT_EQ(s.flex_shrink, 1.0f);
  EXPECT_EQ(s.opacity, 1.0f);
  EXPECT_EQ(s.clip_path_box, ClipPathBoxMode::BorderBox);
  EXPECT_EQ(s.empty_cells, EmptyCellsMode::Show);
  EXPECT_EQ(s.container_type, ContainerTypeMode::Normal);
  EXPECT_FALSE(s.grid_columns.has_value());
  EXPECT_TRUE(s.custom_properties.empty());
  EXPECT_FALSE(s.width_var.has_value());

  // One argument sets both the font size and the root font size, as the root element's own size is
  // what rem lengths refer to.
  const ComputedStyle ten = ComputedStyle::root_default(Pt::new_pt(10));
  EXPECT_EQ(ten.font_size, Pt::new_pt(10));
  EXPECT_EQ(ten.root_font_size, Pt::new_pt(10));
}

// Every member a child takes over from its parent.
#define VD_INHERITED(X)                                                                                   \
  X(visibility) X(object_position) X(font_family) X(font_name) X(font_size) X(root_font_size) X(line_height) \
  X(font_weight) X(font_style) X(text_transform) X(letter_spacing) X(word_spacing) X(tab_size) X(text_indent) \
  X(text_indent_hanging) X(text_indent_each_line) X(text_shadow) X(word_break) X(overflow_wrap) X(line_break) X(text_align)   \
  X(text_align_last) X(text_justify) X(hyphens) X(hyphenate_character) X(direction) X(writing_mode)          \
  X(vertical_align) X(white_space) X(text_wrap_mode) X(text_wrap_style) X(text_decoration_underline)        \
  X(text_decoration_overline) X(text_decoration_line_through) X(text_underline_offset)                       \
  X(text_underline_position) X(list_style_type) X(list_style_marker) X(list_style_symbols)                   \
  X(list_style_image) X(list_style_image_paint) X(list_style_position) X(quotes) X(color) X(caption_side)    \
  X(empty_cells) X(orphans) X(widows)

// Builds a parent in which both groups of members are moved away from their defaults. A member
// added to VD_INHERITED also needs a line in the first group, or the test reports it as not
// scribbled. The second group has no such guard: a new member there needs a line here and its own
// check in the test below.
ComputedStyle scribbled_parent() {
  ComputedStyle p = ComputedStyle::root_default();
  // Inherited members.
  p.visibility = VisibilityMode::Collapse;
  p.object_position.horizontal = {PositionAnchor::End, LengthSpec::Points(Pt::new_pt(3))};
  p.font_family = {make_font_name("Courier"), make_font_name("Times-Roman")};
  // Points to the same text as the first family, as in the root style, so the name and the family
  // list agree.
  p.font_name = p.font_family[0];
  // The font size and the root font size differ, so that em and rem lengths give different results
  // in the test below.
  p.font_size = Pt::new_pt(20);
  p.root_font_size = Pt::new_pt(16);
  p.line_height = LineHeightSpec::Number(1.5f);
  p.font_weight = 700;
  p.font_style = FontStyleSpec::italic();
  p.text_transform = TextTransformMode::Uppercase;
  p.letter_spacing = Pt::new_pt(1);
  p.word_spacing = Pt::new_pt(2);
  p.tab_size = TabSizeSpec::Spaces(4);
  // A percentage passes to the child unchanged, which is why this member can go through the plain
  // equality check; an em here would be turned into points and fail it.
  p.text_indent = LengthSpec::Percent(0.25f);
  p.text_indent_hanging = true;
  p.text_indent_each_line = true;
  p.text_shadow = {flowable::BoxShadowSpec{}};
  p.word_break = WordBreakMode::BreakAll;
  p.overflow_wrap = WordBreakMode::Anywhere;
  p.line_break = LineBreakMode::Strict;
  p.text_align = TextAlignMode::Justify;
  p.text_align_last = TextAlignLastMode::Center;
  p.text_justify = TextJustifyMode::InterWord;
  p.hyphens = HyphensMode::Auto;
  p.hyphenate_character = "=";
  p.direction = DirectionMode::Rtl;
  p.writing_mode = WritingModeMode::VerticalRl;
  p.vertical_align = VerticalAlignMode::Middle;
  p.white_space = WhiteSpaceMode::Pre;
  p.text_wrap_mode = TextWrapMode::NoWrap;
  p.text_wrap_style = TextWrapStyleMode::Balance;
  p.text_decoration_underline = true;
  p.text_decoration_overline = true;
  p.text_decoration_line_through = true;
  p.text_underline_offset = LengthSpec::Points(Pt::new_pt(2));
  p.text_underline_position = {UnderlineVertical::Under, UnderlineSide::Left};
  p.list_style_type = ListStyleTypeMode::Square;
  p.list_style_marker = "*";
  p.list_style_symbols = AnonymousListStyleSymbols{{"a"}, " ", 1, AnonymousListStyleSymbolsSystem::Cyclic};
  p.list_style_image = "dot.png";
  p.list_style_image_paint = flowable::BackgroundPaint{flowable::BackgroundPaint::Image{"x"}};
  p.list_style_position = ListStylePositionMode::Inside;
  p.quotes = {{"<", ">"}, {"[", "]"}};
  p.color = Color{1, 0, 0};
  p.caption_side = CaptionSideMode::Bottom;
  p.empty_cells = EmptyCellsMode::Hide;
  p.orphans = 3;
  p.widows = 4;
  // Left out of VD_INHERITED because the test checks custom properties by shared storage, which is
  // stricter than equal content.
  p.custom_properties.edit().raw_values["--a"] = "1pt";
  // Members a child starts afresh.
  p.gap = LengthSpec::Points(Pt::new_pt(4));
  p.flex_direction = FlexDirectionMode::Column;
  p.flex_wrap = FlexWrapMode::Wrap;
  p.justify_content = AlignContentMode::Center;
  p.align_items = AlignItemsMode::FlexEnd;
  p.align_content = AlignContentMode::SpaceAround;
  p.flex_basis = LengthSpec::Percent(0.25f);
  p.order = 3;
  p.flex_grow = 2;
  p.flex_shrink = 0;
  p.display = DisplayMode::Flex;
  p.position = PositionMode::Absolute;
  p.z_index = 5;
  // Both fields are set, as a child has to reset the common value and the one for the axis.
  p.overflow_x = p.overflow = OverflowMode::Hidden;
  p.text_overflow = TextOverflowMode::Ellipsis;
  p.transform_functions = {flowable::TransformOp{flowable::TransformOp::Rotate{1}}};
  p.text_decoration_color = Color{0, 0, 1};
  // With the flag off and blue stored, the test can tell whether the child copies this colour or
  // starts again from the parent's red text colour.
  p.text_decoration_color_is_current_color = false;
  // An empty list is still a value, so a child without one shows that the member was reset and not
  // copied.
  p.content = std::vector<GeneratedContentPart>{};
  p.counter_reset = {CounterMutation{"c", 0, false, false}};
  p.background = Color{0, 1, 0};
  p.box_shadows = {flowable::BoxShadowSpec{}};
  p.border_style[0] = BorderLineStyle::Solid;
  p.border_width.top = LengthSpec::Points(Pt::new_pt(1));
  p.outline_visible = true;
  p.border_collapse = flowable::BorderCollapseMode::Collapse;
  p.margin.left = LengthSpec::Auto();
  p.width = LengthSpec::Points(Pt::new_pt(100));
  p.align_self = AlignSelfMode::Center;
  p.grid_columns = 3;
  p.grid_row_start = 2;
  p.break_before = flowable::BreakAfter::Page;
  p.container_name = {"main"};
  p.container_type = ContainerTypeMode::Size;
  // Pending texts belong to the parent's own declarations. The child gets none of them, including
  // the one for the font size, although the font size itself is inherited.
  p.width_var = "var(--w)";
  p.font_size_var = "var(--f)";
  return p;
}

// Runs two checks for each inherited member, then looks at lengths, custom properties and the
// decoration colour, which need more than a plain copy, and last at members that have to start
// from their initial values.
TEST(ComputedStyle, ChildTakesOverExactlyTheInheritedMembers) {
  const ComputedStyle root = ComputedStyle::root_default();
  const ComputedStyle parent = scribbled_parent();
  const ComputedStyle child = ComputedStyle::inherit_from(parent);

// The first check guards the second: if the parent held the default value, a child that inherited
// it and one that started afresh would look the same. The member's name is put into the message
// because all checks share the one line where the macro is used.
#define VD_CHECK(member)                                                                 \
  EXPECT_FALSE(parent.member == root.member) << #member " is not scribbled by the test"; \
  EXPECT_TRUE(child.member == parent.member) << #member " is not inherited";
  VD_INHERITED(VD_CHECK)
#undef VD_CHECK

  // An inherited length is the parent's computed one: its em and rem in points, its percentage as it is.
  ComputedStyle em_parent = parent;
  // 2em of the parent's 20pt font is 40pt, and 0.25rem of the 16pt root size is 4pt. They have to
  // become points before they are passed on, or a child with another font size would scale the em
  // again by its own.
  em_parent.text_indent = LengthSpec::Em(2);
  em_parent.text_underline_offset = LengthSpec::Rem(0.25f);
  const ComputedStyle em_child = ComputedStyle::inherit_from(em_parent);
  EXPECT_EQ(em_child.text_indent, LengthSpec::Points(Pt::new_pt(40)));
  EXPECT_EQ(em_child.text_underline_offset, LengthSpec::Points(Pt::new_pt(4)));

  // Inheriting takes no copy of the maps, so a deep tree without new custom properties shares one
  // set.
  EXPECT_TRUE(child.custom_properties.shares_storage_with(parent.custom_properties));
  EXPECT_EQ(child.custom_raw_values().at("--a"), "1pt");

  // The decoration colour starts from the parent's colour and follows it.
  EXPECT_EQ(child.text_decoration_color, parent.color);
  EXPECT_TRUE(child.text_decoration_color_is_current_color);

  // Everything else starts from its initial value.
  EXPECT_EQ(child.display, DisplayMode::Inline);
  EXPECT_EQ(child.position, PositionMode::Static);
  EXPECT_EQ(child.z_index, 0);
  EXPECT_EQ(child.overflow_x, OverflowMode::Visible);
  EXPECT_EQ(child.overflow, OverflowMode::Visible);
  EXPECT_EQ(child.text_overflow, TextOverflowMode::Clip);
  EXPECT_TRUE(child.transform_functions.empty());
  EXPECT_FALSE(child.content.has_value());
  EXPECT_TRUE(child.counter_reset.empty());
  EXPECT_FALSE(child.background.has_value());
  EXPECT_TRUE(child.box_shadows.empty());
  EXPECT_EQ(child.border_style[0], BorderLineStyle::None);
  EXPECT_EQ(child.border_width, SideLengths{});
  EXPECT_FALSE(child.outline_visible);
  EXPECT_EQ(child.border_collapse, flowable::BorderCollapseMode::Separate);
  EXPECT_EQ(child.margin, SideLengths{});
  EXPECT_EQ(child.width, LengthSpec::Auto());
  EXPECT_EQ(child.align_self, AlignSelfMode::Auto);
  // Flex and grid settings too: a flex container inside a flex column is a row unless it says otherwise.
  EXPECT_EQ(child.gap, LengthSpec::Points(Pt{}));
  EXPECT_EQ(child.flex_direction, FlexDirectionMode::Row);
  EXPECT_EQ(child.flex_wrap, FlexWrapMode::NoWrap);
  EXPECT_EQ(child.justify_content, AlignContentMode::FlexStart);
  EXPECT_EQ(child.align_items, AlignItemsMode::Stretch);
  EXPECT_EQ(child.align_content, AlignContentMode::FlexStart);
  EXPECT_TRUE(child.flex_basis.is_unset());
  EXPECT_EQ(child.order, 0);
  EXPECT_EQ(child.flex_grow, 0.0f);
  EXPECT_EQ(child.flex_shrink, 1.0f);
  EXPECT_FALSE(child.grid_columns.has_value());
  EXPECT_FALSE(child.grid_row_start.has_value());
  EXPECT_EQ(child.break_before, flowable::BreakAfter::Auto);
  EXPECT_TRUE(child.container_name.empty());
  EXPECT_EQ(child.container_type, ContainerTypeMode::Normal);
  // If this text were passed on, resolving it later would give the child a width it never
  // declared.
  EXPECT_FALSE(child.width_var.has_value());
  EXPECT_FALSE(child.font_size_var.has_value());
}

// Styles share their custom-property maps until one of them calls edit(), which first gives that
// style its own copy. Tests of sharing therefore have to come before any edit.
TEST(ComputedStyle, CustomPropertiesAreCopiedOnWrite) {
  ComputedStyle parent = ComputedStyle::root_default();
  parent.custom_properties.edit().lengths["--gap"] = LengthSpec::Points(Pt::new_pt(4));
  // A property is held twice, as a typed length and as raw text, so code that sets or removes one
  // has to keep the two maps in step.
  parent.custom_properties.edit().raw_values["--gap"] = "4pt";

  ComputedStyle child = ComputedStyle::inherit_from(parent);
  // Parent, child and copy now share one set of maps, so the edit below must separate the child
  // from two others at once.
  ComputedStyle copy = child;  // a revert-layer snapshot
  EXPECT_TRUE(copy.custom_properties.shares_storage_with(parent.custom_properties));

  // Removing a name that is not there copies nothing.
  child.clear_custom_property_value("--other");
  EXPECT_TRUE(child.custom_properties.shares_storage_with(parent.custom_properties));

  // Only the child moves to its own maps. The snapshot still reads 4pt, which is what lets it
  // bring back the values from before the edit.
  child.custom_properties.edit().raw_values["--gap"] = "8pt";
  EXPECT_FALSE(child.custom_properties.shares_storage_with(parent.custom_properties));
  EXPECT_EQ(parent.custom_raw_values().at("--gap"), "4pt");
  EXPECT_EQ(copy.custom_raw_values().at("--gap"), "4pt");
  EXPECT_EQ(child.custom_raw_values().at("--gap"), "8pt");

  // Clearing removes the name from the length map and the raw map alike. The copy still shared its
  // maps with the parent, so it takes its own first, and the parent keeps its one length.
  copy.clear_custom_property_value("--gap");
  EXPECT_TRUE(copy.custom_lengths().empty());
  EXPECT_TRUE(copy.custom_raw_values().empty());
  EXPECT_EQ(parent.custom_lengths().size(), 1u);
}

}  // namespace
}  // namespace vellumdex::style
