/*
 * Checks the pages of drawing commands that are built for text, HTML and image watermarks. Most
 * tests build a watermark document for a number of blank A4 pages and compare commands by
 * position, so adding or reordering a command shifts the indexes they use. The last test goes
 * further: it writes a real PDF and measures the text with pdftotext, which must be installed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "../common/temp_dir.h"
#include "engine/watermark.h"
#include "pdf/pdf_entry_points.h"
#include "../common/test_paths.h"

using namespace vellumdex;
using namespace vellumdex::canvas;
using namespace vellumdex::engine;
using types::Color;
using types::Pt;

namespace {

const Size kA4{Pt::from_millis(595'280), Pt::from_millis(841'890)};
Pt ms(int64_t m) { return Pt::from_millis(m); }

Document pages(size_t n) { return Document{kA4, std::vector<Page>(n)}; }

// Passes null for the four optional pointers, so text is measured without a font registry. The
// default snippet renderer is empty; HTML watermarks are given a real one.
Document watermark(const WatermarkSpec& spec, size_t n = 1, const WatermarkSnippetRenderer& snippet = {}) {
  return build_watermark_document(pages(n), spec, nullptr, nullptr, nullptr, nullptr, snippet);
}

}  // namespace

TEST(Watermark, DefaultTextIsCentredOnThePage) {
  const Document d = watermark(WatermarkSpec::text("DRAFT"));
  ASSERT_EQ(d.pages.size(), 1u);
  // Without a registry 0.6 em per character: 5 x 28.8 = 144 pt wide; the em box is centred on the origin.
  const std::vector<Command> want = {
      cmd::BeginArtifact{"Watermark", false, true},
      cmd::SaveState{},
      cmd::SetOpacity{0.15f, 0.15f},
      cmd::SetFillColor{Color{0.6f, 0.6f, 0.6f}},
      cmd::Translate{ms(297'640), ms(420'945)},
      cmd::SetFontName{"Helvetica"},
      cmd::SetFontSize{Pt::new_pt(48)},
      cmd::DrawString{ms(-72'000), ms(-24'000), "DRAFT"},
      cmd::RestoreState{},
      cmd::EndMarkedContent{},
  };
  EXPECT_EQ(d.pages[0].commands, want);
  EXPECT_EQ(d.page_size, kA4);
  // One watermark page is made per document page, so no pages give an empty result and not an
  // error.
  EXPECT_TRUE(watermark(WatermarkSpec::text("x"), 0).pages.empty());
}

TEST(Watermark, RotationMarksAndPlaceholders) {
  WatermarkSpec spec = WatermarkSpec::text("{page}/{pages}");
  spec.rotation_deg = 45;
  spec.semantics = WatermarkSemantics::Ocg;
  const Document d = watermark(spec, 2);
  const auto& cs = d.pages[1].commands;
  // The ten commands of the default text watermark, plus the rotation and the begin and end of the
  // optional content group.
  ASSERT_EQ(cs.size(), 13u);
  EXPECT_EQ(cs[0], Command(cmd::BeginOptionalContent{"VDWM"}));
  EXPECT_EQ(cs[1], Command(cmd::BeginArtifact{"Watermark", false, true}));
  EXPECT_EQ(cs[5].kind(), CommandKind::Translate);
  // 45 degrees in radians. The rotation follows the translation to the page centre, so the text
  // turns about that centre and not about the page corner.
  EXPECT_EQ(cs[6], Command(cmd::Rotate{0.7853982f}));
  // Page numbers in placeholders start at 1, so the page at index 1 reads 2 of 2.
  EXPECT_EQ(cs[9].get<cmd::DrawString>().text, "2/2");
  EXPECT_EQ(cs[11], Command(cmd::EndMarkedContent{}));
  EXPECT_EQ(cs[12], Command(cmd::EndMarkedContent{}));

  spec.rotation_deg = 0;
  spec.semantics = WatermarkSemantics::Visual;
  // The document needs a name: the reference below points into it and would dangle if it were a
  // temporary.
  const Document plain_doc = watermark(spec);
  const auto& plain = plain_doc.pages[0].commands;
  // Visual: marked on tagged pages only, where loose content would leave the structure tree incomplete.
  EXPECT_EQ(plain.front(), Command(cmd::BeginArtifact{"Watermark", true, true}));
  EXPECT_EQ(plain[1], Command(cmd::SaveState{}));
  EXPECT_EQ(plain.back(), Command(cmd::EndMarkedContent{}));
  for (const Command& c : plain) EXPECT_NE(c.kind(), CommandKind::Rotate);
}

TEST(Watermark, HtmlFormsAreNamedByTheirText) {
  int renders = 0;
  const WatermarkSnippetRenderer renderer = [&](std::string_view html, Size page) {
    ++renders;
    EXPECT_EQ(page, kA4);
    return std::vector<Command>{cmd::DrawString{Pt(), Pt(), std::string(html)}};
  };
  const Document same = watermark(WatermarkSpec::html("<b>Copy</b>"), 3, renderer);
  // The HTML has no placeholder, so its text is the same on all three pages and one rendering
  // serves them all.
  EXPECT_EQ(renders, 1);
  const auto& first = same.pages[0].commands;
  const auto& form = first[1].get<cmd::DefineForm>();
  EXPECT_EQ(form.resource_id, watermark_form_name("<b>Copy</b>"));
  EXPECT_EQ(form.resource_id.size(), 19u);
  EXPECT_EQ(form.width, kA4.width);
  EXPECT_EQ(form.commands.size(), 1u);
  EXPECT_EQ(same.pages[2].commands[1].get<cmd::DefineForm>().resource_id, form.resource_id);
  // The origin is already at the page centre, so the page-sized form starts half a page back on
  // both axes and covers the page exactly.
  EXPECT_EQ(first[5], Command(cmd::DrawForm{ms(-297'640), ms(-420'945), kA4.width, kA4.height, form.resource_id}));

  renders = 0;
  const Document per_page = watermark(WatermarkSpec::html("<i>{page}</i>"), 3, renderer);
  // After substitution each page has different HTML. Each one is rendered separately and gets its
  // own form name, or the pages would share one picture.
  EXPECT_EQ(renders, 3);
  EXPECT_NE(per_page.pages[0].commands[1].get<cmd::DefineForm>().resource_id,
            per_page.pages[1].commands[1].get<cmd::DefineForm>().resource_id);
}

TEST(Watermark, ImagesFillAThirdOfTheBindingSide) {
  struct Case {
    std::string source;
    int64_t w, h;
  };
  // A readable image is scaled to 0.35 of the side that limits it: 595.280 x 0.35 = 208.348 wide
  // for the 2:1 image, 841.890 x 0.35 = 294.661 high for the 1:2 one. A missing file has no
  // proportions and gets a third of both page sides.
  const Case cases[] = {
      {std::string(VD_TEST_DATA) + "/painters/red_200x100.png", 208'348, 104'174},
      {std::string(VD_TEST_DATA) + "/painters/blue_40x80.jpg", 147'331, 294'661},
      {"missing.png", 198'427, 280'630},
  };
  for (const Case& c : cases) {
    const Document d = watermark(WatermarkSpec::image(c.source));
    const auto& cs = d.pages[0].commands;
    ASSERT_EQ(cs.size(), 8u) << c.source;
    // Half the size, with an odd thousandth rounded away from zero: 147,331 gives -73,666. This
    // second translation does the centring, so the image itself is drawn at 0, 0.
    EXPECT_EQ(cs[4], Command(cmd::Translate{ms(-(c.w / 2) - (c.w % 2)), ms(-(c.h / 2) - (c.h % 2))}))
        << c.source;
    const auto& image = cs[5].get<cmd::DrawImage>();
    EXPECT_EQ(image.width.to_millis(), c.w) << c.source;
    EXPECT_EQ(image.height.to_millis(), c.h) << c.source;
    EXPECT_EQ(image.x, Pt::zero());
    EXPECT_EQ(image.y, Pt::zero());
  }
}

TEST(Watermark, TextSitsAtThePageCentreInTheWrittenPdf) {
  WatermarkSpec spec = WatermarkSpec::text("CENTRE");
  spec.rotation_deg = 30;  // rotated about the centre: the centre stays put
  const Document d = watermark(spec);
  auto pdf = pdf::document_to_pdf_with_metrics_and_registry_with_logs(
      d, nullptr, std::make_shared<const font::FontRegistry>(), pdf::PdfOptions{}, std::nullopt, std::nullopt);
  ASSERT_TRUE(pdf.ok());
  testing_support::TempDir dir;
  const auto path = dir / "wm.pdf";
  { std::ofstream(path, std::ios::binary) << *pdf; }
  const std::string cmd = "pdftotext -bbox " + path.string() + " -";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  // Rotated text comes back as several words: take the hull of them all.
  const std::regex word(R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re");
  // The bounds start inside out, so the first word found replaces all four.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  int words = 0;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), word); it != std::sregex_iterator(); ++it, ++words) {
    x0 = std::min(x0, std::stod((*it)[1]));
    y0 = std::min(y0, std::stod((*it)[2]));
    x1 = std::max(x1, std::stod((*it)[3]));
    y1 = std::max(y1, std::stod((*it)[4]));
  }
  // popen succeeds even if the shell cannot find pdftotext. Output without words shows up here
  // instead.
  ASSERT_GT(words, 0) << out;
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  EXPECT_NEAR(cx, 297.64, 15);
  // pdftotext counts y from the top edge, but the centre is equally far from both edges, so no
  // conversion is needed.
  EXPECT_NEAR(cy, 420.945, 15);
}
