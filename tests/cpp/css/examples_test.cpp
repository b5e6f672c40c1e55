// What the engine's readers of this layer rely on, one table per entry point: the built-in stylesheet, rule trees
// and rejections of whole sheets, style attributes, token items, and selector texts; and everything accepted here
// reads back equal from the text it serializes to.
//
// Declarations of known properties are dumped by name only (dump_light): whether their value is typed or a token
// list is up to the property grammars, not to these examples.
#include <gtest/gtest.h>

#include <string>

#include "css/stylesheet.h"
#include "dump.h"

using namespace vellumdex::css;
using css_test::dump;
using css_test::DumpOptions;

namespace {

// The built-in stylesheet as the engine carries it: a line feed, then each line indented by four spaces and ended
// by a line feed, then four spaces.
std::string user_agent_sheet() {
  // The order is what the indexes in UserAgentSheet rest on, since the two CSS comments make no
  // rules and the three lines from "div, p" to "hr" form one rule. Adding, removing or moving a
  // line shifts those indexes and changes the byte, rule and selector counts checked there.
  const char* const lines[] = {
      "body { font-size: 16px; line-height: 1.2; color: #000; }",
      "h1 { font-size: 2em; }",
      "h2 { font-size: 1.5em; }",
      "h3 { font-size: 1.17em; }",
      "h4 { font-size: 1em; }",
      "h5 { font-size: 0.83em; }",
      "h6 { font-size: 0.67em; }",
      "pre { white-space: pre; }",
      "code, kbd, samp, tt { white-space: pre; }",
      "span, a, em, strong, i, b, u, small, label { display: inline; }",
      "/* Treat <svg> like a replaced inline element so it participates in inline layout. */",
      "svg { display: inline-block; }",
      "/* Treat <img> like a replaced inline element so it is rendered as an atomic box. */",
      "img { display: inline-block; }",
      "div, p, section, article, header, footer, aside, nav, main, blockquote,",
      "h1, h2, h3, h4, h5, h6,",
      "ul, ol, dl, dt, dd, li, table, thead, tbody, tfoot, tr, td, th, pre, hr { display: block; }",
      "table { break-inside: avoid; }",
      "thead { break-inside: avoid; }",
  };
  // This whitespace counts towards the length checked in UserAgentSheet: one leading line feed,
  // five extra bytes for each of the 19 lines, and four closing spaces add 100 bytes to the 802
  // bytes of line text, which gives 902.
  std::string text = "\n";
  for (const char* line : lines) text += std::string("    ") + line + "\n";
  return text + "    ";
}

// Every selector list and declaration block of the rules, at any depth, reads back equal from its text.
void expect_round_trip(const RuleList& rules, bool nested = false) {
  // The function returns void because the ASSERT macros below leave by a plain return. Such a
  // failure ends just the current call, so an outer call or tree() carries on with its own work
  // after the failure has been recorded.
  for (const Rule& r : rules) {
    // Rule kinds without a branch in this chain, such as @keyframes or @property, are compared
    // through their dump alone. A new rule kind that holds rules or declarations needs its own
    // branch here to have its contents read back.
    if (const auto* s = r.get<StyleRule>()) {
      // The nested flag lets the reader take relative selectors such as "> p", which a style rule
      // inside another one may start with. At the top level the same text is refused, so passing
      // the wrong flag would fail valid nested rules or let a stray combinator through.
      const auto selectors = parse_selector_list(to_css(s->selectors), nested);
      ASSERT_TRUE(selectors.has_value()) << to_css(s->selectors);
      EXPECT_EQ(*selectors, s->selectors) << to_css(s->selectors);
      // The block is compared as a parsed value and not as text, so the normal and important lists
      // must both match in content and order. The dump would miss a changed value of a known
      // property, because it shows the name alone; this comparison does not.
      const auto block = parse_declaration_list(to_css(s->declarations));
      ASSERT_TRUE(block.ok()) << to_css(s->declarations);
      EXPECT_EQ(*block, s->declarations) << to_css(s->declarations);
      // From here down selectors count as nested, however many grouping rules lie between.
      expect_round_trip(s->nested_rules, true);
    } else if (const auto* p = r.get<PageRule>()) {
      const auto block = parse_declaration_list(to_css(p->declarations));
      ASSERT_TRUE(block.ok()) << to_css(p->declarations);
      EXPECT_EQ(*block, p->declarations);
    } else if (const auto* m = r.get<MediaRule>()) {
      // Grouping rules hand the flag on unchanged: a style rule in a top-level @media is still
      // read as top level, while one in an @media inside a style rule stays nested. The layer,
      // container, scope and supports branches follow the same rule.
      expect_round_trip(m->rules, nested);
    } else if (const auto* l = r.get<LayerBlockRule>()) {
      expect_round_trip(l->rules, nested);
    } else if (const auto* c = r.get<ContainerRule>()) {
      expect_round_trip(c->rules, nested);
    } else if (const auto* sc = r.get<ScopeRule>()) {
      expect_round_trip(sc->rules, nested);
    } else if (const auto* su = r.get<SupportsRule>()) {
      expect_round_trip(su->rules, nested);
    }
  }
}

// Turns either outcome into one string, so that a table row can expect a dump or a rejection in
// the same column. Accepted sheets also pass through expect_round_trip, so a row can fail there
// even when its dump is as expected.
std::string tree(const std::string& css) {
  const auto sheet = parse_stylesheet(css);
  // The message carries the position, counted from 1. In "h1 { color: red } p { *zoom: 1 }" the
  // first rule and its space fill 18 columns, so p stands at 19 and the bad declaration starts at
  // 23.
  if (!sheet) return "REJECTED: " + sheet.rejection().message();
  expect_round_trip(sheet->rules);
  return dump(sheet->rules, DumpOptions{true});
}

TEST(Examples, UserAgentSheet) {
  const std::string ua = user_agent_sheet();
  // Guards the copy of the sheet itself: a mistyped line shows up here before any parser result is
  // judged.
  ASSERT_EQ(ua.size(), 902u);
  const auto sheet = parse_stylesheet(ua);
  // The message operand is evaluated only when the assertion fails, so rejection() is not called
  // on an accepted sheet.
  ASSERT_TRUE(sheet.ok()) << sheet.rejection().message();
  ASSERT_EQ(sheet->rules.size(), 15u);
  std::size_t selectors = 0;
  for (const Rule& r : sheet->rules) {
    const auto* s = r.get<StyleRule>();
    // A null here means that some rule was read as another kind. The test has to stop, because the
    // next line dereferences the pointer.
    ASSERT_NE(s, nullptr);
    selectors += s->selectors.selectors.size();
  }
  // The sum is 1 for body, 6 headings, 1 for pre, 4 for the code group, 9 for the inline group, 2
  // for svg and img, 31 for the block list and 2 for the break-inside rules.
  EXPECT_EQ(selectors, 56u);
  // Index 12 is the long block list: body is 0, the headings are 1 to 6, then come pre, code,
  // span, svg and img at 7 to 11.
  const auto* block = sheet->rules[12].get<StyleRule>();
  EXPECT_EQ(to_css(block->selectors).substr(0, 30), "div, p, section, article, head");
  // Ten names on the first source line, six headings on the second and fifteen on the third, which
  // shows that the line breaks inside the list do not split it.
  EXPECT_EQ(block->selectors.selectors.size(), 31u);
  EXPECT_EQ(dump(sheet->rules[0], DumpOptions{true}), "S(body){font-size; line-height; color}");
  // break-inside is no property of the engine: a custom declaration.
  EXPECT_EQ(dump(sheet->rules[14], DumpOptions{true}), "S(thead){break-inside:C=avoid}");
  expect_round_trip(sheet->rules);
}

// In the expected text S(...) is a style rule with its selectors, and the braces hold the normal
// declarations followed by the important ones, marked with "!". A bare name is a known property,
// C= shows a custom declaration with its value, and U= goes with values such as var(--o), inherit
// or revert-layer. Square brackets hold the rules inside a grouping rule, and "-" stands for an
// absent name or value.
TEST(Examples, SheetTable) {
  // Several rows expect a form that differs from the source. Splitting by importance turns "color:
  // red !important; margin: 0" into "margin; !color", and min-width: 500pt becomes width>=L500pt.
  // By contrast (width: 300pt) and (width = 300pt) stay distinct, as ":" and "=", and feature
  // keywords such as LIGHT keep their case.
  struct Case {
    const char* css;
    const char* want;
  } cases[] = {
      // Empty texts give no rules; one rejected rule rejects the whole sheet.
      {"", ""},
      {" \n\t ", ""},
      {"h1 { color: red } p:hover > { }", "REJECTED: invalid selector at line 1, column 19"},
      {"h1 { color: red } p { *zoom: 1 }", "REJECTED: invalid declaration at line 1, column 23"},
      {"not css at all", "REJECTED: rule without a block at line 1, column 1"},
      // One rule, its selectors, its two lists, and an empty rule kept.
      {"h1, .note {color:red}", "S(h1, .note){color}"},
      {"p { color: red !important; margin: 0 }", "S(p){margin; !color}"},
      {"p { }", "S(p){}"},
      // Order, duplicates and a shorthand before its longhand stay as written.
      {"p { width: 10px; width: 20px; margin: 1px; margin-top: 5px; margin: 2px }",
       "S(p){width; width; margin; margin-top; margin}"},
      // Layers, @property, @counter-style, @keyframes.
      {"@layer base, theme; @layer theme { } @layer base { }", "@layer(base,theme) @layer{theme}[] @layer{base}[]"},
      {"@layer a { @layer b { } } @layer a.b { } @layer { } @layer { @layer x { } }",
       "@layer{a}[@layer{b}[]] @layer{a.b}[] @layer{-}[] @layer{-}[@layer{x}[]]"},
      {"@property --Brand-Color { syntax: '<color>'; inherits: false; initial-value: red }",
       "@property(--Brand-Color,<color>,no,red)"},
      {"@property --x { syntax: '*'; inherits: true }", "@property(--x,*,inherits,-)"},
      {"@counter-style thumbs { system: cyclic; symbols: '*' '+'; suffix: ' ' }",
       "@counter-style(thumbs){system:C=cyclic; symbols:C=\"*\" \"+\"; suffix:C=\" \"}"},
      {"@counter-style x { symbols: a b; system: fixed -2 }", "@counter-style(x){symbols:C=a b; system:C=fixed -2}"},
      {"@keyframes k { from { opacity: 0 } 50% { opacity: .5 } to { opacity: 1 } }", "@keyframes(k,3)"},
      // Media queries.
      {"@media (400pt < width < 800pt) { }", "@media(all & (L400pt<width<L800pt))[]"},
      {"@media (min-width: 500pt) { }", "@media(all & (width>=L500pt))[]"},
      {"@media (width: 10em), (width: 595.28pt) { }", "@media(all & (width:L10em) | all & (width:L595.28pt))[]"},
      {"@media (orientation: portrait), (orientation > portrait) { }",
       "@media(all & (orientation:'portrait') | all & (orientation>'portrait'))[]"},
      {"@media (resolution: 1dppx), (resolution: 96dpi), (min-resolution: 2dppx) { }",
       "@media(all & (resolution:R1dppx) | all & (resolution:R96dpi) | all & (resolution>=R2dppx))[]"},
      {"@media (color), (grid), (color: 8), (min-color: 9) { }",
       "@media(all & (color) | all & (grid) | all & (color:I8) | all & (color>=I9))[]"},
      {"@media (prefers-color-scheme: LIGHT), (prefers-color-scheme) { }",
       "@media(all & (prefers-color-scheme:'LIGHT') | all & (prefers-color-scheme))[]"},
      {"@media tv { }", "@media(tv)[]"},
      {"@media screen, print { }", "@media(screen | print)[]"},
      {"@media not print { } @media screen and (max-width: 1px) { }",
       "@media(not print)[] @media(screen & (width<=L1px))[]"},
      {"@media (foo) { }", "@media(all & (~foo))[]"},
      // @supports.
      {"@supports not (foo: bar) { }", "@supports(not(decl(foo?=bar)))[]"},
      {"@supports (--x: 1) { }", "@supports(decl(--x?=1))[]"},
      {"@supports selector(a > b) { }", "@supports(sel(a > b))[]"},
      // @container and @scope.
      {"@container (min-width: 400pt) { }", "@container(-,(width>=L400pt))[]"},
      {"@container (width: 300pt) { } @container (width = 300pt) { }",
       "@container(-,(width:L300pt))[] @container(-,(width=L300pt))[]"},
      {"@container (orientation: PORTRAIT) { }", "@container(-,(orientation:'PORTRAIT'))[]"},
      {"@container (width) { } @container style(--x: 1) { } @container (width > 10em) { }",
       "@container(-,(width))[] @container(-,style(--x: 1))[] @container(-,(width>L10em))[]"},
      {"@container (100pt < width < 400pt) { }", "@container(-,(L100pt<width<L400pt))[]"},
      {"@container Card (width > 1pt) { }", "@container(Card,(width>L1pt))[]"},
      {"@scope (.card) to (.content) { img { } }", "@scope(.card,.content)[S(img){}]"},
      // @page.
      {"@page { size: A4 landscape; margin: 2cm }", "@page(){size:C=A4 landscape; margin}"},
      {"@page { size: letter } @page :first { size: legal }",
       "@page(){size:C=letter} @page(:first){size:C=legal}"},
      {"@media print { @page { size: legal } }", "@media(print)[@page(){size:C=legal}]"},
      {"@page { size: 300pt 200pt portrait; margin: 1in 10% }", "@page(){size:C=300pt 200pt portrait; margin}"},
      {"@page { margin-top: 1in; margin-top: auto }", "@page(){margin-top; margin-top}"},
      {"@page { margin-top: 1in !important; margin-top: 2in }", "@page(){margin-top; !margin-top}"},
      // Declaration shapes.
      {"p { Column-Count: 2; mix-blend-mode: multiply; opacity: var(--o) }",
       "S(p){Column-Count:C=2; mix-blend-mode:C=multiply; opacity:U=var(--o)}"},
      {"p { color: revert-layer; color: revert-layer red; filter: revert-layer; clip-path: REVERT-LAYER }",
       "S(p){color:U=revert-layer; filter:U=revert-layer; clip-path:U=REVERT-LAYER}"},
      {"p { box-sizing: inherit; width: min-content; width: 10ex; min-width: min-content; max-width: none }",
       "S(p){box-sizing:U=inherit; width; width; min-width; max-width}"},
      {"p { inset-inline-start: var(--x); border-spacing: 2px var(--y) }",
       "S(p){inset-inline-start:U=var(--x); border-spacing:U=2px var(--y)}"},
      {"rect { fill: red !important }", "S(rect){!fill}"},
  };
  for (const auto& c : cases) EXPECT_EQ(tree(c.css), c.want) << c.css;
}

// Covers declaration lists without a surrounding rule. The last two rows show that a block or an
// at-rule in the text refuses the whole list: "width: 10px; p { }" does not keep its valid width.
TEST(Examples, StyleAttributeTable) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"width: 10px !important; width: 20px", "width; !width"},
      {"width: 1in", "width"},
      {"width: 50%", "width"},
      {"fill: blue", "fill"},
      {"--Main-Color: red; color: var(--Main-Color)", "--Main-Color:C=red; color:U=var(--Main-Color)"},
      {"orphans: 3; orphans: 2.9; orphans: 3 inherit", "orphans:C=3; orphans:C=2.9; orphans:C=3 inherit"},
      {"width: 10px; p { }", "REJECTED"},
      {"@media print { }", "REJECTED"},
  };
  for (const auto& c : cases) {
    const auto block = parse_declaration_list(c.text);
    // Both directions are covered: a refusal where a dump was expected fails on the next line, and
    // an accepted text whose row says REJECTED fails in the dump comparison below.
    if (!block) {
      EXPECT_STREQ("REJECTED", c.want) << c.text;
      continue;
    }
    EXPECT_EQ(css_test::dump(*block, DumpOptions{true}), c.want) << c.text;
    // The written text puts the important declarations back beside the normal ones, so this second
    // read shows that the split between the two lists survives.
    const auto again = parse_declaration_list(to_css(*block));
    ASSERT_TRUE(again.ok()) << to_css(*block);
    EXPECT_EQ(*again, *block) << to_css(*block);
  }
}

// A compact text of token items: what each item is and the data the engine reads from it.
std::string items(const TokenList& list);

// Items are tested one type after another, and the first match decides the text. An item type
// without a line here comes out as "?", which makes the row that holds it fail visibly. Giving
// each type its own prefix keeps apart values that would print alike, such as id:red and a colour.
std::string item(const TokenItem& t) {
  if (const auto* v = t.get<IdentItem>()) return "id:" + v->text;
  if (const auto* v = t.get<StringItem>()) return "str:" + serialize_string(v->value);
  if (const auto* v = t.get<HashItem>()) return "hash:" + v->value;
  // The code point is narrowed to one char, so rows should use ASCII delimiters such as "#", "-",
  // "+" and "*".
  if (const auto* v = t.get<DelimItem>()) return "delim:" + std::string(1, static_cast<char>(v->code_point));
  // The "/i" part appears only when the number was written as an integer. So 3 gives num:3/i3,
  // while 2.0 and 1e3 give num:2 and num:1000. The double keeps 3000000000 as it is, although its
  // integer is held at 2147483647.
  if (const auto* v = t.get<NumberItem>())
    return "num:" + format_number(v->value) + (v->int_value ? "/i" + std::to_string(*v->int_value) : "");
  // The first number is the fraction and the second the integer as written: 50% gives pct:0.5/i50,
  // and 33.3% gives pct:0.333 with no integer part.
  if (const auto* v = t.get<PercentageItem>())
    return "pct:" + format_number(v->unit_value) + (v->int_value ? "/i" + std::to_string(*v->int_value) : "");
  if (const auto* v = t.get<DimensionItem>()) return "dim:" + format_number(v->value) + v->unit;
  if (const auto* v = t.get<PunctItem>()) {
    // The enum value of the kind is used as the index, so these 18 texts must stay in the order of
    // that enum; a kind inserted in the middle would shift every later text, and one added at the
    // end would read past the array. The first entry, "_", stands for white space.
    static const char* kText[] = {"_",  ",",    ":",   ";", "~=", "|=", "^=", "$=", "*=",
                                  "||", "<!--", "-->", "(", ")",  "[",  "]",  "{",  "}"};
    return kText[static_cast<int>(v->kind)];
  }
  if (const auto* v = t.get<ColorItem>()) return "colour:" + to_css(v->color);
  if (const auto* v = t.get<UrlItem>()) return "url:" + v->url;
  // A missing fallback and an empty one must stay apart: var(--a) prints var:--a, while var(--a,)
  // prints var:--a[]. Fallbacks are token lists themselves, hence the call back into items(),
  // which is why that function is declared ahead of this one.
  if (const auto* v = t.get<VarItem>()) return "var:" + v->name + (v->fallback ? "[" + items(*v->fallback) + "]" : "");
  if (const auto* v = t.get<EnvItem>()) return "env:" + v->name;
  if (const auto* v = t.get<FunctionItem>()) return "fn:" + v->name + "[" + items(v->args) + "]";
  if (const auto* v = t.get<LengthItem>()) return "len:" + to_css(v->length);
  if (const auto* v = t.get<AngleItem>()) return "angle:" + format_number(v->value) + std::string(unit_name(v->unit));
  if (const auto* v = t.get<TimeItem>()) return "time:" + format_number(v->value) + std::string(unit_name(v->unit));
  if (const auto* v = t.get<ResolutionItem>())
    return "res:" + format_number(v->value) + std::string(unit_name(v->unit));
  return "?";
}

std::string items(const TokenList& list) {
  std::string out;
  // An empty result marks the first item, which works because item() returns at least one
  // character for any item. Spaces here separate items and say nothing about the source; white
  // space in the source shows as "_".
  for (const TokenItem& t : list) out += (out.empty() ? "" : " ") + item(t);
  return out;
}

// The colour rows can be worked through by hand: #F008 doubles its digits to #ff000088, the alpha
// of 0.5 is 127.5 of 255 and rounds to 80 in hex, and #12345 has five digits, which is no colour
// length, so it stays a hash.
TEST(Examples, TokenItemTable) {
  struct Case {
    const char* value;  // the value of a custom property, so it stays a token list
    const char* want;
  } cases[] = {
      {"", ""},
      // Colours: keywords stay identifiers; hex hashes and literal colour functions are colour items; colour
      // functions holding var() or env() stay functions so that their substitution can be deferred.
      {"1px solid red", "len:1px _ id:solid _ id:red"},
      {"currentcolor transparent --x Canvas", "id:currentcolor _ id:transparent _ id:--x _ id:Canvas"},
      {"#ff0000 #F008 #ff000080 #12345", "colour:#ff0000 _ colour:#ff000088 _ colour:#ff000080 _ hash:12345"},
      {"rgb(0 0 255 / 0.5) hsl(120 100% 50%)", "colour:#0000ff80 _ colour:#00ff00"},
      {"color-mix(in srgb, red, var(--tone))",
       "fn:color-mix[id:in _ id:srgb , _ id:red , _ var:--tone]"},
      {"rgb(var(--r) 0 0) rgb(env(x) 0 0)",
       "fn:rgb[var:--r _ num:0/i0 _ num:0/i0] _ fn:rgb[env:x _ num:0/i0 _ num:0/i0]"},
      {"rgb(255, 0) rgb(255, 0, 0, 1, 1)",
       "fn:rgb[num:255/i255 , _ num:0/i0] _ fn:rgb[num:255/i255 , _ num:0/i0 , _ num:0/i0 , _ num:1/i1 , _ num:1/i1]"},
      {"# fff", "delim:# _ id:fff"},
      // Numbers: integer flags as written, percentages as fractions, saturating integer values.
      {"1e3 50% 2fr 2.0 2.5 +3 -0", "num:1000 _ pct:0.5/i50 _ dim:2fr _ num:2 _ num:2.5 _ num:3/i3 _ num:0/i0"},
      {"3000000000 -3000000000 33.3%", "num:3000000000/i2147483647 _ num:-3000000000/i-2147483648 _ pct:0.333"},
      {"a - 3", "id:a _ delim:- _ num:3/i3"},
      {"reversed(List) 4", "fn:reversed[id:List] _ num:4/i4"},
      // Lengths, angles, times, resolutions; other units are dimensions as written.
      {"12px 2vw 1IN 3Q", "len:12px _ len:2vw _ len:1in _ len:3q"},
      {"0.25turn 1rad 2s 5ms 2x 96dpi 1Hz",
       "angle:0.25turn _ angle:1rad _ time:2s _ time:5ms _ res:2x _ res:96dpi _ dim:1Hz"},
      // Blocks are flattened; functions keep their arguments.
      {"calc((1px + 2px) * 2)",
       "fn:calc[( len:1px _ delim:+ _ len:2px ) _ delim:* _ num:2/i2]"},
      {"[a] {b}", "[ id:a ] _ { id:b }"},
      // var(), env(), url().
      {"var(--a) solid var(--b)", "var:--a _ id:solid _ var:--b"},
      {"var(--a,) var(--B, 1px  2px ) var(-x) var(--a b)",
       "var:--a[] _ var:--B[len:1px _ len:2px] _ fn:var[id:-x] _ fn:var[id:--a _ id:b]"},
      {"env(safe-area-inset-top, 0) url(a.png) url( \"b c\" )", "env:safe-area-inset-top _ url:a.png _ url:b c"},
      // Strings keep their characters; family names are identifiers separated by whitespace.
      {"'a\\9 b' \"q\\\"\"", "str:\"a\\9 b\" _ str:\"q\\\"\""},
      {"Open Sans, serif", "id:Open _ id:Sans , _ id:serif"},
  };
  for (const auto& c : cases) {
    // The custom property name keeps the value out of the typed property grammars, so each row
    // sees the plain token list. An empty value is accepted too and gives an empty list.
    const std::string text = std::string("--x: ") + c.value;
    const auto block = parse_declaration_list(text);
    ASSERT_TRUE(block.ok()) << text;
    // One normal declaration is needed before normal[0] may be read; it also shows that nothing in
    // the value ended the declaration early.
    ASSERT_EQ(block->normal.size(), 1u) << text;
    EXPECT_EQ(items(*block->normal[0].tokens()), c.want) << c.value;
    const auto again = parse_declaration_list(to_css(*block));
    ASSERT_TRUE(again.ok()) << to_css(*block);
    EXPECT_EQ(*again, *block) << to_css(*block);
  }
  // A malformed var() does not make a known property's declaration unparsed.
  const auto color = parse_declaration_list("color: var(-x)");
  ASSERT_TRUE(color.ok());
  // The table reads var(-x) as the plain function fn:var[id:-x], because its argument is no custom
  // property name. A proper reference differs: color: var(--Main-Color) in StyleAttributeTable
  // expects the U= form.
  EXPECT_FALSE(std::holds_alternative<UnparsedDeclaration>(color->normal[0].value));
}

// Names of elements, classes and ids keep their case (UL, #Main, .A), while pseudo names and An+B
// keywords are brought to one form: :ROOT becomes :root, ODD becomes 2n+1, and the old p:before
// gains its second colon.
TEST(Examples, SelectorTable) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"div.note > p:first-child", "div.note > p:first-child"},
      {"UL LI", "UL LI"},
      {"#Main", "#Main"},
      {".A.b", ".A.b"},
      {"a:first-child.x", "a:first-child.x"},
      {"a[title='x:y']", "a[title=\"x:y\"]"},
      {"[data-x], [lang|=en], [title='a b']", "[data-x], [lang|=\"en\"], [title=\"a b\"]"},
      {"[x='y' i]", "[x=\"y\" i]"},
      {"p::before, p:before", "p::before, p::before"},
      {"p:hover, p:focus, li:nth-last-child(2), p:NOT(.x)", "p:hover, p:focus, li:nth-last-child(2), p:not(.x)"},
      {"li:nth-child(2n+1), li:nth-child(3), li:nth-child(+3)", "li:nth-child(2n+1), li:nth-child(3), li:nth-child(3)"},
      {"li:nth-child(ODD), li:nth-of-type(even)", "li:nth-child(2n+1), li:nth-of-type(2n)"},
      {":not(.a):not(.b), :not(:not(.a))", ":not(.a):not(.b), :not(:not(.a))"},
      {"svg|rect", "svg|rect"},
      {"h1 + p, h1 ~ p, ul > li, :ROOT", "h1 + p, h1 ~ p, ul > li, :root"},
  };
  for (const auto& c : cases) {
    const auto list = parse_selector_list(c.in);
    ASSERT_TRUE(list.has_value()) << c.in;
    EXPECT_EQ(to_css(*list), c.want) << c.in;
    const auto again = parse_selector_list(to_css(*list));
    ASSERT_TRUE(again.has_value()) << c.want;
    // Comparing the parsed lists catches a text that reads back without error but means something
    // else, which comparing the text alone could miss.
    EXPECT_EQ(*again, *list) << c.want;
  }
  // Texts that are no selector: an empty one, white space, a lone colon or two, invalid An+B, an empty :not().
  for (const char* bad : {"", "  ", ":", "::", "li:nth-child(foo)", ":nth-child(foo)", ":not()", "[=x]", "[a=]"})
    EXPECT_FALSE(parse_selector_list(bad).has_value()) << bad;
}

}  // namespace
