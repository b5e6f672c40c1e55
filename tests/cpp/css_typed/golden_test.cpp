// Declaration text to declaration shape and typed value, one table per family of grammars. "T=" gives the typed
// value's CSS text, "U" a token-list declaration (var() or a CSS-wide keyword), "C" a custom declaration (a value
// the grammar rejects). Every typed value must also read back from its own text as the same value.
#include <gtest/gtest.h>

#include <string>

#include "css/declaration.h"

using namespace vellumdex::css;

namespace {

// One table row. Both members point at string literals, so rows can be copied or passed by pointer
// without owning anything.
struct Case {
  // Must parse to exactly one entry in the block's normal list, because check_table looks at that
  // entry alone.
  const char* declaration;
  // Compared in full with the result of shape(), so spacing, letter case and the number of
  // components all count.
  const char* want;
};

// Folds the declaration's variant into one string, so a single comparison checks both which
// alternative was chosen and what was written. The last return covers every alternative other than
// the two tested, so a new alternative would also show up as "C" until it gets its own branch.
std::string shape(const Declaration& d) {
  if (const auto* t = std::get_if<TypedDeclaration>(&d.value)) return "T=" + to_css(t->value);
  if (std::holds_alternative<UnparsedDeclaration>(d.value)) return "U";
  return "C";
}

// Has to return void because it uses ASSERT macros, which leave the function on failure. A failed
// ASSERT skips the remaining rows of that table, while a failed EXPECT lets the loop go on. Every
// row reports the same source line, so each message streams the declaration to tell which row
// failed.
void check_table(const Case* cases, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const Case& c = cases[i];
    const auto block = parse_declaration_list(c.declaration);
    // The result has to be ok before the arrow operator below reaches into it.
    ASSERT_TRUE(block.ok()) << c.declaration;
    // Guards the index below. It also states a rule: a rejected value such as "color: foo", or an
    // empty one as in "width:", still yields a declaration instead of being dropped.
    ASSERT_EQ(block->normal.size(), 1u) << c.declaration;
    // Refers into block, which lives until the end of this iteration.
    const Declaration& d = block->normal[0];
    EXPECT_EQ(shape(d), c.want) << c.declaration;
    // Only typed values have text to read back, so "U" and "C" rows end with the shape check.
    if (const auto* t = std::get_if<TypedDeclaration>(&d.value)) {
      const std::string text = to_css(t->value);
      // Reads the text back by the value's kind, not by the property name or the source text. For
      // "margin: 1px 2px 1px 2px" the text is "1px 2px", and that shorter form must give the same
      // four sides as the original.
      const auto again = parse_typed_value(t->kind, text);
      // An ASSERT, because the next check dereferences the optional.
      ASSERT_TRUE(again.has_value()) << c.declaration << " wrote " << text;
      // Compares values, not texts: a writer that dropped a component could produce the same short
      // text twice, but the value read back would differ from the first one.
      EXPECT_EQ(*again, t->value) << c.declaration << " wrote " << text << " read " << to_css(*again);
    }
  }
}

// Takes the row count from the array type, so a table can grow without a count to keep in step.
template <std::size_t N>
void check_table(const Case (&cases)[N]) {
  // With two arguments only the pointer overload fits, so the array decays and this does not call
  // itself.
  check_table(cases, N);
}

// Covers the choice between the three shapes. A var() makes the whole value a token list even when
// nested, as inside calc(), since the grammar cannot judge it before substitution. No row here is
// typed, so the read-back step does not run for this table.
TEST(TypedGolden, Shapes) {
  // "12 px" fails because the space splits it into a number and an identifier instead of one
  // dimension. The "-webkit-transform" and "Column-Count" rows come out custom although their
  // values look ordinary, so there the property name decides.
  const Case cases[] = {
      {"color: var(--brand)", "U"},
      {"color: revert-layer", "U"},
      {"box-sizing: inherit", "U"},
      {"width: calc(1px + var(--x))", "U"},
      {"color: foo", "C"},
      {"width: 12 px", "C"},
      {"all: initial", "U"},
      {"all: foo", "C"},
      {"-webkit-transform: none", "C"},
      {"Column-Count: 2", "C"},
      {"width:", "C"},
  };
  check_table(cases);
}

// Colours are written as lowercase hex, with alpha digits only when the colour is not opaque.
// currentcolor stays a keyword because its value depends on the element it applies to.
TEST(TypedGolden, Colors) {
  // An alpha of 0.5 becomes 0.5 * 255 = 127.5, rounded to 128, which is 80 in hex. The short form
  // "#F0f8" doubles each digit into ff, 00, ff, 88. A second colour after the first rejects the
  // whole value; the first one is not kept.
  const Case cases[] = {
      {"color: red", "T=#ff0000"},
      {"color: #ff000080", "T=#ff000080"},
      {"color: #F0f8", "T=#ff00ff88"},
      {"color: transparent", "T=#00000000"},
      {"color: currentColor", "T=currentcolor"},
      {"color: rgb(255, 0, 0, 0.5)", "T=#ff000080"},
      {"color: hsl(120deg 100% 50%)", "T=#00ff00"},
      {"color: ff0000", "C"},
      {"color: red blue", "C"},
      {"background-color: rgb(0 0 255 / 50%)", "T=#0000ff80"},
      {"border-top-color: transparent", "T=#00000000"},
      {"outline-color: invert", "C"},
      {"text-decoration-color: rgba(255, 0, 0, 0.5)", "T=#ff000080"},
  };
  check_table(cases);
}

// Lengths, percentages and the one-to-four side lists. Each property has its own range: margins
// and insets take negative lengths while width and padding reject them, max-width takes none but
// not auto, and border-spacing takes no percentage.
TEST(TypedGolden, SizesAndBoxSides) {
  // A unitless zero is written as 0px. Side lists shrink when opposite sides match, so "1px 2px
  // 1px 2px" becomes "1px 2px", while four different sides stay. A calc() mixing percentages and
  // lengths stays symbolic, since the percentage has no base yet. Percentages such as 33.3% must
  // print without rounding noise, and 7e71% must come out as a smaller finite number that reads
  // back equal, not as infinity.
  const Case cases[] = {
      {"width: 10px", "T=10px"},
      {"width: 10ex", "T=10ex"},
      {"width: min-content", "T=min-content"},
      {"width: fit-content(50%)", "T=fit-content(50%)"},
      {"width: calc(100% - 2em)", "T=calc(100% - 2em)"},
      {"width: calc(30% - 40px)", "T=calc(30% - 40px)"},
      {"width: 33.3%", "T=33.3%"},
      {"width: 7e71%", "T=34030000000000000000000000000000000000000%"},
      {"width: calc(7e71%)", "T=calc(34030000000000000000000000000000000000000%)"},
      {"margin: calc(0.7% + 1px) 10%", "T=calc(0.7% + 1px) 10%"},
      {"top: min(30%, 1em)", "T=min(30%, 1em)"},
      {"width: -5px", "C"},
      {"width: none", "C"},
      {"height: auto", "T=auto"},
      {"min-width: stretch", "T=stretch"},
      {"min-inline-size: max-content", "T=max-content"},
      {"max-width: none", "T=none"},
      {"max-width: auto", "C"},
      {"max-block-size: 50%", "T=50%"},
      {"box-sizing: BORDER-BOX", "T=border-box"},
      {"box-sizing: padding-box", "C"},
      {"top: -2ex", "T=-2ex"},
      {"inset-inline-start: auto", "T=auto"},
      {"inset: 1px auto", "T=1px auto"},
      {"inset-block: 1px", "T=1px"},
      {"margin: 0 auto", "T=0px auto"},
      {"margin: 1px 2px 1px 2px", "T=1px 2px"},
      {"margin: 1px 2px 3px 4px", "T=1px 2px 3px 4px"},
      {"margin: 10%", "T=10%"},
      {"margin: 1px 2px 3px 4px 5px", "C"},
      {"margin-left: -10px", "T=-10px"},
      {"margin-top: 2ex", "T=2ex"},
      {"margin-inline: 1px 2px", "T=1px 2px"},
      {"padding: 1px 2px", "T=1px 2px"},
      {"padding: -1px", "C"},
      {"padding-top: auto", "C"},
      {"padding-block: 0 3%", "T=0px 3%"},
      {"border-spacing: 2px", "T=2px"},
      {"border-spacing: 2px 3px", "T=2px 3px"},
      {"border-spacing: 10%", "C"},
  };
  check_table(cases);
}

// The shorthands accept width, style and colour in any order but write them in that order, leaving
// out components at their initial value. If nothing remains, the text is "none", as for "medium
// none currentcolor".
TEST(TypedGolden, BordersAndOutlines) {
  // "red 2px" is written as "2px #ff0000", and a second width is an error. In border-radius the
  // slash separates horizontal from vertical radii, with at most four values before it and only
  // one slash allowed. Outline and border styles differ: outline takes auto and rejects hidden,
  // while a border side accepts hidden.
  const Case cases[] = {
      {"border: 1px solid red", "T=1px solid #ff0000"},
      {"border: solid", "T=solid"},
      {"border: 1em solid red", "T=1em solid #ff0000"},
      {"border: none", "T=none"},
      {"border: medium none currentcolor", "T=none"},
      {"border: red 2px", "T=2px #ff0000"},
      {"border: 1px 2px solid", "C"},
      {"border-top: thick double", "T=thick double"},
      {"border-inline-end: 1px dashed", "T=1px dashed"},
      {"border-width: thin medium", "T=thin medium"},
      {"border-width: -1px", "C"},
      {"border-top-width: 2px", "T=2px"},
      {"border-top-width: 1em", "T=1em"},
      {"border-top-width: 10%", "C"},
      {"border-style: dotted dashed", "T=dotted dashed"},
      {"border-left-style: hidden", "T=hidden"},
      {"border-color: red blue", "T=#ff0000 #0000ff"},
      {"border-radius: 10px", "T=10px"},
      {"border-radius: 10px 20px / 5px", "T=10px 20px / 5px"},
      {"border-radius: 50%", "T=50%"},
      {"border-radius: 1px 2px 3px 4px 5px", "C"},
      {"border-radius: -1px", "C"},
      {"border-radius: 1px / 2px / 3px", "C"},
      {"outline: auto", "T=auto"},
      {"outline: 2px dotted blue", "T=2px dotted #0000ff"},
      {"outline: hidden", "C"},
      {"outline-style: auto", "T=auto"},
      {"outline-style: hidden", "C"},
      {"outline-width: thick", "T=thick"},
  };
  check_table(cases);
}

// Layers are separated by commas, and only the last may carry a colour, so "red, blue" is
// rejected. Components at their initial value are left out, which is why the size "50% auto" is
// written as "50%". A lone position keyword gets its other axis filled in, so "top" becomes
// "center top", and "top left" is put in horizontal-first order.
TEST(TypedGolden, Backgrounds) {
  // Prefixed gradients are stored in the standard form, so directions are converted: the old
  // "left" names the starting side and becomes "to right", and the old 0deg points right, which is
  // 90deg in the standard form. The old "cover" becomes farthest-corner. Angles are written in
  // degrees, so 0.25turn is 0.25 * 360 = 90deg. A gradient needs two colour stops; a bare
  // percentage is only a hint between stops, so "red, 10%" fails.
  const Case cases[] = {
      {"background: url(a.png), url(b.png) no-repeat", "T=url(\"a.png\"), url(\"b.png\") no-repeat"},
      {"background: url(a.png)", "T=url(\"a.png\")"},
      {"background: red", "T=#ff0000"},
      {"background: none", "T=none"},
      {"background: url(a.png) red", "T=url(\"a.png\") #ff0000"},
      {"background: red, blue", "C"},
      {"background: url(a.png) center / cover no-repeat fixed padding-box content-box #fff",
       "T=url(\"a.png\") center center / cover no-repeat fixed padding-box content-box #ffffff"},
      {"background: left 10px top 5px / 50% auto repeat-x", "T=left 10px top 5px / 50% repeat-x"},
      {"background: 0 0 / 10px", "T=0px 0px / 10px"},
      {"background: linear-gradient(0.25turn, red, blue)", "T=linear-gradient(90deg, #ff0000, #0000ff)"},
      {"background-image: url(a.png), linear-gradient(red, blue)",
       "T=url(\"a.png\"), linear-gradient(#ff0000, #0000ff)"},
      {"background-image: none", "T=none"},
      {"background-image: url('a b.png')", "T=url(\"a b.png\")"},
      {"background-image: linear-gradient(to top left, red 10%, 30%, blue)",
       "T=linear-gradient(to top left, #ff0000 10%, 30%, #0000ff)"},
      {"background-image: linear-gradient(red)", "C"},
      {"background-image: linear-gradient(red, 10%)", "C"},
      {"background-image: radial-gradient(circle closest-side at 25% 75%, red, blue)",
       "T=radial-gradient(circle closest-side at 25% 75%, #ff0000, #0000ff)"},
      {"background-image: radial-gradient(circle 10%, red, blue)", "C"},
      {"background-image: conic-gradient(from 90deg at 10% 20%, red 0deg, blue 360deg)",
       "T=conic-gradient(from 90deg at 10% 20%, #ff0000 0deg, #0000ff 360deg)"},
      {"background-image: repeating-linear-gradient(red, blue 10%)",
       "T=repeating-linear-gradient(#ff0000, #0000ff 10%)"},
      {"background-image: -webkit-linear-gradient(left, red, blue)",
       "T=linear-gradient(to right, #ff0000, #0000ff)"},
      {"background-image: -webkit-linear-gradient(0deg, red, blue)", "T=linear-gradient(90deg, #ff0000, #0000ff)"},
      {"background-image: -webkit-radial-gradient(center, circle cover, red, blue)",
       "T=radial-gradient(circle farthest-corner at center center, #ff0000, #0000ff)"},
      {"background-image: linear-gradient(in oklch longer hue, red, blue)",
       "T=linear-gradient(in oklch longer hue, #ff0000, #0000ff)"},
      {"background-image: image-set(\"a.png\" 1x, url(b.png) 2x type(\"image/png\"))",
       "T=image-set(url(\"a.png\") 1x, url(\"b.png\") 2x type(\"image/png\"))"},
      {"background-image: element(#a)", "C"},
      {"background-position: top", "T=center top"},
      {"background-position: left 10px", "T=left 10px"},
      {"background-position: right 10px top", "T=right 10px top"},
      {"background-position: 25% 75%, left top", "T=25% 75%, left top"},
      {"background-position: top left", "T=left top"},
      {"background-position: left right", "C"},
      {"background-size: cover, 50%, auto 20px", "T=cover, 50%, auto 20px"},
      {"background-size: -10px", "C"},
      {"background-repeat: repeat-x, space round, no-repeat", "T=repeat-x, space round, no-repeat"},
      {"background-clip: text, padding-box", "T=text, padding-box"},
      {"background-origin: text", "C"},
      {"background-attachment: fixed, local", "T=fixed, local"},
  };
  check_table(cases);
}

// Shadows, opacity, filters and masks. A shadow may start with its colour or inset, but is written
// as inset, lengths, colour. It needs at least two lengths, the third (blur) cannot be negative,
// and percentages are rejected. text-shadow takes neither inset nor a fourth length.
TEST(TypedGolden, Effects) {
  // Opacity turns 50% into 0.5 and keeps -1 as given, so any clamping has to happen after parsing.
  // Filters instead keep the percentage in "grayscale(100%)" and the empty argument list in
  // "blur()". In a filter list none must stand alone, whereas in mask layers it is an ordinary
  // entry and can sit beside an image.
  const Case cases[] = {
      {"box-shadow: 2px 2px red, 4px 4px blue", "T=2px 2px #ff0000, 4px 4px #0000ff"},
      {"box-shadow: none", "T=none"},
      {"box-shadow: 2px", "C"},
      {"box-shadow: inset 0 0 4px 2px red", "T=inset 0px 0px 4px 2px #ff0000"},
      {"box-shadow: red 2px 3px inset", "T=inset 2px 3px #ff0000"},
      {"box-shadow: 1px 1px -2px", "C"},
      {"box-shadow: 1px 1px 10%", "C"},
      {"box-shadow: inset inset 1px 1px", "C"},
      {"text-shadow: 1px 1px 2px red", "T=1px 1px 2px #ff0000"},
      {"text-shadow: 1px 1px 2px 3px", "C"},
      {"text-shadow: inset 1px 1px", "C"},
      {"opacity: 50%", "T=0.5"},
      {"opacity: -1", "T=-1"},
      {"opacity: none", "C"},
      {"filter: grayscale(1) blur(1em)", "T=grayscale(1) blur(1em)"},
      {"filter: url(#f)", "T=url(\"#f\")"},
      {"filter: none", "T=none"},
      {"filter: drop-shadow(2px 2px rgba(0,0,0,0.5)) hue-rotate(0.5turn)",
       "T=drop-shadow(2px 2px #00000080) hue-rotate(180deg)"},
      {"filter: grayscale(100%) blur()", "T=grayscale(100%) blur()"},
      {"filter: blur(-1px)", "C"},
      {"filter: blur(10%)", "C"},
      {"filter: none blur(1px)", "C"},
      {"backdrop-filter: foo(1)", "C"},
      {"mask-image: none, url(m.png)", "T=none, url(\"m.png\")"},
      {"mask: none", "T=none"},
      {"mask: url(m.png) center / contain no-repeat luminance, none",
       "T=url(\"m.png\") center / contain no-repeat luminance, none"},
      {"mask: foo", "C"},
      {"mask-border: url(b.png) 30 fill / 10px round", "T=url(\"b.png\") 30 fill / 10px round"},
      {"mask-border-source: none", "T=none"},
  };
  check_table(cases);
}

// Weights run from 1 to 1000 and may be fractional, so 550.5 passes while 0 and 1001 fail. Generic
// family keywords cannot be part of a longer unquoted name, as "Serif Pro" shows. A quoted 'serif'
// keeps its quotes, because without them it would read back as the generic family.
TEST(TypedGolden, Fonts) {
  const Case cases[] = {
      {"font-weight: bold", "T=bold"},
      {"font-weight: 550.5", "T=550.5"},
      {"font-weight: +700", "T=700"},
      {"font-weight: 0", "C"},
      {"font-weight: 1001", "C"},
      {"font-weight: bold 700", "C"},
      {"font-size: XX-LARGE", "T=xx-large"},
      {"font-size: larger", "T=larger"},
      {"font-size: calc(1em + 2px)", "T=calc(1em + 2px)"},
      {"font-size: calc(30% - 40px)", "T=calc(30% - 40px)"},
      {"line-height: calc(30% + 0.1em)", "T=calc(30% + 0.1em)"},
      {"font: 12px/calc(30% + 1px) serif", "T=12px/calc(30% + 1px) serif"},
      {"font-size: 2ex", "T=2ex"},
      {"font-size: -1px", "C"},
      {"font-family: Foo, Foo, serif", "T=Foo, Foo, serif"},
      {"font-family: \"Open Sans\", sans-serif", "T=\"Open Sans\", sans-serif"},
      {"font-family: Times New Roman, monospace", "T=Times New Roman, monospace"},
      {"font-family: 'serif'", "T=\"serif\""},
      {"font-family: Serif Pro", "C"},
      {"font-family: cursive serif", "C"},
      {"font-family: Foo monospace, serif", "C"},
      {"font-family: \"cursive\" serif", "C"},
      {"font-family: Noto Color Emoji, emoji", "T=Noto Color Emoji, emoji"},
      {"font-family: default", "T=default"},
      {"font-family: Foo default", "C"},
      {"font-family: a, , b", "C"},
      {"font-family: 12px", "C"},
      // Identifiers holding escaped spaces: written as one identifier where the words would not read back.
      {"font-family: \\ ", "T=\\ "},
      {"font-family: \\ Foo, Bar\\ \\ Baz", "T=\\ Foo, Bar\\ \\ Baz"},
      {"font-family: a\\ inherit, b\\ serif, c\\ default", "T=a\\ inherit, b\\ serif, c\\ default"},
      {"font-family: Open\\ Sans", "T=Open Sans"},
      {"font: 12px \\ ", "T=12px \\ "},
      {"font-style: oblique", "T=oblique"},
      {"font-style: OBLIQUE 0.1turn", "T=oblique 36deg"},
      {"font-style: oblique 200deg", "C"},
      {"font-style: italic 10deg", "C"},
      {"line-height: 1.5", "T=1.5"},
      {"line-height: 0", "T=0"},
      {"line-height: 150%", "T=150%"},
      {"line-height: -1", "C"},
      {"font: italic bold 12px/1.5 'Open Sans', serif", "T=italic bold 12px/1.5 \"Open Sans\", serif"},
      {"font: 12px Arial", "T=12px Arial"},
      {"font: 600 12px serif", "T=600 12px serif"},
      {"font: 12px / 2 Arial", "T=12px/2 Arial"},
      {"font: small-caps condensed 10pt/normal serif", "T=small-caps condensed 10pt serif"},
      {"font: oblique 10deg 12px serif", "T=oblique 10deg 12px serif"},
      {"font: normal normal normal normal 12px serif", "T=12px serif"},
      {"font: normal normal normal normal normal 12px serif", "C"},
      {"font: 12px", "C"},
      {"font: caption", "C"},
      {"font: bogus 12px serif", "C"},
      {"font: 12px / serif", "C"},
      {"font-stretch: condensed", "T=condensed"},
      {"font-stretch: 50%", "T=50%"},
  };
  check_table(cases);
}

// Mostly keyword properties, matched without regard to case and written in lower case. Some
// spellings map onto another: the text-justify value distribute is written as inter-character.
TEST(TypedGolden, Text) {
  const Case cases[] = {
      {"vertical-align: 10px", "T=10px"},
      {"vertical-align: TEXT-TOP", "T=text-top"},
      {"vertical-align: middle 2px", "C"},
      {"white-space: nowrap", "T=nowrap"},
      {"white-space: PRE", "T=pre"},
      {"white-space: preserve nowrap", "C"},
      {"word-break: break-word", "T=break-word"},
      {"word-break: anywhere", "C"},
      {"overflow-wrap: anywhere", "T=anywhere"},
      {"word-wrap: break-word", "T=break-word"},
      {"line-break: strict", "T=strict"},
      {"hyphens: manual", "T=manual"},
      {"text-align: match-parent", "T=match-parent"},
      {"text-align: -webkit-center", "C"},
      {"text-align-last: auto", "T=auto"},
      {"text-justify: distribute", "T=inter-character"},
      {"direction: rtl", "T=rtl"},
      {"text-indent: 2em hanging", "T=2em hanging"},
      {"text-indent: hanging each-line 5%", "T=5% hanging each-line"},
      {"text-indent: hanging", "C"},
      {"text-indent: 2em 3em", "C"},
      {"text-transform: uppercase full-width", "T=uppercase full-width"},
      {"text-transform: none", "T=none"},
      {"text-transform: uppercase lowercase", "C"},
      {"tab-size: 4", "T=4"},
      {"tab-size: 2em", "T=2em"},
      {"tab-size: -1", "C"},
      {"tab-size: 50%", "C"},
      {"word-spacing: normal", "T=normal"},
      {"letter-spacing: -0.5px", "T=-0.5px"},
      {"text-decoration-line: underline overline", "T=underline overline"},
      {"text-decoration-line: blink", "T=blink"},
      {"text-decoration-line: underline underline", "C"},
      {"text-decoration-line: underline spelling-error", "C"},
      {"text-decoration: underline dotted red", "T=underline dotted #ff0000"},
      {"text-decoration: line-through", "T=line-through"},
      {"text-decoration: none", "T=none"},
      {"text-decoration: underline 2px wavy", "T=underline wavy 2px"},
      {"text-decoration: red red", "C"},
      {"text-decoration-style: wavy", "T=wavy"},
      {"text-decoration-thickness: from-font", "T=from-font"},
      {"text-decoration-thickness: -1px", "C"},
      {"text-shadow: none", "T=none"},
      {"text-overflow: ellipsis", "T=ellipsis"},
      {"text-overflow: \"...\"", "C"},
      {"visibility: collapse", "T=collapse"},
  };
  check_table(cases);
}

// Multi-word display values are written in their short form where one exists: "inline flow-root"
// becomes inline-block and "inline table" becomes inline-table. "block ruby" keeps both words,
// because ruby alone is inline. list-item does not combine with flex, grid, a plain table or ruby.
TEST(TypedGolden, DisplayPositionOverflow) {
  // z-index wants an integer token, so 2.0 fails although its value is whole, yet calc(2.6) is
  // accepted and rounded to 3. The lowest 32-bit integer must survive both directions.
  // Vendor-prefixed display and position keywords keep their prefix, while overflow's overlay is
  // stored as auto.
  const Case cases[] = {
      {"display: block", "T=block"},
      {"display: inline flow-root", "T=inline-block"},
      {"display: run-in", "T=run-in"},
      {"display: list-item inline", "T=inline list-item"},
      {"display: list-item inline-table", "T=list-item inline-table"},
      {"display: list-item inline-block", "T=flow-root list-item"},
      {"display: list-item flow-root inline", "T=inline flow-root list-item"},
      {"display: flex list-item", "C"},
      {"display: list-item grid", "C"},
      {"display: list-item table", "C"},
      {"display: ruby list-item", "C"},
      {"display: list-item inline-flex", "C"},
      {"display: inline-grid list-item", "C"},
      {"display: flow list-item", "T=list-item"},
      {"display: block ruby", "T=block ruby"},
      {"display: ruby-text", "T=ruby-text"},
      {"display: table-cell", "T=table-cell"},
      {"display: -webkit-box", "T=-webkit-box"},
      {"display: -moz-inline-box", "T=-moz-inline-box"},
      {"display: -webkit-flex", "T=-webkit-flex"},
      {"display: -ms-inline-flexbox", "T=-ms-inline-flexbox"},
      {"display: inline table", "T=inline-table"},
      {"display: inline-list-item", "C"},
      {"display: inline block", "C"},
      {"display: flex inline-table", "C"},
      {"display: inline list-item inline", "C"},
      {"position: -webkit-sticky", "T=-webkit-sticky"},
      {"position: fixed", "T=fixed"},
      {"position: center", "C"},
      {"z-index: -2147483648", "T=-2147483648"},
      {"z-index: auto", "T=auto"},
      {"z-index: 1.5", "C"},
      {"z-index: 2.0", "C"},
      {"z-index: calc(2.6)", "T=3"},
      {"overflow: clip", "T=clip"},
      {"overflow: visible scroll", "T=visible scroll"},
      {"overflow: overlay", "T=auto"},
      {"overflow: visible scroll auto", "C"},
      {"overflow-y: hidden", "T=hidden"},
  };
  check_table(cases);
}

// Shorthands fill in what the author left out. For flex, "1" gives "1 1 0%": the missing basis
// becomes 0%, whereas a written 0 basis gives 0px. "1 2 3" fails because a nonzero basis needs a
// unit. "place-content: baseline" adds start for the second axis, as justify-content has no
// baseline.
TEST(TypedGolden, FlexAlignmentGrid) {
  const Case cases[] = {
      {"flex-direction: column-reverse", "T=column-reverse"},
      {"flex-wrap: wrap-reverse", "T=wrap-reverse"},
      {"flex-flow: wrap", "T=row wrap"},
      {"flex-flow: column", "T=column"},
      {"flex-flow: row column", "C"},
      {"flex-grow: 2", "T=2"},
      {"flex-grow: -1", "C"},
      {"flex-shrink: 0.5", "T=0.5"},
      {"flex-basis: content", "T=content"},
      {"flex-basis: min-content", "T=min-content"},
      {"flex-basis: 10%", "T=10%"},
      {"flex-basis: -1px", "C"},
      {"flex: none", "T=0 0 auto"},
      {"flex: auto", "T=1 1 auto"},
      {"flex: 1", "T=1 1 0%"},
      {"flex: 2 3", "T=2 3 0%"},
      {"flex: 1 1 0", "T=1 1 0px"},
      {"flex: 10px", "T=1 1 10px"},
      {"flex: 0 auto", "T=0 1 auto"},
      {"flex: 1 2 3", "C"},
      {"order: 2", "T=2"},
      {"order: 2.5", "C"},
      {"flex-order: -1", "T=-1"},
      {"align-content: space-between", "T=space-between"},
      {"align-content: safe center", "T=safe center"},
      {"align-content: first baseline", "T=baseline"},
      {"align-content: left", "C"},
      {"justify-content: right", "T=right"},
      {"justify-content: baseline", "C"},
      {"align-self: self-end", "T=self-end"},
      {"align-self: auto", "T=auto"},
      {"align-items: self-end", "T=self-end"},
      {"align-items: auto", "C"},
      {"place-content: center", "T=center"},
      {"place-content: baseline", "T=baseline start"},
      {"place-content: space-between center", "T=space-between center"},
      {"place-self: last baseline", "T=last baseline"},
      {"place-self: center end stretch", "C"},
      {"place-items: self-end", "T=self-end"},
      {"row-gap: normal", "T=normal"},
      {"column-gap: 10px", "T=10px"},
      {"gap: 10px 20px", "T=10px 20px"},
      {"gap: 10px", "T=10px"},
      {"gap: -1px", "C"},
      {"grid-template-columns: none", "T=none"},
      {"grid-template-columns: repeat(3, 100px)", "T=repeat(3, 100px)"},
      {"grid-template-columns: [a] 100px [b c] 1fr", "T=[a] 100px [b c] 1fr"},
      {"grid-template-columns: repeat(auto-fill, minmax(100px, 1fr))",
       "T=repeat(auto-fill, minmax(100px, 1fr))"},
      {"grid-template-columns: repeat(2, repeat(2, 1fr))", "C"},
      {"grid-template-rows: subgrid [a] [b]", "T=subgrid [a] [b]"},
      {"grid-template-columns: 1fr 1fr / 100px", "C"},
      {"grid-row-start: span 2", "T=span 2"},
      {"grid-row-start: 2 header", "T=2 header"},
      {"grid-row-start: 0", "C"},
      {"grid-row-start: span", "C"},
      {"grid-column: span 2 / 4", "T=span 2 / 4"},
      {"grid-column: a / a", "T=a"},
      {"grid-column: 2 / auto", "T=2"},
      {"grid-row: 1 / 3", "T=1 / 3"},
      {"grid-area: 2 / span 3", "T=2 / span 3"},
      {"grid-area: 2 / 3 / 4 / 5", "T=2 / 3 / 4 / 5"},
      {"grid-area: a / b", "T=a / b"},
      {"grid-area: 1 / 2 / auto / auto", "T=1 / 2"},
  };
  check_table(cases);
}

// Transform functions are separated by spaces and their arguments by commas; swapping either
// rejects the value. Angles are written in degrees, so 20grad is 20 * 0.9 = 18deg. A unitless zero
// angle is accepted inside the rotate() function but not by the rotate property.
TEST(TypedGolden, TransformsAndContainers) {
  // The translate property drops trailing zeros only when they are plain 0px: "1px 0px 0px"
  // becomes "1px", but "1px 0em" and "1px 0% 0px" keep their second value. Rotation about the z
  // axis is the default, so "0 0 1 45deg" is written as "45deg". In transform-origin, top cannot
  // take the horizontal slot before a length, so "top 10px" fails. Depth values reject percentages
  // in each of these forms.
  const Case cases[] = {
      {"transform: none", "T=none"},
      {"transform: translate3d(10px, 0, 0)", "T=translate3d(10px, 0px, 0px)"},
      {"transform: rotate3d(0, 0, -1, 90deg)", "T=rotate3d(0, 0, -1, 90deg)"},
      {"transform: matrix(1, 0, 0, 1, 100, 0)", "T=matrix(1, 0, 0, 1, 100, 0)"},
      {"transform: rotate(90deg) scale(2)", "T=rotate(90deg) scale(2)"},
      {"transform: rotate(90deg),scale(2)", "C"},
      {"transform: translate(10px 20px)", "C"},
      {"transform: scale(50%)", "T=scale(0.5)"},
      {"transform: skew(10deg, 20grad)", "T=skew(10deg, 18deg)"},
      {"transform: rotate(0.25turn)", "T=rotate(90deg)"},
      {"transform: rotate(0)", "T=rotate(0deg)"},
      {"transform: ROTATE(90deg)", "T=rotate(90deg)"},
      {"transform: perspective(none) translateZ(5px)", "T=perspective(none) translateZ(5px)"},
      {"transform: translateZ(5%)", "C"},
      {"transform: rotate(10deg) foo(1)", "C"},
      {"translate: 10px 20px 0", "T=10px 20px"},
      {"translate: none", "T=none"},
      {"translate: 10% 20% 30%", "C"},
      {"translate: 100px 0%", "T=100px 0%"},
      {"translate: 0% 0%", "T=0% 0%"},
      {"translate: 1px 0em", "T=1px 0em"},
      {"translate: 1px 0px 0px", "T=1px"},
      {"translate: 1px 0% 0px", "T=1px 0%"},
      {"translate: calc(30% + 1px)", "T=calc(30% + 1px)"},
      {"border-radius: calc(30% + 1px) 3.3%", "T=calc(30% + 1px) 3.3%"},
      {"rotate: x 45deg", "T=x 45deg"},
      {"rotate: 0 0 1 45deg", "T=45deg"},
      {"rotate: 45deg z", "T=45deg"},
      {"rotate: 0", "C"},
      {"scale: 1 2 3", "T=1 2 3"},
      {"scale: 50%", "T=0.5"},
      {"transform-origin: right 10px", "T=right 10px"},
      {"transform-origin: top", "T=center top"},
      {"transform-origin: top left", "T=left top"},
      {"transform-origin: left top 10px", "T=left top 10px"},
      {"transform-origin: right 10px 5px", "T=right 10px 5px"},
      {"transform-origin: top 10px", "C"},
      {"transform-origin: left right", "C"},
      {"transform-origin: 10px 20px 30%", "C"},
      {"container-type: inline-size", "T=inline-size"},
      {"container-type: size scroll-state", "C"},
      {"container-name: Sidebar main", "T=Sidebar main"},
      {"container-name: none", "T=none"},
      {"container-name: and", "C"},
      {"container: card / size", "T=card / size"},
      {"container: card", "T=card"},
      {"container: card / bogus", "C"},
  };
  check_table(cases);
}

// A basic shape and a reference box may come in either order and are written shape first, but two
// boxes are an error. Positions inside shapes are completed as elsewhere, so "at top" becomes "at
// center top". The word round has to be followed by radii.
TEST(TypedGolden, ClipPathAndLists) {
  // For symbols(), numeric and alphabetic need at least two symbols, while cyclic works with one.
  // In list-style, none may stand for the image or the type: beside a url it goes to the type, two
  // fill both slots, and a third has nowhere to go. The string marker must keep its non-ASCII
  // bytes and trailing space unchanged.
  const Case cases[] = {
      {"clip-path: none", "T=none"},
      {"clip-path: url(#clip)", "T=url(\"#clip\")"},
      {"clip-path: circle()", "T=circle()"},
      {"clip-path: circle(FARTHEST-SIDE at left top)", "T=circle(farthest-side at left top)"},
      {"clip-path: circle(10px 20px)", "C"},
      {"clip-path: circle(closest-corner)", "C"},
      {"clip-path: circle(-1px)", "C"},
      {"clip-path: ellipse(20px 10px at top)", "T=ellipse(20px 10px at center top)"},
      {"clip-path: inset(5% round 10px / 20px 30px)", "T=inset(5% round 10px / 20px 30px)"},
      {"clip-path: inset(1px round)", "C"},
      {"clip-path: rect(10px auto 30px 5px round 4px)", "T=rect(10px auto 30px 5px round 4px)"},
      {"clip-path: polygon(evenodd, 0 0, 100% 0, 0 100%)", "T=polygon(evenodd, 0px 0px, 100% 0px, 0px 100%)"},
      {"clip-path: path(evenodd, \"M 0 0\")", "T=path(evenodd, \"M 0 0\")"},
      {"clip-path: content-box circle(5px)", "T=circle(5px) content-box"},
      {"clip-path: padding-box border-box", "C"},
      {"clip-path: unset", "U"},
      {"list-style-type: \"\xE2\x86\x92 \"", "T=\"\xE2\x86\x92 \""},
      {"list-style-type: KHMER", "T=khmer"},
      {"list-style-type: CJK-Ideographic", "T=CJK-Ideographic"},
      {"list-style-type: symbols(numeric \"*\")", "C"},
      {"list-style-type: symbols(alphabetic \"a\")", "C"},
      {"list-style-type: symbols(numeric \"0\" \"1\")", "T=symbols(numeric \"0\" \"1\")"},
      {"list-style-type: symbols(alphabetic \"a\" \"b\")", "T=symbols(alphabetic \"a\" \"b\")"},
      {"list-style-type: symbols(cyclic \"*\")", "T=symbols(cyclic \"*\")"},
      {"list-style-type: default", "C"},
      {"list-style-image: none", "T=none"},
      {"list-style-image: linear-gradient(red, blue)", "T=linear-gradient(#ff0000, #0000ff)"},
      {"list-style-position: inside", "T=inside"},
      {"list-style: square", "T=square"},
      {"list-style: none url(a.png)", "T=url(\"a.png\") none"},
      {"list-style: none none", "T=none"},
      {"list-style: none none none", "C"},
      {"list-style: disc disc", "C"},
  };
  check_table(cases);
}

// Paint, scrolling and other remaining properties. Some kinds keep their keyword instead of a
// converted colour: caret-color writes "red" where fill writes hex. They are still checked, so
// "accent-color: foo" is rejected.
TEST(TypedGolden, SvgAndUnappliedKinds) {
  // A paint url may carry a fallback colour after it. Dash lists are written with commas even when
  // given with spaces, and a trailing comma is an error. A dash offset may be negative but a
  // stroke width may not. scroll-padding takes auto and percentages, while scroll-margin-top
  // rejects a percentage. background-position-y refuses left because that keyword belongs to the
  // other axis.
  const Case cases[] = {
      {"fill: url(other.svg#g) red", "T=url(\"other.svg#g\") #ff0000"},
      {"fill: #ff000080", "T=#ff000080"},
      {"stroke: context-stroke", "T=context-stroke"},
      {"fill-rule: evenodd", "T=evenodd"},
      {"fill-opacity: 50%", "T=0.5"},
      {"stroke-width: 3mm", "T=3mm"},
      {"stroke-width: -1", "C"},
      {"stroke-linejoin: miter-clip", "T=miter-clip"},
      {"stroke-dasharray: 5 50% 10", "T=5, 50%, 10"},
      {"stroke-dasharray: 5,", "C"},
      {"stroke-dashoffset: -3", "T=-3"},
      {"marker-start: url(#m)", "T=url(\"#m\")"},
      {"color-interpolation: sRGB", "T=srgb"},
      {"animation: spin 1s linear infinite", "T=spin 1s linear infinite"},
      {"aspect-ratio: 16 / 9", "T=16 / 9"},
      {"aspect-ratio: foo", "C"},
      {"scroll-margin: 1px 2px", "T=1px 2px"},
      {"scroll-margin-top: 10%", "C"},
      {"scroll-padding: auto 10%", "T=auto 10%"},
      {"backface-visibility: hidden", "T=hidden"},
      {"perspective: 100px", "T=100px"},
      {"caret-color: red", "T=red"},
      {"accent-color: foo", "C"},
      {"mask-mode: alpha, luminance", "T=alpha, luminance"},
      {"color-scheme: light dark", "T=light dark"},
      {"color-scheme: only", "C"},
      {"-webkit-mask-composite: xor", "T=xor"},
      {"border-top-left-radius: 10px 20px", "T=10px 20px"},
      {"border-block-color: red blue", "T=#ff0000 #0000ff"},
      {"border-block: 1px solid", "T=1px solid"},
      {"justify-items: legacy center", "T=legacy center"},
      {"grid-auto-flow: dense dense", "C"},
      {"grid-template-areas: \"a b\" \"c d\"", "T=\"a b\" \"c d\""},
      {"background-position-y: left", "C"},
  };
  check_table(cases);
}

}  // namespace
