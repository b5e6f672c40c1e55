// Declared values of a declaration block: presence, the value/deferred-text exclusion, revert-layer requests,
// side groups, emptiness and copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "style/style_delta.h"

namespace vellumdex::style {
namespace {

using flowable::LengthSpec;
using F = StyleDeltaField;

const Color kRed{1, 0, 0};

TEST(StyleDelta, FreshIsEmptyAndSmall) {
  StyleDelta d;
  EXPECT_TRUE(d.is_empty());
  EXPECT_EQ(d.present_count(), 0u);
  EXPECT_EQ(d.color(), nullptr);
  EXPECT_TRUE(d.revert_layer().is_empty());
  EXPECT_LE(sizeof(StyleDelta), 128u);
}

TEST(StyleDelta, WhatMakesADeltaNonEmpty) {
  StyleDelta flag_only;
  flag_only.request_revert_layer(RevertFlag::color);
  EXPECT_FALSE(flag_only.is_empty());

  StyleDelta custom_only;
  custom_only.custom_properties_mut().edit().raw_values["--a"] = "1";
  EXPECT_FALSE(custom_only.is_empty());

  // A rule that sets only container-name is kept.
  StyleDelta container_only;
  container_only.set_container_name(ContainerNamesSpec::Names({"sidebar"}));
  EXPECT_FALSE(container_only.is_empty());

  StyleDelta var_only;
  var_only.set_width_var("var(--w)");
  EXPECT_FALSE(var_only.is_empty());

  // A side group counts by its sides, so a group emptied again is absent.
  StyleDelta margin;
  margin.set_edge_side(EdgeGroup::margin, 1, LengthSpec::Points(Pt::new_pt(2)));
  EXPECT_FALSE(margin.is_empty());
  EdgeDelta::clear(margin.margin_mut(), 1);
  EXPECT_TRUE(margin.is_empty());

  StyleDelta styles;
  styles.set_border_side_style(6, BorderLineStyle::Dotted);
  EXPECT_FALSE(styles.is_empty());
  styles.border_style_logical_mut()[1].reset();
  EXPECT_TRUE(styles.is_empty());
}

TEST(StyleDelta, LastDeclarationWinsBetweenValueAndDeferredText) {
  StyleDelta value_then_var;
  value_then_var.set_color(DeclaredColor::Rgb(kRed));
  value_then_var.set_color_var("var(--c)");
  EXPECT_EQ(value_then_var.color(), nullptr);
  ASSERT_NE(value_then_var.color_var(), nullptr);
  EXPECT_EQ(*value_then_var.color_var(), "var(--c)");

  StyleDelta var_then_value;
  var_then_value.set_color_var("var(--c)");
  var_then_value.set_color(DeclaredColor::Rgb(kRed));
  EXPECT_EQ(var_then_value.color_var(), nullptr);
  ASSERT_NE(var_then_value.color(), nullptr);
  EXPECT_EQ(*var_then_value.color(), DeclaredColor::Rgb(kRed));

  // The pairs hold in both directions for members far apart in the record.
  StyleDelta d;
  d.set_vertical_align_var("var(--v)");
  d.set_vertical_align(VerticalAlignMode::Sub);
  EXPECT_FALSE(d.has_vertical_align_var());
  d.set_margin_block_end_var(LengthVarExpr{"--m", -2});
  EXPECT_FALSE(d.has_margin_block_end());
  d.set_margin_block_end(LengthSpec::Inherit());
  EXPECT_FALSE(d.has_margin_block_end_var());
}

TEST(StyleDelta, RevertLayerRequests) {
  StyleDelta d;
  d.set_edge_side_var(EdgeGroup::margin, 1, LengthVarExpr{"--m", 1});
  d.set_edge_side(EdgeGroup::margin, 2, LengthSpec::Points(Pt::new_pt(1)));
  d.request_revert_layer(revert_group_flag(RevertGroup::margin, 0));
  EXPECT_FALSE(d.margin()->top.has_value());
  EXPECT_FALSE(d.margin()->top_var.has_value());
  EXPECT_TRUE(d.margin()->right.has_value());  // other sides stay
  EXPECT_TRUE(d.revert_layer().get(RevertFlag::margin_top));
  d.set_edge_side(EdgeGroup::margin, 1, LengthSpec::Points(Pt::new_pt(3)));
  EXPECT_FALSE(d.revert_layer().get(RevertFlag::margin_top));

  // Every member of a request goes: the value, its deferred text, and members that share the request.
  StyleDelta c;
  c.set_color_var("var(--c)");
  c.set_box_shadow(flowable::BoxShadowSpec{});
  c.set_box_shadows({flowable::BoxShadowSpec{}});
  c.request_revert_layer(RevertFlag::color);
  c.request_revert_layer(RevertFlag::box_shadow);
  EXPECT_FALSE(c.has_color_var());
  EXPECT_FALSE(c.has_box_shadow());
  EXPECT_FALSE(c.has_box_shadows());
  EXPECT_EQ(c.revert_layer().count(), 2u);
  c.set_color(DeclaredColor::CurrentColor());
  EXPECT_FALSE(c.revert_layer().get(RevertFlag::color));
  EXPECT_TRUE(c.revert_layer().get(RevertFlag::box_shadow));

  // Members without a request keep nothing in the record.
  StyleDelta f;
  f.set_font_size(FontSizeSpec::Absolute(Pt::new_pt(9)));
  EXPECT_TRUE(f.revert_layer().is_empty());
}

TEST(StyleDelta, InsetSidesAndTheirRequests) {
  StyleDelta d;
  d.request_revert_layer(RevertFlag::inset_inline_start);
  d.request_revert_layer(RevertFlag::inset_left);
  d.request_revert_layer(RevertFlag::inset_top);
  d.set_inset_inline_start(LengthSpec::Points(Pt::new_pt(1)));
  EXPECT_FALSE(d.revert_layer().get(RevertFlag::inset_inline_start));
  d.set_inset_left(LengthSpec::Points(Pt::new_pt(2)));  // the first physical member ...
  EXPECT_FALSE(d.revert_layer().get(revert_group_flag(RevertGroup::inset, 3)));  // ... the fourth flag
  EXPECT_TRUE(d.revert_layer().get(revert_group_flag(RevertGroup::inset, 0)));   // top still raised
  EXPECT_EQ(static_cast<int>(F::inset_left) + 1, static_cast<int>(F::inset_top));
}

TEST(StyleDelta, BorderSideStyles) {
  StyleDelta d;
  d.request_revert_layer(RevertFlag::border_left_style);
  d.set_border_side_style(0, BorderLineStyle::Solid);
  for (const auto& side : *d.border_style()) EXPECT_EQ(side, BorderLineStyle::Solid);
  EXPECT_TRUE(d.revert_layer().is_empty());
  d.set_border_side_style(2, BorderLineStyle::Hidden);
  EXPECT_EQ((*d.border_style())[1], BorderLineStyle::Hidden);
  d.set_border_side_style(7, BorderLineStyle::Groove);
  EXPECT_EQ((*d.border_style_logical())[2], BorderLineStyle::Groove);
  d.request_revert_layer(RevertFlag::border_right_style);
  EXPECT_FALSE((*d.border_style())[1].has_value());
  EXPECT_TRUE((*d.border_style())[0].has_value());
}

TEST(EdgeDelta, ClearOneSideOrAll) {
  EdgeDelta e;
  e.set_value(0, LengthSpec::Points(Pt::new_pt(1)));
  e.set_var(4, LengthVarExpr{"--l", 1});
  EXPECT_FALSE(e.left.has_value());  // a reference drops the value

  EdgeDelta two = e;
  EdgeDelta::clear(two, 2);
  EXPECT_FALSE(two.right.has_value());
  EXPECT_TRUE(two.top.has_value());
  EXPECT_TRUE(two.bottom.has_value());
  EXPECT_TRUE(two.left_var.has_value());

  for (uint8_t all : {uint8_t{0}, uint8_t{9}}) {
    EdgeDelta cleared = e;
    EdgeDelta::clear(cleared, all);
    EXPECT_TRUE(cleared.is_empty()) << int(all);
  }
}

TEST(StyleDelta, CustomPropertyReassignmentLeavesOneMap) {
  StyleDelta d;
  CustomPropertyMaps& maps = d.custom_properties_mut().edit();
  maps.raw_values["--x"] = "10pt";
  maps.lengths["--x"] = LengthSpec::Points(Pt::new_pt(10));
  // A new assignment of the name first removes it everywhere.
  d.custom_properties_mut().remove("--x");
  CustomPropertyMaps& again = d.custom_properties_mut().edit();
  again.raw_values["--x"] = "red";
  again.colors["--x"] = kRed;
  again.color_alphas["--x"] = 1;
  EXPECT_TRUE(d.custom_lengths().empty());
  EXPECT_EQ(d.custom_colors().size(), 1u);
  EXPECT_EQ(d.custom_raw_values().at("--x"), "red");
}

// Writes a distinct value into every member through the generic interface, in a shuffled order, so that the
// slots of all members coexist; then reads each back.
template <size_t... I>
void fill_all(StyleDelta& d, const std::vector<unsigned>& order, std::index_sequence<I...>) {
  for (unsigned id : order) {
    ((id == I ? (void)d.mut<static_cast<F>(I)>() : (void)0), ...);
  }
}

TEST(StyleDelta, EveryMemberHasItsOwnSlot) {
  std::vector<unsigned> order(kStyleDeltaFieldCount);
  std::iota(order.begin(), order.end(), 0u);
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  StyleDelta d;
  fill_all(d, order, std::make_index_sequence<kStyleDeltaFieldCount>{});
  EXPECT_EQ(d.present_count(), kStyleDeltaFieldCount);

  // Give a few members values of their own and check no neighbour is disturbed.
  d.set_z_index(-7);
  d.set_order(DeclaredKeyword<int32_t>::of(9));
  d.set_filter_text("blur(2px)");
  d.set_font_family(FontSpec::Stack({make_font_name("Courier")}));
  d.set_flex_grow(DeclaredKeyword<float>::of(2.5f));
  d.set_object_fit(DeclaredKeyword<ObjectFitMode>::Initial());
  EXPECT_EQ(*d.z_index(), -7);
  EXPECT_EQ(*d.order(), DeclaredKeyword<int32_t>::of(9));
  EXPECT_EQ(*d.filter_text(), "blur(2px)");
  EXPECT_EQ(*d.flex_grow(), DeclaredKeyword<float>::of(2.5f));
  EXPECT_EQ(*d.object_fit(), DeclaredKeyword<ObjectFitMode>::Initial());
  EXPECT_EQ(*d.flex_shrink(), DeclaredKeyword<float>::of(0.0f));
  EXPECT_FALSE(d.has_font_family_var());  // dropped by the font-family value
  const size_t filled = kStyleDeltaFieldCount - 1;
  EXPECT_EQ(d.present_count(), filled);

  // Copies are deep and equal; changing the copy leaves the original.
  StyleDelta copy = d.clone();
  EXPECT_TRUE(copy == d);
  copy.set_filter_text("none");
  copy.clear_z_index();
  EXPECT_FALSE(copy == d);
  EXPECT_EQ(*d.filter_text(), "blur(2px)");
  EXPECT_EQ(*d.z_index(), -7);

  // Clearing in another shuffled order keeps the remaining members readable.
  std::shuffle(order.begin(), order.end(), std::mt19937(11));
  size_t left = filled;
  for (unsigned id : order) {
    if (d.has(static_cast<F>(id))) --left;
    d.clear(static_cast<F>(id));
    EXPECT_EQ(d.present_count(), left);
    if (d.has(F::order)) {
      EXPECT_EQ(*d.order(), DeclaredKeyword<int32_t>::of(9));
    }
    if (d.has(F::filter_text)) {
      EXPECT_EQ(*d.filter_text(), "blur(2px)");
    }
  }
  EXPECT_TRUE(d.is_empty());

  // A moved-from delta is empty and reusable.
  StyleDelta moved = std::move(copy);
  EXPECT_TRUE(copy.is_empty());
  copy.set_display(DeclaredKeyword<DisplayMode>::of(DisplayMode::None));
  EXPECT_EQ(copy.present_count(), 1u);
  EXPECT_EQ(moved.present_count(), filled - 1);
}

TEST(StyleDelta, PresentMembersInRecordOrder) {
  StyleDelta d;
  d.set_object_fit(DeclaredKeyword<ObjectFitMode>::of(ObjectFitMode::Cover));
  d.set_font_size(FontSizeSpec::Inherit());
  d.set_margin_inline_start(LengthSpec::Auto());
  std::vector<std::string> names;
  d.for_each_present([&](F f) { names.push_back(style_delta_field_name(f)); });
  EXPECT_EQ(names, (std::vector<std::string>{"font_size", "margin_inline_start", "object_fit"}));
}

}  // namespace
}  // namespace vellumdex::style
