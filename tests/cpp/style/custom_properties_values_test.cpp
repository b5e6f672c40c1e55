// Storing custom-property values, @property registrations and the syntax test of registered values.
#include <gtest/gtest.h>

#include "style/computed_style.h"
#include "style/computed/registered_property.h"

namespace vellumdex::style {
namespace {

using flowable::LengthSpec;

// Checks how raw custom-property text is sorted into a style's typed maps, and how @property
// registrations judge values and start off an element. The tests write through
// set_custom_property_raw_value and read the maps back, directly or after inherit_from and
// apply_custom_property_registrations. The helper adds up a name's presence over six maps, each
// giving 0 or 1, so an entry left behind by an earlier value shows up as too high a total.
unsigned maps_holding(const ComputedStyle& s, const std::string& name) {
  return s.custom_lengths().count(name) + s.custom_colors().count(name) + s.custom_color_alphas().count(name) +
         s.custom_unresolved_values().count(name) + s.custom_raw_values().count(name) +
         s.custom_font_stacks().count(name);
}

TEST(CustomPropertyValues, EachValueHasOneTypedReading) {
  ComputedStyle s;
  s.set_custom_property_raw_value("--half", "rgba(255, 0, 0, 0.5)");
  s.set_custom_property_raw_value("--red", " red ");
  s.set_custom_property_raw_value("--triplet", "255, 0, 0");
  // The upper-case VAR shows which map folds case: the unresolved text is stored lower-cased,
  // while the raw value keeps the spelling as written.
  s.set_custom_property_raw_value("--calc", "calc(VAR(--a) + 1pt)");
  s.set_custom_property_raw_value("--len", "10pt");
  s.set_custom_property_raw_value("--bare", "2");
  s.set_custom_property_raw_value("--font", "Courier");

  // A colour keeps its alpha apart and is stored as declared, not composited over white.
  EXPECT_EQ(s.custom_colors().at("--half"), (Color{1, 0, 0}));
  EXPECT_FLOAT_EQ(s.custom_color_alphas().at("--half"), 0.5f);
  EXPECT_EQ(s.custom_colors().at("--red"), (Color{1, 0, 0}));
  EXPECT_FLOAT_EQ(s.custom_color_alphas().at("--red"), 1.0f);
  EXPECT_EQ(s.custom_raw_values().at("--red"), "red");
  EXPECT_EQ(s.custom_colors().at("--triplet"), (Color{1, 0, 0}));
  EXPECT_EQ(s.custom_unresolved_values().at("--calc"), "calc(var(--a) + 1pt)");
  EXPECT_EQ(s.custom_raw_values().at("--calc"), "calc(VAR(--a) + 1pt)");
  EXPECT_EQ(s.custom_lengths().at("--len"), LengthSpec::Points(Pt::new_pt(10)));
  // A bare number counts as CSS pixels: 2px at 0.75pt per pixel is 1.5pt, or 1500 thousandths.
  EXPECT_EQ(s.custom_lengths().at("--bare"), LengthSpec::Points(Pt::from_millis(1500)));
  ASSERT_EQ(s.custom_font_stacks().count("--font"), 1u);
  EXPECT_EQ(*s.custom_font_stacks().at("--font").front(), "Courier");
  // A colour sits in three maps (colour, alpha and raw text); the other readings sit in two, the
  // raw text plus one of length, unresolved text or font stack.
  for (const char* name : {"--half", "--red", "--triplet"}) EXPECT_EQ(maps_holding(s, name), 3u) << name;
  for (const char* name : {"--calc", "--len", "--bare", "--font"}) EXPECT_EQ(maps_holding(s, name), 2u) << name;

  // A new value replaces every trace of the old one; blank removes the property.
  s.set_custom_property_raw_value("--half", "10pt");
  // Going from colour to length must drop both the colour and its alpha, leaving the length and
  // the raw text.
  EXPECT_EQ(maps_holding(s, "--half"), 2u);
  EXPECT_EQ(s.custom_color_alphas().count("--half"), 0u);
  s.set_custom_property_raw_value("--len", " \t ");
  EXPECT_EQ(maps_holding(s, "--len"), 0u);
}

// The child starts with the parent's --a, so its own write has to land in a separate copy;
// otherwise the parent would read 2pt as well.
TEST(CustomPropertyValues, WritingDoesNotTouchAParentsSharedMaps) {
  ComputedStyle parent;
  parent.set_custom_property_raw_value("--a", "1pt");
  ComputedStyle child = ComputedStyle::inherit_from(parent);
  child.set_custom_property_raw_value("--a", "2pt");
  EXPECT_EQ(parent.custom_lengths().at("--a"), LengthSpec::Points(Pt::new_pt(1)));
  EXPECT_EQ(child.custom_lengths().at("--a"), LengthSpec::Points(Pt::new_pt(2)));
}

TEST(RegisteredProperty, SyntaxTable) {
  struct Case {
    const char* syntax;
    const char* value;
    bool valid;
  };
  // Values that cannot be judged yet (var(), inherit, empty text) pass a typed syntax. A calc()
  // that mixes in a percentage fails <length>, just as a plain percentage does. Integers must fit
  // 32 signed bits, so -2147483648 passes and 2147483648 does not, and a lone sign is no number.
  // Quotes around the syntax are ignored.
  const Case cases[] = {
      {"<length>", "10pt", true},         {"<length>", "2em", true},          {"<length>", "50%", false},
      {"<length>", "auto", false},        {"<length>", "red", false},         {"<length>", "var(--x)", true},
      {"<length>", "inherit", true},      {"<length>", "", true},             {"<length>", "calc(1pt + 2em)", true},
      {"<length>", "calc(1pt + 5%)", false},
      {"<length> | <color>", "red", true}, {"<length> | <color>", "bold", false},
      {"<custom-ident>", "anything at all", true},
      {"'<color>'", "blue", true},         {"'<color>'", "10pt", false},
      {"\"<color>\"", "blue", true},       {"<length>+", "3pt", true},         {"<length>#", "3pt", true},
      {"<integer>", "+7", true},           {"<integer>", "-2147483648", true}, {"<integer>", "2147483648", false},
      {"<integer>", "1.5", false},         {"<integer>", "+", false},          {"<integer>", "-", false},
      {"<number>", "1.5e3", true},         {"<number>", "NaN", true},          {"<number>", "1px", false},
      {"<percentage>", "50%", true},       {"<percentage>", "10pt", false},    {"<length-percentage>", "50%", true},
      {"*", "whatever", true},             {"", "whatever", true},
  };
  for (const auto& c : cases) {
    // No inheritance and no initial value, so the syntax is all that differs between the
    // registrations.
    const RegisteredCustomProperty reg = registered_custom_property("--x", c.syntax, false, std::nullopt);
    EXPECT_EQ(registered_custom_property_value_is_valid(reg, c.value), c.valid) << c.syntax << " / " << c.value;
  }
}

TEST(RegisteredProperty, RegistrationsStartAnElement) {
  RegisteredProperties regs;
  regs["--gap"] = registered_custom_property("--gap", "<length>", false, "0pt");
  regs["--none"] = registered_custom_property("--none", "<length>", false, std::nullopt);
  regs["--tint"] = registered_custom_property("--tint", "<color>", true, "red");

  ComputedStyle parent;
  parent.set_custom_property_raw_value("--gap", "5pt");
  parent.set_custom_property_raw_value("--none", "5pt");
  parent.set_custom_property_raw_value("--tint", "blue");
  ComputedStyle child = ComputedStyle::inherit_from(parent);
  apply_custom_property_registrations(child, regs);
  EXPECT_EQ(child.custom_lengths().at("--gap"), LengthSpec::Points(Pt{}));  // not inherited: initial
  // Not inherited and without an initial value, the property vanishes from all six maps instead of
  // keeping the parent's 5pt.
  EXPECT_EQ(maps_holding(child, "--none"), 0u);
  EXPECT_EQ(child.custom_colors().at("--tint"), (Color{0, 0, 1}));  // inherited value kept

  // With no parent value to keep, even the inheriting --tint takes its initial red.
  ComputedStyle root;
  apply_custom_property_registrations(root, regs);
  EXPECT_EQ(root.custom_colors().at("--tint"), (Color{1, 0, 0}));

  // Only --gap is reported: red is no <length>, green suits <color>, and --free has no
  // registration to be checked against.
  StringMap<std::string> assignments{{"--gap", "red"}, {"--tint", "green"}, {"--free", "red"}};
  InvalidCustomPropertyNames invalid;
  collect_invalid_custom_property_names(assignments, regs, invalid);
  EXPECT_EQ(invalid, (InvalidCustomPropertyNames{"--gap"}));
  InvalidCustomPropertyNames none;
  collect_invalid_custom_property_names(assignments, RegisteredProperties{}, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace vellumdex::style
