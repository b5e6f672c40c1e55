#include <gtest/gtest.h>

#include <string>

#include "html/dom.h"
#include "html/nesting_cut.h"

using vellumdex::html::apply_nesting_cuts;
using vellumdex::html::DomTree;
using vellumdex::html::scan_nesting;

namespace {

std::string repeat(std::string_view s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

// Markup that closes itself, or that the parser closes without an end tag, does not add up to depth.
TEST(NestingScan, FollowsTheParsersNestingRoughly) {
  struct Case {
    std::string html;
    size_t depth;
  };
  const Case cases[] = {
      {"<div><div><p>a</div></div>", 3},
      {repeat("<p>a", 1000), 1},
      {"<ul>" + repeat("<li>a", 1000) + "</ul>", 2},
      {"<dl>" + repeat("<dt>a<dd>b", 1000) + "</dl>", 2},
      {"<table>" + repeat("<tr><td>a<td>b", 1000) + "</table>", 3},
      {"<select>" + repeat("<option>a", 1000) + "</select>", 2},
      {repeat("<img src=x><br><input><hr>", 1000), 0},
      {repeat("<a href=x>a", 1000), 1},
      {repeat("<h2>a", 1000), 1},
      {"<html><head><title><div><div></title></head><body><div>x</div></body></html>", 1},
      {"<script>" + repeat("<div>", 1000) + "</script><style>" + repeat("<b>", 1000) + "</style>", 0},
      {"<!--" + repeat("<div>", 1000) + "-->", 0},
      {"<div title='<div><div>' data-x=\"<div>\">x</div>", 1},
      {"<svg>" + repeat("<rect/>", 1000) + "</svg>", 1},
      // Outside foreign content a trailing slash does not close the element.
      {"<svg></svg>" + repeat("<div/>", 10), 10},
      {"<svg><foreignObject>" + repeat("<div/>", 10), 12},
      // An HTML element inside SVG ends the SVG content.
      {"<svg><g><div>" + repeat("<span/>", 10), 11},
      {repeat("<div>", 50) + repeat("</div>", 50) + repeat("<div>", 40), 50},
  };
  for (const auto& c : cases) EXPECT_EQ(scan_nesting(c.html).max_depth, c.depth) << c.html.substr(0, 80);
}

TEST(NestingScan, CutsTagsPastTheLimitKeepingText) {
  // Inline tags go without a trace; a block's tags leave a line feed, so its words do not run into the next ones.
  const std::string html = "<div><div><div><b>x</b><i>y</i></div>z</div></div><p>after</p>";
  const auto scan = scan_nesting(html, 2);
  EXPECT_EQ(scan.cut_elements, 3u);
  EXPECT_EQ(apply_nesting_cuts(html, scan), "<div><div>\nxy\nz</div></div><p>after</p>");
  const std::string cells = "<div><table><tr><td>a</td><td>b</td></tr></table></div>";
  EXPECT_EQ(apply_nesting_cuts(cells, scan_nesting(cells, 1)), "<div>\n\n\na\n\nb\n\n\n</div>");
  // Script text never turns into content; a template past the limit goes whole.
  const std::string raw = "<div><div><script>if (a<b) x();</script><template><p>t</p></template>k</div></div>";
  EXPECT_EQ(apply_nesting_cuts(raw, scan_nesting(raw, 1)), "<div>\n<script>if (a<b) x();</script>k\n</div>");
  EXPECT_TRUE(scan_nesting("<div><div>a</div></div>", 2).cuts.empty());
}

// 64k nested elements parse with every character of their text, and no element deeper than the tree's cap.
TEST(NestingScan, DeepNestingParsesWithAllText) {
  constexpr size_t kLevels = 65536;
  std::string html;
  for (size_t i = 0; i < kLevels; ++i) html += (i % 2 != 0) ? "<div>x" : "<section>y";
  const DomTree t = DomTree::parse(html);
  std::string text = t.text_content(t.document());
  std::erase(text, '\n');
  EXPECT_EQ(text.size(), kLevels);
  EXPECT_EQ(text.substr(0, 4), "yxyx");
  EXPECT_GT(t.flattened_elements(), 0u);
}
