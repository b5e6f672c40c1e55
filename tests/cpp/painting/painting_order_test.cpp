// The block container's painting order: what a box records, in which order, and what its children see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "painting_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace test;
namespace cmd = canvas::cmd;

const Color kRed{1, 0, 0};
const Color kGreen{0, 1, 0};
const Color kBlue{0, 0, 1};
const Color kYellow{1, 1, 0};
const Color kCyan{0, 1, 1};
const Color kGrey{0.5f, 0.5f, 0.5f};

BoxShadowSpec shadow(Color color, double dx, double dy, double blur = 0, double spread = 0, bool inset = false,
                     float alpha = 1) {
  BoxShadowSpec s;
  s.offset_x = P(dx);
  s.offset_y = P(dy);
  s.blur = P(blur);
  s.spread = P(spread);
  s.color = color;
  s.alpha = alpha;
  s.inset = inset;
  return s;
}

// Index of the first command satisfying pred, or npos.
template <typename Pred>
size_t first_index(const std::vector<canvas::Command>& cmds, Pred pred) {
  auto it = std::find_if(cmds.begin(), cmds.end(), pred);
  return it == cmds.end() ? std::string::npos : static_cast<size_t>(it - cmds.begin());
}

size_t first_fill(const std::vector<canvas::Command>& cmds, Color c) {
  return first_index(cmds, [&](const canvas::Command& x) {
    const auto* f = x.get_if<cmd::SetFillColor>();
    return f && f->color == c;
  });
}

std::vector<std::string> child_records(const std::vector<canvas::Command>& cmds) {
  std::vector<std::string> out;
  for (const auto& c : cmds) {
    if (const auto* m = c.get_if<cmd::Meta>(); m && m->key == "draw") out.push_back(m->value);
  }
  return out;
}

// Border 2 and padding 3 around 100 x 50 drawn at (10, 20): border box (10, 20, 110, 60), padding box
// (12, 22, 106, 56), content origin (15, 25).
ContainerFlowable decorated(std::vector<FlowableBox> children) {
  ContainerFlowable c = sized_box(std::move(children));
  set_edges(c.border_width, 2, 2, 2, 2);
  set_edges(c.padding, 3, 3, 3, 3);
  c.border_color = {kYellow, kYellow, kYellow, kYellow};
  c.background_color = kBlue;
  c.box_shadows = {shadow(kRed, 5, 5), shadow(kGreen, 1, 1, 0, 0, true)};
  c.outline_visible = true;
  c.outline_width = P(1);
  c.outline_color = kCyan;
  return c;
}

TEST(PaintingOrder, RecordsEveryStepInOrderAndClosesWhatItOpens) {
  ContainerFlowable c =
      // (A section: a Div whose children mark nothing would be taken back as showing only decorations.)
      std::move(decorated(kids(Child("A", pt(20)), Child("X", pt(10), true, 1)))).with_tag_role("Sect");
  c.transforms = {TransformOp{TransformOp::Rotate{0.25f}}};
  c.clip_path = ClipPathShapeSpec{ClipPathShapeSpec::ReferenceBox{}};
  c.clip_root_applied = true;  // as on the copy drawn inside the clip-root form
  c.overflow_clip = true;
  c.containing_block = true;
  Canvas canvas = page();
  c.draw(canvas, pt(10), pt(20), pt(500), pt(800));
  const auto& cmds = canvas.current_commands();

  ASSERT_GE(cmds.size(), 2u);
  EXPECT_EQ(command_line(cmds.front()), "BeginTag { \"Sect\", None, None, None, None, None, true }");
  EXPECT_EQ(kinds(cmds).back(), "EndTag");
  const std::vector<std::string> k = kinds(cmds);
  EXPECT_EQ(std::vector<std::string>(k.begin() + 1, k.begin() + 8),
            (std::vector<std::string>{"SaveState", "Translate", "Rotate", "Translate", "SaveState", "ClipRect",
                                      "SetOpacity"}));
  EXPECT_EQ(command_line(cmds[2]), "Translate(65, 50)");  // the border box centre
  EXPECT_EQ(command_line(cmds[4]), "Translate(-65, -50)");
  EXPECT_EQ(command_line(cmds[6]), "ClipRect { 10, 20, 110, 60 }");

  // Outer shadow, background, inset shadow, border, outline, then the overflow clip and the children.
  const size_t outer = first_fill(cmds, kRed);
  const size_t background = first_fill(cmds, kBlue);
  // The inset shadow is a form over the padding box (inside the border), which clips it; after the outline the
  // padding box clips the overflow.
  const size_t inset = first_index(cmds, [](const canvas::Command& x) {
    const auto* f = x.get_if<cmd::DrawForm>();
    return f && f->resource_id.starts_with("inset-shadow:");
  });
  ASSERT_LT(inset, cmds.size());
  EXPECT_TRUE(command_line(cmds[inset]).starts_with("DrawForm { 12, 22, 106, 56, ")) << command_line(cmds[inset]);
  const size_t inset_form = first_index(cmds, [](const canvas::Command& x) {
    const auto* f = x.get_if<cmd::DefineForm>();
    return f && f->resource_id.starts_with("inset-shadow:");
  });
  ASSERT_LT(inset_form, inset);
  const auto& inset_commands = cmds[inset_form].get<cmd::DefineForm>().commands;
  ASSERT_FALSE(inset_commands.empty());
  EXPECT_EQ(command_line(inset_commands.front()), "ClipRect { 0, 0, 106, 56 }");
  EXPECT_LT(first_fill(inset_commands, kGreen), inset_commands.size());
  const size_t border = first_fill(cmds, kYellow);
  const size_t outline = first_fill(cmds, kCyan);
  const auto padding_clip = [](const canvas::Command& x) { return command_line(x) == "ClipRect { 12, 22, 106, 56 }"; };
  const size_t overflow =
      static_cast<size_t>(std::find_if(cmds.begin() + static_cast<std::ptrdiff_t>(inset + 1), cmds.end(),
                                       padding_clip) - cmds.begin());
  const size_t child = first_index(cmds, [](const canvas::Command& x) { return x.is<cmd::Meta>(); });
  EXPECT_LT(outer, background);
  EXPECT_LT(background, inset_form);
  EXPECT_LT(inset, border);
  EXPECT_LT(border, outline);
  EXPECT_LT(outline, overflow);
  EXPECT_LT(overflow, child);
  EXPECT_EQ(command_line(cmds[overflow - 1]), "SaveState");

  // Three states closed after the children: overflow clip, clip path, transform.
  EXPECT_EQ(std::vector<std::string>(k.end() - 4, k.end()),
            (std::vector<std::string>{"RestoreState", "RestoreState", "RestoreState", "EndTag"}));
  EXPECT_EQ(std::count(k.begin(), k.end(), "SaveState"), std::count(k.begin(), k.end(), "RestoreState"));

  // The children see the padding box as their containing block; it is gone afterwards.
  EXPECT_EQ(child_records(cmds), (std::vector<std::string>{"A@15000,25000,100000,20000 cb=12000,22000,106000,56000",
                                                           "X@15000,45000,106000,56000 cb=12000,22000,106000,56000"}));
  EXPECT_EQ(canvas.containing_block(), (Rect{Pt{}, Pt{}, pt(600), pt(800)}));
}

TEST(PaintingOrder, AnInvisibleBoxDrawsOnlyItsChildren) {
  ContainerFlowable c = decorated(kids(Child("A", pt(20))));
  c.visible = false;
  Canvas canvas = page();
  c.draw(canvas, pt(10), pt(20), pt(500), pt(800));
  EXPECT_EQ(kinds(canvas.current_commands()), (std::vector<std::string>{"Meta"}));
}

TEST(PaintingOrder, NoTagRoleNoTag) {
  Canvas canvas = page();
  sized_box(kids(Child("A", pt(20)))).draw(canvas, Pt{}, Pt{}, pt(500), pt(800));
  EXPECT_EQ(kinds(canvas.current_commands()), (std::vector<std::string>{"Meta"}));
}

// The drawing of a box without a background: the shadows inside their clip bracket, and the bracket's own lines.
struct ShadowLines {
  std::vector<std::string> shadows;
  std::vector<std::string> clip;
};

ShadowLines outer_shadow_lines(std::vector<BoxShadowSpec> shadows, BorderRadiiSpec radius = {}) {
  ContainerFlowable c = sized_box();
  c.box_shadows = std::move(shadows);
  c.border_radius = radius;
  Canvas canvas = page();
  c.draw(canvas, pt(10), pt(20), pt(500), pt(800));
  const std::vector<std::string> all = lines(canvas.current_commands());
  const auto clip_end = std::find(all.begin(), all.end(), "ClipPath { true }");
  if (clip_end == all.end()) return {all, {}};
  EXPECT_EQ(all.front(), "SaveState");
  EXPECT_EQ(all.back(), "RestoreState");
  return {std::vector<std::string>(clip_end + 1, all.end() - 1), std::vector<std::string>(all.begin(), clip_end + 1)};
}

// An outer shadow shows only outside the border box: under a box without a background it is drawn in an even-odd
// clip of a rectangle around its reach with the border box cut out, rounded as the box is; a background colour
// over the whole border box hides the inside and needs no clip.
TEST(OuterShadows, ClippedToTheOutsideOfTheBorderBox) {
  EXPECT_EQ(outer_shadow_lines({shadow(kRed, 5, 5, 0, 0)}).clip,
            (std::vector<std::string>{"SaveState", "MoveTo { 10, 20 }", "LineTo { 115, 20 }", "LineTo { 115, 75 }",
                                      "LineTo { 10, 75 }", "ClosePath", "MoveTo { 10, 20 }", "LineTo { 110, 20 }",
                                      "LineTo { 110, 70 }", "LineTo { 10, 70 }", "ClosePath", "ClipPath { true }"}));
  // The reach takes in the blur; the hole follows the rounded corners.
  const std::vector<std::string> blurred = outer_shadow_lines({shadow(kRed, 0, 0, 3, 2)}, uniform_radius(8)).clip;
  EXPECT_EQ(blurred[1], "MoveTo { 5, 15 }");
  EXPECT_EQ(blurred[6], "MoveTo { 18, 20 }");
  EXPECT_EQ(std::count(blurred.begin(), blurred.end(), "ClosePath"), 2);

  for (const bool padding_clip : {false, true}) {
    ContainerFlowable c = sized_box();
    c.box_shadows = {shadow(kRed, 5, 5)};
    c.background_color = kGrey;
    if (padding_clip) c.background_clips = {BackgroundBox::PaddingBox};
    Canvas canvas = page();
    c.draw(canvas, pt(10), pt(20), pt(500), pt(800));
    const auto l = lines(canvas.current_commands());
    EXPECT_EQ(std::count(l.begin(), l.end(), "ClipPath { true }"), padding_clip ? 1 : 0);
  }
}

TEST(OuterShadows, SharpShadowIsOneRectangleAtItsOffset) {
  EXPECT_EQ(outer_shadow_lines({shadow(kRed, 5, 5, 0, 0, false, 0.4f)}).shadows,
            (std::vector<std::string>{"SetOpacity { 0.4, 0.4 }", "SetFillColor(Color { 1.0, 0.0, 0.0 })",
                                      "DrawRect { 15, 25, 100, 50 }", "SetOpacity { 1.0, 1.0 }"}));
  // A spread grows the rectangle and its corner radius: a square box gets a rounded shadow.
  const auto spread = outer_shadow_lines({shadow(kRed, 0, 0, 0, 4)}).shadows;
  EXPECT_EQ(spread[2], "MoveTo { 10, 16 }");  // (6 + 4, 16): radius 4 from the grown corner (6, 16)
  EXPECT_EQ(spread.end()[-2], "Fill");
  // A spread of -60 leaves a height of -70: nothing is drawn.
  EXPECT_TRUE(outer_shadow_lines({shadow(kRed, 0, 0, 0, -60)}).shadows.empty());
}

TEST(OuterShadows, BlurredShadowsAreBandsWidestAndFaintestFirst) {
  struct Case {
    double blur;
    size_t bands;
  };
  for (const Case& k : {Case{3, 6}, Case{15, 10}, Case{100, 24}}) {
    ContainerFlowable c = sized_box();
    c.box_shadows = {shadow(kRed, 0, 0, k.blur)};
    Canvas canvas = page();
    c.draw(canvas, pt(10), pt(20), pt(500), pt(800));
    const auto& cmds = canvas.current_commands();
    std::vector<float> alphas;
    for (const auto& x : cmds) {
      if (const auto* o = x.get_if<cmd::SetOpacity>()) alphas.push_back(o->fill);
    }
    ASSERT_EQ(alphas.size(), k.bands + 1) << k.blur;
    EXPECT_EQ(alphas.back(), 1.0f);
    EXPECT_EQ(*std::min_element(alphas.begin(), alphas.end() - 1), alphas.front()) << k.blur;
    // The first band is grown by the whole blur; its path starts at the top edge, past the grown radius. The
    // decoration bracket opens first, then the clip to the outside of the box (the box has no background).
    ASSERT_TRUE(cmds[0].is<cmd::BeginArtifact>());
    const size_t clip = first_index(cmds, [](const canvas::Command& x) { return x.is<cmd::ClipPath>(); });
    ASSERT_TRUE(cmds.at(clip + 3).is<cmd::MoveTo>());
    const auto& move = cmds[clip + 3].get<cmd::MoveTo>();
    EXPECT_EQ(move.y, pt(20 - k.blur)) << k.blur;
    EXPECT_EQ(move.x, pt(10)) << k.blur;  // x - blur + radius blur
    // The colour is set once: the canvas remembers it.
    EXPECT_EQ(std::count_if(cmds.begin(), cmds.end(), [](const auto& x) { return x.template is<cmd::SetFillColor>(); }),
              1);
  }
}

TEST(OuterShadows, LastShadowFirstAndInsetShadowsLater) {
  ContainerFlowable c = sized_box();
  c.box_shadows = {shadow(kRed, 1, 1), shadow(kGreen, 1, 1, 0, 0, true), shadow(kBlue, 2, 2)};
  c.background_color = kGrey;
  Canvas canvas = page();
  c.draw(canvas, pt(10), pt(20), pt(500), pt(800));
  const auto& cmds = canvas.current_commands();
  EXPECT_LT(first_fill(cmds, kBlue), first_fill(cmds, kRed));
  EXPECT_LT(first_fill(cmds, kRed), first_fill(cmds, kGrey));
  EXPECT_LT(first_fill(cmds, kGrey), first_fill(cmds, kGreen));
}

TEST(OverflowClip, PaddingBoxClippedByTheOuterSmallestRadius) {
  for (double r : {0.0, 8.0}) {
    ContainerFlowable c = sized_box(kids(Child("A", pt(10))));
    set_edges(c.border_width, 2, 2, 2, 2);
    c.border_color = {kYellow, kYellow, kYellow, kYellow};
    c.border_radius = uniform_radius(r);
    c.overflow_clip = true;
    c.visible = false;
    Canvas canvas = page();
    c.draw(canvas, pt(10), pt(20), pt(500), pt(800));
    const auto l = lines(canvas.current_commands());
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[0], "SaveState");
    if (r == 0) {
      EXPECT_EQ(l[1], "ClipRect { 12, 22, 100, 50 }");
    } else {
      // Radius 8, not 8 minus the border: the path starts 8 pt right of the padding box corner.
      EXPECT_EQ(l[1], "MoveTo { 20, 22 }");
      EXPECT_EQ(l[l.size() - 3], "ClipPath { false }");
    }
    EXPECT_EQ(l.back(), "RestoreState");
  }
}

TEST(Transforms, BracketTurnsAboutTheOriginInsideOut) {
  ContainerFlowable c = box();
  c.width = P(100);
  c.height = P(40);
  c.transforms = {TransformOp{TransformOp::Translate{P(10), pc(0.5f)}}, TransformOp{TransformOp::Rotate{0.5f}},
                  TransformOp{TransformOp::Skew{0.5f, 0}}, TransformOp{TransformOp::Matrix{NAN, 0, 0, 1, {}, {}}},
                  TransformOp{TransformOp::Scale{2, 3}},
                  TransformOp{TransformOp::Matrix{1, 2, 3, 4, pt(5), pt(6)}}};
  Canvas canvas = page();
  c.draw(canvas, pt(20), pt(30), pt(500), pt(800));
  EXPECT_EQ(lines(canvas.current_commands()),
            (std::vector<std::string>{"SaveState", "Translate(70, 50)", "Translate(10, 20)", "Rotate(0.5)",
                                      "ConcatMatrix { 1.0, 0.0, " + number_text::format_f32(std::tan(0.5f)) +
                                          ", 1.0, 0, 0 }",
                                      "Scale(2.0, 3.0)", "ConcatMatrix { 1.0, 2.0, 3.0, 4.0, 5, 6 }",
                                      "Translate(-70, -50)", "RestoreState"}));
}

}  // namespace
}  // namespace vellumdex::flowable
