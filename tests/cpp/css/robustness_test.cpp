// Random, mutated and truncated input through every entry point: nothing crashes, and whatever is accepted
// serializes to text that is accepted again.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "css/color.h"
#include "css/declaration.h"
#include "css/length.h"
#include "css/serialize.h"
#include "css/stylesheet.h"

using namespace vellumdex::css;

namespace {

// The texts mix at-rules, nesting, strings, escapes and functions so that a cut or a changed byte
// often lands inside some open construct. MutatedCorpus picks by std::size, so a text added here
// is used without further changes.
const char* const kCorpus[] = {
    "@charset 'utf-8'; @import url(a.css) screen; @namespace svg url(http://www.w3.org/2000/svg);",
    "html, body { margin: 0; padding: 0 !important } a:hover > b ~ c + d { color: rgb(1 2 3 / 50%) }",
    "@media screen and (min-width: 400px), print and (400px <= width < 80em) { .a { b: c } }",
    "@supports (display: grid) and (not selector(a > b)) { @layer x.y { p::before { content: '\\201C' } } }",
    "@container card (width > 10px) and style(--x: 1) { @scope (.a) to (> .b) { img { width: calc(100% - 2 * var(--g, 1px)) } } }",
    "@property --x { syntax: '<length>'; inherits: false; initial-value: 0px } @counter-style c { system: cyclic; symbols: a b }",
    "@page :first { margin: 1in; @top-left { content: counter(page) } } @keyframes k { from { a: b } to { a: c } }",
    "div { color: red; span { x: y } &:is(.a, #b)[data-x~=\"y\" i]:nth-child(2n+1 of .q) { z: w } }",
    "x { a: color-mix(in oklch longer hue, lab(50% 20 30) 30%, hsl(120deg 50% 50%)); b: light-dark(#fff, #000) }",
    "@font-face { font-family: \"X\"; src: url(x.woff2) format('woff2'); unicode-range: U+0-7F }",
};

// Gives a value from 0 to n - 1. The caller must pass at least 1: with 0 the unsigned subtraction
// wraps to 4294967295 and the result would be far outside any string.
std::uint32_t next(std::mt19937& rng, std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng); }

// Exercises every entry point with one text.
void run_all(const std::string& text) {
  // A rejected sheet is a valid outcome here. The checks start once a text is accepted, and the
  // other readers get the same text whatever the sheet reader decided.
  const auto sheet = parse_stylesheet(text);
  if (sheet) {
    for (const Rule& r : sheet->rules) {
      if (const auto* s = r.get<StyleRule>()) {
        const std::string sel = to_css(s->selectors);
        EXPECT_TRUE(parse_selector_list(sel, false).has_value()) << sel;
        const std::string decls = to_css(s->declarations);
        const auto again = parse_declaration_list(decls);
        // A failure leaves run_all for this text alone; the loops in the tests go on with their
        // next input.
        ASSERT_TRUE(again.ok()) << decls;
        EXPECT_EQ(*again, s->declarations) << decls;
      }
    }
  }
  const auto block = parse_declaration_list(text);
  if (block) {
    const auto again = parse_declaration_list(to_css(*block));
    ASSERT_TRUE(again.ok()) << to_css(*block);
    EXPECT_EQ(*again, *block);
  }
  // Colours, like lengths below, must be accepted again but are not compared for equality. The
  // conversion to sRGB is run just to exercise it with unusual values.
  if (const auto c = parse_color(text)) {
    (void)c->to_srgba();
    const auto again = parse_color(to_css(*c));
    ASSERT_TRUE(again.has_value()) << to_css(*c);
  }
  if (const auto l = parse_length_percentage(text)) {
    const auto again = parse_length_percentage(to_css(*l));
    ASSERT_TRUE(again.has_value()) << to_css(*l);
  }
  (void)parse_selector_list(text, true);
}

TEST(Robustness, TruncatedCorpus) {
  for (const char* css : kCorpus) {
    const std::string text(css);
    // The bound is inclusive, so both the empty text and the uncut one are tried. Cutting at each
    // byte leaves strings, escapes, comments and blocks open at the end of input.
    for (std::size_t n = 0; n <= text.size(); ++n) run_all(text.substr(0, n));
  }
}

TEST(Robustness, MutatedCorpus) {
  // The fixed seed repeats the same sequence on each run. The distribution used by next() is
  // defined by the standard library in use, so another library may produce other texts from the
  // same seed.
  std::mt19937 rng(20240611);
  // Besides CSS punctuation, the last four bytes bring in non-ASCII input: 80 and FF are not valid
  // UTF-8 on their own, while C3 A9 is a valid pair when both happen to land together.
  static const char kAlphabet[] = "{}()[];:,.#@!\"'\\/*-+%<>=~|^$&? \n\t0123456789abcdefnpxurlvae\x80\xff\xc3\xa9";
  for (int round = 0; round < 3000; ++round) {
    std::string text = kCorpus[next(rng, std::size(kCorpus))];
    const std::uint32_t edits = 1 + next(rng, 6);
    // Erasing can empty the text, and next() must not be called with a size of 0, so the loop
    // stops there.
    for (std::uint32_t e = 0; e < edits && !text.empty(); ++e) {
      const std::uint32_t pos = next(rng, static_cast<std::uint32_t>(text.size()));
      // One is taken off the size to leave out the terminating null of the literal.
      const char c = kAlphabet[next(rng, sizeof kAlphabet - 1)];
      switch (next(rng, 3)) {
        case 0: text[pos] = c; break;
        case 1: text.insert(text.begin() + pos, c); break;
        // The count runs from 1 to 8 and may reach past the end; erase then stops at the end of
        // the string.
        default: text.erase(pos, 1 + next(rng, 8)); break;
      }
    }
    run_all(text);
  }
}

TEST(Robustness, RandomBytes) {
  std::mt19937 rng(7);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 63. Null bytes can occur anywhere, and they stay in the input because
    // the text is passed as a std::string with its own length.
    std::string text(next(rng, 64), '\0');
    for (char& c : text) c = static_cast<char>(next(rng, 256));
    run_all(text);
  }
}

TEST(Robustness, DeepAndLargeInput) {
  // Deep nesting of every kind stays a rejection, never a stack overflow.
  for (const char* open : {"(", "[", "{", "f(", "calc(", ":not(", "@media print{", "a{"}) {
    std::string text;
    // The openers are left unclosed, so the depth reaches 100000 before the input ends. A reader
    // that recursed once per level without a limit would exhaust the stack.
    for (int i = 0; i < 100000; ++i) text += open;
    run_all(text);
  }
  // A long flat value.
  std::string value = "x: ";
  for (int i = 0; i < 100000; ++i) value += "a ";
  // This text has as many words as the nested ones have levels but no depth, so a limit on nesting
  // must not count plain tokens.
  EXPECT_TRUE(parse_declaration_list(value).ok());
}

}  // namespace

// Inputs found by fuzzing whose written form did not read back as what was read.
TEST(Robustness, ReadBackOfFuzzFindings) {
  // A type selector named U+FEFF: written unescaped, the re-read would strip it as a byte-order mark.
  const auto sheet = parse_stylesheet("\\feff {}");
  // The space after the four hex digits belongs to the escape and ends it, so the selector is the
  // single character U+FEFF directly followed by the block.
  ASSERT_TRUE(sheet.ok());
  ASSERT_EQ(sheet->rules.size(), 1u);
  const std::string sel = to_css(sheet->rules[0].get<StyleRule>()->selectors);
  const auto again = parse_stylesheet(sel + " {}");
  ASSERT_TRUE(again.ok()) << sel;
  EXPECT_EQ(to_css(again->rules[0].get<StyleRule>()->selectors), sel);
  // Just the leading character is escaped, as a byte-order mark matters at the start of a text
  // alone. The literal is split because "a" is a hex digit and would otherwise be read as part of
  // the \xBF escape.
  EXPECT_EQ(serialize_identifier("\xEF\xBB\xBF" "a\xEF\xBB\xBF"), "\\feff a\xEF\xBB\xBF");
  // A bad url() is refused by the value reader as it is by declarations.
  EXPECT_FALSE(parse_typed_value(PropertyKind::BackgroundImage, "url(a b)").has_value());
  EXPECT_FALSE(parse_declaration_list("background-image: url(a b)").ok());
}
