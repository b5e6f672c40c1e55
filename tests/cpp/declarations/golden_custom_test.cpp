// Golden StyleDelta dumps of custom properties and the properties only the custom arm reads, from CSS text through the declaration walk.
#include <gtest/gtest.h>

#include "decl_harness.h"

namespace vellumdex::style {
namespace {

// An input that stores nothing adds no line to the expected dump, as with the -webkit-transform
// declaration in the last row.
struct Golden {
  const char* css;
  const char* dump;
};

TEST(GoldenCustomArm, Table) {
  // Custom properties are dumped by name, not in the order written, each with its raw text and
  // what it was read as. An alpha of .5 is held as the byte 0x80, so it comes back as 128/255 =
  // 0.5019608. A repeated name keeps only the later value, and a bare "255, 0, 0" is read as a
  // colour. Raw text keeps its case, while the unresolved form is lower-cased.
  const Golden cases[] = {
      {"--c: rgba(255,0,0,.5); --l: 12px; --f: 'Inter', serif; --u: var(--X); --o: Foo(1)",
       "custom --c: \"#ff000080\" color rgb(1.0, 0.0, 0.0) alpha 0.5019608\ncustom --f: \"\"Inter\", serif\" fonts [\"Inter\", \"Times-Roman\"]\ncustom --l: \"12px\" length 9.000pt\ncustom --o: \"Foo(1)\" unresolved \"foo(1)\"\ncustom --u: \"var(--X)\" unresolved \"var(--x)\"\n"},
      {"--x: red; --x: 4px",
       "custom --x: \"4px\" length 3.000pt\n"},
      {"--t: 255, 0, 0",
       "custom --t: \"255, 0, 0\" color rgb(1.0, 0.0, 0.0) alpha 1.0\n"},
      {"border-collapse: collapse; caption-side: bottom; empty-cells: hide; table-layout: fixed",
       "border_collapse: 0\ncaption_side: Bottom\ntable_layout: 1\nempty_cells: true\n"},
      {"break-before: page; orphans: 3; widows: 2; object-fit: cover; isolation: isolate; mix-blend-mode: multiply",
       "mix_blend_mode: Multiply\nisolation: 1\nbreak_before: 5\norphans: 3\nwidows: 2\nobject_fit: Cover\n"},
      {"-webkit-transform: scale(2); list-style: var(--l)",
       "deferred list-style: var(--l)\n"},
  };
  for (const Golden& c : cases) EXPECT_EQ(testing::dump_css(c.css), c.dump) << c.css;
}

}  // namespace
}  // namespace vellumdex::style
