// Declaration text through the declaration walk and delta application: the computed fields an author gets.
#include <gtest/gtest.h>

#include <string_view>

#include "css/declaration.h"
#include "style/computed/apply_delta.h"
#include "style/declarations/declaration_blocks.h"
#include "style/computed/deferred_apply.h"
#include "style/computed/revert_layer_restore.h"

namespace vellumdex::style {
namespace {

using flowable::LengthSpec;

// A parse failure is recorded without stopping the test, and the empty delta returned then lets
// the caller go on to its own expectations. Only the delta of the returned pair is used.
StyleDelta delta_of(std::string_view css) {
  const auto block = css::parse_declaration_list(css);
  EXPECT_TRUE(block.ok()) << css;
  if (!block.ok()) return {};
  return style_from_declarations(*block).first;
}

// Tests change the parent, the element info or the registrations first and then call style(),
// which builds a new result on every call, so one Element can serve several expectations in turn.
struct Element {
  ComputedStyle parent = ComputedStyle::root_default();
  ElementInfo info;
  RegisteredProperties registrations;

  // The blocks in order, as the cascade applies them: a second pass substitutes var() once the first has
  // gathered the custom properties.
  ComputedStyle style(std::initializer_list<std::string_view> blocks) const {
    // Parsed once, because both passes replay the same deltas.
    std::vector<StyleDelta> deltas;
    for (std::string_view css : blocks) deltas.push_back(delta_of(css));
    ComputedStyle s;
    bool deferred = false;
    const auto pass = [&](const StringMap<std::string>* custom) {
      // Each pass starts again from the inherited values, so nothing the first pass set without
      // its var() values carries over into the second.
      s = ComputedStyle::inherit_from(parent);
      for (const StyleDelta& d : deltas) {
        // The |= operator does not short-circuit: every delta is still applied after an earlier
        // one has reported deferred declarations.
        deferred |= apply_with_deferred(d, custom, [&](const StyleDelta& one) {
          apply_delta(s, one, registrations, parent, parent.font_size, parent.line_height, parent.root_font_size,
                      info, Pt::new_pt(600), Pt::new_pt(800));
        });
      }
    };
    // A null map means there are no values to substitute yet. If nothing was deferred, this pass's
    // result is final.
    pass(nullptr);
    if (deferred) {
      // The second pass overwrites s while it reads the map through a pointer, so this copy has to
      // hold the map.
      const CustomProperties custom = s.custom_properties;
      pass(&custom.raw_values());
    }
    return s;
  }
};

LengthSpec pt(double v) { return LengthSpec::Points(Pt::from_f64(v)); }

TEST(ApplyDeclarations, LogicalSidesFollowTheElementsWritingMode) {
  struct Case {
    DirectionMode direction;
    WritingModeMode mode;
    const char* css;
    BoxSide side;
  };
  // Inline start depends on both direction and mode: with Rtl and VerticalRl the text runs
  // upwards, so it is the bottom. Block start in VerticalRl is the right, where the first line
  // sits.
  const Case cases[] = {
      {DirectionMode::Ltr, WritingModeMode::HorizontalTb, "margin-inline-start: 5pt", BoxSide::Left},
      {DirectionMode::Rtl, WritingModeMode::HorizontalTb, "margin-inline-start: 5pt", BoxSide::Right},
      {DirectionMode::Ltr, WritingModeMode::VerticalRl, "margin-inline-start: 5pt", BoxSide::Top},
      {DirectionMode::Rtl, WritingModeMode::VerticalRl, "margin-inline-start: 5pt", BoxSide::Bottom},
      {DirectionMode::Ltr, WritingModeMode::VerticalRl, "padding-block-start: 5pt", BoxSide::Right},
      {DirectionMode::Ltr, WritingModeMode::VerticalLr, "padding-block-start: 5pt", BoxSide::Left},
      {DirectionMode::Ltr, WritingModeMode::HorizontalTb, "margin-inline-start: 5pt; margin-left: 3pt", BoxSide::Left},
      {DirectionMode::Ltr, WritingModeMode::HorizontalTb, "margin-left: 3pt; margin-inline-start: 5pt", BoxSide::Left},
  };
  for (const auto& c : cases) {
    Element e;  // direction and writing mode are inherited from the parent
    e.parent.direction = c.direction;
    e.parent.writing_mode = c.mode;
    const ComputedStyle s = e.style({c.css});
    // The group is chosen from the declaration text: a case without "padding" in it is checked
    // against the margins.
    const SideLengths& group = std::string_view(c.css).find("padding") != std::string_view::npos ? s.padding : s.margin;
    EXPECT_EQ(side_of(group, c.side), pt(5)) << c.css;
  }
}

TEST(ApplyDeclarations, VarEdgesResolveAgainstCustomProperties) {
  Element e;
  e.parent.set_custom_property_raw_value("--m", "1.5pt");
  e.parent.set_custom_property_raw_value("--x", "4pt");
  // The later var() declaration wins over the 2pt before it in the same block.
  EXPECT_EQ(e.style({"margin-top: 2pt; margin-top: var(--m)"}).margin.top, pt(1.5));
  EXPECT_EQ(e.style({"margin-top: calc(var(--m) * 2)"}).margin.top, pt(3));
  EXPECT_EQ(e.style({"margin-inline-start: var(--x)"}).margin.left, pt(4));
  // Undefined: invalid once substituted, so the side takes its initial value.
  EXPECT_EQ(e.style({"margin-top: 7pt", "margin-top: 2pt; margin-top: var(--nothing)"}).margin.top, pt(0));
  // auto is a margin, and a later block's custom property counts.
  e.parent.set_custom_property_raw_value("--a", "auto");
  EXPECT_EQ(e.style({"margin-left: var(--a)"}).margin.left, LengthSpec::Auto());
  // The first pass gathers 6pt from the second block, replacing the parent's 1.5pt, and the second
  // pass puts it into the margin of the first block.
  EXPECT_EQ(e.style({"margin-left: var(--m)", "--m: 6pt"}).margin.left, pt(6));
}

// Relative weights step from the parent's weight to a fixed value rather than adding an amount:
// bolder takes 500 to 700, lighter takes 600 to 400.
TEST(ApplyDeclarations, WeightsAndFilters) {
  Element e;
  e.parent.font_weight = 500;
  EXPECT_EQ(e.style({"font-weight: bolder"}).font_weight, 700);
  e.parent.font_weight = 600;
  EXPECT_EQ(e.style({"font-weight: lighter"}).font_weight, 400);

  // A brightness of 1 changes nothing, so no filter is stored at all.
  EXPECT_FALSE(e.style({"filter: brightness(1)"}).paint_filter);
  // currentcolor takes the element's own red from the same block, not the parent's colour.
  const ComputedStyle shadow = e.style({"color: red; filter: drop-shadow(1pt 1pt currentcolor)"});
  ASSERT_TRUE(shadow.paint_filter);
  ASSERT_EQ(shadow.paint_filter->drop_shadows.size(), 1u);
  EXPECT_EQ(shadow.paint_filter->drop_shadows[0].color, (Color{1, 0, 0}));
}

TEST(ApplyDeclarations, CustomPropertiesOfTheBlockItself) {
  Element e;
  // The block's own custom properties are stored before its edge references resolve.
  EXPECT_EQ(e.style({"--m: 10pt; margin-top: 2pt; margin-top: var(--m)"}).margin.top, pt(10));
  // A translucent colour keeps its alpha apart, not composited over white.
  const ComputedStyle s = e.style({"--shade: rgba(0, 0, 0, 0.5)"});
  EXPECT_EQ(s.custom_colors().at("--shade"), (Color{0, 0, 0}));
  EXPECT_NEAR(s.custom_color_alphas().at("--shade"), 0.5f, 0.01f);

  // "red" does not fit the registered length syntax, so --size falls back to its initial 4pt and
  // gets no colour entry, while the unregistered --other is read as a colour.
  e.registrations["--size"] = registered_custom_property("--size", "<length>", false, "4pt");
  const ComputedStyle r = e.style({"--size: red; --other: red"});
  EXPECT_EQ(r.custom_lengths().at("--size"), pt(4));
  EXPECT_EQ(r.custom_colors().count("--size"), 0u);
  EXPECT_EQ(r.custom_colors().at("--other"), (Color{1, 0, 0}));
}

TEST(ApplyDeclarations, GeneratedContentReadsAttributes) {
  Element e;
  // A missing attribute adds nothing, and the strings around it still join to "ab".
  EXPECT_EQ(e.style({"content: \"a\" attr(title) \"b\""}).content_text, "ab");
  e.info.attributes["title"] = "x";
  EXPECT_EQ(e.style({"content: \"a\" attr(title) \"b\""}).content_text, "axb");
}

// The deltas are applied by hand here, not through style(), because the snapshot has to be taken
// before the layer's first declaration.
TEST(ApplyDeclarations, RevertLayerRestoresTheColourFromBeforeTheLayer) {
  Element e;
  const ComputedStyle snapshot = e.style({"color: green"});
  ComputedStyle layered = snapshot;
  const StyleDelta red = delta_of("color: red");
  const StyleDelta revert = delta_of("color: revert-layer");
  for (const StyleDelta* d : {&red, &revert}) {
    apply_delta(layered, *d, e.registrations, e.parent, e.parent.font_size, e.parent.line_height,
                e.parent.root_font_size, e.info, Pt{}, Pt{});
  }
  // Restoring is a step of its own after the layer's deltas: the delta says what to revert, and
  // the snapshot supplies the green.
  apply_revert_layer_delta(layered, revert.revert_layer(), snapshot);
  EXPECT_EQ(layered.color, snapshot.color);
}

}  // namespace
}  // namespace vellumdex::style
