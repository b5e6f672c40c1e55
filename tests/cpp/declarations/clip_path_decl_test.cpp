// The clip-path declaration on its typed and token-list roads.
#include <gtest/gtest.h>

#include "css/declaration.h"
#include "decl_harness.h"
#include "style/declarations/decl_clip_path.h"

namespace vellumdex::style {
namespace {

using flowable::ClipPathShapeSpec;
using flowable::LengthSpec;
using flowable::ShapeRadius;

// Applies small blocks with clip-path declarations and inspects the stored shape, its reference
// box and the revert-layer request. The accessor returns a pointer that is null when nothing is
// stored, so a test that looks inside a shape keeps the delta in a local and asserts the pointer
// first. The blocks with several declarations show what a later value does to the shape and to the
// request.
StyleDelta apply(const std::string& block_text) { return testing::apply_css(block_text); }

TEST(ClipPathDeclaration, KeywordsAndUnreadableValues) {
  EXPECT_EQ(*apply("clip-path: none").clip_path(), ClipPathSpec::None());
  // The property does not inherit, so unset means initial; revert, two lines below, stores nothing
  // at all.
  EXPECT_EQ(*apply("clip-path: unset").clip_path(), ClipPathSpec::Initial());
  EXPECT_EQ(*apply("clip-path: inherit").clip_path(), ClipPathSpec::Inherit());
  EXPECT_EQ(apply("clip-path: revert").clip_path(), nullptr);
  // A box keyword alone still produces a shape, the ReferenceBox one, and the box itself goes into
  // the mode beside it.
  EXPECT_EQ(*apply("clip-path: border-box").clip_path(),
            ClipPathSpec::Value(ClipPathShapeSpec{ClipPathShapeSpec::ReferenceBox{}}, ClipPathBoxMode::BorderBox));
  // url() and var() do not read: an earlier value of the block stays.
  for (const char* later : {"url(#clip)", "var(--clip)"}) {
    const StyleDelta d = apply(std::string("clip-path: none; clip-path: ") + later);
    ASSERT_TRUE(d.clip_path()) << later;
    EXPECT_EQ(*d.clip_path(), ClipPathSpec::None()) << later;
  }
}

TEST(ClipPathDeclaration, RevertLayerRequest) {
  StyleDelta d = apply("clip-path: circle(5px); clip-path: revert-layer");
  EXPECT_EQ(d.clip_path(), nullptr);
  // The request and the stored value exclude each other: raising it drops the circle, and the
  // inset applied later lowers it again.
  EXPECT_TRUE(d.revert_layer().get(RevertFlag::clip_path));
  d = apply("clip-path: circle(5px); clip-path: revert-layer; clip-path: inset(1px)");
  ASSERT_TRUE(d.clip_path());
  EXPECT_TRUE(std::holds_alternative<ClipPathShapeSpec::Inset>(d.clip_path()->shape.value));
  EXPECT_FALSE(d.revert_layer().get(RevertFlag::clip_path));
  // An unreadable value leaves the request raised.
  d = apply("clip-path: revert-layer; clip-path: url(#x)");
  EXPECT_TRUE(d.revert_layer().get(RevertFlag::clip_path));
}

TEST(ClipPathDeclaration, TypedRadiiComeFromTheTypedShape) {
  const StyleDelta side = apply("clip-path: circle(closest-side at 10px 10px)");
  ASSERT_TRUE(side.clip_path());
  // The reference points into the delta, so the delta has to be a named local that outlives it.
  const auto& circle = std::get<ClipPathShapeSpec::Circle>(side.clip_path()->shape.value);
  EXPECT_EQ(circle.radius, ShapeRadius::of_keyword(ShapeRadius::Keyword::ClosestSide));
  // 10px times 0.75 is 7.5pt.
  EXPECT_EQ(circle.center_x, LengthSpec::Points(Pt::from_f32(7.5f)));

  const StyleDelta ellipse = apply("clip-path: ellipse(farthest-side 25%) content-box");
  ASSERT_TRUE(ellipse.clip_path());
  // The box written after the shape is kept apart from it and does not disturb the two radii. The
  // first radius is the horizontal one; 25% is stored as 0.25.
  EXPECT_EQ(ellipse.clip_path()->reference_box, ClipPathBoxMode::ContentBox);
  const auto& e = std::get<ClipPathShapeSpec::Ellipse>(ellipse.clip_path()->shape.value);
  EXPECT_EQ(e.radius_x, ShapeRadius::of_keyword(ShapeRadius::Keyword::FarthestSide));
  EXPECT_EQ(e.radius_y, ShapeRadius::of_length(LengthSpec::Percent(0.25f)));
}

TEST(ClipPathDeclaration, PathDataOnBothRoads) {
  // The two rows vary the quotes and the optional fill rule. What is checked is that a path shape
  // results, not its segments.
  for (const char* text : {"clip-path: path('M 0 0 L 100 0 L 0 100 Z')", "clip-path: path(evenodd, \"M0 0 H10 V10Z\")"}) {
    const StyleDelta d = apply(text);
    ASSERT_TRUE(d.clip_path()) << text;
    EXPECT_TRUE(std::holds_alternative<ClipPathShapeSpec::Path>(d.clip_path()->shape.value)) << text;
  }
}

}  // namespace
}  // namespace vellumdex::style
