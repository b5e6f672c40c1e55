#include <gtest/gtest.h>

#include <cmath>

#include "pdf_test_support.h"

namespace vellumdex::pdf::test {
namespace {

// Translates one command list on a fresh writer, as the first page of an 800 pt high output.
std::string render(const std::vector<Command>& commands, PdfOptions options = {}, Pt height = pt(800)) {
  std::string bytes;
  auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), pt(600), height, nullptr, std::move(options));
  EXPECT_TRUE(w);
  Result<std::string> r = w->render_commands(commands, height, size_t{0});
  EXPECT_TRUE(r);
  return r ? *r : std::string();
}

TEST(ContentStream, OperatorsOfPathsClipsAndLineStyle) {
  struct Case {
    std::vector<Command> commands;
    const char* text;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{MoveTo{pt(10), pt(20)}, LineTo{pt(-1.5), pt(800.005)}}, "10 780 m\n-1.5 -0.005 l\n"},
      {{CurveTo{pt(1), pt(2), pt(3), pt(4), pt(5), pt(6)}}, "1 798 3 796 5 794 c\n"},
      {{ClipRect{pt(10), pt(20), pt(100), pt(50)}}, "10 730 100 50 re\nW\nn\n"},
      {{DrawRect{pt(10), pt(20), pt(100), pt(50)}}, "10 730 100 50 re\nf\n"},
      {{ClipPath{false}, ClipPath{true}}, "W\nn\nW*\nn\n"},
      {{ClosePath{}, Fill{}, FillEvenOdd{}, Stroke{}, FillStroke{}, FillStrokeEvenOdd{}}, "h\nf\nf*\nS\nB\nB*\n"},
      {{SetLineWidth{pt(0.75)}, SetLineCap{1}, SetLineJoin{200}, SetMiterLimit{pt(10)}},
       "0.75 w\n1 J\n200 j\n10 M\n"},
      {{SetDash{{}, pt(0)}, SetDash{{pt(3), pt(2)}, pt(1.25)}}, "[] 0 d\n[3 2] 1.25 d\n"},
      {{SetFillColor{Color{1.5f, 0, 0}}, SetStrokeColor{Color{0, 0.5f, 1}}}, "1.5 0 0 rg\n0 0.5 1 RG\n"},
      {{SaveState{}, RestoreState{}, RestoreState{}}, "q\nQ\nQ\n"},
      {{Meta{"k", "v"}, ApplyBackdropFilter{}, DrawStringTransformed{}, DrawGlyphRun{}, SetFontSize{pt(9)},
        SetBlendMode{MixBlendMode::Normal}},
       ""},
      {{BeginArtifact{}, EndMarkedContent{}, BeginArtifact{"Header"}, EndMarkedContent{}},
       "/Artifact BMC\nEMC\n/Artifact <</Subtype /Header>> BDC\nEMC\n"},
      // Left open, it is closed at the end of the stream.
      {{BeginArtifact{"Page Number"}}, "/Artifact <</Subtype /Page#20Number>> BDC\nEMC\n"},
      {{EndMarkedContent{}}, "EMC\n"},
      // A tagged-only artifact writes nothing outside tagged pages, nor does the close that pairs with it.
      {{BeginArtifact{std::nullopt, true}, BeginArtifact{"Header"}, EndMarkedContent{}, EndMarkedContent{}},
       "/Artifact <</Subtype /Header>> BDC\nEMC\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(c.commands), c.text);
}

TEST(ContentStream, RunningElementsAreTypedPaginationOnTaggedPagesOnly) {
  struct Case {
    std::vector<Command> commands;
    const char* untagged;
    const char* tagged;
  };
  const std::vector<Case> cases = {
      {{BeginArtifact{"Watermark", false, true}, EndMarkedContent{}},
       "/Artifact <</Subtype /Watermark>> BDC\nEMC\n",
       "/Artifact <</Type /Pagination /Subtype /Watermark>> BDC\nEMC\n"},
      {{BeginArtifact{"Footer", true, true}, EndMarkedContent{}}, "",
       "/Artifact <</Type /Pagination /Subtype /Footer>> BDC\nEMC\n"},
      {{BeginArtifact{std::nullopt, false, true}}, "/Artifact BMC\nEMC\n",
       "/Artifact <</Type /Pagination>> BDC\nEMC\n"},
      {{BeginArtifact{"Header"}, EndMarkedContent{}}, "/Artifact <</Subtype /Header>> BDC\nEMC\n",
       "/Artifact <</Subtype /Header>> BDC\nEMC\n"},
  };
  PdfOptions tagged;
  tagged.pdf_profile = PdfProfile::Tagged;
  for (const Case& c : cases) {
    EXPECT_EQ(render(c.commands), c.untagged);
    EXPECT_EQ(render(c.commands, tagged), c.tagged);
  }
}

// A form's stream inherits the state of whatever stream draws it, while its commands were recorded from the
// drawing defaults: each default a paint reads before the stream set it goes to the start of the stream, once.
TEST(ContentStream, FormsWriteTheDefaultsTheirPaintsRead) {
  const std::string stroke_defaults = "0 0 0 RG\n1 w\n0 J\n0 j\n10 M\n[] 0 d\n";
  struct Case {
    std::vector<Command> commands;
    std::string form;
  };
  const std::vector<Case> cases = {
      {{MoveTo{pt(0), pt(0)}, LineTo{pt(10), pt(0)}, ClosePath{}, Fill{}, DrawRect{pt(0), pt(0), pt(1), pt(1)}},
       "0 0 0 rg\n0 800 m\n10 800 l\nh\nf\n0 799 1 1 re\nf\n"},
      {{MoveTo{pt(0), pt(0)}, LineTo{pt(10), pt(0)}, Stroke{}}, stroke_defaults + "0 800 m\n10 800 l\nS\n"},
      {{SetStrokeColor{Color{1, 0, 0}}, SetLineWidth{pt(2)}, SetDash{{pt(3)}, pt(0)}, MoveTo{pt(0), pt(0)},
        CurveTo{pt(1), pt(1), pt(2), pt(2), pt(3), pt(3)}, FillStrokeEvenOdd{}},
       "0 0 0 rg\n0 J\n0 j\n10 M\n1 0 0 RG\n2 w\n[3] 0 d\n0 800 m\n1 799 2 798 3 797 c\nB*\n"},
      // A value set inside a saved level is owed once the level is restored; a default read inside a saved
      // level holds after it too.
      {{SaveState{}, SetFillColor{Color{1, 0, 0}}, DrawRect{pt(0), pt(0), pt(1), pt(1)}, RestoreState{},
        DrawRect{pt(0), pt(0), pt(1), pt(1)}, SaveState{}, Stroke{}, RestoreState{}, Stroke{}},
       "0 0 0 rg\n" + stroke_defaults + "q\n1 0 0 rg\n0 799 1 1 re\nf\nQ\n0 799 1 1 re\nf\nq\nS\nQ\nS\n"},
      // Clips read no colour; text reads the fill.
      {{BeginArtifact{}, MoveTo{pt(0), pt(0)}, LineTo{pt(1), pt(0)}, ClipPath{false},
        ClipRect{pt(0), pt(0), pt(1), pt(1)}, DrawString{pt(0), pt(0), "a"}, EndMarkedContent{}},
       "0 0 0 rg\n/Artifact BMC\n0 800 m\n1 800 l\nW\nn\n0 799 1 1 re\nW\nn\nBT\n/F1 12 Tf\n0 788 Td\n(a) Tj\n"
       "ET\nEMC\n"},
  };
  for (const Case& c : cases) {
    std::string bytes;
    auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), pt(600), pt(800), nullptr, {});
    ASSERT_TRUE(w);
    Result<std::string> form = w->render_commands(c.commands, pt(800), std::nullopt);
    ASSERT_TRUE(form);
    EXPECT_EQ(*form, c.form);
  }
  // A page starts from the PDF defaults, which are the drawing defaults: it owes nothing.
  EXPECT_EQ(render(cases[1].commands), "0 800 m\n10 800 l\nS\n");
  std::string bytes;
  PdfOptions cmyk;
  cmyk.color_space = PdfColorSpace::Cmyk;
  auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), pt(600), pt(800), nullptr, cmyk);
  ASSERT_TRUE(w);
  EXPECT_EQ(*w->render_commands({DrawRect{pt(0), pt(0), pt(1), pt(1)}}, pt(800), std::nullopt),
            "0 0 0 1 k\n0 799 1 1 re\nf\n");
}

TEST(ContentStream, CmykColourOperators) {
  PdfOptions o;
  o.color_space = PdfColorSpace::Cmyk;
  EXPECT_EQ(render({SetFillColor{Color{0, 0, 0}}, SetFillColor{Color{1, 1, 1}}, SetStrokeColor{Color{1, 0, 0}}}, o),
            "0 0 0 1 k\n0 0 0 0 k\n0 1 1 0 K\n");
}

TEST(ContentStream, TransformsAreConjugatedByTheFlip) {
  // [a b c d e f] becomes [a, -b, -c, d, e + c*h, h - f - d*h] with h = 800.
  struct Case {
    Command command;
    const char* text;
  };
  const std::vector<Case> cases = {
      {Translate{pt(10), pt(20)}, "1 0 0 1 10 -20 cm\n"},
      {Rotate{0}, "1 0 0 1 0 0 cm\n"},
      {Scale{2, 0.5f}, "2 0 0 0.5 0 400 cm\n"},
      {Rotate{static_cast<float>(M_PI / 2)}, "0 -1 1 0 -800 800 cm\n"},
      {ConcatMatrix{1, 0.5f, 0.25f, 1, pt(3), pt(4)}, "1 -0.5 -0.25 1 203 -4 cm\n"},
      {ConcatMatrix{NAN, 0, INFINITY, 1, pt(0), pt(0)}, "0 0 0 1 0 0 cm\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(render({c.command}), c.text);
}

TEST(ContentStream, OpacityAndBlendStatesAreSharedForTheWritersLife) {
  std::string bytes;
  PdfOptions o = uncompressed();
  auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), a4().width, a4().height, nullptr, o);
  ASSERT_TRUE(w);
  Document first = make_document(a4(), {{SetOpacity{0.5f, 1.0f}}, {}, {SetOpacity{0.5f, 1.0f}}});
  ASSERT_TRUE(w->add_document(0, first));
  Document second = make_document(
      a4(), {{SetBlendMode{MixBlendMode::Multiply}, SetBlendMode{MixBlendMode::Normal},
              SetOpacity{0.4996f, 1.0004f}, SetOpacity{-1, 2}, SetOpacity{NAN, 1},
              SetBlendMode{MixBlendMode::PlusLighter}, SetBlendMode{MixBlendMode::Lighten},
              SetBlendMode{MixBlendMode::PlusDarker}, SetBlendMode{MixBlendMode::Multiply}}});
  ASSERT_TRUE(w->add_document(1, second));
  ASSERT_TRUE(w->finish());
  const ParsedPdf p = parse_pdf(bytes);
  // Leaf 4; page 1: content 5, page 6, GS1 7; page 2: 8, 9; page 3: 10, 11 (GS1 reused); then content 12,
  // page 13 and the new states from 14.
  EXPECT_EQ(p.stream(5), "/GS1 gs\n");
  EXPECT_EQ(p.object(7), "<< /Type /ExtGState /ca 0.5 /CA 1 >>");
  EXPECT_EQ(p.stream(10), "/GS1 gs\n");
  // NaN quantises to 0, so (NaN, 1) shares the state of (-1, 2).
  EXPECT_EQ(p.stream(12), "/GS2 gs\n/GS1 gs\n/GS3 gs\n/GS3 gs\n/GS4 gs\n/GS5 gs\n/GS6 gs\n/GS2 gs\n");
  EXPECT_EQ(p.object(14), "<< /Type /ExtGState /BM /Multiply >>");
  EXPECT_EQ(p.object(15), "<< /Type /ExtGState /ca 0 /CA 1 >>");
  EXPECT_EQ(p.object(16), "<< /Type /ExtGState /BM /Lighten >>");  // plus-lighter
  EXPECT_EQ(p.object(17), "<< /Type /ExtGState /BM /Lighten >>");  // lighten keeps its own state
  EXPECT_EQ(p.object(18), "<< /Type /ExtGState /BM /Darken >>");   // plus-darker
  EXPECT_EQ(p.object(3),
            "<< /Font <<  >> /ExtGState << /GS1 7 0 R /GS2 14 0 R /GS3 15 0 R /GS4 16 0 R /GS5 17 0 R "
            "/GS6 18 0 R >> >>");
}

TEST(ContentStream, SavesPastTheNestingCapAreFlattenedUnderPdfA) {
  // 27 written levels (an image or form adds the 28th), then two saves past them. Their restores go back to the
  // deepest written level and replay what was set there since: the clip before the first save, then the colour
  // and the path clip before the second.
  std::vector<Command> commands(27, SaveState{});
  const std::vector<Command> deep = {ClipRect{pt(0), pt(0), pt(100), pt(100)},
                                     SaveState{},
                                     SetFillColor{Color{1, 0, 0}},
                                     MoveTo{pt(1), pt(2)},
                                     LineTo{pt(3), pt(4)},
                                     Fill{},  // a painted path is not kept
                                     MoveTo{pt(5), pt(6)},
                                     LineTo{pt(7), pt(8)},
                                     ClipPath{false},
                                     SaveState{},
                                     SetLineWidth{pt(2)},
                                     RestoreState{},
                                     DrawRect{pt(0), pt(0), pt(1), pt(1)},
                                     RestoreState{}};
  commands.insert(commands.end(), deep.begin(), deep.end());
  commands.insert(commands.end(), 27, RestoreState{});
  const std::string clip = "0 700 100 100 re\nW\nn\n";
  const std::string path_clip = "5 794 m\n7 792 l\nW\nn\n";
  std::string expected(27 * 2, ' ');
  for (size_t i = 0; i < 27; ++i) expected.replace(2 * i, 2, "q\n");
  expected += clip + "1 0 0 rg\n1 798 m\n3 796 l\nf\n" + path_clip + "2 w\n";
  expected += "Q\nq\n" + clip + "1 0 0 rg\n" + path_clip;  // the inner restore
  expected += "0 799 1 1 re\nf\n";
  expected += "Q\nq\n" + clip;  // the outer restore
  for (size_t i = 0; i < 27; ++i) expected += "Q\n";

  PdfOptions pdfa;
  pdfa.pdf_profile = PdfProfile::Pdfa2b;
  pdfa.output_intent = test_output_intent();
  EXPECT_EQ(render(commands, pdfa), expected);
  // Without the profile's cap every save is written.
  const std::string nested = render(commands);
  size_t depth = 0, deepest = 0;
  for (size_t at = 0; at + 1 < nested.size(); ++at) {
    if (at > 0 && nested[at - 1] != '\n') continue;
    if (nested.compare(at, 2, "q\n") == 0) deepest = std::max(deepest, ++depth);
    if (nested.compare(at, 2, "Q\n") == 0) --depth;
  }
  EXPECT_EQ(deepest, 29u);
}

}  // namespace
}  // namespace vellumdex::pdf::test
