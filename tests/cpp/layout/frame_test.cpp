/*
 * Drives Frame::add with fake blocks of chosen height, split point and break rule, and checks
 * result, reason, cursor, trace and canvas commands together. A table covers the outcomes of a
 * single call; the later tests follow a flowable from one frame to the next, because a refused
 * flowable or the rest of a split one comes back in the outcome. Blocks are moved into add, so
 * whatever is needed afterwards, such as a raw pointer or the call counters, is taken before the
 * call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/canvas.h"
#include "fake_flowable.h"
#include "layout/pagination/frame.h"

using namespace vellumdex;
using flowable::BreakInside;
using frame::Frame;
using frame::FrameAddResult;
using fakes::FakeBlock;
namespace cmd = vellumdex::canvas::cmd;

namespace {

Pt pt(double v) { return Pt::from_f64(v); }

// The frame's corner is at (36, 50) and it is 200 pt wide. used becomes the starting cursor,
// counted from the frame's top, so a cursor of 50 draws at page y 100.
Frame frame_of(double height, double used = 0) {
  return Frame{pt(36), pt(50), pt(200), pt(height), pt(used)};
}

// The 120 pt width is less than the frame's 200, so expected bounds can tell the block's own width
// from the frame's.
std::unique_ptr<FakeBlock> block(double height, const char* name = "b") {
  return std::make_unique<FakeBlock>(name, pt(120), pt(height));
}

// One line per command, in drawing order, so a single string comparison covers content, order and
// the absence of further commands.
std::string texts(const Canvas& c) {
  std::string out;
  for (const auto& command : c.current_commands()) out += command.to_text() + "\n";
  return out;
}

}  // namespace

// Each path of Frame::add, with what it hands back and where the cursor ends.
TEST(FrameAdd, OutcomesAndReasons) {
  // Each case owns its block until the loop moves it into add, so a case can run only once and the
  // loop needs non-const access.
  struct Case {
    const char* what;
    double frame_height;
    double used;
    std::unique_ptr<FakeBlock> offered;
    FrameAddResult result;
    std::string_view reason;
    double cursor_after;
    bool holds_content;
  };
  std::vector<Case> cases;
  // A used frame holds content unless a case says it holds only boxes without it (a rule).
  auto add = [&](const char* what, double frame_height, double used, double block_height, FrameAddResult result,
                 std::string_view reason, double cursor_after, std::optional<double> split_at = std::nullopt,
                 BreakInside inside = BreakInside::Auto, bool only_when_fitting = false, bool holds_content = true) {
    auto b = block(block_height);
    // No split point stands for a flowable that cannot be cut. A point of 0 is something else: it
    // offers a first part without height, which two cases below use.
    if (split_at) b->splits_at(pt(*split_at));
    b->breaks_inside(inside, only_when_fitting);
    cases.push_back({what, frame_height, used, std::move(b), result, reason, cursor_after, holds_content});
  };
  using R = FrameAddResult;
  add("zero-height frame", 0, 0, 10, R::NotPlaced, frame::kReasonNoRemainingHeight, 0);
  add("full frame", 200, 200, 10, R::NotPlaced, frame::kReasonNoRemainingHeight, 200);
  add("fits", 200, 50, 100, R::Placed, frame::kReasonFitsInRemainingHeight, 150);
  add("exact fit", 200, 50, 150, R::Placed, frame::kReasonFitsInRemainingHeight, 200);
  // 200 - 50 leaves 150 pt, so 150.001 does not fit: the comparison has no tolerance. The first
  // part of 100 pt then takes the cursor from 50 to 150.
  add("one milli-point over: splits", 200, 50, 150.001, R::Split, frame::kReasonSplitToFit, 150, 100);
  add("unsplittable in a used frame", 200, 50, 300, R::NotPlaced, frame::kReasonUnsplittableOverflow, 50);
  // An empty frame must accept what cannot be cut, or the flowable would be passed on from frame
  // to frame. The cursor stops at the frame's height of 200, not at 300.
  add("unsplittable in an empty frame", 200, 0, 300, R::Placed, frame::kReasonForcedUnsplittableFullFrame, 200);
  add("avoid, would fit an empty frame", 400, 300, 150, R::NotPlaced, frame::kReasonAvoidPageMove, 300,
      std::nullopt, BreakInside::Avoid);
  add("avoid-page, would fit an empty frame", 400, 300, 150, R::NotPlaced, frame::kReasonAvoidPageMove, 300, 100,
      BreakInside::AvoidPage);
  add("avoid, exactly the frame height", 400, 300, 400, R::NotPlaced, frame::kReasonAvoidPageMove, 300, 100,
      BreakInside::Avoid);
  add("avoid, taller than the frame: moves on all the same", 400, 300, 500, R::NotPlaced,
      frame::kReasonAvoidPageMove, 300, 100, BreakInside::Avoid);
  // 100 pt remain and the first part is 100 pt, so the cut fills the frame to 400 exactly.
  add("avoid only when fitting, taller than the frame: splits", 400, 300, 500, R::Split, frame::kReasonSplitToFit,
      400, 100, BreakInside::Avoid, true);
  add("avoid only when fitting, would fit an empty frame", 400, 300, 150, R::NotPlaced, frame::kReasonAvoidPageMove,
      300, 100, BreakInside::Avoid, true);
  // Moving on would leave the frame holding no content: the flowable is cut where it stands; one that cannot be
  // cut still moves on whole.
  add("avoid below no content: splits", 400, 300, 150, R::Split, frame::kReasonSplitToFit, 400, 100,
      BreakInside::Avoid, false, false);
  add("avoid only when fitting below no content: splits", 400, 300, 150, R::Split, frame::kReasonSplitToFit, 400,
      100, BreakInside::Avoid, true, false);
  add("unsplittable below no content: moves on", 400, 300, 150, R::NotPlaced, frame::kReasonUnsplittableOverflow,
      300, std::nullopt, BreakInside::Avoid, false, false);
  add("avoid in an empty frame: forced", 100, 0, 150, R::Placed, frame::kReasonForcedUnsplittableFullFrame, 100,
      std::nullopt, BreakInside::Avoid);
  add("avoid-column is ignored", 400, 300, 150, R::NotPlaced, frame::kReasonUnsplittableOverflow, 300, std::nullopt,
      BreakInside::AvoidColumn);
  // The first part of 50 pt moves the cursor from 300 to 350, although the whole block would fit
  // an empty frame.
  add("avoid-region is ignored", 400, 300, 150, R::Split, frame::kReasonSplitToFit, 350, 50,
      BreakInside::AvoidRegion);
  // A first part of 0 pt would use no height and leave the rest as tall as before, so it is
  // treated as no split at all: refused in a used frame, forced in an empty one.
  add("first part of 0 pt, used frame", 200, 50, 300, R::NotPlaced, frame::kReasonUnsplittableOverflow, 50, 0);
  add("first part of 0 pt, empty frame", 200, 0, 300, R::Placed, frame::kReasonForcedUnsplittableFullFrame, 200, 0);
  // The first part is measured against the remaining 150 pt too; at 150.001 it is one milli-point
  // too tall and the split is dropped.
  add("first part too tall", 200, 50, 300, R::NotPlaced, frame::kReasonUnsplittableOverflow, 50, 150.001);
  add("zero height", 200, 50, 0, R::Placed, frame::kReasonFitsInRemainingHeight, 50);

  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Frame f = frame_of(c.frame_height, c.used);
    // A frame with nothing used cannot hold content, so the case's flag counts only where used is
    // above 0.
    f.holds_content = c.used > 0 && c.holds_content;
    Canvas canvas(Size{pt(595.28), pt(841.89)});
    // Kept before the move so that a refusal can be checked by identity: the same object has to
    // come back, not an equal copy.
    FakeBlock* offered = c.offered.get();
    auto out = f.add(std::move(c.offered), canvas);
    EXPECT_EQ(out.result(), c.result);
    EXPECT_EQ(out.trace.result, static_cast<uint8_t>(c.result));
    EXPECT_EQ(out.trace.reason, c.reason);
    EXPECT_EQ(f.cursor_y, pt(c.cursor_after));
    // The trace keeps the cursor as it was on entry, while f.cursor_y has already moved on for a
    // placed or split block.
    EXPECT_EQ(out.trace.cursor_y_before, pt(c.used));
    EXPECT_EQ(out.trace.avail_w, pt(200));
    EXPECT_EQ(out.trace.frame_x, pt(36));
    EXPECT_EQ(out.trace.frame_y, pt(50));
    EXPECT_EQ(out.trace.frame_w, pt(200));
    EXPECT_EQ(out.trace.frame_h, pt(c.frame_height));
    switch (c.result) {
      case FrameAddResult::NotPlaced:
        // The same flowable comes back and nothing is drawn.
        EXPECT_EQ(out.flowable.get(), offered);
        EXPECT_FALSE(out.trace.placed);
        EXPECT_TRUE(canvas.current_commands().empty());
        break;
      case FrameAddResult::Placed:
        EXPECT_EQ(out.flowable, nullptr);
        // Fatal, since the bounds are dereferenced after the switch.
        ASSERT_TRUE(out.trace.placed);
        break;
      case FrameAddResult::Split:
        ASSERT_NE(out.flowable, nullptr);
        ASSERT_TRUE(out.trace.placed);
        break;
    }
    // Placed and split outcomes share these checks: either way one string and one bounds entry are
    // written, and a refusal has no bounds.
    if (out.trace.placed) {
      // The drawing, then its bounds, at the frame's cursor position.
      const Rect& r = *out.trace.placed;
      EXPECT_EQ(r.x, pt(36));
      EXPECT_EQ(r.y, pt(50 + c.used));
      ASSERT_EQ(canvas.current_commands().size(), 2u);
      EXPECT_TRUE(canvas.current_commands()[0].is<cmd::DrawString>());
      EXPECT_EQ(canvas.current_commands()[0].get<cmd::DrawString>().y, pt(50 + c.used));
      const auto& bbox = canvas.current_commands()[1].get<cmd::Meta>();
      EXPECT_EQ(bbox.key, "__vd_bbox");
      // The bounds are written as x, y, width and height in whole milli-points, so 36 pt appears
      // as 36000.
      EXPECT_EQ(bbox.value, std::to_string(r.x.to_millis()) + "," + std::to_string(r.y.to_millis()) + "," +
                                std::to_string(r.width.to_millis()) + "," + std::to_string(r.height.to_millis()));
    }
  }
}

TEST(FrameAdd, NoRemainingHeightAsksNothing) {
  Frame f = frame_of(0);
  Canvas canvas(Size{pt(100), pt(100)});
  auto b = block(10);
  // Fetched before the move, as b is empty afterwards. The count shows that wrap is not called
  // when no height remains, which is why the wrapped size stays zero in the trace.
  auto calls = b->calls();
  auto out = f.add(std::move(b), canvas);
  EXPECT_EQ(calls->wrap, 0);
  EXPECT_EQ(out.trace.avail_h, Pt::zero());
  EXPECT_EQ(out.trace.wrapped_w, Pt::zero());
  EXPECT_EQ(out.trace.wrapped_h, Pt::zero());
}

TEST(FrameAdd, ForcedPlacementFillsTheFrame) {
  Frame f = frame_of(200);
  Canvas canvas(Size{pt(595.28), pt(841.89)});
  auto out = f.add(block(300, "image"), canvas);
  EXPECT_EQ(out.trace.reason, frame::kReasonForcedUnsplittableFullFrame);
  // Bounds are the frame's width and remaining height, not the wrapped size; the wrapped size is in the trace.
  EXPECT_EQ(out.trace.placed, (Rect{pt(36), pt(50), pt(200), pt(200)}));
  EXPECT_EQ(out.trace.wrapped_w, pt(120));
  EXPECT_EQ(out.trace.wrapped_h, pt(300));
  EXPECT_EQ(texts(canvas),
            "DrawString { x: Pt(36), y: Pt(50), text: \"image\" }\n"
            "Meta { key: \"__vd_bbox\", value: \"36000,50000,200000,200000\" }\n");
  // The forced block left the cursor at 200, the frame's full height, so even 1 pt finds no room.
  auto next = f.add(block(1), canvas);
  EXPECT_EQ(next.trace.reason, frame::kReasonNoRemainingHeight);
}

TEST(FrameAdd, SplitDrawsFirstPartAndReturnsRest) {
  Frame f = frame_of(200, 50);
  Canvas canvas(Size{pt(595.28), pt(841.89)});
  auto b = block(400, "para");
  // 150 pt remain below the cursor, so a first part of 140.5 fits. The cursor ends at 50 + 140.5 =
  // 190.5 and the rest keeps 400 - 140.5 = 259.5.
  b->splits_at(pt(140.5));
  auto out = f.add(std::move(b), canvas);
  ASSERT_TRUE(out.split());
  EXPECT_EQ(out.trace.placed, (Rect{pt(36), pt(100), pt(120), pt(140.5)}));
  EXPECT_EQ(out.trace.wrapped_h, pt(400));  // the whole flowable's, not the first part's
  EXPECT_EQ(out.trace.avail_h, pt(150));
  EXPECT_EQ(f.cursor_y, pt(190.5));
  auto* rest = dynamic_cast<FakeBlock*>(out.flowable.get());
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->name(), "para.rest");
  EXPECT_EQ(rest->height(), pt(259.5));
  EXPECT_EQ(texts(canvas),
            "DrawString { x: Pt(36), y: Pt(100), text: \"para.first\" }\n"
            "Meta { key: \"__vd_bbox\", value: \"36000,100000,120000,140500\" }\n");

  // The rest continues in a fresh frame.
  Frame next = frame_of(300);
  // Ownership of the rest passes on to the next frame. Its cursor starts at 0, so it ends at the
  // height of the rest.
  auto placed = next.add(std::move(out.flowable), canvas);
  EXPECT_TRUE(placed.placed());
  EXPECT_EQ(next.cursor_y, pt(259.5));
}

TEST(FrameAdd, UnplacedFlowableIsUnchangedAndReusable) {
  Frame used = frame_of(200, 50);
  Canvas canvas(Size{pt(595.28), pt(841.89)});
  // Only 150 pt remain for 300, so the block is wrapped and then refused; having been wrapped must
  // not keep it from being placed in the 400 pt frame below.
  auto out = used.add(block(300, "image"), canvas);
  ASSERT_TRUE(out.not_placed());
  EXPECT_EQ(out.trace.wrapped_h, pt(300));
  Frame empty = frame_of(400);
  auto again = empty.add(std::move(out.flowable), canvas);
  EXPECT_TRUE(again.placed());
  EXPECT_EQ(again.trace.reason, frame::kReasonFitsInRemainingHeight);
}
