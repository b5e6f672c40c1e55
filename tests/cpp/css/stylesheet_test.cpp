// Strict stylesheet parsing: the rule trees of accepted texts, and the reject set.
#include <gtest/gtest.h>

#include <string>

#include "css/limits.h"
#include "css/stylesheet.h"
#include "dump.h"

using namespace vellumdex::css;
using css_test::dump;

namespace {

// Parses whole stylesheets in strict mode, where a single flaw costs the entire text, and pins
// both sides of that boundary. Accepted texts go through a helper that turns the parsed rules into
// one compact string, so a table row compares one value. Rejected texts are checked through the
// rejection itself: its reason, its line and column, and the nesting level at which it sets in.
// Each test parses its own literals and shares no state with the others.
std::string tree(const std::string& css) {
  const auto sheet = parse_stylesheet(css);
  // A failed parse becomes a string too, so a row that is rejected by mistake fails its comparison
  // and shows the reason and position in the output.
  if (!sheet) return "REJECTED: " + sheet.rejection().message();
  return dump(sheet->rules);
}

// How to read the dumps: braces hold declarations and square brackets hold child rules. A leading
// "!" marks an important declaration, and these are listed after the normal ones whatever their
// place in the source. In the four-declaration row, "color: red !important" is written first but
// comes out last, behind margin, the blue color and the second margin, whose duplicate is kept.
TEST(Stylesheet, RuleTreeTable) {
  struct Case {
    const char* css;
    // Expected dump. A media query that does not read turns into "not all" without touching its
    // neighbours, so "screen, screen and, print" gives "screen | not all | print". Declarations
    // split by a nested rule are gathered in one list: "b: c; d { } e: f" gives both declarations
    // first and then the child rule. Bare declarations in a group rule nested in a style rule
    // appear as "decls{...}".
    const char* want;
  } cases[] = {
      {"", ""},
      {"  /* only a comment */ ", ""},
      {"<!-- a { x: y } -->", "S(a){x:C=y}"},
      // Declarations keep order, duplicates, importance, names as written; unknown and known names alike are
      // custom until a property grammar reads them; var() and CSS-wide keywords make known kinds unparsed.
      {"p { color: red !important; margin: 0; COLOR: blue; margin: 0 }",
       "S(p){margin:T=0px; color:T=#0000ff; margin:T=0px; !color:T=#ff0000}"},
      {"p { width: var(--w, 10px); height: INHERIT; --Brand: #F00; foo-bar: 1 }",
       "S(p){width:U=var(--w, 10px); height:U=INHERIT; --Brand:C=#ff0000; foo-bar:C=1}"},
      {"p { -webkit-transition: none; column-count: 2 }", "S(p){-webkit-transition:C=none; column-count:C=2}"},
      {"p { color: ; --empty: }", "S(p){color:C=; --empty:C=}"},
      {"p { x: y ! important }", "S(p){!x:C=y}"},
      {"h1, .note { }", "S(h1, .note){}"},
      // Group rules.
      {"@media print { a { b: c } }", "@media(print)[S(a){b:C=c}]"},
      {"@media screen and (min-width: 400px), not print { }",
       "@media(screen & (width>=L400px) | not print)[]"},
      {"@media (400pt < width < 800pt) {}", "@media(all & (L400pt<width<L800pt))[]"},
      {"@media (400pt < width) {}", "@media(all & (width>L400pt))[]"},
      {"@media (prefers-color-scheme: LIGHT), (color), (grid: 1), (aspect-ratio: 16/9) {}",
       "@media(all & (prefers-color-scheme:'LIGHT') | all & (color) | all & (grid:Btrue) | all & "
       "(aspect-ratio:16/9))[]"},
      {"@media (resolution: 2dppx) and (-webkit-min-device-pixel-ratio: 2) {}",
       "@media(all & and((resolution:R2dppx),(-webkit-device-pixel-ratio>=N2)))[]"},
      {"@media not (color) {}", "@media(all & not((color)))[]"},
      {"@media (foo: bar) or (--custom) {}", "@media(all & or((~foo:'bar'),(--custom)))[]"},
      {"@media (width: calc(10px + 1em)) {}", "@media(all & (width:Lcalc(10px + 1em)))[]"},
      {"@media screen and (color) or (hover) {}", "@media(not all)[]"},
      {"@media screen, screen and, print {}", "@media(screen | not all | print)[]"},
      {"@media (bad!!) {}", "@media(all & ?(bad!!))[]"},
      {"@media (min-width) {}", "@media(all & ?(min-width))[]"},
      {"@media {}", "@media()[]"},
      {"@supports (display: grid) and (not (display: inline-grid)) { a {} }",
       "@supports(and(decl(display=grid),not(decl(display=inline-grid))))[S(a){}]"},
      {"@supports (--x: a b ) or selector(a > b) or font-tech(color-COLRv1) {}",
       "@supports(or(decl(--x?=a b),sel(a > b),?font-tech(color-COLRv1)))[]"},
      {"@supports garbage {}", "ignored(supports)"},
      {"@container card (min-width: 400px) { a {} }", "@container(card,(width>=L400px))[S(a){}]"},
      {"@container (width = 300pt) and style(--x: 1) {}",
       "@container(-,and((width=L300pt),style(--x: 1)))[]"},
      {"@container (orientation: portrait) {}", "@container(-,(orientation:'portrait'))[]"},
      {"@container card {}", "@container(card,-)[]"},
      {"@container {}", "ignored(container)"},
      {"@scope (.card) to (> .content) { img {} }", "@scope(.card,> .content)[S(img){}]"},
      {"@scope {}", "@scope(-,-)[]"},
      {"@scope (.a) garbage {}", "ignored(scope)"},
      {"@layer base, theme.dark; @layer { a {} } @layer x.y { }",
       "@layer(base,theme.dark) @layer{-}[S(a){}] @layer{x.y}[]"},
      {"@layer initial {}", "ignored(layer)"},
      {"@property --Brand-Color { syntax: '<color>'; inherits: false; initial-value: red }",
       "@property(--Brand-Color,<color>,no,red)"},
      {"@property --x { inherits: TRUE }", "@property(--x,-,inherits,-)"},
      {"@property x { }", "ignored(property)"},
      {"@counter-style thumbs { system: cyclic; symbols: '*' '+'; suffix: ' ' }",
       "@counter-style(thumbs){system:C=cyclic; symbols:C=\"*\" \"+\"; suffix:C=\" \"}"},
      {"@counter-style decimal {}", "ignored(counter-style)"},
      {"@keyframes spin { from { a: b } 50% { } to { } }", "@keyframes(spin,3)"},
      {"@keyframes 'quoted' { }", "@keyframes(quoted,0)"},
      {"@starting-style { a { b: c } }", "@starting-style[S(a){b:C=c}]"},
      {"@view-transition { navigation: auto; types: x }", "@view-transition(2)"},
      {"@page { size: A4; margin: 2cm } @page :first, wide:left { margin-top: 0 }",
       "@page(){size:C=A4; margin:T=2cm} @page(:first,wide:left){margin-top:T=0px}"},
      {"@page { @top-left { content: 'x' } margin: 1in; @unknown-box {} }",
       "@page(){margin:T=1in}@top-left{content:C=\"x\"}"},
      {"@page :nope {}", "ignored(page)"},
      // Unknown and unread at-rules are ignored without looking inside.
      {"@import url(x.css); @charset \"utf-8\"; @font-face { src: url('a') } @-moz-document url-prefix() { .a{} }",
       "ignored(import) ignored(charset) ignored(font-face) ignored(-moz-document)"},
      {"@unknown foo { bar } a { b: c }", "ignored(unknown) S(a){b:C=c}"},
      // Namespaces.
      {"@namespace svg url(http://www.w3.org/2000/svg); svg|rect, *|a, |b {}",
       "ignored(namespace) S(svg|rect, *|a, |b){}"},
      // Nesting.
      {"div { color: red; span { x: y } &:hover { z: w } > p {} @media print { a: b } }",
       "S(div){color:T=#ff0000}[S(span){x:C=y} S(&:hover){z:C=w} S(> p){} @media(print)[decls{a:C=b}]]"},
      {"a { b: c; d { } e: f }", "S(a){b:C=c; e:C=f}[S(d){}]"},
      {"a { --x: { y } }", "S(a){--x:C={ y }}"},
      {"a { @font-face { } }", "S(a){}[ignored(font-face)]"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the streamed source text tells which
  // row failed.
  for (const auto& c : cases) EXPECT_EQ(tree(c.css), c.want) << c.css;
}

// The same text can fail for different reasons depending on where it stands. Inside a style rule
// "color: {red}" is tried as a nested rule and fails as a selector, while inside @page, where
// style rules cannot stand, it fails as a declaration. A complete "a { }" in @page is reported as
// a rule that is not allowed there.
TEST(Stylesheet, RejectSetTable) {
  struct Case {
    const char* css;
    // Only the reason is compared in this table; the reported position has its own test further
    // down.
    RejectReason reason;
  } cases[] = {
      // A qualified rule that never gets its block.
      {"a { } b", RejectReason::RuleWithoutBlock},
      {"@media print { a }", RejectReason::RuleWithoutBlock},
      // Selector grammar.
      {"a, { }", RejectReason::InvalidSelector},
      {", a { }", RejectReason::InvalidSelector},
      {"a > { }", RejectReason::InvalidSelector},
      {"> a { }", RejectReason::InvalidSelector},
      {"a..b { }", RejectReason::InvalidSelector},
      {".1a { }", RejectReason::InvalidSelector},
      {"#1a { }", RejectReason::InvalidSelector},
      {"a.b c.d::before.e { }", RejectReason::InvalidSelector},
      {"[=x] { }", RejectReason::InvalidSelector},
      {"[a=] { }", RejectReason::InvalidSelector},
      {"[a=b c] { }", RejectReason::InvalidSelector},
      {":nth-child(2n+) { }", RejectReason::InvalidSelector},
      {":nth-child(foo) { }", RejectReason::InvalidSelector},
      {":not() { }", RejectReason::InvalidSelector},
      {"a!b { }", RejectReason::InvalidSelector},
      {"@media print { a b. { } }", RejectReason::InvalidSelector},
      {"div { 12px; }", RejectReason::InvalidDeclaration},
      {"@scope (.a) { b > { } }", RejectReason::InvalidSelector},
      {"col || td { }", RejectReason::InvalidSelector},
      {"a; b { }", RejectReason::InvalidSelector},
      // Declaration syntax.
      {"a { color red }", RejectReason::InvalidDeclaration},
      {"a { : red }", RejectReason::InvalidDeclaration},
      {"a { *zoom: 1 }", RejectReason::InvalidDeclaration},
      {"a { color: red; _height: 1px; *zoom: 1 }", RejectReason::InvalidDeclaration},
      {"@page { 12px }", RejectReason::InvalidDeclaration},
      {"@page { color: {red} }", RejectReason::InvalidDeclaration},
      {"@property --x { syntax }", RejectReason::InvalidDeclaration},
      {"@keyframes k { from { color red } }", RejectReason::InvalidDeclaration},
      {"@keyframes k { from }", RejectReason::RuleWithoutBlock},
      {"@view-transition { navigation auto }", RejectReason::InvalidDeclaration},
      {"a { color: {red} }", RejectReason::InvalidSelector},  // read as a nested rule "color:"
      // Broken tokens.
      {"a { content: 'unterminated\n }", RejectReason::BrokenToken},
      {"a { background: url(a b) }", RejectReason::BrokenToken},
      {"a { x: y) }", RejectReason::BrokenToken},
      {"a[title='x\n] { }", RejectReason::BrokenToken},
      // Rules where only declarations stand.
      {"@page { a { } }", RejectReason::RuleNotAllowed},
      {"@page { @top-left { a { } } }", RejectReason::RuleNotAllowed},
      {"@property --x { a { } }", RejectReason::RuleNotAllowed},
  };
  for (const auto& c : cases) {
    const auto sheet = parse_stylesheet(c.css);
    // ASSERT is needed because the next line reads the rejection, which exists only for a failed
    // parse. It also leaves the test at once, so the rows after an accepted text are not run.
    ASSERT_FALSE(sheet.ok()) << c.css;
    EXPECT_EQ(sheet.rejection().reason, c.reason) << c.css << ": " << sheet.rejection().message();
  }
}

// These rows mark the far side of the boundary drawn by the table above, and only acceptance is
// checked, not the resulting tree. "*src: x" passes in @font-face because that block is not read,
// though "*zoom: 1" rejects in a style rule. A string cut off by the end of the text passes,
// though one broken by a newline rejects.
TEST(Stylesheet, OutsideTheRejectSet) {
  // Sheets the reject set must leave alone: what they hold is valid syntax, or dropped without losing the sheet.
  const char* const accepted[] = {
      // Unknown, vendor-prefixed and misused pseudo-classes and pseudo-elements, undeclared namespace prefixes.
      "a:hovr, a::befor, a:-webkit-any(b, c), ::-moz-selection, a:hover(), a:not, p:first { }",
      "svg|rect, [xlink|href], ns|* { }",
      // Unknown properties and values no grammar reads.
      "p { foo: bar; color: 12 blue banana; width: ; -webkit-box-flex: 1 }",
      // Unknown at-rules and known ones whose prelude does not read, whatever their blocks hold.
      "@unknown x; @foo { ] ) *zoom: 1 } @font-face { *src: x } a { }",
      "@supports garbage { } @container { } @layer 1 { } @page :nope { } @property x { } @counter-style none { } "
      "@keyframes initial { } @scope (a >) to (b) { }",
      "@media screen and, print { }",
      // At-rules inside blocks of declarations only are dropped.
      "@counter-style x { @media print { } symbols: a } @property --x { @foo; inherits: true } @page { @foo { } }",
      // Blocks and strings cut off by the end of the text.
      "a { color: red",
      "a { content: 'open",
      "@media print { a { b: c }",
      // Nesting.
      "a { b { c: d } &:hover { } > p { } }",
  };
  for (const char* css : accepted) {
    const auto sheet = parse_stylesheet(css);
    // The rejection is read only when there is one, and its message then shows which item in a row
    // of several was refused.
    EXPECT_TRUE(sheet.ok()) << css << ": " << (sheet ? "" : sheet.rejection().message());
  }
}

TEST(Stylesheet, RejectionPointsAtTheItem) {
  const auto sheet = parse_stylesheet("a { b: c }\n\n  p:hover > { }");
  ASSERT_FALSE(sheet.ok());
  EXPECT_EQ(sheet.rejection().line, 3u);
  EXPECT_EQ(sheet.rejection().column, 3u);
  EXPECT_EQ(sheet.rejection().message(), "invalid selector at line 3, column 3");
}

TEST(Stylesheet, DepthCaps) {
  // Every kind of nesting reads up to kMaxNestingDepth levels and rejects one level more, never recursing past it.
  // `levels` is how many times `open` fits around `inner` when the rest of the text takes `taken` levels.
  struct Case {
    // Label for failure messages, since the generated texts are too long and too alike to identify
    // a row.
    const char* what;
    // The tested text is `before`, then `open` repeated, `inner`, `close` repeated equally often,
    // and `after`.
    std::string before, open, inner, close, after;
    // `per_level` is how many nesting levels one open/close pair uses: 2 for ":is(:has(", which
    // opens two blocks. `taken` covers the fixed part, such as the "a{" around a value or the
    // innermost "(color)" of a media condition. It must not exceed kMaxNestingDepth, or the
    // unsigned subtraction below wraps around.
    std::uint32_t per_level, taken;
  } cases[] = {
      {"group rules", "", "@media print{", "a{}", "}", "", 1, 1},
      {"style rules", "", "a{", "", "}", "", 1, 0},
      {":not()", "", ":not(", "a", ")", "{}", 1, 0},
      {":is() and :has()", "", ":is(:has(", "a", "))", "{}", 2, 0},
      {"media conditions", "@media ", "(not ", "(color)", ")", "{}", 1, 1},
      {"@supports conditions", "@supports ", "(not ", "(a: b)", ")", "{}", 1, 1},
      {"blocks in a value", "a{b:", "(", "x", ")", "}", 1, 1},
      {"functions in a value", "a{b:", "f(", "x", ")", "}", 1, 1},
  };
  for (const auto& c : cases) {
    // Builds from the inside out, so the blocks stay balanced: for the ":not()" row, two levels
    // give ":not(:not(a)){}".
    const auto text = [&](std::uint32_t levels) {
      std::string t = c.inner;
      for (std::uint32_t i = 0; i < levels; ++i) t = c.open + t + c.close;
      return c.before + t + c.after;
    };
    // Integer division gives the largest number of pairs that still fits, and one more pair then
    // always crosses the cap. With a cap of 9, the row using two levels per pair would get 4
    // pairs, which is 8 levels, and a fifth pair would reach 10.
    const std::uint32_t levels = (kMaxNestingDepth - c.taken) / c.per_level;
    const auto accepted = parse_stylesheet(text(levels));
    EXPECT_TRUE(accepted.ok()) << c.what << ": " << (accepted ? "" : accepted.rejection().message());
    // This text differs from the accepted one by a single pair, so the rejection can be put down
    // to depth and not to the syntax of the row. The reason is checked as well, to keep another
    // kind of failure from passing as the cap.
    const auto rejected = parse_stylesheet(text(levels + 1));
    ASSERT_FALSE(rejected.ok()) << c.what;
    EXPECT_EQ(rejected.rejection().reason, RejectReason::TooDeep) << c.what;
  }
}

// A sheet in everyday style, with indentation, a comment holding "<svg>" and a selector list that
// runs over several lines, must read without a single rejection.
TEST(Stylesheet, UserAgentSheetParses) {
  const std::string ua =
      "\n    body { font-size: 16px; line-height: 1.2; color: #000; }\n    h1 { font-size: 2em; }\n"
      "    code, kbd, samp, tt { white-space: pre; }\n"
      "    /* Treat <svg> like a replaced inline element so it participates in inline layout. */\n"
      "    svg { display: inline-block; }\n"
      "    div, p, section, article, header, footer, aside, nav, main, blockquote,\n    h1, h2, h3, h4, h5, h6,\n"
      "    ul, ol, dl, dt, dd, li, table, thead, tbody, tfoot, tr, td, th, pre, hr { display: block; }\n    ";
  const auto sheet = parse_stylesheet(ua);
  ASSERT_TRUE(sheet.ok()) << sheet.rejection().message();
  // Five rules are expected because the comment adds none. ASSERT guards the index 4 used on the
  // next line.
  ASSERT_EQ(sheet->rules.size(), 5u);
  // The last rule carries the long selector list, and its first 22 characters, ending inside
  // "article", are enough to recognise it.
  EXPECT_EQ(to_css(sheet->rules[4].get<StyleRule>()->selectors).substr(0, 22), "div, p, section, artic");
}

TEST(Stylesheet, SupportsMiniSheetAndSerializedNames) {
  // The engine tests a declaration by parsing ".x { name: value; }".
  auto sheet = parse_stylesheet(".x { display: grid; }");
  ASSERT_TRUE(sheet.ok());
  // The newline ends the string before its closing quote, which makes a broken token and rejects
  // the sheet, so the answer for such a declaration is no.
  sheet = parse_stylesheet(".x { display: 'open\n; }");
  EXPECT_FALSE(sheet.ok());
  // Each part of a layer name is escaped by itself and the parts are joined by plain dots. An
  // identifier cannot start with a digit, so "1" is written as its hex code 31. The space after it
  // ends the escape, as "b" is a hex digit too and would otherwise be read as part of the code.
  EXPECT_EQ(to_css(LayerName{"a", "1b", "c d"}), "a.\\31 b.c\\ d");
}

}  // namespace
