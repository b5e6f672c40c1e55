/*
 * Checks how inset shadows become stacked rectangles: a core band at full shadow opacity, then
 * blur bands that fade inwards, then a reset of the opacity to 1. The lower tests call the layer
 * and band functions directly with plain numbers, while the container test goes through a box's
 * shadow list, with its clip, its order and its colour filter. Shadows may be recorded inside
 * forms, so that test first writes the forms out in place and compares what is painted, not how it
 * is stored.
 */
#include "layout/paint/box_shadow_painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "layout/boxes/container_flowable.h"
#include "layout/paint/rounded_corners.h"
#include "painters_test_support.h"

namespace vellumdex::flowable {
namespace {

namespace cmd = canvas::cmd;
using test::all_radii;
using test::page;
using test::pt;
using test::recorded;

// The canvas with each form drawn at the origin written out in place, between a save and a restore: what the shadow
// draws at (0, 0), whichever form holds it.
Canvas drawn_in_place(const Canvas& c) {
  Canvas out(c.page_size());
  // Filled as definitions go by, so a form has to be defined before it is drawn; at throws for an
  // unknown id. Definitions are left out of the result, a form drawn away from the origin stays a
  // DrawForm, and a form nested in another is copied without being expanded.
  std::map<std::string, std::vector<Command>, std::less<>> forms;
  for (const Command& x : c.current_commands()) {
    if (const auto* d = x.get_if<cmd::DefineForm>()) {
      forms[d->resource_id] = d->commands;
    } else if (const auto* f = x.get_if<cmd::DrawForm>(); f && f->x == Pt{} && f->y == Pt{}) {
      out.push_command(Command(cmd::SaveState{}));
      for (const Command& inner : forms.at(f->resource_id)) out.push_command(inner);
      out.push_command(Command(cmd::RestoreState{}));
    } else {
      out.push_command(x);
    }
  }
  return out;
}

const Color kRed{1, 0, 0};

std::vector<float> opacities(const Canvas& c) {
  std::vector<float> out;
  for (const auto& command : c.current_commands()) {
    if (const auto* o = command.get_if<cmd::SetOpacity>()) out.push_back(o->fill);
  }
  return out;
}

TEST(InsetShadow, NothingWithoutBlurSpreadOrOffset) {
  Canvas c = page();
  draw_inset_shadow_layers(c, pt(0), pt(0), pt(100), pt(40), pt(0), 1.0f, pt(0), pt(0), pt(0), kRed);
  draw_inset_shadow_layers(c, pt(0), pt(0), pt(100), pt(40), pt(0), 0.0f, pt(0), pt(5), pt(3), kRed);
  EXPECT_EQ(recorded(c), "");
}

TEST(InsetShadow, SpreadWithoutBlurIsOneCoreBand) {
  Canvas c = page();
  // Top and bottom take the full width, and the sides fill the 40 - 2 * 5 = 30 pt between them.
  // Overlapping rectangles at opacity 0.5 would show darker corners.
  draw_inset_shadow_layers(c, pt(10), pt(20), pt(100), pt(40), pt(0), 0.5f, pt(0), pt(5), pt(0), kRed);
  EXPECT_EQ(recorded(c),
            "SetFillColor(Color { 1.0, 0.0, 0.0 })\n"
            "SetOpacity { 0.5, 0.5 }\n"
            "DrawRect { 10, 20, 100, 5 }\n"
            "DrawRect { 10, 55, 100, 5 }\n"
            "DrawRect { 10, 25, 5, 30 }\n"
            "DrawRect { 105, 25, 5, 30 }\n"
            "SetOpacity { 1.0, 1.0 }\n");

  // A spread of 30 in a 40 pt high box is limited to 20: top and bottom meet, left and right vanish.
  Canvas wide = page();
  draw_inset_shadow_layers(wide, pt(0), pt(0), pt(100), pt(40), pt(0), 1.0f, pt(0), pt(30), pt(0), kRed);
  EXPECT_EQ(recorded(wide, 2), "DrawRect { 0, 0, 100, 20 }\nDrawRect { 0, 20, 100, 20 }\nSetOpacity { 1.0, 1.0 }\n");
}

TEST(InsetShadow, AnOffsetWithoutSpreadFadesOnlyTheSideItThickens) {
  Canvas c = page();
  // The offset of 4 gives the left side a solid 4 pt core; the blur of 3 then adds six bands of 3
  // / 6 = 0.5 pt, ending at x = 7. The opacities follow exp(-t * t / (2 * 0.45 * 0.45)) at the
  // middle of each band: t = 1/12 gives 0.983 and t = 11/12 gives 0.126.
  draw_inset_shadow_layers(c, pt(0), pt(0), pt(100), pt(40), pt(4), 1.0f, pt(0), pt(0), pt(3), kRed);
  EXPECT_EQ(recorded(c),
            "SetFillColor(Color { 1.0, 0.0, 0.0 })\n"
            "SetOpacity { 1.0, 1.0 }\n"
            "DrawRect { 0, 0, 4, 40 }\n"
            "SetOpacity { 0.9829994, 0.9829994 }\n"
            "DrawRect { 4, 0, 0.5, 40 }\n"
            "SetOpacity { 0.8569969, 0.8569969 }\n"
            "DrawRect { 4.5, 0, 0.5, 40 }\n"
            "SetOpacity { 0.65137523, 0.65137523 }\n"
            "DrawRect { 5, 0, 0.5, 40 }\n"
            "SetOpacity { 0.43162766, 0.43162766 }\n"
            "DrawRect { 5.5, 0, 0.5, 40 }\n"
            "SetOpacity { 0.24935216, 0.24935216 }\n"
            "DrawRect { 6, 0, 0.5, 40 }\n"
            "SetOpacity { 0.12558654, 0.12558654 }\n"
            "DrawRect { 6.5, 0, 0.5, 40 }\n"
            "SetOpacity { 1.0, 1.0 }\n");
}

TEST(InsetShadow, BandCountGrowsWithTheBlur) {
  // A blur of 15 pt gets 10 bands, a blur of 1 still gets 6, and one of 100 stops at 24. Without
  // spread or offset there is no core band to count.
  for (auto [blur, bands] : {std::pair{9.0, 6u}, {15.0, 10u}, {100.0, 24u}, {1.0, 6u}}) {
    Canvas c = page();
    draw_inset_shadow_layers(c, pt(0), pt(0), pt(400), pt(400), pt(0), 1.0f, pt(0), pt(0), pt(blur), kRed);
    EXPECT_EQ(opacities(c).size(), bands + 1) << blur;  // the fading bands and the final reset
  }
  // Bands that the half extent swallows still set their opacity but draw nothing.
  Canvas c = page();
  // The 24 bands are 100 / 24 = 4.167 pt deep, but the half extent is 5. The first band draws four
  // sides; the second, from 4.167 to 5, has no height left for left and right and draws two.
  draw_inset_shadow_layers(c, pt(0), pt(0), pt(10), pt(10), pt(0), 1.0f, pt(0), pt(0), pt(100), kRed);
  size_t rects = 0;
  for (const auto& command : c.current_commands()) rects += command.is<cmd::DrawRect>();
  EXPECT_EQ(opacities(c).size(), 25u);
  EXPECT_EQ(rects, 6u);  // four sides to 4.167, then top and bottom to the middle; later bands are empty
}

TEST(InsetShadow, SidesBandClampsAndNeverOverlaps) {
  // Adds the fraction of the second set to the first and limits each side to 5: the top is 1 +
  // 0.25 * 10 = 3.5, the bottom 3 + 2.5 is cut to 5. A fraction that is not a number counts as 0.
  EXPECT_EQ(inset_shadow_sides_lerp({pt(1), pt(2), pt(3), pt(4)}, {pt(10), pt(0), pt(10), pt(10)}, pt(5), 0.25f),
            (SideInsets{pt(3.5), pt(2), pt(5), pt(5)}));
  EXPECT_EQ(inset_shadow_sides_lerp({pt(1), pt(1), pt(1), pt(1)}, {pt(10), pt(10), pt(10), pt(10)}, pt(5), NAN),
            (SideInsets{pt(1), pt(1), pt(1), pt(1)}));
  Canvas c = page();
  // After clamping, left and right have equal outer and inner insets and so no thickness. Top and
  // bottom span the remaining 100 - 20 - 2 = 78 pt.
  draw_inset_shadow_sides_band(c, pt(0), pt(0), pt(100), pt(40), {pt(-3), pt(2), pt(0), pt(30)},
                               {pt(4), pt(1), pt(50), pt(30)});
  // Outer top -3 is taken as 0 and the left 30 as the half extent 20; the inner right 1 is raised to 2.
  EXPECT_EQ(recorded(c), "DrawRect { 20, 0, 78, 4 }\nDrawRect { 20, 20, 78, 20 }\n");
  Canvas none = page();
  draw_inset_shadow_sides_band(none, pt(0), pt(0), pt(100), pt(40), {pt(1), pt(1), pt(1), pt(1)},
                               {pt(1), pt(0), pt(1), pt(1)});
  EXPECT_EQ(recorded(none), "");
}

TEST(InsetShadow, ContainerDrawsItsInsetShadowsLastToFirstInsideTheBorderBox) {
  ContainerFlowable box = ContainerFlowable::new_pt({}, pt(10), pt(16));
  BoxShadowSpec first;
  first.inset = true;
  first.spread = LengthSpec::Points(pt(2));
  first.color = kRed;
  first.alpha = 2;  // limited to 1
  BoxShadowSpec outer;
  outer.spread = LengthSpec::Points(pt(9));
  BoxShadowSpec third;
  third.inset = true;
  third.spread = LengthSpec::Percent(0.1f);  // of the width: 10
  third.alpha = 0.25f;
  BoxShadowSpec invisible = third;
  invisible.alpha = 0;
  // Painting runs from the back of this list, so the first shadow ends up on top. The shadow not
  // marked inset and the one with alpha 0 leave no trace, not even a save and restore.
  box.box_shadows = {first, outer, third, invisible};

  Canvas c = page();
  draw_inset_box_shadows(c, box, pt(0), pt(0), pt(100), pt(40), ResolvedBorderRadii{});
  EXPECT_EQ(recorded(drawn_in_place(c)),
            "SaveState\nClipRect { 0, 0, 100, 40 }\n"
            "SetOpacity { 0.25, 0.25 }\n"
            "DrawRect { 0, 0, 100, 10 }\nDrawRect { 0, 30, 100, 10 }\n"
            "DrawRect { 0, 10, 10, 20 }\nDrawRect { 90, 10, 10, 20 }\n"
            "SetOpacity { 1.0, 1.0 }\nRestoreState\n"
            "SaveState\nClipRect { 0, 0, 100, 40 }\n"
            "SetFillColor(Color { 1.0, 0.0, 0.0 })\nSetOpacity { 1.0, 1.0 }\n"
            "DrawRect { 0, 0, 100, 2 }\nDrawRect { 0, 38, 100, 2 }\n"
            "DrawRect { 0, 2, 2, 36 }\nDrawRect { 98, 2, 2, 36 }\n"
            "SetOpacity { 1.0, 1.0 }\nRestoreState\n");

  // Rounded corners clip with the smallest radius; the colour passes through the filter.
  box.box_shadows = {first};
  box.paint_filter = PaintFilterSpec{};
  box.paint_filter->invert = 1;
  Canvas rounded = page();
  draw_inset_box_shadows(rounded, box, pt(0), pt(0), pt(100), pt(40), test::radii(6, 6, 4, 4, 8, 8, 8, 8));
  Canvas clip = page();
  clip.save_state();
  rounded_rect_path(clip, pt(0), pt(0), pt(100), pt(40), pt(4));
  clip.clip_path(false);
  const Canvas rounded_in_place = drawn_in_place(rounded);
  EXPECT_TRUE(recorded(rounded_in_place).starts_with(recorded(clip)));
  // Index 12 is the first command after the save, the rounded path and the clip, so a path built
  // from another number of commands would move it.
  EXPECT_EQ(rounded_in_place.current_commands()[12], Command(cmd::SetFillColor{box.apply_paint_filter_color(kRed)}));

  // An empty border box draws nothing.
  Canvas empty = page();
  draw_inset_box_shadows(empty, box, pt(0), pt(0), pt(0), pt(40), ResolvedBorderRadii{});
  EXPECT_EQ(recorded(empty), "");
}

}  // namespace
}  // namespace vellumdex::flowable
