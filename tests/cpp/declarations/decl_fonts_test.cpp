// Font declarations from CSS text: typed values, token lists with var() and CSS-wide keywords, the shorthand.
#include <gtest/gtest.h>

#include "style/deferred_declaration.h"
#include "style/declarations/decl_fonts.h"
#include "decl_harness.h"

namespace vellumdex::style {
namespace {

// Runs font CSS through the parser and declaration walk, then reads the outcome back from the
// StyleDelta. A declaration can land in three places: a typed field, a `_var` text field beside
// it, or the deferred list, whose entries carry an `after` delta for what the block declares
// later. Declarations apply in source order, so the tests put an early value first and check
// whether the next one replaces, clears or spares it. Deferred values are checked by substituting
// them and comparing the dump with that of the same CSS written without var(). The raw readers are
// called directly on one delta that keeps its state between calls.
StyleDelta delta_of(std::string_view css) { return testing::apply_css(css); }

// A null spec gives an empty vector, so a missing family fails the comparison and is not
// dereferenced.
std::vector<std::string> names(const FontSpec* spec) {
  std::vector<std::string> out;
  if (spec) for (const auto& n : spec->names) out.push_back(*n);
  return out;
}
using Names = std::vector<std::string>;

TEST(FontDeclarations, TypedLonghands) {
  const StyleDelta d = delta_of(
      "font-weight: bold; font-size: larger; font-family: Foo, Foo, serif; font-style: oblique 0.5rad;"
      "line-height: 150%");
  ASSERT_TRUE(d.font_weight());
  EXPECT_EQ(*d.font_weight(), FontWeightSpec::Weight(700));
  EXPECT_EQ(*d.font_size(), FontSizeSpec::Factor(*FixedFactor::from_f32(1.2f)));
  // The repeated Foo is kept once, and the generic serif turns into a concrete face name.
  EXPECT_EQ(names(d.font_family()), (Names{"Foo", "Times-Roman"}));
  // Angles are held in hundredths of a degree: 0.5rad is 28.648 degrees, which rounds to 2865.
  EXPECT_EQ(*d.font_style(), FontStyleSpec::oblique(2865));
  EXPECT_EQ(*d.line_height(), LineHeightSpec::Percent(*FixedFactor::from_f32(1.5f)));

  EXPECT_EQ(*delta_of("font-size: xxx-large").font_size(), FontSizeSpec::Absolute(Pt::new_pt(30)));
  // Without an angle, oblique means 14 degrees, hence 1400.
  EXPECT_EQ(*delta_of("font-style: oblique").font_style(), FontStyleSpec::oblique(1400));
  EXPECT_EQ(*delta_of("font-weight: 550").font_weight(), FontWeightSpec::Weight(550));
}

TEST(FontDeclarations, UnreadableTypedValuesKeepEarlierOnes) {
  // The second value of each pair gives nothing usable, so it must not clear the first: line
  // height stays at 2 and the family stays at a.
  const StyleDelta d = delta_of("line-height: 2; line-height: -1; font-family: a; font-family: ''");
  EXPECT_EQ(*d.line_height(), LineHeightSpec::Number(2));
  EXPECT_EQ(names(d.font_family()), (Names{"a"}));
}

TEST(FontDeclarations, DeferredTexts) {
  StyleDelta d = delta_of("font-weight: var(--W)");
  EXPECT_FALSE(d.font_weight());
  ASSERT_TRUE(d.font_weight_var());
  // The stored text is lower-cased, the custom property's name included, which fits a substitution
  // map keyed by lower-cased names.
  EXPECT_EQ(*d.font_weight_var(), "var(--w)");
  d = delta_of("font-weight: var(--w); font-weight: bold");
  EXPECT_EQ(*d.font_weight(), FontWeightSpec::Weight(700));
  // A later typed value has to clear the waiting text, or the older var() could still compete with
  // bold.
  EXPECT_FALSE(d.font_weight_var());

  // A family list holding var() waits for substitution, the whole list at once.
  d = delta_of("font-family: var(--F), serif");
  EXPECT_FALSE(d.font_family());
  EXPECT_FALSE(d.font_family_var());
  ASSERT_TRUE(d.deferred());
  d = delta_of("font-family: var(--f); font-family: 'serif', mono");
  ASSERT_TRUE(d.deferred());
  // The later list sits in the `after` delta of the deferred entry, so it can still win once var()
  // is resolved. The quoted 'serif' stays a literal name here, while the unquoted keyword maps to
  // Times-Roman.
  EXPECT_EQ(names(d.deferred()->front().after.font_family()), (Names{"serif", "mono"}));

  // var() inside calc() waits for substitution as token text, then reads as written out.
  d = delta_of("font-size: calc(var(--s) * 2)");
  EXPECT_FALSE(d.font_size_var());
  ASSERT_TRUE(d.deferred());
  const StringMap<std::string> custom{{"--s", "12px"}};
  // With --s as 12px the product is 24px, so both dumps must match.
  EXPECT_EQ(testing::dump_substituted("font-size: calc(var(--s) * 2)", custom), testing::dump_css("font-size: 24px"));
}

TEST(FontDeclarations, TokenKeywords) {
  StyleDelta d = delta_of("font-style: italic; font-style: inherit");
  // For font-style, inherit is expressed by leaving both fields empty, so the earlier italic has
  // to be removed. The other longhands below store an explicit Inherit.
  EXPECT_FALSE(d.font_style());
  EXPECT_FALSE(d.font_style_var());
  EXPECT_EQ(*delta_of("font-style: initial").font_style(), FontStyleSpec::normal());
  EXPECT_EQ(*delta_of("font-weight: unset").font_weight(), FontWeightSpec::Inherit());
  EXPECT_EQ(*delta_of("font-size: initial").font_size(), FontSizeSpec::Initial());
  EXPECT_EQ(*delta_of("line-height: revert").line_height(), LineHeightSpec::Inherit());
  EXPECT_EQ(*delta_of("font-family: inherit").font_family(), FontSpec::Inherit());
}

TEST(FontDeclarations, Shorthand) {
  StyleDelta d = delta_of("font: italic bold 12px/1.5 'Open Sans', serif");
  EXPECT_EQ(*d.font_style(), FontStyleSpec::italic());
  EXPECT_EQ(*d.font_weight(), FontWeightSpec::Weight(700));
  // Pixels become points at 0.75, so 12px is 9pt.
  EXPECT_EQ(*d.font_size(), FontSizeSpec::Absolute(Pt::new_pt(9)));
  EXPECT_EQ(*d.line_height(), LineHeightSpec::Number(1.5f));
  EXPECT_EQ(names(d.font_family()), (Names{"Open Sans", "Times-Roman"}));

  // A var() anywhere defers the whole shorthand to substitution; once substituted it reads as written out.
  d = delta_of("font-weight: 300; font: italic var(--s) serif");
  // The waiting shorthand touches no longhand yet: the weight of 300 survives and no size appears.
  EXPECT_EQ(*d.font_weight(), FontWeightSpec::Weight(300));
  EXPECT_FALSE(d.font_size());
  ASSERT_TRUE(d.deferred());
  const StringMap<std::string> custom{{"--s", "12px/2"}, {"--w", "bold"}};
  // One reference may cover several parts: --s supplies both the size and the line height.
  EXPECT_EQ(testing::dump_substituted("font: italic var(--s) serif", custom),
            testing::dump_css("font: italic 12px/2 serif"));
  // --f is absent from the map, so its fallback serif is used.
  EXPECT_EQ(testing::dump_substituted("font: var(--w) 10px var(--f, serif)", custom),
            testing::dump_css("font: bold 10px serif"));

  d = delta_of("font-style: italic; font: inherit");
  EXPECT_EQ(*d.font_size(), FontSizeSpec::Inherit());
  EXPECT_EQ(*d.line_height(), LineHeightSpec::Inherit());
  EXPECT_EQ(*d.font_weight(), FontWeightSpec::Inherit());
  EXPECT_EQ(*d.font_family(), FontSpec::Inherit());
  // The shorthand also drops the earlier italic, since an empty style field is how inherit is
  // expressed.
  EXPECT_FALSE(d.font_style());

  d = delta_of("font: initial");
  EXPECT_EQ(*d.font_size(), FontSizeSpec::Initial());
  EXPECT_EQ(*d.font_style(), FontStyleSpec::normal());
  EXPECT_EQ(*d.font_family(), FontSpec::Initial());

  // A shorthand without weight or line height resets them.
  d = delta_of("font-weight: bold; line-height: 3; font: 12px serif");
  EXPECT_EQ(*d.font_weight(), FontWeightSpec::Weight(400));
  EXPECT_EQ(*d.line_height(), LineHeightSpec::Normal());
}

TEST(FontDeclarations, RawOperations) {
  StyleDelta d;
  // A system font keyword is accepted alone and resets size and style. The Initial size it leaves
  // is what the unreadable text below must not disturb.
  apply_font_shorthand_from_raw(d, "caption");
  EXPECT_EQ(*d.font_size(), FontSizeSpec::Initial());
  EXPECT_EQ(*d.font_style(), FontStyleSpec::normal());
  apply_font_shorthand_from_raw(d, "bogus 12px serif");  // unreadable, no var(): unchanged
  EXPECT_EQ(*d.font_size(), FontSizeSpec::Initial());
  // Surrounding spaces and letter case do not matter; 10 degrees is stored as 1000.
  apply_font_style_from_raw(d, " OBLIQUE 10DEG ");
  EXPECT_EQ(*d.font_style(), FontStyleSpec::oblique(1000));
}

}  // namespace
}  // namespace vellumdex::style
