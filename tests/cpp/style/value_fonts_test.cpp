// Font value readers: family stacks, style, weight, size, line-height and the font shorthand.
#include <gtest/gtest.h>

#include "style/values/value_fonts.h"

namespace vellumdex::style {
namespace {

// Checks the readers of font-family, style, weight, size, line-height and the font shorthand.
// Family lists arrive by three roads, raw text, a typed list and tokens, and each ends in a stack
// of font names, with generic families replaced by concrete ones. The roads differ in what they do
// with quoted names, unknown families and CSS-wide keywords, so each has its own cases. The stack
// is flattened to plain strings for comparison, and an absent stack becomes an empty list.
std::vector<std::string> names(const std::optional<FontNameStack>& stack) {
  std::vector<std::string> out;
  if (stack) for (const auto& n : *stack) out.push_back(*n);
  return out;
}
std::vector<std::string> names(const std::optional<FontSpec>& spec) {
  // The stack is wrapped in an optional so that the call reaches the overload above.
  return spec ? names(std::optional<FontNameStack>(spec->names)) : std::vector<std::string>{};
}
using Names = std::vector<std::string>;

TEST(FontValues, StacksFromText) {
  // "sans-serif" itself becomes Helvetica here; in the next two cases Helvetica is appended
  // because the list names no generic family.
  EXPECT_EQ(names(font_stack_from_string("Arial, sans-serif")), (Names{"Arial", "Helvetica"}));
  // Quotes make the word an ordinary name, so it is not replaced by Times-Roman as the bare
  // "serif" is below.
  EXPECT_EQ(names(font_stack_from_string("'serif'")), (Names{"serif", "Helvetica"}));
  EXPECT_EQ(names(font_stack_from_string("Times New Roman")), (Names{"Times New Roman", "Helvetica"}));
  // Courier is kept as written and gets no Helvetica after it.
  EXPECT_EQ(names(font_stack_from_string("courier")), (Names{"courier"}));
  EXPECT_EQ(names(font_stack_from_string("serif")), (Names{"Times-Roman"}));
  EXPECT_EQ(names(font_stack_from_string("\"A, B\", monospace")), (Names{"A, B", "Courier"}));
  // On the text road "cursive" stays in the stack as a name, with Helvetica behind it; the typed
  // list gives Helvetica alone.
  EXPECT_EQ(names(font_stack_from_string("cursive")), (Names{"cursive", "Helvetica"}));
  EXPECT_FALSE(font_stack_from_string(" , '' "));

  EXPECT_EQ(font_spec_from_raw_string("REVERT"), FontSpec::Inherit());
  EXPECT_EQ(font_spec_from_raw_string("initial"), FontSpec::Initial());
  // A quoted keyword is a family name, so it does not make the value inherit.
  EXPECT_EQ(names(font_spec_from_raw_string("'inherit'")), (Names{"inherit", "Helvetica"}));
  EXPECT_FALSE(font_spec_from_raw_string("  "));

  // Only a family list reads: each entry a string or identifiers. Anything else drops the whole declaration.
  EXPECT_EQ(names(font_spec_from_raw_string("'A B', Open Sans, serif")), (Names{"A B", "Open Sans", "Times-Roman"}));
  // A readable entry does not save the list: "test!foo, Ahem" is refused even though Ahem is a
  // proper name. "3Dumb" fails because an identifier cannot start with a digit, and "'A' B"
  // because a string and an identifier cannot share an entry.
  for (const char* invalid : {"test!foo, Ahem", "Arial,", ", Arial", "3Dumb", "'A' 'B'", "'A' B", "a, b(c)"}) {
    EXPECT_FALSE(font_spec_from_raw_string(invalid)) << invalid;
  }
}

TEST(FontValues, StacksFromTypedList) {
  using F = css::FontFamily;
  const auto name = [](const char* n, bool quoted = false) { return F{F::Kind::Name, n, quoted, {}}; };
  const auto generic = [](css::GenericFamily g) { return F{F::Kind::Generic, {}, false, g}; };
  // The repeated name appears once in the resulting stack.
  const css::FontFamilyList foo{{name("Foo"), name("Foo"), generic(css::GenericFamily::Serif)}};
  EXPECT_EQ(names(font_spec_from_family(foo)), (Names{"Foo", "Times-Roman"}));
  EXPECT_EQ(names(font_spec_from_family({{generic(css::GenericFamily::Cursive)}})), (Names{"Helvetica"}));
  // A quoted generic name and a name spelling a generic are plain names on this path.
  EXPECT_EQ(names(font_spec_from_family({{name("serif", true)}})), (Names{"serif"}));
  // A CSS-wide keyword in the typed list decides the whole value, even when a name stands before
  // it.
  EXPECT_EQ(font_spec_from_family({{name("A"), generic(css::GenericFamily::Inherit)}}), FontSpec::Inherit());
  EXPECT_EQ(font_spec_from_family({{generic(css::GenericFamily::Default)}}), FontSpec::Initial());
  EXPECT_FALSE(font_spec_from_family({}));
  // An unquoted name is its words as read, escapes decoded and outer spaces trimmed; one of spaces alone is none.
  EXPECT_EQ(names(font_spec_from_family({{name(" Foo"), name("a inherit"), name("Foo+Bar")}})),
            (Names{"Foo", "a inherit", "Foo+Bar"}));
  EXPECT_FALSE(font_spec_from_family({{name(" ")}}));
}

TEST(FontValues, StacksFromTokens) {
  using T = css::TokenItem;
  const T ws{css::PunctItem{css::Punct::WhiteSpace}};
  const T comma{css::PunctItem{css::Punct::Comma}};
  // The words of an unquoted name arrive as separate tokens and are joined with one space. The
  // bare identifier "serif" is still seen as the generic family.
  const css::TokenList open_sans = {T{css::IdentItem{"Open"}}, ws, T{css::IdentItem{"Sans"}}, comma, ws,
                                    T{css::IdentItem{"serif"}}};
  EXPECT_EQ(names(font_stack_from_tokens(open_sans)), (Names{"Open Sans", "Times-Roman"}));
  // This road returns a bare stack, which cannot express inheritance, so the keyword gives
  // nothing; as a string it is a name, as shown next.
  EXPECT_FALSE(font_stack_from_tokens({T{css::IdentItem{"inherit"}}}));
  // The comma is a delimiter token here and a punctuation token above; both separate families.
  const css::TokenList quoted = {T{css::StringItem{"inherit"}}, T{css::DelimItem{U','}}, T{css::IdentItem{"x"}}};
  EXPECT_EQ(names(font_stack_from_tokens(quoted)), (Names{"inherit", "x", "Helvetica"}));
}

TEST(FontValues, StyleAndWeight) {
  // Angles are held in hundredths of a degree, and "oblique" alone means 14 degrees.
  EXPECT_EQ(parse_font_style_str("OBLIQUE"), FontStyleSpec::oblique(1400));
  EXPECT_EQ(parse_font_style_str("oblique 10deg"), FontStyleSpec::oblique(1000));
  // Angles are clamped to 90 degrees either way, so 200deg gives 9000 rather than a refusal.
  EXPECT_EQ(parse_font_style_str("oblique 200deg"), FontStyleSpec::oblique(9000));
  EXPECT_EQ(parse_font_style_str("oblique -200deg"), FontStyleSpec::oblique(-9000));
  EXPECT_EQ(parse_font_style_str("oblique  10deg"), FontStyleSpec::oblique(1000));
  // Several spaces may stand before the angle, but a tab is not accepted as the separator.
  EXPECT_FALSE(parse_font_style_str("oblique\t10deg"));
  EXPECT_FALSE(parse_font_style_str("oblique 10"));
  EXPECT_EQ(parse_font_style_str(" Italic "), FontStyleSpec::italic());
  EXPECT_FALSE(parse_font_style_str(""));

  // Numeric weights are whole numbers from 1 to 1000, written in digits with an optional plus
  // sign. "1e2" is refused although it equals 100, and "0007" reads as 7.
  const struct {
    const char* text;
    std::optional<FontWeightSpec> weight;
  } weights[] = {
      {"+700", FontWeightSpec::Weight(700)}, {"1000", FontWeightSpec::Weight(1000)},
      {"BOLD", FontWeightSpec::Weight(700)}, {"0007", FontWeightSpec::Weight(7)},
      {"unset", FontWeightSpec::Inherit()},  {"lighter", FontWeightSpec::Lighter()},
      {"1001", {}}, {"0", {}}, {"550.5", {}}, {"-100", {}}, {"+", {}}, {"70000", {}}, {"1e2", {}},
  };
  for (const auto& c : weights) EXPECT_EQ(parse_font_weight_spec_str(c.text), c.weight) << c.text;
}

TEST(FontValues, SizeAndLineHeight) {
  EXPECT_EQ(parse_font_size_spec_str("+0"), FontSizeSpec::Absolute(Pt{}));
  EXPECT_EQ(parse_font_size_spec_str("XX-LARGE"), FontSizeSpec::Absolute(Pt::new_pt(24)));
  // "small" is 13px, and 13 * 750 gives 9750 thousandths of a point.
  EXPECT_EQ(parse_font_size_spec_str("small"), FontSizeSpec::Absolute(Pt::from_millis(9750)));
  // Relative keywords give a factor, to be applied to the parent's size, instead of a length.
  EXPECT_EQ(parse_font_size_spec_str("larger"), FontSizeSpec::Factor(*FixedFactor::from_f32(1.2f)));
  EXPECT_EQ(parse_font_size_spec_str("16px"), FontSizeSpec::Absolute(Pt::new_pt(12)));
  EXPECT_EQ(parse_font_size_spec_str("revert-layer"), FontSizeSpec::Inherit());
  EXPECT_FALSE(parse_font_size_spec_str("big"));
  // In the shorthand a bare number is no size, not even zero. This leaves numbers before the size
  // free to be weights, as in "600 12px serif".
  EXPECT_FALSE(parse_font_shorthand_size_spec("12"));
  EXPECT_FALSE(parse_font_shorthand_size_spec("1.5"));
  EXPECT_EQ(parse_font_shorthand_size_spec("0"), std::nullopt);

  EXPECT_EQ(parse_line_height_spec_str("1.5"), LineHeightSpec::Number(1.5f));
  // A unitless zero is a multiplier, not a length of 0 pt.
  EXPECT_EQ(parse_line_height_spec_str("0"), LineHeightSpec::Number(0));
  EXPECT_FALSE(parse_line_height_spec_str("-1"));
  EXPECT_EQ(parse_line_height_spec_str("NORMAL"), LineHeightSpec::Normal());
  EXPECT_EQ(parse_line_height_spec_str("20px"), LineHeightSpec::Length(Pt::new_pt(15)));
}

TEST(FontValues, Shorthand) {
  const auto full = parse_font_shorthand_raw("italic bold 12px/1.5 'Open Sans', serif");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->font_style, FontStyleSpec::italic());
  EXPECT_EQ(full->font_weight, FontWeightSpec::Weight(700));
  EXPECT_EQ(full->font_size, FontSizeSpec::Absolute(Pt::new_pt(9)));
  EXPECT_EQ(full->line_height, LineHeightSpec::Number(1.5f));
  EXPECT_EQ(names(std::optional<FontSpec>(full->font_family)), (Names{"Open Sans", "Times-Roman"}));

  // The slash may be a token of its own or cling to either neighbour; in each case the family must
  // begin only after the line height.
  for (const char* spaced : {"12px / 2 Arial", "12px /2 Arial", "12px/ 2 Arial"}) {
    const auto p = parse_font_shorthand_raw(spaced);
    ASSERT_TRUE(p) << spaced;
    EXPECT_EQ(p->line_height, LineHeightSpec::Number(2)) << spaced;
    EXPECT_EQ(names(std::optional<FontSpec>(p->font_family)), (Names{"Arial", "Helvetica"})) << spaced;
  }

  const auto plain = parse_font_shorthand_raw("12px Arial");
  ASSERT_TRUE(plain);
  // Parts the text leaves out are filled in rather than left unset, so a shorthand replaces
  // earlier values of them.
  EXPECT_EQ(plain->line_height, LineHeightSpec::Normal());
  EXPECT_EQ(plain->font_weight, FontWeightSpec::Initial());
  EXPECT_EQ(plain->font_style, FontStyleSpec::normal());

  const auto numeric = parse_font_shorthand_raw("600 12px serif");
  ASSERT_TRUE(numeric);
  EXPECT_EQ(numeric->font_weight, FontWeightSpec::Weight(600));

  // The angle is a separate token that belongs to "oblique"; it must not be taken for the size.
  // The variant and width words are accepted on the way to the size.
  const auto angled = parse_font_shorthand_raw("small-caps oblique 10deg condensed 12px serif");
  ASSERT_TRUE(angled);
  EXPECT_EQ(angled->font_style, FontStyleSpec::oblique(1000));

  // A size and a family are both required, a slash must be followed by a line height, and an
  // unknown word before the size refuses everything.
  for (const char* bad : {"12px", "bogus 12px serif", "12px / serif", "12px /", "bold serif", ""}) {
    EXPECT_FALSE(parse_font_shorthand_raw(bad)) << bad;
  }

  // A system font name stands for the whole shorthand, without size or family, and gives initial
  // values.
  const auto caption = parse_font_shorthand_raw("Caption");
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->font_size, FontSizeSpec::Initial());
  EXPECT_EQ(caption->line_height, LineHeightSpec::Initial());
  EXPECT_EQ(caption->font_weight, FontWeightSpec::Initial());
  EXPECT_EQ(caption->font_family, FontSpec::Initial());
  const auto inherit = parse_font_shorthand_raw("unset");
  ASSERT_TRUE(inherit);
  // For the family "unset" means inherit, since font-family is an inherited property.
  EXPECT_EQ(inherit->font_family, FontSpec::Inherit());
  EXPECT_EQ(inherit->font_style, FontStyleSpec::normal());
}

TEST(FontValues, ShorthandTokens) {
  // Whitespace, tabs included, separates tokens only outside quotes and parentheses. The escaped
  // quote in the last token does not end its string.
  const auto tokens = tokenize_font_shorthand("a 'b c' calc(1px + 2px)\t\"x\\\" y\"");
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[1].text, "'b c'");
  // The end is one past the last character: the quoted token fills positions 2 to 6, so its end is
  // 7.
  EXPECT_EQ(tokens[1].end, 7u);
  EXPECT_EQ(tokens[2].text, "calc(1px + 2px)");
  EXPECT_EQ(tokens[3].text, "\"x\\\" y\"");
}

}  // namespace
}  // namespace vellumdex::style
