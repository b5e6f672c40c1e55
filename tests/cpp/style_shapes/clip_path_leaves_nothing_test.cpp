// Whether a clip-path shape, read from its text, leaves nothing of any box it clips.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "layout/clip_path_leaves_nothing.h"
#include "style/values/value_clip_path.h"

namespace vellumdex::style {
namespace {

TEST(ClipPathLeavesNothing, JudgedFromTheShapeAlone) {
  const std::pair<std::string_view, bool> cases[] = {
      // Insets meeting in percentages; lengths depend on the box.
      {"inset(50%)", true},
      {"inset(100% 0 0 0)", true},
      {"inset(0 50%)", true},
      {"inset(49%)", false},
      {"inset(20px)", false},
      {"inset(50% 10px)", true},
      // No radius, no width or height, edges that do not pass each other.
      {"circle(0)", true},
      {"circle(0px at 10% 10%)", true},
      {"circle(closest-side)", false},
      {"circle(1px)", false},
      {"ellipse(0 10px)", true},
      {"ellipse(10px 20px)", false},
      {"xywh(0 0 0 100%)", true},
      {"xywh(0 0 10px 10px)", false},
      {"rect(0 50% 100% 50%)", true},
      {"rect(10px 20px 5px 0)", true},
      {"rect(0 auto auto 0)", false},
      // Polygons and paths with no area: points alike, on one height, or on one line in one unit per axis.
      {"polygon(0 0, 0 0, 0 0)", true},
      {"polygon(0 0, 100% 0, 50% 0)", true},
      {"polygon(10% 0, 10% 50%, 10px 100%)", false},
      {"polygon(0 0, 50% 50%, 100% 100%)", true},
      {"polygon(0 0, 100% 0, 50% 100%)", false},
      {"polygon(0 0, 10px 10px, 50% 50%)", false},
      {"path('M0 0 L10 10 L20 20 Z')", true},
      {"path('M0 0 L10 0 L10 10 Z')", false},
      {"path('M0 0 C10 10 20 20 30 30')", true},
      // A box given alone clips to itself.
      {"border-box", false},
  };
  for (const auto& [text, nothing] : cases) {
    const std::optional<ClipPathSpec> spec = parse_clip_path_spec_str(text);
    ASSERT_TRUE(spec && spec->kind == ClipPathSpec::Kind::Value) << text;
    EXPECT_EQ(flowable::clip_path_leaves_nothing(spec->shape), nothing) << text;
  }
}

}  // namespace
}  // namespace vellumdex::style
