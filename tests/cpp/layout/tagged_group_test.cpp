// A plain box around one child lays out, splits and draws as the container it stands for.
#include "layout/boxes/tagged_group_flowable.h"

#include <gtest/gtest.h>

#include "core/canvas.h"
#include "fake_flowables.h"

namespace vellumdex::flowable {
namespace {

using test::pt;

// Draws at a fixed origin on a fresh canvas and turns each command into text, so two flowables can
// be compared by what they put on the page, and a mismatch prints readable commands.
std::vector<std::string> drawn(const Flowable& f, Pt w, Pt h) {
  canvas::Canvas c(Size{pt(200), pt(300)});
  f.draw(c, pt(7), pt(9), w, h);
  std::vector<std::string> out;
  for (const canvas::Command& cmd : c.current_commands()) out.push_back(cmd.to_text());
  return out;
}

// The pagination record set here is something a replacement has to carry over from the box;
// expect_alike checks that through pagination().
ContainerFlowable box_of(FlowableBox child) {
  std::vector<FlowableBox> kids;
  kids.push_back(std::move(child));
  ContainerFlowable box = ContainerFlowable::new_pt(std::move(kids), pt(12), pt(12)).with_tag_role("LBody");
  box.pagination_record = Pagination{3, 4, BreakAfter::Auto, BreakAfter::Always, BreakInside::Avoid};
  return box;
}

// Both flowables answer every call alike, and so do the parts of their splits.
void expect_alike(const Flowable& box, const Flowable& group, Pt w, Pt h, int depth = 0) {
  // The recursion runs the same checks at each depth, so the trace is what tells which part of
  // which split failed.
  SCOPED_TRACE(std::to_string(w.to_millis()) + "x" + std::to_string(h.to_millis()) + " depth " + std::to_string(depth));
  EXPECT_EQ(group.wrap(w, h), box.wrap(w, h));
  EXPECT_EQ(group.intrinsic_width(), box.intrinsic_width());
  EXPECT_EQ(group.intrinsic_widths(), box.intrinsic_widths());
  EXPECT_EQ(group.first_line(w, h), box.first_line(w, h));
  EXPECT_EQ(group.pagination(), box.pagination());
  EXPECT_EQ(drawn(group, w, h), drawn(box, w, h));
  const auto a = box.split(w, h);
  const auto b = group.split(w, h);
  // Has to be fatal: once both optionals agree, the single test of a below also covers the
  // dereference of b.
  ASSERT_EQ(a.has_value(), b.has_value());
  // Parts are compared at depths 0 to 3. At depth 3 they still answer all the calls above, but
  // their own splits are not followed, which bounds the recursion even for a rest that keeps
  // splitting.
  if (!a || depth > 2) return;
  expect_alike(*a->first, *b->first, w, h, depth + 1);
  expect_alike(*a->rest, *b->rest, w, h, depth + 1);
}

TEST(TaggedGroup, AlikeToTheContainerItStandsFor) {
  // A child with a record of its own, so that the child's values and those of the box are both in
  // play.
  const Pagination forcing{2, 2, BreakAfter::Auto, BreakAfter::Page, BreakInside::Auto};
  std::vector<FlowableBox> children;
  children.push_back(std::make_unique<test::Lines>("lines", 0, 9, pt(10)));
  children.push_back(std::make_unique<test::Lines>("breaking", 0, 9, pt(10), forcing));
  test::Block narrow("block", pt(40));
  narrow.with_intrinsic_width(pt(33));
  test::Block room("cb", pt(20));
  room.preferring_containing_block_space();
  children.push_back(std::make_unique<test::Block>(std::move(narrow)));
  children.push_back(std::make_unique<test::Block>(std::move(room)));
  for (const FlowableBox& child : children) {
    SCOPED_TRACE(child->debug_name());
    // The box gets a clone, and group_if_plain gets the const box as an lvalue, so the original
    // stays whole for the comparison.
    const ContainerFlowable box = box_of(child->clone_box());
    const FlowableBox group = group_if_plain(box);
    ASSERT_EQ(group->debug_name(), TaggedGroupFlowable::kDebugName);
    // Ample room, a height that is no multiple of the 10 points given to the lines, no height at
    // all, and a negative width.
    for (const Size s : {Size{pt(180), pt(1000)}, Size{pt(180), pt(35)}, Size{pt(180), Pt{}}, Size{pt(-5), pt(25)}}) {
      expect_alike(box, *group, s.width, s.height);
    }
  }
}

TEST(TaggedGroup, BoxesThatAddSomethingStayContainers) {
  auto lines = [] { return std::make_unique<test::Lines>("lines", 0, 3, pt(10)); };
  std::vector<ContainerFlowable> boxes;
  for (int i = 0; i < 8; ++i) boxes.push_back(box_of(lines()));
  // Each of the first seven boxes departs from box_of in one property, so a failure points at the
  // property that was overlooked.
  boxes[0].margin.top = LengthSpec::Points(pt(1));
  boxes[1].padding.left = LengthSpec::Em(0.5f);
  boxes[2].background_color = Color::white();
  boxes[3].containing_block = true;
  boxes[4].opacity = 0.5f;
  boxes[5].min_height = LengthSpec::Points(pt(50));
  boxes[6].overflow_clip = true;
  std::vector<FlowableBox> two;
  two.push_back(lines());
  two.push_back(lines());
  boxes[7] = ContainerFlowable::new_pt(std::move(two), pt(12), pt(12));
  for (ContainerFlowable& box : boxes) {
    EXPECT_EQ(group_if_plain(std::move(box))->debug_name(), ContainerFlowable::kDebugName);
  }
  // Auto margins of a box that fills its room add nothing either.
  ContainerFlowable centred = box_of(lines());
  centred.margin.left = centred.margin.right = LengthSpec::Auto();
  EXPECT_EQ(group_if_plain(std::move(centred))->debug_name(), TaggedGroupFlowable::kDebugName);
}

}  // namespace
}  // namespace vellumdex::flowable
