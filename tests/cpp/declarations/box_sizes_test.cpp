// Box sizes, insets, margins, paddings and border-spacing, from declaration text to the delta.
#include <gtest/gtest.h>

#include <string>

#include "decl_harness.h"

namespace vellumdex::style {
namespace {

using testing::dump_css;

// Checks which fields a box declaration fills, what it leaves of an earlier value, and when it has
// to wait for a custom property. Each row is a block of declarations with the exact dump expected
// from it, so the order of declarations in a row matters: later ones replace, clear or follow
// earlier ones. The families differ in how they treat an unreadable value and a lone var(), and
// the rows record those differences. The last test runs one plain length and then inherit through
// a table of property names to show where each of them lands.
struct Case {
  const char* css;
  const char* dump;
};

void expect_cases(std::initializer_list<Case> cases) {
  // An empty expected text means that the block leaves no entry at all, which is how the rows
  // check that a value was dropped or cleared.
  for (const Case& c : cases) EXPECT_EQ(dump_css(c.css), c.dump) << c.css;
}

TEST(BoxSizes, TypedAndTokenForms) {
  // An unreadable value leaves an earlier width in place but clears an earlier min-width. In the
  // calc row 10px becomes 7.5pt in the first place and 2em stands in the third. A lone reference
  // gets an entry of its own, which a later inherit or initial replaces. For max-width, none is
  // stored as auto, and box-sizing: inherit gives the same number 0 as the initial content-box.
  expect_cases({
      {"width: 10ex", ""},
      {"width: 1px; width: 10ex", "width: 0.750pt\n"},
      {"width: 1px; width: min-content", "width: 0.750pt\n"},
      {"min-width: 1px; min-width: 10ex", ""},  // the other sizes unset on an unreadable value
      {"min-width: 1px; min-width: min-content", ""},
      {"max-width: none", "max_width: auto\n"},
      {"height: calc(10px + 2em)", "height: calc(7.500pt, 0.0, 2.0, 0.0)\n"},
      {"width: inherit", "width: inherit\n"},
      {"width: unset", "width: initial\n"},
      {"width: var(--w); width: inherit", "width: inherit\n"},
      // var() as part of a value waits for substitution; a lone reference keeps the size's own deferred text.
      {"width: calc(var(--W) * 2)", "deferred width: calc(var(--W) * 2)\n"},
      {"max-inline-size: var(--x)", "max_inline_size_var: \"var(--x)\"\n"},
      {"min-block-size: var(--x); min-block-size: initial", "min_block_size: initial\n"},
      {"box-sizing: border-box", "box_sizing: 1\n"},
      {"box-sizing: inherit", "box_sizing: 0\n"},
      {"box-sizing: var(--b)", "deferred box-sizing: var(--b)\n"},
  });
}

TEST(Insets, SidesShorthandAndLogical) {
  // In inset: 2ex 4px the first value is unreadable, so top and bottom get nothing while left and
  // right get 4px = 3pt. With three values the left side repeats the second one, here 2px = 1.5pt.
  // The physical top keeps its earlier value when 2ex follows, but inset-block-start loses it. The
  // text kept for a lone reference on a side is lower-cased, whereas deferred declarations keep
  // their spelling.
  expect_cases({
      {"top: 2ex", ""},
      {"top: 1px; top: 2ex", "inset_top: 0.750pt\n"},
      {"inset: 2ex 4px", "inset_left: 3.000pt\ninset_right: 3.000pt\n"},
      {"inset: 1px 2px 3px", "inset_left: 1.500pt\ninset_top: 0.750pt\ninset_right: 1.500pt\ninset_bottom: 2.250pt\n"},
      {"left: var(--L)", "inset_left_var: \"var(--l)\"\n"},
      {"left: auto", "inset_left: auto\n"},
      // The shorthands wait for substitution: the reference may hold several sides.
      {"inset: var(--i)", "deferred inset: var(--i)\n"},
      {"inset: 1px var(--x)", "deferred inset: 1px var(--x)\n"},
      {"inset: inherit", "inset_left: inherit\ninset_top: inherit\ninset_right: inherit\ninset_bottom: inherit\n"},
      // A logical longhand in token form lands on its physical side.
      {"inset-inline-start: var(--x)", "inset_left_var: \"var(--x)\"\n"},
      {"inset-block-start: 1px", "inset_block_start: 0.750pt\n"},
      {"inset-block-start: 1px; inset-block-start: 2ex", ""},
      {"inset-inline: 1px 2px", "inset_inline_start: 0.750pt\ninset_inline_end: 1.500pt\n"},
      {"inset-inline: calc(var(--i) * -1)", "deferred inset-inline: calc(var(--i) * -1)\n"},
      {"inset-block: inherit", "inset_top: inherit\ninset_bottom: inherit\n"},
  });
  // Once substituted, each side is read where it stands.
  const StringMap<std::string> custom{{"--x", "2px"}, {"--i", "4px"}};
  // The substituted declaration must dump the same as the one written by hand, so 2px has to reach
  // left and right while 1px stays on top and bottom.
  EXPECT_EQ(testing::dump_substituted("inset: 1px var(--x)", custom), dump_css("inset: 1px 2px"));
  EXPECT_EQ(testing::dump_substituted("inset-inline: calc(var(--i) * -1)", custom),
            dump_css("inset-inline: calc(4px * -1)"));
}

TEST(Margins, SidesShorthandsAndLogical) {
  // Unlike top, a margin side loses its earlier value when an unreadable one follows. Margins may
  // be negative: -10px is -7.5pt. Percentages are stored as fractions, so 10% is 0.1. A lone var()
  // on a side is deferred here and does not clear what came before it, because the order of the
  // two decides which one wins after substitution. The logical margins keep inherit in their own
  // fields, which the logical insets do not.
  expect_cases({
      {"margin-top: 2ex", ""},
      {"margin-top: 1px; margin-top: 2ex", ""},
      {"margin: 1px 2ex", "margin.top: 0.750pt\nmargin.bottom: 0.750pt\n"},
      {"margin-left: -10px", "margin.left: -7.500pt\n"},
      {"margin: 10%", "margin.top: percent(0.1)\nmargin.right: percent(0.1)\nmargin.bottom: percent(0.1)\n"
                      "margin.left: percent(0.1)\n"},
      {"margin: 1px; margin-top: 5px", "margin.top: 3.750pt\nmargin.right: 0.750pt\nmargin.bottom: 0.750pt\n"
                                       "margin.left: 0.750pt\n"},
      {"margin-top: 5px; margin: 1px", "margin.top: 0.750pt\nmargin.right: 0.750pt\nmargin.bottom: 0.750pt\n"
                                       "margin.left: 0.750pt\n"},
      {"padding-top: inherit", "padding.top: inherit\n"},
      {"padding: unset", "padding.top: initial\npadding.right: initial\npadding.bottom: initial\n"
                         "padding.left: initial\n"},
      {"margin-top: calc(var(--M) + 10px)", "deferred margin-top: calc(var(--M) + 10px)\n"},
      // Block order stays: what follows a deferred declaration applies after its substituted value.
      {"margin-top: var(--m); margin-top: 2pt", "deferred margin-top: var(--m)\nmargin.top: 2.000pt\n"},
      {"margin-top: var(--m); margin-top: inherit", "deferred margin-top: var(--m)\nmargin.top: inherit\n"},
      {"margin-top: 2pt; margin-top: var(--m)", "margin.top: 2.000pt\ndeferred margin-top: var(--m)\n"},
      {"margin-inline: calc(var(--g)*2)", "deferred margin-inline: calc(var(--g)*2)\n"},
      {"margin-block: 1px 2px", "margin_block_start: 0.750pt\nmargin_block_end: 1.500pt\n"},
      {"padding-inline-end: 1em", "padding_inline_end: em(1.0)\n"},
      {"margin-block-start: inherit", "margin_block_start: inherit\n"},
  });
}

TEST(BorderSpacing, TypedPairDirect) {
  // One length serves both axes. In the third row 2ex is not read, and the 4px beside it fills
  // both places with 3pt.
  expect_cases({
      {"border-spacing: 2px", "border_spacing: (1.500pt, 1.500pt)\n"},
      {"border-spacing: 2px 4px", "border_spacing: (1.500pt, 3.000pt)\n"},
      {"border-spacing: 2ex 4px", "border_spacing: (3.000pt, 3.000pt)\n"},
      {"border-spacing: var(--s)", "deferred border-spacing: var(--s)\n"},
  });
}

TEST(RevertLayer, BoxProperties) {
  // A request on one side removes that side from what the shorthand set and leaves the other
  // three. In the second row the physical top is gone from the dump too, not just the logical
  // value. A readable value after the request withdraws it, as the inherit row shows.
  expect_cases({
      {"margin: 1px; margin-top: revert-layer",
       "margin.right: 0.750pt\nmargin.bottom: 0.750pt\nmargin.left: 0.750pt\nrevert_layer: margin_top\n"},
      {"top: 1px; inset-block-start: 2px; inset-block-start: revert-layer", "revert_layer: inset_block_start\n"},
      {"inset-inline: revert-layer", "revert_layer: inset_inline_start inset_inline_end\n"},
      {"margin-top: revert-layer; margin-top: inherit", "margin.top: inherit\n"},
  });
}

}  // namespace
}  // namespace vellumdex::style

namespace vellumdex::style {
namespace {

// Every box kind with a plain length: the fields it lands in (sides expanded).
TEST(BoxKinds, EachKindLandsOnItsFields) {
  // The second column lists the expected fields separated by spaces, in the order of the dump,
  // since the comparison is on the whole text. That is why inset begins with left and margin with
  // top.
  const std::pair<const char*, const char*> table[] = {
      {"width", "width"}, {"height", "height"}, {"min-width", "min_width"}, {"min-height", "min_height"},
      {"max-width", "max_width"}, {"max-height", "max_height"}, {"block-size", "block_size"},
      {"inline-size", "inline_size"}, {"min-block-size", "min_block_size"}, {"min-inline-size", "min_inline_size"},
      {"max-block-size", "max_block_size"}, {"max-inline-size", "max_inline_size"},
      {"top", "inset_top"}, {"bottom", "inset_bottom"}, {"left", "inset_left"}, {"right", "inset_right"},
      {"inset-block-start", "inset_block_start"}, {"inset-block-end", "inset_block_end"},
      {"inset-inline-start", "inset_inline_start"}, {"inset-inline-end", "inset_inline_end"},
      {"inset-block", "inset_block_start inset_block_end"}, {"inset-inline", "inset_inline_start inset_inline_end"},
      {"inset", "inset_left inset_top inset_right inset_bottom"},
      {"margin-top", "margin.top"}, {"margin-bottom", "margin.bottom"}, {"margin-left", "margin.left"},
      {"margin-right", "margin.right"}, {"margin-block-start", "margin_block_start"},
      {"margin-block-end", "margin_block_end"}, {"margin-inline-start", "margin_inline_start"},
      {"margin-inline-end", "margin_inline_end"}, {"margin-block", "margin_block_start margin_block_end"},
      {"margin-inline", "margin_inline_start margin_inline_end"},
      {"margin", "margin.top margin.right margin.bottom margin.left"},
      {"padding-top", "padding.top"}, {"padding-bottom", "padding.bottom"}, {"padding-left", "padding.left"},
      {"padding-right", "padding.right"}, {"padding-block-start", "padding_block_start"},
      {"padding-block-end", "padding_block_end"}, {"padding-inline-start", "padding_inline_start"},
      {"padding-inline-end", "padding_inline_end"}, {"padding-block", "padding_block_start padding_block_end"},
      {"padding-inline", "padding_inline_start padding_inline_end"},
      {"padding", "padding.top padding.right padding.bottom padding.left"},
  };
  for (const auto& [name, fields] : table) {
    // Builds the expected dump from the field list. For inset-block this gives inset_block_start:
    // 3.000pt and inset_block_end: 3.000pt, each on its own line, as 4px is 3pt.
    std::string want;
    std::string_view rest = fields;
    while (!rest.empty()) {
      const size_t sp = rest.find(' ');
      want += std::string(rest.substr(0, sp)) + ": 3.000pt\n";
      // The last field has no space after it. Without the test, npos + 1 would wrap to 0, the rest
      // would stay as it is and the loop would not end.
      rest = sp == std::string_view::npos ? std::string_view{} : rest.substr(sp + 1);
    }
    EXPECT_EQ(dump_css(std::string(name) + ": 4px"), want) << name;
    // inherit in token form marks the same fields; the logical insets have no token-form fields of their own and
    // land on the physical sides they denote in horizontal left-to-right text.
    std::string marked = want;
    // The 7 is the length of 3.000pt. The loop ends because the inserted word does not contain the
    // text searched for.
    for (size_t at; (at = marked.find("3.000pt")) != std::string::npos;) marked.replace(at, 7, "inherit");
    for (const auto& [logical, physical] : {std::pair{"inset_block_start", "inset_top"},
                                            {"inset_block_end", "inset_bottom"},
                                            {"inset_inline_start", "inset_left"},
                                            {"inset_inline_end", "inset_right"}}) {
      // One search per name is enough, since a logical inset occurs at most once in a row. Margin
      // and padding rows contain none of these names and pass through unchanged.
      if (const size_t at = marked.find(logical); at != std::string::npos) {
        marked.replace(at, std::string_view(logical).size(), physical);
      }
    }
    EXPECT_EQ(dump_css(std::string(name) + ": inherit"), marked) << name;
  }
  // With box-sizing and border-spacing, the 47 kinds of this family.
  EXPECT_EQ(std::size(table) + 2, 47u);
}

}  // namespace
}  // namespace vellumdex::style
