// The table of property kinds and the grammar behind every kind.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "css/declaration.h"
#include "css/typed_value.h"

using namespace vellumdex::css;

namespace {

// Walks every enum value from 0 up to kPropertyKindCount, so the kinds must stay numbered without
// gaps. Each kind goes to its name and back, once as the table spells it and once in capitals.
TEST(PropertyKinds, NamesMapBothWays) {
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < kPropertyKindCount; ++i) {
    const auto kind = static_cast<PropertyKind>(i);
    const std::string_view name = property_name(kind);
    names.insert(name);
    EXPECT_EQ(property_kind_from_name(name), kind) << name;
    std::string upper(name);
    // Shifts ASCII letters only: 'a' is 97 and becomes 65, 'A', while hyphens pass through.
    // Working by hand keeps the result independent of the locale.
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    EXPECT_EQ(property_kind_from_name(upper), kind) << upper;
  }
  // The set drops duplicates, so two kinds sharing one name would leave it smaller than the count.
  EXPECT_EQ(names.size(), kPropertyKindCount);
  EXPECT_EQ(property_kind_from_name("-webkit-mask-composite"), PropertyKind::WebkitMaskComposite);
  EXPECT_EQ(property_kind_from_name("ALL"), PropertyKind::All);
  EXPECT_EQ(property_kind_from_name("flex-order"), PropertyKind::FlexOrder);
  // Prefixed aliases and the properties the engine applies by name only are unknown.
  for (const char* unknown : {"-webkit-transform", "-webkit-mask", "-webkit-hyphenate-character", "column-count",
                              "mix-blend-mode", "isolation", "content", "quotes", "counter-reset", "orphans",
                              "widows", "break-before", "page-break-after", "size", "object-fit", "table-layout",
                              "text-wrap", "white-space-collapse", "writing-mode", "will-change",
                              "background-blend-mode", "stop-color", "outline-offset", "--x", "", "colour",
                              "background-color-x", "a-very-long-property-name-that-no-table-holds-at-all"}) {
    EXPECT_FALSE(property_kind_from_name(unknown)) << unknown;
  }
}

TEST(PropertyKinds, EveryKindHasAGrammar) {
  // Each kind but `all` accepts at least one of these values; a kind missing from the grammar dispatch would
  // accept none and turn every declaration of it into a custom one.
  const char* samples[] = {"none", "auto", "normal", "0", "1", "1px", "10%", "red", "left", "1 / 2", "x",
                           "linear", "flat", "start", "slice", "srgb", "match-self", "economy", "horizontal",
                           "single", "dense", "\"a\"", "spin 1s", "visible", "luminance", "repeat", "border-box", "ltr",
                           "clip", "static", "row", "nowrap", "inside", "scroll", "evenodd", "butt", "miter", "add",
                           "12px serif", "solid"};
  for (std::size_t i = 0; i < kPropertyKindCount; ++i) {
    const auto kind = static_cast<PropertyKind>(i);
    bool any = false;
    // Once one sample is accepted, the short circuit skips parsing the remaining ones for that
    // kind.
    for (const char* s : samples) any = any || parse_typed_value(kind, s).has_value();
    // The equality checks both directions: every other kind must accept some sample, and `all`
    // must refuse all of them.
    EXPECT_EQ(any, kind != PropertyKind::All) << property_name(kind);
  }
}

// Known names are folded to the table's lower-case spelling whatever the author wrote, while names
// outside the table keep their letters.
TEST(PropertyKinds, DeclarationsNameTheirKind) {
  const auto b = parse_declaration_list("MARGIN-top: 1px; Font-Family: x; -WEBKIT-transform: none; --Brand: 1");
  ASSERT_TRUE(b.ok());
  // Fatal, because the lines below index up to normal[3]. Unknown names count too: none of the
  // four declarations is dropped.
  ASSERT_EQ(b->normal.size(), 4u);
  EXPECT_EQ(b->normal[0].name(), "margin-top");
  EXPECT_EQ(b->normal[1].name(), "font-family");
  EXPECT_EQ(b->normal[2].name(), "-WEBKIT-transform");  // custom: as written
  EXPECT_EQ(b->normal[3].name(), "--Brand");
  // The variant tells the two outcomes apart: a known name with a readable value is typed, and the
  // prefixed alias falls back to custom.
  EXPECT_TRUE(std::holds_alternative<TypedDeclaration>(b->normal[0].value));
  EXPECT_TRUE(std::holds_alternative<CustomDeclaration>(b->normal[2].value));
}

}  // namespace
