// Golden StyleDelta dumps of generated content, counters, quotes and list-marker declarations, from CSS text through the declaration walk.
#include <gtest/gtest.h>

#include "decl_harness.h"

namespace vellumdex::style {
namespace {

// The dump must match to the byte, including the order of its lines, which follows the dump and
// not the order of the declarations.
struct Golden {
  const char* css;
  const char* dump;
};

TEST(GoldenContentLists, Table) {
  // Neighbouring strings are joined, so 'a' 'b' gives the single text "ab". A counter named twice
  // keeps its last entry and that entry's place: "a 1 reversed(b) a 3" leaves reversed(b), then a
  // 3. A missing increment counts as 1. The list-style shorthand fills three fields, dumped as
  // type, image, position although written in another order. An unknown content keyword keeps the
  // earlier value, while unset becomes inherit for quotes and list-style-image.
  const Golden cases[] = {
      {"content: 'a' counter(n, upper-roman) counters(s, '.') attr(title) open-quote",
       "content: [\"a\", counter(n, UpperRoman), counters(s, \".\", Decimal), attr(title), open-quote]\n"},
      {"content: 'a' 'b'",
       "content: \"ab\"\n"},
      {"content: 'x'; content: none",
       "content: none\n"},
      {"content: 'x'; content: foo",
       "content: \"x\"\n"},
      {"quotes: '<' '>' '(' ')'",
       "quotes: [\"<\" \">\", \"(\" \")\"]\n"},
      {"quotes: unset",
       "quotes: inherit\n"},
      {"counter-reset: a 1 reversed(b) a 3",
       "counter_reset: [reversed(b) implicit, a 3]\n"},
      {"counter-increment: a b 2",
       "counter_increment: [a 1, b 2]\n"},
      {"counter-set: x -2",
       "counter_set: [x -2]\n"},
      {"list-style: square inside url(a.png)",
       "list_style_type: Square\nlist_style_image: url(\"a.png\")\nlist_style_position: Inside\n"},
      {"list-style-type: symbols(cyclic '*')",
       "list_style_type: AnonymousSymbols AnonymousListStyleSymbols { system: Cyclic, symbols: [\"*\"], suffix: \" \", fixed_start: 1 }\n"},
      {"list-style-image: linear-gradient(red, blue)",
       "list_style_image: gradient(\"linear-gradient(#ff0000, #0000ff)\", painted)\n"},
      {"list-style-type: '- '",
       "list_style_type: CustomString \"- \"\n"},
      {"list-style-type: khmer",
       "list_style_type: Cambodian\n"},
      {"list-style-image: none",
       "list_style_image: none\n"},
      {"list-style-image: unset",
       "list_style_image: inherit\n"},
      {"list-style-position: revert",
       "list_style_position: inherit\n"},
      {"list-style-type: disc; list-style-type: Revert-Layer",
       "revert_layer: list_style_type\n"},
  };
  for (const Golden& c : cases) EXPECT_EQ(testing::dump_css(c.css), c.dump) << c.css;
}

}  // namespace
}  // namespace vellumdex::style
