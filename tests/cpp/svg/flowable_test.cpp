/*
 * Checks how an SVG drawing behaves as a flowable: the size it reports, its alternative text, the
 * canvas commands it emits and the id of its form. The tests build a flowable from markup, draw it
 * on a fresh canvas and compare the recorded commands. Drawing takes one of two routes: inline,
 * with commands at the given position, or as a form, with a definition at the origin followed by a
 * placed use. The last test follows a form into a written PDF and its rendered pixels.
 */
#include <gtest/gtest.h>

#include "../pdf/pdf_test_support.h"
#include "core/siphash.h"
#include "svg/svg_flowable.h"
#include "svg_test_support.h"

namespace vellumdex::flowable {
namespace {

using svg::test::commands_text;

const char* kRed = "<svg viewBox='0 0 10 10'><rect width='10' height='10' fill='#ff0000'/></svg>";

// The 1 x 1 available size is far smaller than the drawings, so the expected clip boxes show that
// drawing uses the flowable's own size.
std::vector<canvas::Command> draw(const SvgFlowable& f, int x = 10, int y = 20) {
  Canvas c(Size{Pt::new_pt(300), Pt::new_pt(300)});
  f.draw(c, Pt::new_pt(x), Pt::new_pt(y), Pt::new_pt(1), Pt::new_pt(1));
  return c.current_commands();
}

TEST(SvgFlowable, SizeAndFixedAnswers) {
  const SvgFlowable f = SvgFlowable::new_pt(Pt::new_pt(-5), Pt::new_pt(30), kRed);
  // A negative width is clamped to zero, and the 1 x 1 available space does not shrink the 30 pt
  // height.
  EXPECT_EQ(f.wrap(Pt::new_pt(1), Pt::new_pt(1)), (Size{Pt::zero(), Pt::new_pt(30)}));
  EXPECT_FALSE(f.split(Pt::new_pt(100), Pt::new_pt(100)).has_value());
  EXPECT_EQ(f.intrinsic_width(), Pt::zero());
  EXPECT_EQ(f.debug_name(), "vellumdex::flowable::SvgFlowable");
  EXPECT_TRUE(f.diagnostic_metadata().empty());
  EXPECT_EQ(f.pagination(), Pagination{});
  // Clones share the compiled list.
  const SvgFlowable g = SvgFlowable::new_pt(Pt::new_pt(10), Pt::new_pt(10), kRed);
  FlowableBox copy = g.clone_box();
  EXPECT_EQ(&static_cast<SvgFlowable&>(*copy).items(), &g.items());
  EXPECT_EQ(g.items().size(), 1u);
  EXPECT_FALSE(g.compile_notes().any());
  const SvgFlowable cyclic = SvgFlowable::new_pt(Pt::new_pt(10), Pt::new_pt(10), "<svg><use id='u' href='#u'/></svg>");
  EXPECT_TRUE(cyclic.compile_notes().use_cycle_cut);
}

TEST(SvgFlowable, AltText) {
  auto alt_of = [](std::optional<std::string> alt) {
    return SvgFlowable::new_pt(Pt::new_pt(1), Pt::new_pt(1), kRed).with_alt(std::move(alt)).alt();
  };
  EXPECT_EQ(alt_of(std::nullopt), std::nullopt);
  // Text made only of white space, the no-break space included, counts as no alt text; other text
  // keeps its padding.
  EXPECT_EQ(alt_of(" \u00a0\t"), std::nullopt);
  EXPECT_EQ(alt_of(" chart "), " chart ");
}

TEST(SvgFlowable, InlineDrawingAndTags) {
  SvgFlowable f = SvgFlowable::new_pt(Pt::new_pt(50), Pt::new_pt(40), "<svg><rect").with_tag_role("Figure");
  f = std::move(f).with_alt("A chart");
  // The markup does not parse, yet the box is still tagged and clipped, with nothing between the
  // clip and the restore.
  EXPECT_EQ(commands_text(draw(f)),
            "BeginTag { role: \"Figure\", mcid: Some(0), alt: Some(\"A chart\"), scope: None, table_id: None, "
            "col_index: None, group_only: false }\n"
            "SaveState\nClipRect { x: Pt(10), y: Pt(20), width: Pt(50), height: Pt(40) }\nRestoreState\nEndTag\n");
  f.visible = false;
  EXPECT_TRUE(draw(f).empty());

  const SvgFlowable red = SvgFlowable::new_pt(Pt::new_pt(20), Pt::new_pt(20), kRed);
  const std::vector<canvas::Command> cmds = draw(red);
  // Without a tag role, SaveState and ClipRect take indices 0 and 1, so the drawing itself starts
  // at 2. Its viewBox corner (0, 0) lands on the draw position (10, 20).
  EXPECT_EQ(cmds.at(2).to_text(), "SetOpacity { fill: 1.0, stroke: 1.0 }");
  EXPECT_EQ(cmds.at(4).to_text(), "MoveTo { x: Pt(10), y: Pt(20) }");
}

TEST(SvgFlowable, FormIds) {
  const SvgFlowable a = SvgFlowable::new_pt(Pt::new_pt(100), Pt::new_pt(100), kRed);
  const SvgFlowable b = SvgFlowable::new_pt(Pt::new_pt(100), Pt::new_pt(100), kRed);
  const SvgFlowable c = SvgFlowable::new_pt(Pt::new_pt(100), Pt::new_pt(101), kRed);
  EXPECT_EQ(a.form_id(), b.form_id());
  EXPECT_NE(a.form_id(), c.form_id());
  // The hash input: the markup, a 0xFF byte, then the raw width and height, little-endian.
  std::string bytes = kRed;
  // The byte 0xFF never occurs in UTF-8, so it marks clearly where the markup ends and the size
  // begins.
  bytes += '\xFF';
  for (Pt v : {Pt::new_pt(100), Pt::new_pt(100)}) {
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((static_cast<uint64_t>(v.raw()) >> (8 * i)) & 0xFF);
  }
  // A 64-bit hash needs at most 16 hex digits plus the terminator. There is no zero padding, so a
  // hash with leading zeros gives a shorter id.
  char hex[24];
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(siphash::siphash13(bytes)));
  EXPECT_EQ(a.form_id(), std::string("svg:") + hex);
}

TEST(SvgFlowable, FormDrawing) {
  SvgFlowable f = SvgFlowable::new_pt(Pt::new_pt(20), Pt::new_pt(20), kRed);
  f.as_form = true;
  const std::vector<canvas::Command> cmds = draw(f, 30, 40);
  ASSERT_EQ(cmds.size(), 2u);
  const auto& def = cmds[0].get<canvas::cmd::DefineForm>();
  const auto& use = cmds[1].get<canvas::cmd::DrawForm>();
  EXPECT_EQ(def.resource_id, f.form_id());
  EXPECT_EQ(use.resource_id, f.form_id());
  EXPECT_EQ(use.x, Pt::new_pt(30));
  EXPECT_EQ(use.y, Pt::new_pt(40));
  EXPECT_EQ(def.width, Pt::new_pt(20));
  ASSERT_GE(def.commands.size(), 3u);
  EXPECT_EQ(def.commands.front().to_text(), "SaveState");
  EXPECT_EQ(def.commands[1].to_text(), "ClipRect { x: Pt(0), y: Pt(0), width: Pt(20), height: Pt(20) }");
  EXPECT_EQ(def.commands.back().to_text(), "RestoreState");
  // Defined again at every draw.
  EXPECT_EQ(draw(f), draw(f));
}

TEST(SvgFlowable, FormsAppearInThePdf) {
  if (pdf::test::run_quiet("command -v pdftoppm") != 0 || pdf::test::run_quiet("command -v qpdf") != 0) {
    GTEST_SKIP() << "pdftoppm or qpdf not installed";
  }
  SvgFlowable f = SvgFlowable::new_pt(Pt::new_pt(36), Pt::new_pt(36), kRed);
  f.as_form = true;
  Canvas c(Size{Pt::new_pt(144), Pt::new_pt(144)});
  // Rendered at 72 dpi, one point is one pixel, so the 36 pt box covers x 72 to 108 even though 72
  // x 72 is offered.
  f.draw(c, Pt::new_pt(72), Pt::new_pt(36), Pt::new_pt(72), Pt::new_pt(72));
  const std::string bytes = pdf::test::write_pdf(c.finish());
  pdf::test::TempDir dir;
  pdf::test::write_file(dir.path() / "svg.pdf", bytes);
  EXPECT_EQ(pdf::test::run_quiet("qpdf --check '" + (dir.path() / "svg.pdf").string() + "'"), 0);
  const pdf::test::Image img = pdf::test::render_first_page(bytes, 72);
  ASSERT_EQ(img.width, 144);
  auto is_red = [&](int x, int y) {
    const uint8_t* p = img.at(x, y);
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
  };
  EXPECT_TRUE(is_red(90, 54));   // inside the box (72..108, 36..72)
  EXPECT_FALSE(is_red(60, 54));  // left of it
  EXPECT_FALSE(is_red(90, 80));  // below it
}

}  // namespace
}  // namespace vellumdex::flowable
