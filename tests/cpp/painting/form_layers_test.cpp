// Form layers of a block container: which boxes are drawn into forms, how the forms nest, what is recorded
// around them, and the content-derived form identifiers.
#include <gtest/gtest.h>

#include <regex>

#include "layout/form_id.h"
#include "painting_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace test;
namespace cmd = canvas::cmd;

const Color kRed{1, 0, 0};
const Color kBlue{0, 0, 1};

ContainerFlowable filled(Color color = kRed) {
  ContainerFlowable c = sized_box();
  c.background_color = color;
  return c;
}

std::vector<canvas::Command> draw_at(const ContainerFlowable& c, double x = 36, double y = 72.5) {
  Canvas canvas = page();
  c.draw(canvas, pt(x), pt(y), pt(500), pt(800));
  return canvas.current_commands();
}

// The id and content of a form definition of either kind.
struct Form {
  std::string id;
  bool isolated = false;
  std::vector<canvas::Command> content;
};
Form form_of(const canvas::Command& c) {
  if (const auto* f = c.get_if<cmd::DefineIsolatedForm>()) return Form{f->resource_id, true, f->commands};
  if (const auto* f = c.get_if<cmd::DefineForm>()) return Form{f->resource_id, false, f->commands};
  ADD_FAILURE() << "not a form: " << command_line(c);
  return {};
}

bool has_form_id_shape(const std::string& id, const std::string& kind) {
  return std::regex_match(id, std::regex(kind + ":[0-9a-f]{16}"));
}

TEST(FormLayers, TranslucentBoxIsACompositeForm) {
  ContainerFlowable c = filled();
  c.opacity = 0.5f;
  const auto cmds = draw_at(c);
  ASSERT_EQ(cmds.size(), 5u);
  const Form f = form_of(cmds[0]);
  EXPECT_TRUE(f.isolated);
  EXPECT_TRUE(has_form_id_shape(f.id, "composite")) << f.id;
  EXPECT_EQ(lines(cmds, 1), (std::vector<std::string>{"SaveState", "SetOpacity { 0.5, 0.5 }",
                                                      "DrawForm { 0, 0, 600, 800, \"" + f.id + "\" }",
                                                      "RestoreState"}));
  // Inside, the box paints at full opacity and opens no further form.
  EXPECT_EQ(lines(f.content), (std::vector<std::string>{"SetFillColor(Color { 1.0, 0.0, 0.0 })",
                                                        "DrawRect { 36, 72.5, 100, 50 }"}));
}

TEST(FormLayers, OpacityIsClampedAndNearlyOneIsOpaque) {
  struct Case {
    float opacity;
    const char* set_opacity;  // nullptr: no form at all
  };
  for (const Case& k : {Case{0.9999995f, nullptr}, Case{1.7f, nullptr}, Case{-0.3f, "SetOpacity { 0.0, 0.0 }"},
                        Case{0.25f, "SetOpacity { 0.25, 0.25 }"}}) {
    ContainerFlowable c = filled();
    c.opacity = k.opacity;
    const auto l = lines(draw_at(c));
    if (!k.set_opacity) {
      EXPECT_EQ(l.front(), "SetFillColor(Color { 1.0, 0.0, 0.0 })") << k.opacity;
    } else {
      ASSERT_EQ(l.size(), 5u) << k.opacity;
      EXPECT_EQ(l[2], k.set_opacity);
    }
  }
}

TEST(FormLayers, BlendModeIsSetOnlyWhenItChanges) {
  ContainerFlowable c = filled();
  c.mix_blend_mode = MixBlendMode::Multiply;
  EXPECT_EQ(kinds(draw_at(c)), (std::vector<std::string>{"DefineIsolatedForm", "SaveState", "SetBlendMode",
                                                          "DrawForm", "RestoreState"}));
  Canvas canvas = page();
  canvas.set_blend_mode(MixBlendMode::Multiply);
  c.draw(canvas, Pt{}, Pt{}, pt(500), pt(800));
  EXPECT_EQ(kinds(canvas.current_commands()),
            (std::vector<std::string>{"SetBlendMode", "DefineIsolatedForm", "SaveState", "DrawForm", "RestoreState"}));
}

TEST(FormLayers, IsolationAndFilterForms) {
  ContainerFlowable isolated = filled();
  isolated.isolation = true;
  auto cmds = draw_at(isolated);
  EXPECT_EQ(kinds(cmds), (std::vector<std::string>{"DefineIsolatedForm", "DrawForm"}));
  EXPECT_TRUE(has_form_id_shape(form_of(cmds[0]).id, "isolation"));

  PaintFilterSpec grey;
  grey.saturate = 0;
  ContainerFlowable filtered = std::move(filled()).with_paint_filter(grey);
  cmds = draw_at(filtered);
  EXPECT_EQ(kinds(cmds), (std::vector<std::string>{"DefineForm", "DrawFilteredForm"}));
  const Form f = form_of(cmds[0]);
  EXPECT_FALSE(f.isolated);
  EXPECT_TRUE(has_form_id_shape(f.id, "filter"));
  EXPECT_EQ(cmds[1].get<cmd::DrawFilteredForm>(),
            (cmd::DrawFilteredForm{Pt{}, Pt{}, pt(600), pt(800), f.id, grey}));
  // The colour inside the form is left to the filter at drawing time.
  EXPECT_EQ(lines(f.content).front(), "SetFillColor(Color { 1.0, 0.0, 0.0 })");
}

TEST(FormLayers, CompositeFilterAndClipRootNestOutermostFirst) {
  PaintFilterSpec blur;
  blur.blur_radius = pt(2);
  ContainerFlowable c = std::move(filled()).with_paint_filter(blur);
  c.opacity = 0.5f;
  c.clip_path = ClipPathShapeSpec{ClipPathShapeSpec::ReferenceBox{}};
  const auto page_cmds = draw_at(c);
  const Form composite = form_of(page_cmds[0]);
  EXPECT_TRUE(has_form_id_shape(composite.id, "composite"));
  ASSERT_EQ(kinds(composite.content), (std::vector<std::string>{"DefineForm", "DrawFilteredForm"}));
  const Form filter = form_of(composite.content[0]);
  EXPECT_TRUE(has_form_id_shape(filter.id, "filter"));
  ASSERT_EQ(kinds(filter.content), (std::vector<std::string>{"DefineIsolatedForm", "DrawForm"}));
  const Form clip = form_of(filter.content[0]);
  EXPECT_TRUE(has_form_id_shape(clip.id, "clip-root"));
  EXPECT_EQ(lines(clip.content),
            (std::vector<std::string>{"SaveState", "ClipRect { 36, 72.5, 100, 50 }",
                                      "SetFillColor(Color { 1.0, 0.0, 0.0 })", "DrawRect { 36, 72.5, 100, 50 }",
                                      "RestoreState"}));
}

TEST(FormLayers, BackdropRoots) {
  PaintFilterSpec backdrop;
  backdrop.brightness = 0.5f;
  // Invisible: no backdrop filter, but the form is made.
  ContainerFlowable hidden = std::move(filled()).with_backdrop_filter(backdrop);
  hidden.visible = false;
  auto cmds = draw_at(hidden);
  EXPECT_EQ(kinds(cmds), (std::vector<std::string>{"DefineIsolatedForm", "DrawForm"}));
  EXPECT_TRUE(has_form_id_shape(form_of(cmds[0]).id, "backdrop-root"));

  // Visible and rotated: the backdrop is filtered under the transform, before the form.
  ContainerFlowable turned = std::move(filled()).with_backdrop_filter(backdrop);
  turned.border_radius = uniform_radius(4);
  turned.transforms = {TransformOp{TransformOp::Rotate{0.5f}}};
  cmds = draw_at(turned, 0, 0);
  EXPECT_EQ(kinds(cmds), (std::vector<std::string>{"SaveState", "Translate", "Rotate", "Translate",
                                                   "ApplyBackdropFilter", "RestoreState", "DefineIsolatedForm",
                                                   "DrawForm"}));
  EXPECT_EQ(cmds[4].get<cmd::ApplyBackdropFilter>(),
            (cmd::ApplyBackdropFilter{Pt{}, Pt{}, pt(100), pt(50), pt(4), backdrop}));

  // With a clip path too, the clip-root form comes first and the backdrop is filtered inside it.
  ContainerFlowable clipped = std::move(filled()).with_backdrop_filter(backdrop);
  clipped.clip_path = ClipPathShapeSpec{ClipPathShapeSpec::ReferenceBox{}};
  cmds = draw_at(clipped);
  const Form clip = form_of(cmds[0]);
  EXPECT_TRUE(has_form_id_shape(clip.id, "clip-root"));
  EXPECT_EQ(kinds(clip.content), (std::vector<std::string>{"ApplyBackdropFilter", "DefineIsolatedForm", "DrawForm"}));

  // will-change and mask roots open their forms once.
  ContainerFlowable roots = filled();
  roots.will_change_backdrop_root = true;
  roots.mask_backdrop_root = true;
  cmds = draw_at(roots);
  const Form will_change = form_of(cmds[0]);
  EXPECT_TRUE(has_form_id_shape(will_change.id, "will-change-root"));
  const Form mask = form_of(will_change.content[0]);
  EXPECT_TRUE(has_form_id_shape(mask.id, "mask-root"));
  EXPECT_EQ(kinds(mask.content), (std::vector<std::string>{"SetFillColor", "DrawRect"}));
}

TEST(FormLayers, TagOfATranslucentBoxIsInsideTheForm) {
  ContainerFlowable c = std::move(filled()).with_tag_role("Figure");
  c.opacity = 0.5f;
  const auto cmds = draw_at(c);
  EXPECT_EQ(kinds(cmds).front(), "DefineIsolatedForm");
  const auto inner = kinds(form_of(cmds[0]).content);
  EXPECT_EQ(inner.front(), "BeginTag");
  EXPECT_EQ(inner.back(), "EndTag");
}

// Identifiers follow the content: equal forms share an id wherever they are built, different forms never do,
// whatever the page, the position or what was recorded before them.
TEST(FormIds, DerivedFromTheFormsContent) {
  auto composite_id = [](Color color, double x, size_t recorded_before) {
    ContainerFlowable c = filled(color);
    c.opacity = 0.5f;
    Canvas canvas = page();
    for (size_t i = 0; i < recorded_before; ++i) canvas.meta("k", "v");
    c.draw(canvas, pt(x), pt(72.5), pt(500), pt(800));
    return form_of(canvas.current_commands()[recorded_before]).id;
  };
  // First on two different pages, at the same place: different content, different ids.
  EXPECT_NE(composite_id(kRed, 36, 0), composite_id(kBlue, 36, 0));
  // The same content has the same id whatever came before it.
  EXPECT_EQ(composite_id(kRed, 36, 0), composite_id(kRed, 36, 3));
  EXPECT_NE(composite_id(kRed, 36, 0), composite_id(kRed, 40, 0));

  // Two siblings at the same position with different content get different ids.
  Canvas canvas = page();
  ContainerFlowable a = filled(kRed), b = filled(kBlue);
  a.opacity = b.opacity = 0.5f;
  a.draw(canvas, Pt{}, Pt{}, pt(500), pt(800));
  b.draw(canvas, Pt{}, Pt{}, pt(500), pt(800));
  EXPECT_NE(form_of(canvas.current_commands()[0]).id, form_of(canvas.current_commands()[5]).id);

  // The kind and the size are part of the identity; the value is fixed for all runs.
  const std::vector<canvas::Command> content{cmd::DrawRect{Pt{}, Pt{}, pt(1), pt(1)}};
  const std::string id = content_form_id("composite", Size{pt(10), pt(20)}, content);
  EXPECT_EQ(id, "composite:582e4593b9a9c232");
  EXPECT_NE(content_form_id("isolation", Size{pt(10), pt(20)}, content).substr(10), id.substr(10));
  EXPECT_NE(content_form_id("composite", Size{pt(10), pt(21)}, content), id);
  EXPECT_NE(content_form_id("composite", Size{pt(10), pt(20)}, {}), id);
}

}  // namespace
}  // namespace vellumdex::flowable
