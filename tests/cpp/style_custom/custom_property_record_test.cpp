// Custom-property assignments recorded with their raw text and one typed reading.
#include <gtest/gtest.h>

#include "css/declaration.h"
#include "style/declarations/custom_property_record.h"

namespace vellumdex::style {
namespace {

// Records the custom-property declarations of a block in order.
StyleDelta record(const std::string& block_text) {
  // One delta takes all the declarations in turn, so a later one meets what an earlier one left
  // behind. The replacement test depends on this.
  StyleDelta delta;
  auto block = css::parse_declaration_list(block_text);
  EXPECT_TRUE(block.ok()) << block_text;
  if (!block.ok()) return delta;
  // Only the normal declarations are visited; important ones are kept apart by the parser.
  for (const css::Declaration& d : block->normal) {
    // The name is lowercased here, before recording, and a declaration without a token list is
    // skipped.
    if (const css::TokenList* tokens = d.tokens()) record_custom_property(css::ascii_lower(d.name()), *tokens, delta);
  }
  return delta;
}

// Which typed maps hold the name: "color", "length", "font", "unresolved", or "" for none.
std::string typed_kind(const StyleDelta& d, const std::string& name) {
  // The kinds are appended, not returned at the first match. A name left in two maps gives
  // "colorlength", which equals no expected kind, so the tests also prove that the maps exclude
  // each other.
  std::string out;
  if (d.custom_colors().contains(name)) out += "color";
  if (d.custom_lengths().contains(name)) out += "length";
  if (d.custom_font_stacks().contains(name)) out += "font";
  if (d.custom_unresolved_values().contains(name)) out += "unresolved";
  return out;
}

TEST(CustomPropertyRecord, OneTypedReadingPerAssignment) {
  struct Case {
    const char* value;
    const char* kind;
    const char* raw;
  };
  // A value that is not read as a colour, a length or a font list is unresolved, the empty value
  // included. Outer spaces are trimmed from the raw text: " 12px " is kept as "12px".
  const Case cases[] = {
      {"#ff0000", "color", "#ff0000"},
      {" 12px ", "length", "12px"},  // the raw text keeps units as written
      {"\"Inter\", serif", "font", "\"Inter\", serif"},
      {"calc(var(--Gap) * 2)", "unresolved", "calc(var(--Gap) * 2)"},
      {"var(--x) 10px", "unresolved", "var(--x) 10px"},
      {"Repeat(2, 1FR)", "unresolved", "Repeat(2, 1FR)"},
      {"", "unresolved", ""},
  };
  for (const Case& c : cases) {
    // No space is added after the colon, so the spaces in a case are its own and the empty case is
    // truly empty.
    const StyleDelta d = record(std::string("--v:") + c.value);
    EXPECT_EQ(typed_kind(d, "--v"), c.kind) << c.value;
    ASSERT_TRUE(d.custom_raw_values().contains("--v")) << c.value;
    EXPECT_EQ(d.custom_raw_values().at("--v"), c.raw) << c.value;
  }
  // The unresolved text is lowercased, --Gap to --gap, while the raw text in the table above keeps
  // the letters as written.
  EXPECT_EQ(record("--v: calc(var(--Gap) * 2)").custom_unresolved_values().at("--v"), "calc(var(--gap) * 2)");
  EXPECT_EQ(record("--v: Repeat(2, 1FR)").custom_unresolved_values().at("--v"), "repeat(2, 1fr)");
  // The name "--" alone is a custom property like any other.
  EXPECT_EQ(record("--: 1px").custom_raw_values().count("--"), 1u);
}

TEST(CustomPropertyRecord, ColoursKeepTheirAlphaUncomposited) {
  StyleDelta d = record("--c: rgba(255, 0, 0, 0.5)");
  ASSERT_EQ(typed_kind(d, "--c"), "color");
  // The colour stays pure red. Blended over white at half alpha it would be near (1, 0.5, 0.5).
  EXPECT_EQ(d.custom_colors().at("--c"), (Color{1, 0, 0}));
  EXPECT_NEAR(d.custom_color_alphas().at("--c"), 0.5f, 1.0f / 255);  // the parser keeps 8-bit alpha
  // The raw text of a colour function is its hex form: 0.5 is stored as 128 of 255, which is 80 in
  // hex.
  EXPECT_EQ(d.custom_raw_values().at("--c"), "#ff000080");
  // Three bare numbers with commas are also read as a colour, fully opaque.
  d = record("--c: 255, 0, 0");
  ASSERT_EQ(typed_kind(d, "--c"), "color");
  EXPECT_EQ(d.custom_colors().at("--c"), (Color{1, 0, 0}));
  EXPECT_FLOAT_EQ(d.custom_color_alphas().at("--c"), 1.0f);
  d = record("--c: transparent");
  ASSERT_EQ(typed_kind(d, "--c"), "color");
  // transparent is a real colour with alpha 0, not a missing value.
  EXPECT_FLOAT_EQ(d.custom_color_alphas().at("--c"), 0.0f);
}

TEST(CustomPropertyRecord, ALaterAssignmentReplacesTheEarlierOne) {
  const StyleDelta d = record("--x: red; --x: 4px");
  EXPECT_EQ(typed_kind(d, "--x"), "length");
  // The alpha lives in a map of its own, so replacing a colour has to clear that entry too, or a
  // stale alpha would outlive it.
  EXPECT_FALSE(d.custom_color_alphas().contains("--x"));
  EXPECT_EQ(d.custom_raw_values().at("--x"), "4px");
  EXPECT_EQ(d.custom_raw_values().size(), 1u);
}

}  // namespace
}  // namespace vellumdex::style
