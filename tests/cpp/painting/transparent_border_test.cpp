// A border side whose colour has alpha 0 keeps its width in the layout and paints nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "painting_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace test;
namespace cmd = canvas::cmd;

const Color kYellow{1, 1, 0};

struct Drawn {
  size_t yellow_fills = 0;
  size_t commands = 0;
  std::vector<std::string> children;
};

Drawn draw(std::array<bool, 4> transparent) {
  ContainerFlowable c = sized_box(kids(Child("A", pt(20))));
  set_edges(c.border_width, 2, 2, 2, 2);
  c.border_color = {kYellow, kYellow, kYellow, kYellow};
  c.border_transparent = transparent;
  Canvas canvas = page();
  c.draw(canvas, pt(10), pt(20), pt(500), pt(800));
  Drawn d;
  d.commands = canvas.current_commands().size();
  for (const auto& x : canvas.current_commands()) {
    if (const auto* f = x.get_if<cmd::SetFillColor>(); f && f->color == kYellow) ++d.yellow_fills;
    if (const auto* m = x.get_if<cmd::Meta>(); m && m->key == "draw") d.children.push_back(m->value);
  }
  return d;
}

TEST(TransparentBorder, KeepsWidthPaintsNothing) {
  const Drawn opaque = draw({false, false, false, false});
  const Drawn one = draw({true, false, false, false});
  const Drawn all = draw({true, true, true, true});
  EXPECT_GT(opaque.commands, one.commands);
  EXPECT_GT(one.commands, all.commands);
  EXPECT_GT(one.yellow_fills, 0u);
  EXPECT_EQ(all.yellow_fills, 0u);
  // The content sits where the border widths put it either way.
  EXPECT_EQ(all.children, opaque.children);
  ASSERT_EQ(all.children.size(), 1u);
  EXPECT_EQ(all.children[0].substr(0, 13), "A@12000,22000");
}

}  // namespace
}  // namespace vellumdex::flowable
