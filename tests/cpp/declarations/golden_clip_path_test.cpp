// Golden StyleDelta dumps of clip-path declarations, from CSS text through the declaration walk.
#include <gtest/gtest.h>

#include "decl_harness.h"

namespace vellumdex::style {
namespace {

// One row holds the CSS text and the exact dump expected for it. The dump ends each line with a
// newline, and a row may hold several declarations to show how a later one treats an earlier one.
struct Golden {
  const char* css;
  const char* dump;
};

TEST(GoldenClipPath, Table) {
  // Lengths are dumped in points at 0.75pt per px and percentages as fractions, so 5px reads
  // 3.750pt and 100% reads percent(1.0). Two inset values repeat as in margin: 10px 20px gives
  // 7.5, 15, 7.5, 15. Shapes without a box are dumped with border-box, and a circle without a
  // position sits at 50% 50%. In the last rows, revert-layer removes the stored shape, var() is
  // kept beside it, and the url() value leaves it as it was.
  const Golden cases[] = {
      {"clip-path: circle(5px at left top) content-box",
       "clip_path: circle(3.750pt at (percent(0.0), percent(0.0))) content-box\n"},
      {"clip-path: inset(10px 20px round 4px / 2px)",
       "clip_path: inset([7.500pt, 15.000pt, 7.500pt, 15.000pt] round (3.000pt, 3.000pt, 3.000pt, 3.000pt) / (1.500pt, 1.500pt, 1.500pt, 1.500pt)) border-box\n"},
      {"clip-path: polygon(evenodd, 0 0, 100% 0, 0 100%)",
       "clip_path: polygon(evenodd, (0.000pt, 0.000pt), (percent(1.0), 0.000pt), (0.000pt, percent(1.0))) border-box\n"},
      {"clip-path: path('M 0 0 L 100 0 Z')",
       "clip_path: path(\"M 0 0 L 100 0 Z\": [M 0.000pt 0.000pt, L 75.000pt 0.000pt, Z]) border-box\n"},
      {"clip-path: shape(from 0 0, line by 10px 5px, curve to right bottom with 50% 0 / left bottom, arc to 10px 10px of 5px cw large rotate 90deg, close)",
       "clip_path: shape(from (0.000pt, 0.000pt), line by (7.500pt, 3.750pt), curve to (percent(1.0), percent(1.0)) with (percent(0.5), 0.000pt) from start / (percent(0.0), percent(1.0)) from origin, arc to (7.500pt, 7.500pt) of (3.750pt, 3.750pt) cw large rotate 90.0, close) border-box\n"},
      {"clip-path: ellipse(closest-side farthest-side at 20% 30%)",
       "clip_path: ellipse(closest-side farthest-side at (percent(0.2), percent(0.3))) border-box\n"},
      {"clip-path: circle(farthest-corner)",
       "clip_path: circle(farthest-corner at (percent(0.5), percent(0.5))) border-box\n"},
      {"clip-path: rect(1px auto 3px 4px)",
       "clip_path: rect([0.750pt, auto, 2.250pt, 3.000pt]) border-box\n"},
      {"clip-path: xywh(1px 2px 3px 4px round 5px)",
       "clip_path: xywh([0.750pt, 1.500pt, 2.250pt, 3.000pt] round (3.750pt, 3.750pt, 3.750pt, 3.750pt) / (3.750pt, 3.750pt, 3.750pt, 3.750pt)) border-box\n"},
      {"clip-path: border-box",
       "clip_path: box border-box\n"},
      {"clip-path: none",
       "clip_path: none\n"},
      {"clip-path: unset",
       "clip_path: initial\n"},
      {"clip-path: circle(1px); clip-path: revert-layer",
       "revert_layer: clip_path\n"},
      {"clip-path: none; clip-path: var(--x)",
       "clip_path: none\ndeferred clip-path: var(--x)\n"},
      {"clip-path: none; clip-path: url(#c)",
       "clip_path: none\n"},
  };
  // The CSS text is added to the message so that a failing row can be found; the remaining rows
  // still run.
  for (const Golden& c : cases) EXPECT_EQ(testing::dump_css(c.css), c.dump) << c.css;
}

}  // namespace
}  // namespace vellumdex::style
