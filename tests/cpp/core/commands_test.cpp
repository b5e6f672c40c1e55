/*
 * Pins the printed text of commands, pages and documents, character for character, along with
 * equality, copying, typed access to a command's record, and the test for a filter that changes
 * nothing. A table pairs sample commands with their text and walks them in tag order; the later
 * tests build small documents from the same records. Text and equality are checked side by side,
 * so that two values that differ also print differently, down to a thousandth of a point inside a
 * nested form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/command.h"

using namespace vellumdex;
namespace cmd = vellumdex::canvas::cmd;

namespace {
Pt pt(double v) { return Pt::from_f64(v); }
}  // namespace

// Every kind, in tag order, with its exact text form.
TEST(Command, EveryKindPrintsItsTextForm) {
  // Only the radius is set, so the expected text below also pins the default of every other field.
  PaintFilterSpec blur;
  blur.blur_radius = pt(2);
  PaintFilterSpec shadow;
  shadow.saturate = 0.5f;
  // The values go in by position: both offsets, blur radius, color, opacity, then the
  // current-color flag. The negative offset checks that the sign survives printing.
  shadow.drop_shadows.push_back({pt(1), pt(-1), pt(3), Color{0, 0, 1}, 0.25f, true});
  const std::string blur_filter =
      "PaintFilterSpec { saturate: 1.0, brightness: 1.0, contrast: 1.0, invert: 0.0, sepia: 0.0, hue_rotate: 0.0, "
      "opacity: 1.0, blur_radius: Pt(2), drop_shadows: [] }";

  // A row's position in the table is part of what is checked, since the loop compares it with the
  // command's kind.
  struct Case {
    Command command;
    std::string text;
  };
  // Rows must stand in tag order, so a new kind needs its row at the index of its tag, not at the
  // end. Samples use uneven values where they can, so that swapped fields show up in the text. The
  // DrawString row covers escaping: a quote, a backslash and a newline each print as a
  // two-character escape. Optional fields print as Some(...) or None, which the BeginTag and
  // BeginArtifact rows cover between them.
  const std::vector<Case> cases = {
      {cmd::SaveState{}, "SaveState"},
      {cmd::RestoreState{}, "RestoreState"},
      {cmd::Translate{pt(1.5), pt(-2)}, "Translate(Pt(1.5), Pt(-2))"},
      {cmd::Scale{1, 0.5f}, "Scale(1.0, 0.5)"},
      {cmd::Rotate{0.25f}, "Rotate(0.25)"},
      {cmd::ConcatMatrix{1, 0, 0, -1, pt(3), pt(4)},
       "ConcatMatrix { a: 1.0, b: 0.0, c: 0.0, d: -1.0, e: Pt(3), f: Pt(4) }"},
      {cmd::Meta{"k", "v"}, "Meta { key: \"k\", value: \"v\" }"},
      {cmd::SetFillColor{Color{0, 0, 0}}, "SetFillColor(Color { r: 0.0, g: 0.0, b: 0.0 })"},
      {cmd::SetStrokeColor{Color{1, 0.5f, 0}}, "SetStrokeColor(Color { r: 1.0, g: 0.5, b: 0.0 })"},
      {cmd::SetLineWidth{pt(0.75)}, "SetLineWidth(Pt(0.75))"},
      {cmd::SetLineCap{0}, "SetLineCap(0)"},
      {cmd::SetLineJoin{2}, "SetLineJoin(2)"},
      {cmd::SetMiterLimit{pt(10)}, "SetMiterLimit(Pt(10))"},
      {cmd::SetDash{{pt(3), pt(1)}, pt(0.5)}, "SetDash { pattern: [Pt(3), Pt(1)], phase: Pt(0.5) }"},
      {cmd::SetOpacity{0.5f, 1}, "SetOpacity { fill: 0.5, stroke: 1.0 }"},
      {cmd::SetBlendMode{MixBlendMode::ColorDodge}, "SetBlendMode { mode: ColorDodge }"},
      {cmd::ApplyBackdropFilter{pt(1), pt(2), pt(3), pt(4), pt(5), blur},
       "ApplyBackdropFilter { x: Pt(1), y: Pt(2), width: Pt(3), height: Pt(4), radius: Pt(5), filter: " +
           blur_filter + " }"},
      {cmd::SetFontName{"Helvetica"}, "SetFontName(\"Helvetica\")"},
      {cmd::SetFontSize{pt(12)}, "SetFontSize(Pt(12))"},
      {cmd::ClipRect{pt(0), pt(1), pt(2), pt(3)}, "ClipRect { x: Pt(0), y: Pt(1), width: Pt(2), height: Pt(3) }"},
      {cmd::ClipPath{true}, "ClipPath { evenodd: true }"},
      {cmd::ShadingFill{types::AxialShading{0, 0, 10, 0, {{0, Color{1, 1, 1}}}}},
       "ShadingFill(Axial { x0: 0.0, y0: 0.0, x1: 10.0, y1: 0.0, stops: [ShadingStop { offset: 0.0, color: Color { "
       "r: 1.0, g: 1.0, b: 1.0 } }] })"},
      {cmd::MoveTo{pt(1), pt(2)}, "MoveTo { x: Pt(1), y: Pt(2) }"},
      {cmd::LineTo{pt(3), pt(4)}, "LineTo { x: Pt(3), y: Pt(4) }"},
      {cmd::CurveTo{pt(1), pt(2), pt(3), pt(4), pt(5), pt(6)},
       "CurveTo { x1: Pt(1), y1: Pt(2), x2: Pt(3), y2: Pt(4), x: Pt(5), y: Pt(6) }"},
      {cmd::ClosePath{}, "ClosePath"},
      {cmd::Fill{}, "Fill"},
      {cmd::FillEvenOdd{}, "FillEvenOdd"},
      {cmd::Stroke{}, "Stroke"},
      {cmd::FillStroke{}, "FillStroke"},
      {cmd::FillStrokeEvenOdd{}, "FillStrokeEvenOdd"},
      {cmd::DrawString{pt(1), pt(2), "a \"q\" \\ \n"},
       "DrawString { x: Pt(1), y: Pt(2), text: \"a \\\"q\\\" \\\\ \\n\" }"},
      {cmd::DrawStringTransformed{pt(1), pt(2), "t", 1, 0, 0.5f, 1},
       "DrawStringTransformed { x: Pt(1), y: Pt(2), text: \"t\", m00: 1.0, m01: 0.0, m10: 0.5, m11: 1.0 }"},
      {cmd::DrawGlyphRun{pt(1), pt(2), {3, 65535}, {{pt(5), pt(0)}, {pt(6.5), pt(-1)}}, 1, 0, 0, 1},
       "DrawGlyphRun { x: Pt(1), y: Pt(2), glyph_ids: [3, 65535], advances: [(Pt(5), Pt(0)), (Pt(6.5), Pt(-1))], "
       "m00: 1.0, m01: 0.0, m10: 0.0, m11: 1.0 }"},
      {cmd::DrawRect{pt(0), pt(0), pt(10), pt(20)}, "DrawRect { x: Pt(0), y: Pt(0), width: Pt(10), height: Pt(20) }"},
      {cmd::DrawImage{pt(0), pt(0), pt(10), pt(20), "img.png"},
       "DrawImage { x: Pt(0), y: Pt(0), width: Pt(10), height: Pt(20), resource_id: \"img.png\" }"},
      {cmd::DefineForm{"f", pt(10), pt(20), {cmd::Fill{}}},
       "DefineForm { resource_id: \"f\", width: Pt(10), height: Pt(20), commands: [Fill] }"},
      {cmd::DefineIsolatedForm{"g", pt(1), pt(2), {}},
       "DefineIsolatedForm { resource_id: \"g\", width: Pt(1), height: Pt(2), commands: [] }"},
      {cmd::DrawForm{pt(0), pt(1), pt(10), pt(20), "f"},
       "DrawForm { x: Pt(0), y: Pt(1), width: Pt(10), height: Pt(20), resource_id: \"f\" }"},
      {cmd::DrawFilteredForm{pt(0), pt(1), pt(10), pt(20), "f", shadow},
       "DrawFilteredForm { x: Pt(0), y: Pt(1), width: Pt(10), height: Pt(20), resource_id: \"f\", filter: "
       "PaintFilterSpec { saturate: 0.5, brightness: 1.0, contrast: 1.0, invert: 0.0, sepia: 0.0, hue_rotate: 0.0, "
       "opacity: 1.0, blur_radius: Pt(0), drop_shadows: [FilterDropShadowSpec { offset_x: Pt(1), offset_y: "
       "Pt(-1), blur_radius: Pt(3), color: Color { r: 0.0, g: 0.0, b: 1.0 }, opacity: 0.25, "
       "color_is_current_color: true }] } }"},
      {cmd::BeginTag{"TH", 4, "alt", "Column", 7, 2, false},
       "BeginTag { role: \"TH\", mcid: Some(4), alt: Some(\"alt\"), scope: Some(\"Column\"), table_id: Some(7), "
       "col_index: Some(2), group_only: false }"},
      {cmd::EndTag{}, "EndTag"},
      {cmd::BeginArtifact{std::nullopt}, "BeginArtifact { subtype: None }"},
      {cmd::BeginOptionalContent{"Watermark"}, "BeginOptionalContent { name: \"Watermark\" }"},
      {cmd::EndMarkedContent{}, "EndMarkedContent"},
  };
  // A missing or surplus row stops the test here, before the loop reports a mismatch for each row
  // after the gap.
  ASSERT_EQ(cases.size(), canvas::kCommandKindCount);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Command& c = cases[i].command;
    // Translate, for example, is row 2 and so must have kind 2. The expected text is streamed to
    // name the failing row.
    EXPECT_EQ(static_cast<size_t>(c.kind()), i) << cases[i].text;
    EXPECT_EQ(c.to_text(), cases[i].text);
    // Copies are equal and print the same.
    Command copy = c;
    EXPECT_EQ(copy, c);
    // Compared with the literal again, not with c's output, so the copy is held to the fixed form
    // by itself.
    EXPECT_EQ(copy.to_text(), cases[i].text);
  }
}

// Covers the number forms the table leaves out: exponents for very small and very large floats,
// NaN, negative zero, and points finer than a tenth.
TEST(Command, FloatsAndPointsPrintExactly) {
  const float nan = std::nanf("");
  EXPECT_EQ(Command(cmd::Scale{1e-5f, 1.5e16f}).to_text(), "Scale(1e-5, 1.5e16)");
  // Only text can pin these two: NaN is unequal even to itself, and -0.0 compares equal to 0.0.
  EXPECT_EQ(Command(cmd::SetOpacity{nan, -0.0f}).to_text(), "SetOpacity { fill: NaN, stroke: -0.0 }");
  // Points are built here from whole thousandths: 1 prints as 0.001 and -2500 as -2.5, with
  // trailing zeros dropped.
  EXPECT_EQ(Command(cmd::Translate{Pt::from_millis(1), Pt::from_millis(-2500)}).to_text(),
            "Translate(Pt(0.001), Pt(-2.5))");
}

// A page without commands still prints as a page, which keeps it distinct from a document that has
// no pages.
TEST(Document, OneEmptyPage) {
  Document doc{Size{pt(595.28), pt(841.89)}, {Page{}}};
  EXPECT_EQ(doc.to_text(),
            "Document { page_size: Size { width: Pt(595.28), height: Pt(841.89) }, pages: [Page { commands: [] }] }");
  EXPECT_EQ(Document{}.to_text(), "Document { page_size: Size { width: Pt(0), height: Pt(0) }, pages: [] }");
}

TEST(Document, OneMilliPointPrintsDifferently) {
  // Each call builds the whole document anew, so a and b can be equal only by content.
  auto make = [](Pt y) {
    // The varying y sits inside the form's own command list, so both comparison and printing have
    // to descend into nested commands to notice it.
    Page page{{cmd::SaveState{}, cmd::DefineForm{"f", pt(10), pt(10), {cmd::MoveTo{pt(1), y}}}, cmd::RestoreState{}}};
    return Document{Size{pt(100), pt(100)}, {page}};
  };
  Document a = make(pt(2));
  Document b = make(pt(2));
  // 2.001 is one thousandth above 2, the smallest step these tests use for a point.
  Document c = make(pt(2.001));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.to_text(), b.to_text());
  EXPECT_NE(a, c);
  EXPECT_NE(a.to_text(), c.to_text());
}

TEST(Document, NestedFormsPrintInPlaceAndCopyDeeply) {
  cmd::DefineForm inner{"inner", pt(5), pt(5), {cmd::DrawRect{pt(0), pt(0), pt(5), pt(5)}}};
  // The outer form holds the inner definition and also a draw that refers to it by id. The
  // definition prints its commands in place, while the draw prints just the id.
  cmd::DefineIsolatedForm outer{"outer", pt(10), pt(10), {inner, cmd::DrawForm{pt(1), pt(1), pt(5), pt(5), "inner"}}};
  Document doc{Size{pt(10), pt(10)}, {Page{{outer}}}};
  EXPECT_EQ(doc.pages[0].to_text(),
            "Page { commands: [DefineIsolatedForm { resource_id: \"outer\", width: Pt(10), height: Pt(10), commands: "
            "[DefineForm { resource_id: \"inner\", width: Pt(5), height: Pt(5), commands: [DrawRect { x: Pt(0), y: "
            "Pt(0), width: Pt(5), height: Pt(5) }] }, DrawForm { x: Pt(1), y: Pt(1), width: Pt(5), height: Pt(5), "
            "resource_id: \"inner\" }] }] }");

  Document copy = doc;
  // The references lead into copy itself, so the push below edits its nested list in place.
  auto& copied_inner = copy.pages[0].commands[0].get<cmd::DefineIsolatedForm>().commands[0].get<cmd::DefineForm>();
  copied_inner.commands.push_back(cmd::Fill{});
  EXPECT_NE(copy, doc);
  // The copy's inner form now has two commands; the original must still have one, which shows that
  // nested lists are not shared between copies.
  EXPECT_EQ(doc.pages[0].commands[0].get<cmd::DefineIsolatedForm>().commands[0].get<cmd::DefineForm>().commands.size(),
            1u);
}

TEST(Command, MatchByKind) {
  // The mcid is a present zero, which must stay distinct from an absent one; the last check reads
  // it back after a move.
  Command c = cmd::BeginTag{"P", 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false};
  EXPECT_TRUE(c.is<cmd::BeginTag>());
  EXPECT_EQ(c.get_if<cmd::EndTag>(), nullptr);
  // An assertion, so that get below runs only once the kind is confirmed.
  ASSERT_NE(c.get_if<cmd::BeginTag>(), nullptr);
  EXPECT_EQ(c.get<cmd::BeginTag>().role, "P");
  // The generic lambda receives the concrete record, whose own kind member gives the name.
  std::string seen = c.visit([](const auto& record) { return std::string(canvas::command_kind_name(record.kind)); });
  EXPECT_EQ(seen, "BeginTag");
  Command moved = std::move(c);
  EXPECT_EQ(moved.get<cmd::BeginTag>().mcid, std::optional<uint32_t>(0));
}

TEST(PaintFilterSpec, Identity) {
  // Starts from a default spec and applies one change, so each result below depends on that field
  // alone.
  auto with = [](auto change) {
    PaintFilterSpec f;
    change(f);
    return f.is_identity();
  };
  EXPECT_TRUE(PaintFilterSpec{}.is_identity());
  // The float nearest 1.0000005 is not exactly 1, so this passes only if the comparison allows a
  // small tolerance.
  EXPECT_TRUE(with([](PaintFilterSpec& f) { f.saturate = 1.0000005f; }));
  // The radius gets no such tolerance: a thousandth of a point already counts as a blur, while the
  // negative radius below counts as none.
  EXPECT_FALSE(with([](PaintFilterSpec& f) { f.blur_radius = pt(0.001); }));
  EXPECT_TRUE(with([](PaintFilterSpec& f) { f.blur_radius = pt(-1); }));
  // One shadow is enough, even with nothing set in it.
  EXPECT_FALSE(with([](PaintFilterSpec& f) { f.drop_shadows.push_back({}); }));
  EXPECT_FALSE(with([](PaintFilterSpec& f) { f.hue_rotate = 0.1f; }));
  EXPECT_FALSE(with([](PaintFilterSpec& f) { f.invert = 1; }));
  // NaN fails every ordered comparison, so a check that looks for a difference above the tolerance
  // would let it through as identity.
  EXPECT_FALSE(with([](PaintFilterSpec& f) { f.opacity = std::nanf(""); }));
}
