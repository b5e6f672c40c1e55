// Border and outline declarations: side operations, the common colour entry, typed and token-list forms.
#include <gtest/gtest.h>

#include <string>

#include "css/typed_value.h"
#include "decl_harness.h"
#include "style/declarations/decl_borders.h"
#include "style/values/value_colors.h"
#include "style/values/value_effects.h"

namespace vellumdex::style {
namespace {

using testing::dump_css;
using testing::tokens_of;

// Feeds short declaration texts through the style code and compares the text dump of the resulting
// delta with the lines a correct reading should leave. Most tests are tables run by one helper;
// the others search a dump for single entries, because the common border colour, the four sides
// and the logical sides are stored separately and a later declaration can remove an earlier entry.
// References to custom properties are checked twice, first as the deferred text and then after
// substitution against the same declaration written out. The last test goes below the declaration
// text and compares two ways of turning a typed value into a stored one.
struct Case {
  const char* css;
  const char* dump;
};

void expect_cases(std::initializer_list<Case> cases) {
  // The whole dump is compared, so an unexpected extra entry fails a case just as a missing one
  // does. EXPECT lets the remaining rows run, and the streamed text names the row that failed.
  for (const Case& c : cases) EXPECT_EQ(dump_css(c.css), c.dump) << c.css;
}

constexpr const char* kRed = "rgb(1.0, 0.0, 0.0)";

std::string line(const char* field, const std::string& value) { return std::string(field) + ": " + value + "\n"; }

TEST(Borders, CommonEntryIsPushedDown) {
  const std::string red = kRed;
  // 1px is 0.75pt. The border shorthand alone also writes a border_color entry, as the last check
  // of this test shows; the side colour that follows removes it, so the dump must hold four side
  // colours and no common one. Top is blue, and the other three keep the red of the shorthand.
  EXPECT_EQ(dump_css("border:1px solid red; border-top-color:blue"),
            line("border_width.top", "0.750pt") + line("border_width.right", "0.750pt") +
                line("border_width.bottom", "0.750pt") + line("border_width.left", "0.750pt") +
                line("border_top_color", "rgb(0.0, 0.0, 1.0)") + line("border_right_color", red) +
                line("border_bottom_color", red) + line("border_left_color", red) +
                line("border_style.top", "solid") + line("border_style.right", "solid") +
                line("border_style.bottom", "solid") + line("border_style.left", "solid"));
  // A logical side colour writes only its own entry, after the push-down.
  const std::string after = dump_css("border-color: red; border: 0 none red; border-block-start-color: blue");
  // The search cannot hit a side entry by accident, since border_top_color: does not contain the
  // text border_color:.
  EXPECT_EQ(after.find("border_color:"), std::string::npos);
  EXPECT_NE(after.find(line("border_block_start_color", "rgb(0.0, 0.0, 1.0)")), std::string::npos);
  // The physical top stays red although block-start is blue: both entries are kept side by side,
  // and neither is folded into the other at this stage.
  EXPECT_NE(after.find(line("border_top_color", red)), std::string::npos);
  // The typed border-color fills the sides only; the border shorthand the common entry too.
  EXPECT_EQ(dump_css("border-color: red").find("border_color:"), std::string::npos);
  EXPECT_NE(dump_css("border: 1px solid red").find(line("border_color", red)), std::string::npos);
}

TEST(Borders, TypedLonghands) {
  // The keywords thin, medium and thick stand for 1px, 3px and 5px, which gives 0.75, 2.25 and
  // 3.75pt. An ex counts as half an em, so 2ex becomes em(1.0). A half-transparent colour is
  // blended over white: alpha 0.5 is held as 128/255, and black then leaves 127/255 = 0.4980392 in
  // each channel. A bare currentcolor adds no entry, while a color-mix that depends on it is kept
  // as text, with red written as #ff0000.
  expect_cases({
      {"border-top-width: thin", "border_width.top: 0.750pt\n"},
      {"border-top-width: medium", "border_width.top: 2.250pt\n"},
      {"border-top-width: thick", "border_width.top: 3.750pt\n"},
      {"border-top-width: 2px", "border_width.top: 1.500pt\n"},
      {"border-top-width: 1em", "border_width.top: em(1.0)\n"},
      {"border-top-width: 2ex", "border_width.top: em(1.0)\n"},
      {"border-top-width: 1.5rem", "border_width.top: rem(1.5)\n"},
      {"border-inline-start-width: 1pt", "border_inline_start_width: 1.000pt\n"},
      {"border-width: 1px 2px", "border_width.top: 0.750pt\nborder_width.right: 1.500pt\n"
                                "border_width.bottom: 0.750pt\nborder_width.left: 1.500pt\n"},
      {"border-left-style: hidden", "border_style.left: hidden\n"},
      {"border-block-end-style: dashed", "border_style_logical.block_end: dashed\n"},
      {"border-top-color: rgba(0, 0, 0, 0.5)", "border_top_color: rgb(0.4980392, 0.4980392, 0.4980392)\n"},
      {"border-top-color: currentcolor", ""},
      {"border-top-color: color-mix(in srgb, currentcolor, red)",
       "border_top_color_var: \"color-mix(in srgb, currentcolor, #ff0000)\"\n"},
  });
  // A typed border of 1em, solid and red records its width relative to the font, colours and styles.
  const std::string em = dump_css("border: 1em solid red");
  EXPECT_NE(em.find("border_width.left: em(1.0)"), std::string::npos);
  EXPECT_NE(em.find("border_style.left: solid"), std::string::npos);
}

// A side whose colour has alpha 0 keeps its width and paints nothing, instead of a white line.
TEST(Borders, TransparentSidesAreNotWhite) {
  // Alpha 0 has to be caught before the blend over white, which would turn rgba(255, 0, 0, 0) into
  // plain white. The last row also shows that the text kept for the earlier var() disappears once
  // a readable colour follows.
  expect_cases({
      {"border-top-color: transparent", "border_top_color: transparent\n"},
      {"border-top-color: rgba(255, 0, 0, 0)", "border_top_color: transparent\n"},
      {"border-top-color: var(--x, red); border-top-color: transparent", "border_top_color: transparent\n"},
  });
  const std::string d = dump_css("border: 2px solid transparent");
  EXPECT_NE(d.find("border_width.top: 1.500pt"), std::string::npos);
  // The colour must be transparent in the common entry as well as in the sides, because the
  // shorthand writes both.
  EXPECT_NE(d.find("border_color: transparent"), std::string::npos);
  EXPECT_NE(d.find("border_left_color: transparent"), std::string::npos);
  // A shorthand with var() and a transparent colour, once substituted.
  const StringMap<std::string> w{{"--w", "2px"}};
  EXPECT_NE(testing::dump_substituted("border: var(--w) solid transparent", w).find("border_left_color: transparent"),
            std::string::npos);
  // The last two of the eight hex digits are the alpha, so this is red at alpha 0 and must end up
  // the same as the keyword.
  EXPECT_NE(testing::dump_substituted("border: var(--w) solid #ff000000", w).find("border_left_color: transparent"),
            std::string::npos);
}

TEST(Borders, TokenLists) {
  // A var() in a single border width gets an entry of its own, and a length set before it leaves
  // no trace. A single border style, like the radius, is deferred as a whole declaration instead.
  // Deferred text keeps its spelling, as --C shows. Since border colours do not inherit, unset
  // comes out as initial.
  expect_cases({
      // A shorthand of four sides waits for substitution even when the reference is alone.
      {"border-color: var(--C)", "deferred border-color: var(--C)\n"},
      {"border-top-color: inherit", "border_top_color: inherit\n"},
      {"border-top-color: unset", "border_top_color: initial\n"},
      {"border-top-width: var(--w)", "border_width.top_var: var_expr(\"var(--w)\", 1.0)\n"},
      {"border-top-width: 3px; border-top-width: var(--w)", "border_width.top_var: var_expr(\"var(--w)\", 1.0)\n"},
      {"border-inline-end-style: var(--s) dotted", "deferred border-inline-end-style: var(--s) dotted\n"},
      {"border-top-style: var(--s)", "deferred border-top-style: var(--s)\n"},
      {"border-radius: var(--r)", "deferred border-radius: var(--r)\n"},
      {"border-spacing: var(--x)", "deferred border-spacing: var(--x)\n"},
      // No deferral: the length beside the reference is read.
      {"border-spacing: 2px var(--x)", "deferred border-spacing: 2px var(--x)\n"},
  });
  // The shorthands wait for substitution and then read as if written out: the reference is whatever it holds.
  const StringMap<std::string> custom{{"--c", "red"}, {"--w", "2px"}};
  // The reference is spelt --C and the map holds --c, so the lookup has to succeed whatever the
  // case of the reference.
  EXPECT_EQ(testing::dump_substituted("border: 1px solid var(--C)", custom), dump_css("border: 1px solid red"));
  EXPECT_EQ(testing::dump_substituted("border-top: var(--w) solid red", custom), dump_css("border-top: 2px solid red"));
  // Two values after substitution follow the usual side rule: red for top and bottom, blue for
  // right and left.
  EXPECT_EQ(testing::dump_substituted("border-color: var(--c) blue", custom), dump_css("border-color: red blue"));
  // A reference that names nothing makes the value invalid: the shorthand is unset.
  EXPECT_EQ(testing::dump_substituted("border-top: var(--nothing) solid red", custom), dump_css("border-top: unset"));
}

TEST(Outline, StylesAndRevertLayer) {
  // The value none is stored as outline_visible: false without a style number, and it drops the
  // number left by an earlier solid. A visible style writes both entries, for example 2 and true
  // for dashed. With revert-layer the shorthand clears its three longhands and raises a request
  // for each; a width declared afterwards withdraws the width request and leaves the other two
  // standing.
  expect_cases({
      {"outline-style: none", "outline_visible: false\n"},
      {"outline-style: solid; outline-style: none", "outline_visible: false\n"},
      {"outline-style: auto", "outline_style: 0\noutline_visible: true\n"},
      {"outline: 2px dashed red", "outline_width: 1.500pt\noutline_color: rgb(1.0, 0.0, 0.0)\n"
                                  "outline_style: 2\noutline_visible: true\n"},
      // The parser supplies the omitted colour (currentcolor) and style (none).
      {"outline: thick", "outline_width: 3.750pt\noutline_color: currentcolor\noutline_visible: false\n"},
      {"outline-color: currentcolor", "outline_color: currentcolor\n"},
      {"outline-color: var(--c)", "deferred outline-color: var(--c)\n"},
      {"outline: 1px solid red; outline: revert-layer",
       "revert_layer: outline_width outline_style outline_color\n"},
      {"outline: revert-layer; outline-width: 2px",
       "outline_width: 1.500pt\nrevert_layer: outline_style outline_color\n"},
  });
}

TEST(Borders, Readers) {
  // Unknown identifiers are skipped until a keyword matches, and case does not matter, so foo is
  // passed over and DASHED is found.
  EXPECT_EQ(border_line_style_from_tokens(tokens_of("foo DASHED")), BorderLineStyle::Dashed);
  // The fallback inside var() is not searched. Taking solid from it would fix the style before the
  // reference is known.
  EXPECT_EQ(border_line_style_from_tokens(tokens_of("var(--x, solid)")), std::nullopt);
  EXPECT_EQ(outline_line_style_from_tokens(tokens_of("hidden")), 9);
  EXPECT_EQ(outline_line_style_from_tokens(tokens_of("none")), 8);
  EXPECT_EQ(outline_line_style_from_tokens(tokens_of("auto")), 0);
  // The side is taken from the name whether or not it is a colour property; a name without a side,
  // or one with capitals, gives no target.
  EXPECT_EQ(border_color_target_from_property_name("border-inline-end-width"), BorderTarget::InlineEnd);
  EXPECT_EQ(border_color_target_from_property_name("border-top"), BorderTarget::Top);
  EXPECT_EQ(border_color_target_from_property_name("border-color"), std::nullopt);
  EXPECT_EQ(border_color_target_from_property_name("border-Top"), std::nullopt);
  StyleDelta d;
  // The keyword is used although a reference follows it, and the All target writes the common
  // entry together with the four sides.
  apply_inherit_initial_border_color_target(d, tokens_of("currentColor var(--x)"), BorderTarget::All);
  EXPECT_EQ(dump_style_delta(d), "border_color: currentcolor\nborder_top_color: currentcolor\n"
                                 "border_right_color: currentcolor\nborder_bottom_color: currentcolor\n"
                                 "border_left_color: currentcolor\n");
}

// The typed readings equal the written-back text read by the value grammars.
TEST(Borders, DirectEqualsWrittenBack) {
  for (const char* text : {"red", "#0000ff80", "rgb(10% 20% 30% / 0.25)", "hsl(120 50% 50%)", "oklch(0.5 0.1 200)",
                           "transparent", "rgba(0, 0, 0, 0)", "lab(50% 20 30)"}) {
    const auto typed = css::parse_typed_value(css::PropertyKind::BorderTopColor, text);
    ASSERT_TRUE(typed) << text;
    StyleDelta direct, written;
    // The direct road takes the typed colour as it is; the other one prints it, parses the text
    // and converts colour and alpha. The two dumps must agree, so a change to printing, parsing or
    // conversion on one side alone shows up here.
    set_delta_border_color_from_css_color(direct, BorderTarget::Top, std::get<css::CssColor>(typed->value));
    const auto c = parse_color_string(css::to_css(*typed));
    ASSERT_TRUE(c) << text;
    set_delta_border_color_spec(written, BorderTarget::Top, border_color_from_rgba(c->color, c->alpha));
    EXPECT_EQ(dump_style_delta(direct), dump_style_delta(written)) << text;
  }
  for (const char* text : {"4px", "10% 5px", "1px 2px 3px 4px / 5px 6px", "1em / 2rem", "calc(1px + 10%)"}) {
    const auto typed = css::parse_typed_value(css::PropertyKind::BorderRadius, text);
    ASSERT_TRUE(typed) << text;
    StyleDelta direct;
    // The radius goes through the full application of a typed declaration, whereas the colours
    // above call their setter. The slash rows cover separate horizontal and vertical radii.
    apply_properties(std::vector{css::Declaration{css::TypedDeclaration{css::PropertyKind::BorderRadius, *typed}}},
                     direct);
    const auto written = parse_border_radius_str(css::to_css(*typed));
    ASSERT_TRUE(written) << text;
    ASSERT_TRUE(direct.border_radius()) << text;
    EXPECT_EQ(*direct.border_radius(), *written) << text;
  }
}

}  // namespace
}  // namespace vellumdex::style
