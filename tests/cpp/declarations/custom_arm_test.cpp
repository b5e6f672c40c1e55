// Declarations applied by name from their token lists.
#include <gtest/gtest.h>

#include "css/declaration.h"
#include "decl_harness.h"
#include "style/declarations/decl_custom.h"

namespace vellumdex::style {
namespace {

// Exercises the road on which a property is looked up by name and its value read from raw tokens.
// Some tests apply a whole block of text; others call the by-name entry point directly, which also
// reaches properties that would normally be read in typed form. A delta can be passed from one
// call to the next, so a test can show what a later value does to an earlier one, to a deferred
// text or to a revert-layer request. One long list pins down the names that the lookup must know,
// and close misspellings that it must refuse.
StyleDelta apply(const std::string& block_text) { return testing::apply_css(block_text); }

// One declaration handed to the custom arm directly, as the parser hands over a value it rejected.
StyleDelta custom(std::string_view name, std::string_view value, StyleDelta delta = {}) {
  // The delta is taken by value and returned, so calls can be chained without changing the
  // caller's copy. The name goes through unchanged and must already be in lower case.
  apply_custom_property(name, testing::tokens_of(value), delta);
  return delta;
}

TEST(CustomArm, NamesOutsideTheTableAreIgnored) {
  for (const char* block : {"-webkit-transform: scale(2)", "x: 1", "frobnicate: none"}) {
    EXPECT_TRUE(apply(block).is_empty()) << block;
  }
  // Two dashes are enough for a custom property, even with nothing after them, and names are
  // stored in lower case, so --Big is found under --big.
  EXPECT_EQ(apply("--: 1px").custom_raw_values().count("--"), 1u);
  EXPECT_EQ(apply("--Big: 1px").custom_raw_values().count("--big"), 1u);
  StyleDelta one;
  // A single dash is neither a custom property nor a known name, so the delta must stay empty.
  apply_custom_property("-", {css::TokenItem{css::IdentItem{"x"}}}, one);
  EXPECT_TRUE(one.is_empty());
  EXPECT_TRUE(is_custom_applied_property("counter-increment"));
  EXPECT_FALSE(is_custom_applied_property("Counter-Increment"));  // the caller lower-cases
}

TEST(CustomArm, TableKeywordsReadTheFirstIdentifier) {
  using flowable::BorderCollapseMode;
  using flowable::TableLayoutMode;
  // The handling of inherit differs by property: border-collapse, empty-cells and table-layout
  // fall back to their initial value, while caption-side records nothing. An unknown keyword such
  // as left keeps the earlier value, and a value without an identifier, such as 5, stores none.
  EXPECT_EQ(*apply("border-collapse: collapse").border_collapse(), BorderCollapseMode::Collapse);
  EXPECT_EQ(*apply("border-collapse: inherit").border_collapse(), BorderCollapseMode::Separate);
  EXPECT_EQ(*apply("caption-side: bottom").caption_side(), CaptionSideMode::Bottom);
  EXPECT_EQ(*apply("caption-side: bottom; caption-side: initial").caption_side(), CaptionSideMode::Top);
  EXPECT_EQ(*apply("caption-side: bottom; caption-side: left").caption_side(), CaptionSideMode::Bottom);
  EXPECT_EQ(apply("caption-side: inherit").caption_side(), nullptr);
  // True stands for hide, so the initial value show is false.
  EXPECT_EQ(*apply("empty-cells: hide").empty_cells(), true);
  EXPECT_EQ(*apply("empty-cells: hide; empty-cells: show").empty_cells(), false);
  EXPECT_EQ(*apply("empty-cells: inherit").empty_cells(), false);
  EXPECT_EQ(*apply("table-layout: fixed").table_layout(), TableLayoutMode::Fixed);
  EXPECT_EQ(*apply("table-layout: inherit").table_layout(), TableLayoutMode::Auto);
  EXPECT_EQ(apply("table-layout: 5").table_layout(), nullptr);
}

TEST(CustomArm, GeneratedContentAndCounters) {
  const StyleDelta d = apply(
      "content: 'a' counter(n); quotes: '<' '>'; counter-reset: a 1 b 2 a 3; counter-increment: a; counter-set: b 4");
  ASSERT_TRUE(d.content());
  EXPECT_EQ(d.content()->kind, ContentSpec::Kind::Parts);
  EXPECT_EQ(*d.quotes(), QuotesSpec::Pairs({{"<", ">"}}));
  // A counter named twice keeps its last value at its last position: a 1 b 2 a 3 becomes b 2, a 3.
  EXPECT_EQ(*d.counter_reset(), (std::vector<CounterMutation>{{"b", 2}, {"a", 3}}));
  // Without a number an increment counts 1, while a reset, checked at the end of this test, starts
  // at 0.
  EXPECT_EQ(*d.counter_increment(), (std::vector<CounterMutation>{{"a", 1}}));
  EXPECT_EQ(*d.counter_set(), (std::vector<CounterMutation>{{"b", 4}}));
  // An unreadable value keeps the earlier one.
  EXPECT_EQ(*apply("content: 'x'; content: foo").content(), ContentSpec::Text("x"));
  // The word inherit is not read as a counter name here; the earlier list stays.
  EXPECT_EQ(*apply("counter-reset: a; counter-reset: inherit").counter_reset(), (std::vector<CounterMutation>{{"a", 0}}));
}

TEST(CustomArm, ClipPathAndListsThroughTheTextGrammars) {
  // The keyword radius must survive as a keyword, since its length depends on a box that is not
  // known at this point.
  StyleDelta d = apply("clip-path: circle(farthest-corner at left)");
  ASSERT_TRUE(d.clip_path());
  EXPECT_EQ(std::get<flowable::ClipPathShapeSpec::Circle>(d.clip_path()->shape.value).radius,
            flowable::ShapeRadius::of_keyword(flowable::ShapeRadius::Keyword::FarthestCorner));
  // The request is recognised in capitals too, and it removes the circle stored just before.
  d = apply("clip-path: circle(farthest-corner); clip-path: REVERT-LAYER");
  EXPECT_EQ(d.clip_path(), nullptr);
  EXPECT_TRUE(d.revert_layer().get(RevertFlag::clip_path));

  StyleDelta lists;
  // The tokens are built by hand, so no parser has normalised them; Inside must match in spite of
  // its capital.
  apply_custom_property("list-style-position", {css::TokenItem{css::IdentItem{"Inside"}}}, lists);
  apply_custom_property("list-style-image", {css::TokenItem{css::IdentItem{"none"}}}, lists);
  EXPECT_EQ(*lists.list_style_position(), DeclaredKeyword<ListStylePositionMode>::of(ListStylePositionMode::Inside));
  // For the image, none is the initial value and is stored as the Initial marker rather than as an
  // image.
  EXPECT_EQ(*lists.list_style_image(), DeclaredKeyword<ListStyleImageSpec>::Initial());
  // A value the parser rejects reaches the token operations here: only the first identifier counts.
  EXPECT_EQ(*apply("list-style-position: inside outside").list_style_position(),
            DeclaredKeyword<ListStylePositionMode>::of(ListStylePositionMode::Inside));
}

TEST(CustomArm, RowsOfOtherFamilies) {
  // The three gap names make one call.
  const std::string gap = testing::dump_css("gap: 4px");
  // Comparing complete dumps shows that row-gap and column-gap write exactly what gap writes, with
  // no entry missing or added.
  EXPECT_EQ(dump_style_delta(custom("row-gap", "4px")), gap);
  EXPECT_EQ(dump_style_delta(custom("column-gap", "4px")), gap);
  EXPECT_EQ(dump_style_delta(custom("gap", "4px")), gap);

  // overflow with revert-layer in any case empties both axes and raises both requests.
  StyleDelta o = custom("overflow", "hidden");
  EXPECT_EQ(*o.overflow_x(), OverflowMode::Hidden);
  // The delta that already holds hidden is passed in again; with a fresh one the two null checks
  // would prove nothing.
  o = custom("overflow", "Revert-Layer", o);
  EXPECT_EQ(o.overflow_x(), nullptr);
  EXPECT_EQ(o.overflow_y(), nullptr);
  EXPECT_TRUE(o.revert_layer().get(RevertFlag::overflow_x));
  EXPECT_TRUE(o.revert_layer().get(RevertFlag::overflow_y));
  o = custom("overflow-inline", "hidden", o);
  EXPECT_EQ(*o.overflow_inline(), OverflowMode::Hidden);

  // A single var() gives no list; the deferred text is the lower-cased value.
  const StyleDelta t = custom("transform", "var(--Spin)");
  // The list and the deferred text are separate fields, and a lone reference must fill the second
  // without leaving an empty list in the first.
  EXPECT_EQ(t.transform(), nullptr);
  ASSERT_TRUE(t.transform_var());
  EXPECT_EQ(*t.transform_var(), "var(--spin)");
  EXPECT_TRUE(custom("rotate", "45deg").rotate());

  // Keyword rows read the first identifier (or the whole text without one).
  EXPECT_EQ(*custom("isolation", "isolate").isolation(), IsolationSpec::of(IsolationMode::Isolate));
  EXPECT_EQ(*custom("mix-blend-mode", "multiply").mix_blend_mode(), MixBlendMode::Multiply);
  // The inner call runs first and stores screen, so the outer one has a value to remove.
  StyleDelta blend = custom("mix-blend-mode", "revert-layer", custom("mix-blend-mode", "screen"));
  EXPECT_EQ(blend.mix_blend_mode(), nullptr);
  EXPECT_TRUE(blend.revert_layer().get(RevertFlag::mix_blend_mode));

  // The older page-break names write to the same fields as the break names, so page-break-after is
  // read back through break_after.
  EXPECT_TRUE(custom("break-before", "page").break_before());
  EXPECT_TRUE(custom("page-break-after", "always").break_after());
  // There is no identifier in 42, so the whole text is tried as a keyword and fails, and nothing
  // is stored.
  EXPECT_EQ(custom("break-inside", "42").break_inside(), nullptr);
  // From here on the checks ask whether the row reaches its field at all; the values themselves
  // are not compared.
  EXPECT_TRUE(custom("orphans", "3").orphans());
  EXPECT_TRUE(custom("opacity", "0.5").opacity());
  EXPECT_TRUE(custom("box-shadow", "1px 1px red").box_shadow());
  EXPECT_TRUE(custom("transform-origin", "left top").transform_origin());
  EXPECT_TRUE(custom("font-family", "'My Font', serif").font_family());
  // The image is read back as part of the background layers, not from a field of its own.
  EXPECT_TRUE(custom("background-image", "linear-gradient(red, blue)").background_layers());
}

TEST(CustomArm, TheNameTable) {
  // Every property the custom arm gives a meaning to; a missing or misspelt row would silently drop declarations.
  const char* const names[] = {
      "font", "font-family", "font-size", "font-style", "font-weight", "line-height", "hyphenate-character",
      "-webkit-hyphenate-character", "text-wrap", "text-wrap-mode", "text-wrap-style", "white-space",
      "white-space-collapse", "vertical-align", "line-break", "text-underline-offset", "text-underline-position",
      "visibility", "background-image", "background-position", "background-size", "background-repeat",
      "background-origin", "background-clip", "background-blend-mode", "gap", "row-gap", "column-gap", "filter",
      "backdrop-filter", "box-shadow", "text-shadow", "will-change", "mask", "mask-image", "mask-border",
      "mask-border-source", "-webkit-mask", "-webkit-mask-image", "writing-mode", "overflow-x", "overflow-y",
      "overflow-inline", "overflow-block", "overflow", "isolation", "mix-blend-mode", "opacity", "border-radius",
      "border-spacing", "object-position", "object-fit", "transform-origin", "break-before", "page-break-before",
      "break-after", "page-break-after", "break-inside", "page-break-inside", "orphans", "widows", "transform",
      "translate", "rotate", "scale", "border", "border-top", "border-right", "border-bottom", "border-left",
      "border-inline-start", "border-inline-end", "border-block-start", "border-block-end", "border-color",
      "border-top-color", "border-right-color", "border-bottom-color", "border-left-color",
      "border-inline-start-color", "border-inline-end-color", "border-block-start-color", "border-block-end-color",
      "border-width", "border-top-width", "border-right-width", "border-bottom-width", "border-left-width",
      "border-inline-start-width", "border-inline-end-width", "border-block-start-width", "border-block-end-width",
      "border-style", "border-top-style", "border-right-style", "border-bottom-style", "border-left-style",
      "border-inline-start-style", "border-inline-end-style", "border-block-start-style", "border-block-end-style",
      "outline", "outline-width", "outline-color", "outline-style", "outline-offset", "content", "quotes",
      "counter-reset", "counter-increment", "counter-set", "list-style-type", "list-style-image",
      "list-style-position", "clip-path", "border-collapse", "caption-side", "empty-cells", "table-layout",
  };
  // EXPECT with the streamed name reports each missing row in a single run.
  for (const char* n : names) EXPECT_TRUE(is_custom_applied_property(n)) << n;
  // These names must not match: some are longer than a known name, one has a trailing space, one a
  // capital, and one is empty. The list-style shorthand is absent although its three longhands are
  // listed. A name like --x is not in the table either, even though custom properties are stored.
  for (const char* n : {"list-style", "-webkit-transform", "-webkit-filter", "border-radiuses", "outline-styles", "--x", "",
                        "gap ", "Border"}) {
    EXPECT_FALSE(is_custom_applied_property(n)) << n;
  }
}

TEST(CustomArm, BordersAndOutline) {
  // A border shorthand with only a width sets the four physical widths and nothing else.
  const std::string widths = dump_style_delta(custom("border", "2px"));
  EXPECT_NE(widths.find("border_width.top: 1.500pt"), std::string::npos) << widths;
  EXPECT_NE(widths.find("border_width.left: 1.500pt"), std::string::npos) << widths;
  EXPECT_EQ(widths.find("color"), std::string::npos) << widths;
  EXPECT_EQ(widths.find("style"), std::string::npos) << widths;
  // Only a colour: the all-sides colour target, nothing else.
  const StyleDelta red = custom("border", "red");  // a named colour: decl-a's shorthand reads it
  // The two null checks show that parts missing from the shorthand are not filled with defaults on
  // this road.
  EXPECT_EQ(red.border_width(), nullptr);
  EXPECT_EQ(red.border_style(), nullptr);
  ASSERT_TRUE(red.border_color());
  EXPECT_EQ(*red.border_color(), DeclaredColor::Rgb(Color{1, 0, 0}));
  // A border colour longhand whose value is a var() reference is deferred for its side.
  const StyleDelta deferred = custom("border-left-color", "var(--Edge)");
  // The reference is kept as text for the left side, and the colour field stays empty so that the
  // two cannot contradict each other.
  ASSERT_TRUE(deferred.border_left_color_var());
  EXPECT_EQ(deferred.border_left_color(), nullptr);
  // The by-name road and the typed road of a border property agree.
  EXPECT_EQ(dump_style_delta(custom("border-top", "2px solid")), testing::dump_css("border-top: 2px solid"));

  StyleDelta o = custom("outline", "3px dotted #0000ff");
  // The four pointers are asserted together before they are dereferenced below; 3px becomes
  // 2.25pt.
  ASSERT_TRUE(o.outline_width() && o.outline_style() && o.outline_visible() && o.outline_color());
  EXPECT_EQ(*o.outline_width(), LengthSpec::Points(Pt::from_f32(2.25f)));
  EXPECT_EQ(*o.outline_style(), flowable::OutlineLineStyle::Dotted);
  EXPECT_EQ(*o.outline_visible(), true);
  EXPECT_EQ(*o.outline_color(), DeclaredColor::Rgb(Color{0, 0, 1}));
  // Applied on top of the dotted outline, none removes the stored style and turns visibility off,
  // so a later reader does not find a style beside an invisible outline.
  o = custom("outline-style", "none", o);
  ASSERT_TRUE(o.outline_visible());
  EXPECT_EQ(o.outline_style(), nullptr);
  EXPECT_EQ(*o.outline_visible(), false);
  EXPECT_EQ(custom("outline-style", "hidden").outline_visible(), nullptr);  // hidden is no outline keyword here
  ASSERT_TRUE(custom("outline-width", "inherit").outline_width());
  // The keyword is stored as a marker and not resolved to a length here.
  EXPECT_EQ(*custom("outline-width", "inherit").outline_width(), LengthSpec::Inherit());

  StyleDelta offset = custom("outline-offset", "4px");
  ASSERT_TRUE(offset.outline_offset());
  EXPECT_EQ(*offset.outline_offset(), LengthSpec::Points(Pt::from_f32(3.0f)));
  // A calc() with a reference cannot be computed yet. The 3pt from the line before is dropped, and
  // the whole expression is kept in lower case, so --O becomes --o.
  offset = custom("outline-offset", "calc(var(--O) * 2)", offset);
  EXPECT_EQ(offset.outline_offset(), nullptr);
  ASSERT_TRUE(offset.outline_offset_var());
  EXPECT_EQ(*offset.outline_offset_var(), "calc(var(--o) * 2)");
  // The request also clears deferred text, not just a finished length.
  offset = custom("outline-offset", "Revert-Layer", offset);
  EXPECT_EQ(offset.outline_offset_var(), nullptr);
  EXPECT_TRUE(offset.revert_layer().get(RevertFlag::outline_offset));
}

TEST(CustomArm, TextRows) {
  // Shorthands and aliases are read back from the field they feed: white-space from its collapse
  // part, text-wrap from its mode, and the prefixed hyphenate-character from the plain one.
  EXPECT_TRUE(custom("white-space", "pre-wrap").white_space_collapse());
  EXPECT_TRUE(custom("text-wrap", "nowrap").text_wrap_mode());
  EXPECT_TRUE(custom("-webkit-hyphenate-character", "'-'").hyphenate_character());
  EXPECT_TRUE(custom("vertical-align", "super").vertical_align());
  EXPECT_TRUE(custom("writing-mode", "vertical-rl").writing_mode());
  StyleDelta shadow = custom("text-shadow", "1px 1px red");
  EXPECT_TRUE(shadow.text_shadow());
  // The same rule as for the other properties: the stored shadow goes, and the request is raised
  // in its place.
  shadow = custom("text-shadow", "revert-layer", shadow);
  EXPECT_EQ(shadow.text_shadow(), nullptr);
  EXPECT_TRUE(shadow.revert_layer().get(RevertFlag::text_shadow));
  // This is the four-part position form, in which 10px is an offset from the right edge.
  EXPECT_TRUE(custom("object-position", "right 10px top").object_position());
}

}  // namespace
}  // namespace vellumdex::style
