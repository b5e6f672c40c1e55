// The image flowable: object-fit and object-position geometry, clipping, tagging with alternative text.
#include <gtest/gtest.h>

#include "core/canvas.h"
#include "layout/boxes/image_flowable.h"
#include "leaf_fakes.h"

namespace vellumdex::leaf_test {
namespace {

using flowable::BackgroundAnchor;
using flowable::ImageFlowable;
using flowable::LengthSpec;
using flowable::ObjectFitMode;

// Builds a square box with the same anchor and no offset on both axes, so a case has only the
// intrinsic size, the fit and the anchor to vary.
ImageFlowable image(double box, std::optional<Size> intrinsic, ObjectFitMode fit, BackgroundAnchor anchor) {
  ImageFlowable f("img.png", pt(box), pt(box));
  f.intrinsic_size = intrinsic;
  f.object_fit = fit;
  f.object_position = {anchor, LengthSpec::Points(Pt{}), anchor, LengthSpec::Points(Pt{})};
  return f;
}

// Passes a 1 by 1 size to draw on purpose: the expected commands are 100 points wide, so the image
// is drawn at the size it was built with. The origin (10, 20) shows up in each expected position.
std::vector<Command> drawn(const ImageFlowable& f) {
  canvas::Canvas c(Size{pt(600), pt(800)});
  f.draw(c, pt(10), pt(20), pt(1), pt(1));
  return c.current_commands();
}

Command draw_image(double x, double y, double w, double h) {
  return canvas::cmd::DrawImage{pt(x), pt(y), pt(w), pt(h), "img.png"};
}

TEST(ImageFlowableFit, FitModesSizePlaceAndClip) {
  struct Case {
    const char* name;
    Size intrinsic;
    ObjectFitMode fit;
    BackgroundAnchor anchor;
    // Position relative to the box, then size, then whether drawing has to be clipped to the box.
    flowable::ObjectRect expected;
  };
  const auto C = BackgroundAnchor::Center;
  const auto S = BackgroundAnchor::Start;
  const auto E = BackgroundAnchor::End;
  // The box is 100 by 100. Contain scales 200x100 by min(0.5, 1) to 100x50 and centres it with 50
  // / 2 = 25 above. Cover scales by max(0.5, 1), so x is (100 - 200) / 2 = -50. Scale-down keeps
  // 50x50, as it would otherwise grow, but shrinks 400x200 by 0.25. An image left at its natural
  // size is flagged for clipping even where it fits.
  const Case cases[] = {
      {"contain centre", {pt(200), pt(100)}, ObjectFitMode::Contain, C, {Pt{}, pt(25), pt(100), pt(50), false}},
      {"contain start", {pt(200), pt(100)}, ObjectFitMode::Contain, S, {Pt{}, Pt{}, pt(100), pt(50), false}},
      {"cover centre", {pt(200), pt(100)}, ObjectFitMode::Cover, C, {pt(-50), Pt{}, pt(200), pt(100), true}},
      {"none at end", {pt(50), pt(50)}, ObjectFitMode::None, E, {pt(50), pt(50), pt(50), pt(50), true}},
      {"scale-down small", {pt(50), pt(50)}, ObjectFitMode::ScaleDown, S, {Pt{}, Pt{}, pt(50), pt(50), true}},
      {"scale-down large", {pt(400), pt(200)}, ObjectFitMode::ScaleDown, S, {Pt{}, Pt{}, pt(100), pt(50), false}},
      {"fill", {pt(400), pt(200)}, ObjectFitMode::Fill, C, {Pt{}, Pt{}, pt(100), pt(100), false}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(image(100, t.intrinsic, t.fit, t.anchor).fitted_object_rect(), t.expected);
  }
}

TEST(ImageFlowableFit, WithoutIntrinsicSizeEveryModeStretches) {
  for (auto fit : {ObjectFitMode::Fill, ObjectFitMode::Contain, ObjectFitMode::Cover, ObjectFitMode::None,
                   ObjectFitMode::ScaleDown}) {
    // With no proportions to keep, the image fills the box in a single command, without the clip
    // that Cover and None use otherwise.
    EXPECT_EQ(drawn(image(100, std::nullopt, fit, BackgroundAnchor::Center)),
              std::vector<Command>{draw_image(10, 20, 100, 100)});
  }
  // A zero intrinsic dimension cannot be fitted either.
  EXPECT_EQ(drawn(image(100, Size{Pt{}, pt(5)}, ObjectFitMode::Cover, BackgroundAnchor::Center)),
            std::vector<Command>{draw_image(10, 20, 100, 100)});
}

TEST(ImageFlowableFit, ClippedDrawIsBracketedBySavedState) {
  // The free space is 100 - 50 = 50, so the image lands at (10 + 50, 20 + 50). The clip is the
  // box, not the image, and restoring the state keeps it from affecting whatever is drawn next.
  const auto cmds = drawn(image(100, Size{pt(50), pt(50)}, ObjectFitMode::None, BackgroundAnchor::End));
  EXPECT_EQ(cmds, (std::vector<Command>{canvas::cmd::SaveState{},
                                        canvas::cmd::ClipRect{pt(10), pt(20), pt(100), pt(100)},
                                        draw_image(60, 70, 50, 50), canvas::cmd::RestoreState{}}));
}

TEST(ImageFlowableFit, PositionOffsets) {
  // The box is 100 and the object 60, which leaves 40 free. A percentage is taken of that free
  // space, not of the box: 25% gives 10 and, further down, 100% gives 40. From the end, an offset
  // of 5 counts backwards: 40 - 5 = 35.
  EXPECT_EQ(ImageFlowable::resolve_object_position_component(pt(12), pt(12), BackgroundAnchor::Start,
                                                             LengthSpec::Percent(0.25f), pt(100), pt(60)),
            pt(10));
  EXPECT_EQ(ImageFlowable::resolve_object_position_component(pt(12), pt(12), BackgroundAnchor::End,
                                                             LengthSpec::Points(pt(5)), pt(100), pt(60)),
            pt(35));
  EXPECT_EQ(ImageFlowable::resolve_object_position_component(pt(12), pt(12), BackgroundAnchor::Start,
                                                             LengthSpec::Percent(1.0f), pt(100), pt(60)),
            pt(40));
  EXPECT_EQ(ImageFlowable::object_fit_rect(pt(200), pt(100), 0.5f), (Size{pt(100), pt(50)}));
  // A scale that is not finite gives an empty size instead of reaching the length conversion.
  EXPECT_EQ(ImageFlowable::object_fit_rect(pt(200), pt(100), std::numeric_limits<float>::infinity()), Size{});
}

TEST(ImageFlowableTagging, AltTextAndHiddenImages) {
  // Blank text counts as no alternative text, but text with a word in it keeps its outer spaces,
  // and passing nullopt clears what was set before.
  EXPECT_FALSE(ImageFlowable("a", pt(1), pt(1)).with_alt("   ").alt.has_value());
  EXPECT_EQ(ImageFlowable("a", pt(1), pt(1)).with_alt(" a word ").alt, " a word ");
  EXPECT_FALSE(ImageFlowable("a", pt(1), pt(1)).with_alt("x").with_alt(std::nullopt).alt.has_value());

  ImageFlowable tagged = ImageFlowable("img.png", pt(100), pt(100)).with_tag_role("Figure");
  auto cmds = drawn(tagged);
  // Fatal because the lines below index into the commands.
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].get<canvas::cmd::BeginTag>().role, "Figure");
  EXPECT_FALSE(cmds[0].get<canvas::cmd::BeginTag>().alt.has_value());
  EXPECT_EQ(cmds[1], draw_image(10, 20, 100, 100));
  EXPECT_TRUE(cmds[2].is<canvas::cmd::EndTag>());

  tagged = std::move(tagged).with_alt("A chart");
  EXPECT_EQ(drawn(tagged)[0].get<canvas::cmd::BeginTag>().alt, "A chart");

  // A hidden image emits no tag pair either, yet the checks below show that it still takes up its
  // full size.
  tagged.visible = false;
  EXPECT_TRUE(drawn(tagged).empty());

  // The offered room of 1 by 1 changes nothing: the image reports its own size and refuses to
  // split, so the caller has to deal with one that does not fit.
  EXPECT_EQ(tagged.wrap(pt(1), pt(1)), (Size{pt(100), pt(100)}));
  EXPECT_EQ(tagged.intrinsic_width(), pt(100));
  EXPECT_FALSE(tagged.split(pt(1), pt(1)));
  EXPECT_EQ(tagged.clone_box()->debug_name(), "vellumdex::flowable::ImageFlowable");
}

}  // namespace
}  // namespace vellumdex::leaf_test
