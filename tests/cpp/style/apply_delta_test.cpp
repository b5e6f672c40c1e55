// Applying declared values onto an element's computed style.
#include <gtest/gtest.h>

#include "style/computed/apply_delta.h"

namespace vellumdex::style {
namespace {

using flowable::LengthSpec;

// A test fixture that holds what apply_delta needs besides the style and the delta: the parent
// style, the element, the property registrations and the root font size. start() inherits from
// parent, apply() runs one delta on an existing style in place, and styled() does both. Tests
// change the fixture before these calls, as its fields are read at call time. Applying several
// deltas to one style stands for successive declaration blocks, where a later block has to deal
// with what an earlier one left; styled() stands for a single block on a fresh child.
struct Applier {
  ComputedStyle parent = ComputedStyle::root_default();
  ElementInfo element;
  RegisteredProperties registrations;
  // Kept apart from the parent's font size, so a test can set the parent to 10pt while the root
  // stays at 12pt.
  Pt root_font_size = Pt::new_pt(12);

  ComputedStyle start() const { return ComputedStyle::inherit_from(parent); }
  void apply(ComputedStyle& s, const StyleDelta& d) const {
    apply_delta(s, d, registrations, parent, parent.font_size, parent.line_height, root_font_size, element,
                Pt::new_pt(800), Pt::new_pt(600));
  }
  ComputedStyle styled(const StyleDelta& d) const {
    ComputedStyle s = start();
    apply(s, d);
    return s;
  }
};

// Takes whole points only; fractions such as 1.5pt are written with Pt::from_millis.
LengthSpec pt(int64_t v) { return LengthSpec::Points(Pt::new_pt(v)); }

// Even with nothing declared, apply_delta refreshes the fields it derives from others: the
// transform list from translate, the decoration colour from the colour, and the lower bound of
// widows.
TEST(ApplyDelta, EmptyDeltaChangesOnlyDerivedFields) {
  Applier a;
  ComputedStyle s = a.start();
  s.translate = {flowable::TransformOp{}};
  s.color = Color{0, 0, 1};
  // Out of range on purpose. The delta does not set widows, so the expected 1 shows that the bound
  // is enforced on the style itself and not just on declared values.
  s.widows = 0;
  // Taken before apply(), so it keeps the margin and the custom-property storage the style had;
  // the lines below then change just the derived fields.
  ComputedStyle expected = s;
  expected.transform = s.translate;
  expected.text_decoration_color = s.color;
  expected.widows = 1;
  a.apply(s, StyleDelta{});
  EXPECT_EQ(s.transform, expected.transform);
  EXPECT_EQ(s.text_decoration_color, expected.text_decoration_color);
  EXPECT_EQ(s.widows, 1u);
  EXPECT_EQ(s.margin, expected.margin);
  EXPECT_TRUE(s.custom_properties.shares_storage_with(expected.custom_properties) || s.custom_properties.empty());
}

TEST(ApplyDelta, FontSizeAndLineHeight) {
  Applier a;
  a.parent.font_size = Pt::new_pt(10);
  StyleDelta em;
  // The raw factor has 32 fractional bits, so 2 << 32 means 2, and 2 times the parent's 10pt gives
  // 20pt.
  em.set_font_size(FontSizeSpec::Factor(FixedFactor::from_raw(int64_t{2} << 32)));
  EXPECT_EQ(a.styled(em).font_size, Pt::new_pt(20));
  StyleDelta initial;
  initial.set_font_size(FontSizeSpec::Initial());
  EXPECT_EQ(a.styled(initial).font_size, Pt::new_pt(12));
  StyleDelta negative;
  // A calc() that comes to -3pt is not a usable font size, so the style keeps the inherited 10pt;
  // the value is not clamped to zero.
  negative.set_font_size(FontSizeSpec::Calc(FontCalcLength{Pt::new_pt(-3), {}, {}, {}, {}, {}, {}}));
  EXPECT_EQ(a.styled(negative).font_size, Pt::new_pt(10));

  StyleDelta var;
  var.set_font_size_var("var(--x)");
  ComputedStyle s = a.start();
  // Different from the parent's 10pt, so the check below shows that a pending var() text puts the
  // size back to the parent's instead of leaving the earlier block's 30pt.
  s.font_size = Pt::new_pt(30);
  a.apply(s, var);
  EXPECT_EQ(s.font_size, Pt::new_pt(10));
  EXPECT_EQ(s.font_size_var, "var(--x)");
  // A concrete size in a later block has to clear the pending text as well as set 14pt. Otherwise
  // the style would hold a final size and an unresolved one at once.
  StyleDelta later;
  later.set_font_size(FontSizeSpec::Absolute(Pt::new_pt(14)));
  a.apply(s, later);
  EXPECT_EQ(s.font_size, Pt::new_pt(14));
  EXPECT_FALSE(s.font_size_var);

  // The parent's 2 differs from both the declared 1.5 and the initial normal, so each of the three
  // results can come from one source only.
  a.parent.line_height = LineHeightSpec::Number(2);
  StyleDelta lh;
  lh.set_line_height(LineHeightSpec::Number(1.5f));
  EXPECT_EQ(a.styled(lh).line_height, LineHeightSpec::Number(1.5f));
  lh.set_line_height(LineHeightSpec::Initial());
  EXPECT_EQ(a.styled(lh).line_height, LineHeightSpec::Normal());
  lh.set_line_height(LineHeightSpec::Inherit());
  EXPECT_EQ(a.styled(lh).line_height, LineHeightSpec::Number(2));
}

TEST(ApplyDelta, ColoursAndCurrentColor) {
  Applier a;
  const Color red{1, 0, 0};
  const Color blue{0, 0, 1};
  StyleDelta d;
  d.set_color(DeclaredColor::Rgb(red));
  // Resolved against the colour from the same delta, so colour has to be applied before
  // background. Resolved too early it would give the inherited black.
  d.set_background_color(DeclaredColor::CurrentColor());
  ComputedStyle s = a.styled(d);
  EXPECT_EQ(s.background, red);
  EXPECT_EQ(s.text_decoration_color, red);  // follows the colour

  StyleDelta current;
  // On the colour property itself currentcolor leaves the style's present value, here red from the
  // block before, and does not go back to the parent's black.
  current.set_color(DeclaredColor::CurrentColor());
  a.apply(s, current);
  EXPECT_EQ(s.color, red);

  StyleDelta later;
  later.set_color(DeclaredColor::Rgb(blue));
  a.apply(s, later);
  EXPECT_EQ(s.text_decoration_color, blue);
  // An explicit decoration colour ends the link to the text colour. Applying d again turns the
  // text red, yet the decoration stays green.
  StyleDelta explicit_decoration;
  explicit_decoration.set_text_decoration_color(DeclaredColor::Rgb(Color{0, 1, 0}));
  a.apply(s, explicit_decoration);
  a.apply(s, d);
  EXPECT_EQ(s.text_decoration_color, (Color{0, 1, 0}));  // no longer follows

  // A later colour value clears an earlier block's pending text.
  StyleDelta pending;
  pending.set_color_var("var(--c)");
  ComputedStyle p = a.styled(pending);
  EXPECT_EQ(p.color_var, "var(--c)");
  a.apply(p, d);
  EXPECT_FALSE(p.color_var);
  EXPECT_EQ(p.color, red);
}

// One background text can supply both layers and a colour, and background_var_layers_only records
// that a later block has taken over the colour part. The result depends on the order of the
// blocks, which is why the two deltas are applied one after the other and not merged into one.
TEST(ApplyDelta, PendingBackgroundTextAndALaterColour) {
  Applier a;
  StyleDelta text;
  text.set_background_color_var("var(--bg)");
  StyleDelta colour;
  colour.set_background_color(DeclaredColor::Rgb(Color{1, 0, 0}));

  // Text first, colour later: the text stays for its layers but no longer gives the colour.
  ComputedStyle s = a.start();
  a.apply(s, text);
  EXPECT_EQ(s.background_var, "var(--bg)");
  EXPECT_FALSE(s.background_var_layers_only);
  a.apply(s, colour);
  EXPECT_EQ(s.background_var, "var(--bg)");
  EXPECT_TRUE(s.background_var_layers_only);
  EXPECT_EQ(s.background, (Color{1, 0, 0}));

  // Colour first, text later: the text decides everything.
  ComputedStyle t = a.start();
  a.apply(t, colour);
  a.apply(t, text);
  EXPECT_FALSE(t.background_var_layers_only);
}

TEST(ApplyDelta, WeightsSpacingTabsThicknessOpacity) {
  Applier a;
  struct WeightCase {
    uint16_t parent;
    FontWeightSpec spec;
    uint16_t expected;
  };
  // Relative weights go by bands of the parent's weight, not by steps of 100: 500 bolder is 700,
  // 600 lighter is 400, while 300 lighter and 800 bolder reach the ends at 100 and 900. The
  // parent's weight is set anew for each case because it is what the spec is relative to.
  for (const auto& c : {WeightCase{500, FontWeightSpec::Bolder(), 700}, WeightCase{600, FontWeightSpec::Lighter(), 400},
                        WeightCase{300, FontWeightSpec::Lighter(), 100}, WeightCase{800, FontWeightSpec::Bolder(), 900}}) {
    a.parent.font_weight = c.parent;
    StyleDelta d;
    d.set_font_weight(c.spec);
    EXPECT_EQ(a.styled(d).font_weight, c.expected) << c.parent;
  }

  StyleDelta d;
  // The em below counts on this size: 0.1em of 20pt is 2pt, where the parent's 12pt would give
  // 1.2pt. Font size therefore has to be settled before any length relative to it.
  d.set_font_size(FontSizeSpec::Absolute(Pt::new_pt(20)));
  d.set_letter_spacing(LengthSpec::Em(0.1f));
  d.set_word_spacing(LengthSpec::Initial());
  // A negative tab size is raised to 0.
  d.set_tab_size(TabSizeSpec::Spaces(-4));
  // A negative thickness falls back to auto, unlike the tab size above, which is clamped to 0.
  d.set_text_decoration_thickness(DeclaredKeyword<TextDecorationThicknessSpec>::of(
      TextDecorationThicknessSpec::Length(LengthSpec::Points(Pt::new_pt(-1)))));
  // Opacity is limited to the range 0 to 1, so 1.7 becomes 1 and, further down, -0.2 becomes 0.
  d.set_opacity(OpacitySpec::of(1.7f));
  d.set_widows(LineCountSpec::of(0));
  ComputedStyle s = a.styled(d);
  EXPECT_EQ(s.letter_spacing, Pt::new_pt(2));
  EXPECT_EQ(s.word_spacing, Pt{});
  EXPECT_EQ(s.tab_size, TabSizeSpec::Spaces(0));
  EXPECT_EQ(s.text_decoration_thickness, TextDecorationThicknessSpec::Auto());
  EXPECT_EQ(s.opacity, 1.0f);
  EXPECT_EQ(s.widows, 1u);

  StyleDelta e;
  e.set_tab_size(TabSizeSpec::Initial());
  e.set_opacity(OpacitySpec::of(-0.2f));
  ComputedStyle t = a.styled(e);
  EXPECT_EQ(t.tab_size, TabSizeSpec::Spaces(8));
  EXPECT_EQ(t.opacity, 0.0f);
}

TEST(ApplyDelta, GeneratedContent) {
  Applier a;
  StyleDelta d;
  // With no title attribute on the element, attr() adds nothing. The texts around it then join
  // into one part "ab", not two parts or a part with an empty middle.
  d.set_content(ContentSpec::Parts({ContentPart{ContentPart::Text{"a"}}, ContentPart{ContentPart::Attr{"title"}},
                                    ContentPart{ContentPart::Text{"b"}}}));
  ComputedStyle plain = a.styled(d);
  EXPECT_EQ(plain.content_text, "ab");
  ASSERT_TRUE(plain.content);
  EXPECT_EQ(*plain.content,
            (std::vector<GeneratedContentPart>{GeneratedContentPart{GeneratedContentPart::Text{"ab"}}}));
  // The same delta now gives "axb": attributes are looked up when the delta is applied, not when
  // it is built.
  a.element.attributes["title"] = "x";
  EXPECT_EQ(a.styled(d).content_text, "axb");

  StyleDelta q;
  q.set_quotes(QuotesSpec::Pairs({{"<", ">"}, {"(", ")"}}));
  q.set_content(ContentSpec::Parts({ContentPart{ContentPart::Quote::OpenQuote}, ContentPart{ContentPart::Text{"q"}},
                                    ContentPart{ContentPart::Quote::OpenQuote},
                                    ContentPart{ContentPart::Quote::CloseQuote}}));
  EXPECT_EQ(a.styled(q).content_text, "<q<>");
}

TEST(ApplyDelta, FiltersDropIdentityAndTakeTheColour) {
  Applier a;
  StyleDelta identity;
  // brightness(1) changes no pixel, so after it is dropped no filter is left and the field is
  // emptied instead of holding a filter without effect.
  identity.set_filter_text("brightness(1)");
  ComputedStyle s = a.start();
  // The earlier blur makes the check meaningful: the declared filter replaces it as a whole and is
  // not merged with it.
  s.paint_filter = PaintFilterSpec{};
  s.paint_filter->blur_radius = Pt::new_pt(1);
  a.apply(s, identity);
  EXPECT_FALSE(s.paint_filter);

  StyleDelta shadow;
  shadow.set_color(DeclaredColor::Rgb(Color{1, 0, 0}));
  // currentcolor is replaced by the red of the same block, so colour has to come before filters.
  // The cleared flag shows that the shadow now holds a final colour.
  shadow.set_filter_text("drop-shadow(1pt 1pt currentcolor)");
  const ComputedStyle t = a.styled(shadow);
  ASSERT_TRUE(t.paint_filter);
  ASSERT_EQ(t.paint_filter->drop_shadows.size(), 1u);
  EXPECT_EQ(t.paint_filter->drop_shadows[0].color, (Color{1, 0, 0}));
  EXPECT_EQ(t.paint_filter->drop_shadows[0].opacity, 1.0f);
  EXPECT_FALSE(t.paint_filter->drop_shadows[0].color_is_current_color);
}

TEST(ApplyDelta, LogicalSidesUseTheElementsOwnWritingMode) {
  Applier a;
  StyleDelta d;
  // Applied before the logical margin is mapped: with right-to-left text inline-start is the right
  // side, while the inherited direction would put the 5pt on the left.
  d.set_direction(DeclaredKeyword<DirectionMode>::of(DirectionMode::Rtl));
  d.set_margin_inline_start(pt(5));
  EXPECT_EQ(a.styled(d).margin.right, pt(5));

  StyleDelta v;
  v.set_writing_mode(DeclaredKeyword<WritingModeMode>::of(WritingModeMode::VerticalRl));
  v.set_direction(DeclaredKeyword<DirectionMode>::of(DirectionMode::Rtl));
  // Inline-start in vertical-rl with right-to-left text runs from the bottom, which is index 2 of
  // border_style, counted from 0 at the top. Block-start in the same mode is the right side.
  v.set_border_side_style(5, BorderLineStyle::Dashed);  // inline-start
  v.set_inset_block_start(pt(4));
  ComputedStyle s = a.start();
  // Left by an earlier block on the physical side. The logical inset lands on that side and has to
  // clear this text too, or the side would keep both 4pt and an unresolved reference.
  s.inset_right_var = "var(--i)";
  a.apply(s, v);
  EXPECT_EQ(s.border_style[2], BorderLineStyle::Dashed);  // bottom
  EXPECT_EQ(s.inset_right, pt(4));
  EXPECT_FALSE(s.inset_right_var);

  StyleDelta sizes;
  sizes.set_inline_size(pt(100));
  EXPECT_EQ(a.styled(sizes).width, pt(100));
  // The same inline size moves from width to height once the block's own writing mode is vertical.
  sizes.set_writing_mode(DeclaredKeyword<WritingModeMode>::of(WritingModeMode::VerticalLr));
  EXPECT_EQ(a.styled(sizes).height, pt(100));

  // A logical value beats a physical one for the same side, whatever the declaration order.
  StyleDelta both;
  // Edge sides are counted from 1 at the top, so 4 is left, the side that inline-start also maps
  // to here. The physical 3pt goes in first and the logical 7pt replaces it.
  both.set_edge_side(EdgeGroup::margin, 4, pt(3));
  both.set_margin_inline_start(pt(7));
  EXPECT_EQ(a.styled(both).margin.left, pt(7));
}

TEST(ApplyDelta, EdgeReferencesSeeTheBlocksOwnCustomProperties) {
  Applier a;
  StyleDelta d;
  // The block's own custom properties have to be merged into the style before its edges are
  // resolved, as --m is not defined anywhere else.
  d.custom_properties_mut().edit().lengths["--m"] = LengthSpec::Points(Pt::from_millis(1500));
  d.custom_properties_mut().edit().raw_values["--m"] = "1.5pt";
  // The number beside the text multiplies the resolved length: 1.5pt * 2 inside calc() with factor
  // 1 gives 3pt, and so does the plain reference with factor 2 used for the border width.
  d.set_edge_side_var(EdgeGroup::margin, 1, LengthVarExpr{"calc(var(--m) * 2)", 1});
  d.set_edge_side_var(EdgeGroup::padding, 1, LengthVarExpr{"calc(-var(--m))", 1});
  d.set_edge_side_var(EdgeGroup::border_width, 1, LengthVarExpr{"var(--m)", 2});
  const ComputedStyle s = a.styled(d);
  EXPECT_EQ(s.margin.top, pt(3));
  EXPECT_EQ(s.padding.top, LengthSpec::Points(Pt::from_millis(-1500)));
  // The width stays at 3pt although no border style is declared; zeroing it is left to
  // apply_border_style_mask.
  EXPECT_EQ(s.border_width.top, pt(3));
  EXPECT_EQ(s.custom_lengths().at("--m"), LengthSpec::Points(Pt::from_millis(1500)));

  // An unresolvable reference keeps the value from before the block and is not kept for later.
  StyleDelta undefined;
  undefined.set_edge_side_var(EdgeGroup::margin, 1, LengthVarExpr{"var(--nothing)", 1});
  ComputedStyle t = a.start();
  t.margin.top = pt(9);
  a.apply(t, undefined);
  EXPECT_EQ(t.margin.top, pt(9));
}

// Values are checked against the registered syntax when the delta is applied. A mismatch takes the
// registered initial value, or is removed when there is none; names without a registration pass
// through unchanged.
TEST(ApplyDelta, RegisteredCustomPropertyFallsBackToItsInitialValue) {
  Applier a;
  a.registrations["--size"] = registered_custom_property("--size", "<length>", false, "4pt");
  a.registrations["--bare"] = registered_custom_property("--bare", "<length>", false, std::nullopt);
  StyleDelta d;
  auto& m = d.custom_properties_mut().edit();
  // A colour under a name registered as a length. It has to leave the colour map as well as gain
  // 4pt in the length map, or the name would have two typed values.
  m.colors["--size"] = Color{1, 0, 0};
  m.color_alphas["--size"] = 1;
  m.raw_values["--size"] = "red";
  m.colors["--bare"] = Color{1, 0, 0};
  m.raw_values["--bare"] = "red";
  m.lengths["--ok"] = pt(2);
  m.raw_values["--ok"] = "2pt";
  const ComputedStyle s = a.styled(d);
  EXPECT_EQ(s.custom_lengths().at("--size"), pt(4));
  EXPECT_EQ(s.custom_colors().count("--size"), 0u);
  EXPECT_EQ(s.custom_raw_values().count("--bare"), 0u);
  EXPECT_EQ(s.custom_lengths().at("--ok"), pt(2));
}

TEST(ApplyDelta, InitialValuesAndMiscellany) {
  Applier a;
  // Not the initial value, so an Initial marker mistaken for inherit would show up as Block below.
  a.parent.display = DisplayMode::Block;
  StyleDelta d;
  d.set_display(DeclaredKeyword<DisplayMode>::Initial());
  d.set_visibility(DeclaredKeyword<VisibilityMode>::Initial());
  d.set_hyphens(DeclaredKeyword<HyphensMode>::Initial());
  d.set_container_type(ContainerQueryTypeSpec::Initial());
  d.set_container_name(ContainerNamesSpec::None());
  // Zero columns make no grid, so the field is left unset instead of holding 0.
  d.set_grid_columns(DeclaredKeyword<uint32_t>::of(0));
  const ComputedStyle s = a.styled(d);
  EXPECT_EQ(s.display, DisplayMode::Inline);
  EXPECT_EQ(s.visibility, VisibilityMode::Visible);
  EXPECT_EQ(s.hyphens, HyphensMode::Manual);
  EXPECT_EQ(s.container_type, ContainerTypeMode::Normal);
  EXPECT_TRUE(s.container_name.empty());
  EXPECT_FALSE(s.grid_columns);

  // value first: a value in the same block wins over a var() text; both: the text stays pending.
  StyleDelta w;
  // Value and text come from one block here, so the value does not clear the text as it does when
  // it comes from a later block.
  w.set_width(pt(10));
  w.set_width_var("var(--w)");
  const ComputedStyle ws = a.styled(w);
  EXPECT_EQ(ws.width_var, "var(--w)");

  StyleDelta overflow;
  // Just the horizontal axis is declared, yet the common overflow field has to follow it.
  overflow.set_overflow_x(OverflowMode::Hidden);
  EXPECT_EQ(a.styled(overflow).overflow, OverflowMode::Hidden);
}

// Flex and grid settings are not inherited, but inherit takes the parent's computed value and initial the
// initial one, whatever the parent holds.
TEST(ApplyDelta, FlexAndGridSettingsInheritOnRequest) {
  Applier a;
  // Each parent value differs from the initial one, so the results show whether inherit, initial
  // or no declaration was at work.
  a.parent.flex_direction = FlexDirectionMode::Column;
  a.parent.flex_wrap = FlexWrapMode::Wrap;
  a.parent.justify_content = AlignContentMode::SpaceBetween;
  a.parent.align_items = AlignItemsMode::Center;
  a.parent.align_self = AlignSelfMode::FlexEnd;
  a.parent.order = 5;
  a.parent.flex_grow = 2.0f;
  a.parent.flex_shrink = 0.0f;
  a.parent.grid_columns = 3;
  a.parent.grid_row_start = 2;

  const ComputedStyle plain = a.styled(StyleDelta{});
  EXPECT_EQ(plain.flex_direction, FlexDirectionMode::Row);
  EXPECT_EQ(plain.align_items, AlignItemsMode::Stretch);
  EXPECT_FALSE(plain.grid_columns);

  // Builds one delta that puts the same marker on each property. marker_of gets an empty keyword
  // just for its type, from which decltype(k) makes the Inherit or Initial marker, so both passes
  // use one list. A new property needs one line here and its checks in each part.
  const auto all = [](auto marker_of) {
    StyleDelta d;
    d.set_flex_direction(marker_of(DeclaredKeyword<FlexDirectionMode>{}));
    d.set_flex_wrap(marker_of(DeclaredKeyword<FlexWrapMode>{}));
    d.set_justify_content(marker_of(DeclaredKeyword<AlignContentMode>{}));
    d.set_align_items(marker_of(DeclaredKeyword<AlignItemsMode>{}));
    d.set_align_self(marker_of(DeclaredKeyword<AlignSelfMode>{}));
    d.set_order(marker_of(DeclaredKeyword<int32_t>{}));
    d.set_flex_grow(marker_of(DeclaredKeyword<float>{}));
    d.set_flex_shrink(marker_of(DeclaredKeyword<float>{}));
    d.set_grid_columns(marker_of(DeclaredKeyword<uint32_t>{}));
    d.set_grid_row_start(marker_of(DeclaredKeyword<uint32_t>{}));
    return d;
  };
  const ComputedStyle inherited = a.styled(all([](auto k) { return decltype(k)::Inherit(); }));
  EXPECT_EQ(inherited.flex_direction, FlexDirectionMode::Column);
  EXPECT_EQ(inherited.flex_wrap, FlexWrapMode::Wrap);
  EXPECT_EQ(inherited.justify_content, AlignContentMode::SpaceBetween);
  EXPECT_EQ(inherited.align_items, AlignItemsMode::Center);
  EXPECT_EQ(inherited.align_self, AlignSelfMode::FlexEnd);
  EXPECT_EQ(inherited.order, 5);
  EXPECT_EQ(inherited.flex_grow, 2.0f);
  EXPECT_EQ(inherited.flex_shrink, 0.0f);
  EXPECT_EQ(inherited.grid_columns, 3u);
  EXPECT_EQ(inherited.grid_row_start, 2u);

  // Starts from values an earlier block left, so Initial has to overwrite them; on a fresh child
  // the flex direction and columns would be right without any work.
  ComputedStyle s = a.start();
  s.flex_direction = FlexDirectionMode::Column;  // as an earlier block left it
  s.grid_columns = 4;
  a.apply(s, all([](auto k) { return decltype(k)::Initial(); }));
  EXPECT_EQ(s.flex_direction, FlexDirectionMode::Row);
  EXPECT_EQ(s.flex_wrap, FlexWrapMode::NoWrap);
  EXPECT_EQ(s.justify_content, AlignContentMode::FlexStart);
  EXPECT_EQ(s.align_items, AlignItemsMode::Stretch);
  EXPECT_EQ(s.align_self, AlignSelfMode::Auto);
  EXPECT_EQ(s.order, 0);
  EXPECT_EQ(s.flex_grow, 0.0f);
  EXPECT_EQ(s.flex_shrink, 1.0f);
  EXPECT_FALSE(s.grid_columns);
  EXPECT_FALSE(s.grid_row_start);
}

}  // namespace
}  // namespace vellumdex::style
