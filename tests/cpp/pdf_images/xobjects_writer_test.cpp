// Images, shadings and forms written by the PDF writer: object numbering and sharing, placements, logs, and
// the rendered result.
#include <gtest/gtest.h>

#include <algorithm>

#include "../pdf/pdf_test_support.h"
#include "core/base64.h"
#include "core/canvas.h"
#include "core/debug.h"
#include "core/perf.h"
#include "image_test_support.h"
#include "pdf/pdf_forms.h"
#include "pdf/pdf_images.h"
#include "pdf/pdf_limits.h"

namespace vellumdex::pdf {
namespace {

using namespace canvas::cmd;
using test::fixture_path;
using test::make_document;
using test::parse_pdf;
using test::ParsedPdf;
using test::pt;
using test::read_fixture;
using test::uncompressed;
using test::write_pdf;

const Size kPage{Pt::new_pt(800), Pt::new_pt(800)};

size_t count_of(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// The object number whose body starts with the given text.
uint64_t find_object(const ParsedPdf& p, const std::string& prefix) {
  for (uint64_t id = 1; id < p.offsets.size(); ++id) {
    if (p.object(id).starts_with(prefix)) return id;
  }
  return 0;
}

// The content stream of the n-th page (0-based), through the page tree of a one-leaf file.
std::string page_content(const ParsedPdf& p, size_t n) {
  size_t seen = 0;
  for (uint64_t id = 1; id < p.offsets.size(); ++id) {
    const std::string body = p.object(id);
    if (!body.starts_with("<< /Type /Page ")) continue;
    if (seen++ != n) continue;
    const size_t at = body.find("/Contents ");
    return p.stream(std::stoull(body.substr(at + 10)));
  }
  return {};
}

DrawImage image_at(std::string source, double x, double y, double w, double h) {
  return DrawImage{pt(x), pt(y), pt(w), pt(h), std::move(source)};
}

// ---- images ----

TEST(WriterImages, OneSourceOnThreePagesIsWrittenOnceWithItsSoftMaskJustBefore) {
  const std::string src = fixture_path("rgba_alpha254_2x2.png");
  const Document doc = make_document(kPage, {{image_at(src, 10, 20, 100, 50)},
                                             {image_at(src, 0, 0, 800, 800)},
                                             {image_at(src, 10, 20, 100, 50)}});
  const ParsedPdf p = parse_pdf(write_pdf(doc, uncompressed()));
  const uint64_t image = find_object(p, "<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB");
  ASSERT_NE(image, 0u);
  EXPECT_EQ(p.object(image - 1).find("<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray"),
            0u);
  EXPECT_NE(p.object(image).find("/SMask " + std::to_string(image - 1) + " 0 R"), std::string::npos);
  EXPECT_EQ(count_of(p.bytes, "/Subtype /Image"), 2u);
  EXPECT_EQ(page_content(p, 0), "q\n100 0 0 50 10 730 cm\n/Im1 Do\nQ\n");
  EXPECT_EQ(page_content(p, 1), "q\n800 0 0 800 0 0 cm\n/Im1 Do\nQ\n");
  EXPECT_EQ(page_content(p, 2), page_content(p, 0));
  EXPECT_NE(p.object(3).find("/XObject << /Im1 " + std::to_string(image) + " 0 R >>"), std::string::npos);
  // The image objects stand before the first page's content stream.
  EXPECT_LT(p.offsets[image], p.offsets[find_object(p, "<< /Length")]);
}

TEST(WriterImages, EqualContentFromTwoSourcesIsSharedOnlyWithReuse) {
  const std::string png = read_fixture("rgb_4x3.png");
  const Document doc = make_document(
      kPage, {{image_at("data:image/png;base64," + base64::encode_standard(png), 0, 0, 10, 10),
               image_at(fixture_path("rgb_4x3.png"), 20, 0, 10, 10)}});
  PdfOptions reuse = uncompressed();
  const ParsedPdf shared = parse_pdf(write_pdf(doc, reuse));
  EXPECT_EQ(count_of(shared.bytes, "/Subtype /Image"), 1u);
  EXPECT_EQ(count_of(page_content(shared, 0), "/Im1 Do"), 2u);

  PdfOptions no_reuse = uncompressed();
  no_reuse.reuse_xobjects = false;
  const ParsedPdf apart = parse_pdf(write_pdf(doc, no_reuse));
  EXPECT_EQ(count_of(apart.bytes, "/Subtype /Image"), 2u);
  EXPECT_EQ(page_content(apart, 0), "q\n10 0 0 10 0 790 cm\n/Im1 Do\nQ\nq\n10 0 0 10 20 790 cm\n/Im2 Do\nQ\n");
}

TEST(WriterImages, JpegBytesAreWrittenUnchangedWithTheirColourModel) {
  const Document doc = make_document(kPage, {{image_at(fixture_path("rgb_16x8.jpg"), 0, 0, 16, 8),
                                              image_at(fixture_path("gray_16x8.jpg"), 0, 10, 16, 8),
                                              image_at(fixture_path("cmyk_adobe_8x8.jpg"), 0, 20, 8, 8)}});
  const ParsedPdf p = parse_pdf(write_pdf(doc));
  const uint64_t rgb = find_object(p, "<< /Type /XObject /Subtype /Image /Width 16 /Height 8 /ColorSpace /DeviceRGB");
  const uint64_t gray = find_object(p, "<< /Type /XObject /Subtype /Image /Width 16 /Height 8 /ColorSpace /DeviceGray");
  const uint64_t cmyk = find_object(p, "<< /Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceCMYK");
  ASSERT_TRUE(rgb && gray && cmyk);
  EXPECT_EQ(p.stream(rgb), read_fixture("rgb_16x8.jpg"));
  EXPECT_EQ(p.stream(gray), read_fixture("gray_16x8.jpg"));
  EXPECT_EQ(p.stream(cmyk), read_fixture("cmyk_adobe_8x8.jpg"));
  EXPECT_NE(p.object(cmyk).find("/Filter /DCTDecode /Decode [1 0 1 0 1 0 1 0] /Length"), std::string::npos);
  EXPECT_EQ(p.object(rgb).find("/Decode"), std::string::npos);
}

class WriterLogs : public ::testing::Test {
 protected:
  std::string write_logged(const Document& doc) {
    std::string bytes;
    {
      auto debug = debug::DebugLogger::create(dir_.path() / "debug.log");
      auto perf = perf::PerfLogger::create(dir_.path() / "perf.log");
      EXPECT_TRUE(debug && perf);
      auto w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), doc.page_size.width, doc.page_size.height,
                                       nullptr, uncompressed(), *debug, *perf);
      EXPECT_TRUE(w);
      EXPECT_TRUE(w->add_document(0, doc));
      EXPECT_TRUE(w->finish());
      debug->flush();
      perf->flush();
    }
    log_ = slurp(dir_.path() / "debug.log");
    perf_log_ = slurp(dir_.path() / "perf.log");
    return bytes;
  }
  static std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  test::TempDir dir_;
  std::string log_;
  std::string perf_log_;
};

TEST_F(WriterLogs, MissingImagesDrawTheFillColourAndAreLoggedEachTime) {
  const Document doc = make_document(kPage, {{SetFillColor{Color{1, 0, 0}},
                                              image_at("missing.png", 0, 0, 10, 10),
                                              image_at("missing.png", 0, 0, 10, 10),
                                              image_at(fixture_path("rgb_4x3.png"), 0, 0, 10, 10)}});
  const ParsedPdf p = parse_pdf(write_logged(doc));
  EXPECT_EQ(page_content(p, 0), "1 0 0 rg\n1 0 0 rg\n1 0 0 rg\nq\n10 0 0 10 0 790 cm\n/Im1 Do\nQ\n");
  EXPECT_EQ(count_of(log_, "{\"type\":\"pdf.image.missing\",\"source\":\"missing.png\",\"cwd\":\""), 2u);
  // Every load is timed, and a failed source is loaded once per document (a hostile picture can take seconds to
  // check); the third draw's image is counted by its bytes, each missing draw as missing.
  EXPECT_EQ(count_of(perf_log_, "{\"type\":\"perf.span\",\"name\":\"image.decode\",\"doc_id\":null,"), 2u);
  EXPECT_EQ(count_of(perf_log_, "\"name\":\"image.decode\",\"doc_id\":null,\"counts\":{\"missing\":1}}"), 2u);
  const ImageData image = *load_image(fixture_path("rgb_4x3.png")).image;
  EXPECT_EQ(count_of(perf_log_, "\"counts\":{\"bytes\":" + std::to_string(image.data.size()) + "}}"), 1u);
}

TEST_F(WriterLogs, PicturesOverThePixelCapAreMissingAndSaySo) {
  const std::string src = fixture_path("huge_20000x20000.png");
  const ParsedPdf p = parse_pdf(write_logged(make_document(kPage, {{image_at(src, 0, 0, 10, 10)}})));
  EXPECT_EQ(count_of(p.bytes, "/Subtype /Image"), 0u);
  EXPECT_NE(log_.find("\"type\":\"pdf.image.too_large\""), std::string::npos);
  EXPECT_NE(log_.find("\"width\":20000,\"height\":20000,\"max_pixels\":" + std::to_string(kMaxImagePixels)),
            std::string::npos);
  EXPECT_NE(log_.find("\"type\":\"pdf.image.missing\""), std::string::npos);
}

// ---- shadings ----

types::Shading three_stop_axial() {
  return types::AxialShading{0, 0, 100, 0, {{0, Color{1, 0, 0}}, {0.5f, Color{0, 1, 0}}, {1, Color{0, 0, 1}}}};
}

TEST(WriterShadings, AGradientOnEveryPageIsWrittenOnceAsFourObjects) {
  types::Shading other = three_stop_axial();
  std::get<types::AxialShading>(other).stops[2].color = Color{0, 0, 0.5f};
  const Document doc = make_document(kPage, {{ShadingFill{three_stop_axial()}},
                                             {ShadingFill{three_stop_axial()}, ShadingFill{other}}});
  const ParsedPdf p = parse_pdf(write_pdf(doc, uncompressed()));
  const uint64_t sh = find_object(p, "<< /ShadingType 2");
  ASSERT_NE(sh, 0u);
  EXPECT_EQ(p.object(sh - 3), "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 1 0] /N 1 >>");
  EXPECT_EQ(p.object(sh - 1), "<< /FunctionType 3 /Domain [0 1] /Functions [" + std::to_string(sh - 3) + " 0 R " +
                                  std::to_string(sh - 2) + " 0 R] /Bounds [0.5] /Encode [0 1 0 1] >>");
  EXPECT_NE(p.object(sh).find("/Coords [0 800 100 800] /Function " + std::to_string(sh - 1) + " 0 R /Extend [true true]"),
            std::string::npos);
  EXPECT_EQ(page_content(p, 0), "/Sh1 sh\n");
  EXPECT_EQ(page_content(p, 1), "/Sh1 sh\n/Sh2 sh\n");
  EXPECT_EQ(count_of(p.bytes, "/ShadingType 2"), 2u);
  EXPECT_NE(p.object(3).find("/Shading << /Sh1 " + std::to_string(sh) + " 0 R /Sh2 "), std::string::npos);
}

// ---- forms ----

DefineForm form(std::string id, double w, double h, std::vector<Command> commands) {
  return DefineForm{std::move(id), pt(w), pt(h), std::move(commands)};
}

TEST(WriterForms, ContentKeyIsTheHashOfTheIsolationByteAndTheContent) {
  EXPECT_EQ(hash_form_content("0 0 m\n", true), hash_bytes(std::string("\1") + "0 0 m\n"));
  EXPECT_EQ(hash_form_content("0 0 m\n", false), hash_bytes(std::string("\0", 1) + "0 0 m\n"));
  EXPECT_NE(hash_form_content("", true), hash_form_content("", false));
}

TEST(WriterForms, PlacementScalesTheDefinedSizeIntoTheBox) {
  const Document doc = make_document(kPage, {{form("f", 100, 50, {DrawRect{pt(0), pt(0), pt(10), pt(10)}}),
                                              DrawForm{pt(10), pt(20), pt(200), pt(25), "f"},
                                              DrawFilteredForm{pt(10), pt(20), pt(200), pt(25), "f", {}},
                                              DrawForm{pt(0), pt(0), pt(1), pt(1), "unknown"}}});
  const ParsedPdf p = parse_pdf(write_pdf(doc, uncompressed()));
  EXPECT_EQ(page_content(p, 0), "q\n2 0 0 0.5 10 755 cm\n/Fm1 Do\nQ\nq\n2 0 0 0.5 10 755 cm\n/Fm1 Do\nQ\n");
  const uint64_t fm = find_object(p, "<< /Type /XObject /Subtype /Form");
  EXPECT_EQ(p.object(fm),
            "<< /Type /XObject /Subtype /Form /FormType 1 /BBox [0 0 100 50] /Resources 3 0 R /Length 25 >>\n"
            "stream\n0 0 0 rg\n0 40 10 10 re\nf\n\nendstream");
}

TEST(WriterForms, IsolatedFormsAreIsolatedNonKnockoutGroupsAndEqualFormsAreShared) {
  // Content that does not depend on the form's height (y coordinates would: they are flipped about it).
  const std::vector<Command> body = {SetFillColor{Color{1, 0, 0}}, SetLineWidth{pt(2)}};
  const Document doc = make_document(kPage, {{
      form("a", 100, 50, body),
      form("b", 200, 100, body),  // same content, other size: shares the object, keeps its own scaling
      DefineIsolatedForm{"c", pt(100), pt(50), body},
      DrawForm{pt(0), pt(0), pt(100), pt(50), "a"},
      DrawForm{pt(0), pt(0), pt(100), pt(50), "b"},
      DrawForm{pt(0), pt(0), pt(100), pt(50), "c"},
  }});
  const ParsedPdf shared = parse_pdf(write_pdf(doc, uncompressed()));
  EXPECT_EQ(count_of(shared.bytes, "/Subtype /Form"), 2u);
  EXPECT_NE(shared.object(find_object(shared, "<< /Type /XObject /Subtype /Form")).find("/BBox [0 0 100 50]"),
            std::string::npos);
  EXPECT_EQ(page_content(shared, 0),
            "q\n1 0 0 1 0 750 cm\n/Fm1 Do\nQ\nq\n0.5 0 0 0.5 0 750 cm\n/Fm1 Do\nQ\nq\n1 0 0 1 0 750 cm\n/Fm2 Do\nQ\n");
  EXPECT_EQ(count_of(shared.bytes, " /Group << /S /Transparency /I true /K false >>"), 1u);

  PdfOptions no_reuse = uncompressed();
  no_reuse.reuse_xobjects = false;
  EXPECT_EQ(count_of(write_pdf(doc, no_reuse), "/Subtype /Form"), 3u);
}

TEST(WriterForms, AnIdIsDefinedOncePerDocumentAndNeverLeaksIntoTheNext) {
  const Document first = make_document(kPage, {{
      form("f", 10, 10, {SetFillColor{Color{1, 0, 0}}, DrawRect{pt(0), pt(0), pt(10), pt(10)}}),
      form("f", 10, 10, {SetFillColor{Color{0, 1, 0}}, DrawRect{pt(0), pt(0), pt(10), pt(10)}}),  // ignored
      DrawForm{pt(0), pt(0), pt(10), pt(10), "f"},
  }});
  // A later document of the same writer with the same id and other content draws its own content.
  const Document second = make_document(kPage, {{
      form("f", 10, 10, {SetFillColor{Color{0, 0, 1}}, DrawRect{pt(0), pt(0), pt(10), pt(10)}}),
      DrawForm{pt(0), pt(0), pt(10), pt(10), "f"},
  }});
  Result<std::string> bytes = test::try_write({first, second, first}, uncompressed(), kPage);
  ASSERT_TRUE(bytes);
  const ParsedPdf p = parse_pdf(*bytes);
  EXPECT_EQ(count_of(p.bytes, "/Subtype /Form"), 2u);
  EXPECT_EQ(count_of(p.bytes, "0 1 0 rg"), 0u);
  EXPECT_EQ(page_content(p, 0), "q\n1 0 0 1 0 790 cm\n/Fm1 Do\nQ\n");
  EXPECT_EQ(page_content(p, 1), "q\n1 0 0 1 0 790 cm\n/Fm2 Do\nQ\n");
  // The third document repeats the first: its form is translated again and shares the first object.
  EXPECT_EQ(page_content(p, 2), page_content(p, 0));
}

TEST_F(WriterLogs, FormsNestedPastTheDepthCapAreDrawnFlat) {
  // Ten levels past the cap; the innermost form also draws itself, which must not loop.
  constexpr size_t kLevels = kMaxFormNestingDepth + 10;
  const std::string innermost = "f" + std::to_string(kLevels - 1);
  std::vector<Command> inner = {DrawRect{pt(0), pt(0), pt(1), pt(1)},
                                DrawForm{pt(0), pt(0), pt(10), pt(10), innermost}};
  for (size_t level = kLevels; level-- > 0;) {
    std::vector<Command> outer;
    outer.push_back(form("f" + std::to_string(level), 10, 10, std::move(inner)));
    outer.push_back(DrawForm{pt(0), pt(0), pt(10), pt(10), "f" + std::to_string(level)});
    inner = std::move(outer);
  }
  const ParsedPdf p = parse_pdf(write_logged(make_document(kPage, {std::move(inner)})));
  EXPECT_EQ(count_of(p.bytes, "/Subtype /Form"), kMaxFormNestingDepth);
  EXPECT_EQ(page_content(p, 0), "q\n1 0 0 1 0 790 cm\n/Fm" + std::to_string(kMaxFormNestingDepth) + " Do\nQ\n");
  // The deepest written form (written first) draws the ten levels below it in place, each inside q ... Q after
  // its placement, the rectangle once, in the defaults a form starts from.
  const std::string deepest = p.stream(find_object(p, "<< /Type /XObject /Subtype /Form"));
  EXPECT_EQ(count_of(deepest, "q\n1 0 0 1 0 0 cm\n"), 10u);
  EXPECT_EQ(count_of(deepest, "Q\n"), 10u);
  EXPECT_EQ(count_of(deepest, " re\nf\n"), 1u);
  EXPECT_EQ(count_of(deepest, " Do\n"), 0u);
  EXPECT_NE(log_.find("{\"type\":\"pdf.form.drawn_flat\",\"resource_id\":\"f" +
                      std::to_string(kMaxFormNestingDepth) + "\",\"max_depth\":" +
                      std::to_string(kMaxFormNestingDepth) + "}"),
            std::string::npos);
}

TEST(WriterForms, AFormDrawnDeeperThanItFitsIsMadeAgainThere) {
  // A two-level form first drawn on the page, then again from the deepest level a form may stand at: there it
  // and the form inside it would pass the cap, so that drawing holds them flat rather than reuse the first.
  const auto pair = [] {
    return form("pair", 10, 10,
                {form("leaf", 10, 10, {DrawRect{pt(0), pt(0), pt(1), pt(1)}}),
                 DrawForm{pt(0), pt(0), pt(10), pt(10), "leaf"}});
  };
  std::vector<Command> inner = {pair(), DrawForm{pt(0), pt(0), pt(10), pt(10), "pair"}};
  for (size_t level = kMaxFormNestingDepth - 1; level-- > 0;) {
    std::vector<Command> outer;
    outer.push_back(form("g" + std::to_string(level), 10, 10, std::move(inner)));
    outer.push_back(DrawForm{pt(0), pt(0), pt(10), pt(10), "g" + std::to_string(level)});
    inner = std::move(outer);
  }
  std::vector<Command> page = {pair(), DrawForm{pt(0), pt(0), pt(10), pt(10), "pair"}};
  for (Command& c : inner) page.push_back(std::move(c));
  const ParsedPdf p = parse_pdf(write_pdf(make_document(kPage, {std::move(page)}), uncompressed()));
  // The pair and its leaf written once for the page; 63 levels, then the pair again, which fits one level only.
  EXPECT_EQ(count_of(p.bytes, "/Subtype /Form"), 2 + (kMaxFormNestingDepth - 1) + 1);
  EXPECT_EQ(count_of(p.bytes, " re\nf\n"), 2u);
}

// Pages recorded with the same box run on each (as a row cut over many pages draws its cells' boxes), the run
// marked repeatable or not; the fourth page's run differs.
Document pages_with_runs(bool repeatable, size_t boxes) {
  canvas::Canvas c(kPage);
  for (int page = 0; page < 5; ++page) {
    if (page > 0) c.show_page();
    c.set_fill_color(Color{1, 0, 0});
    c.draw_rect(pt(1), pt(1), pt(5), pt(5));  // outside the run
    const size_t from = c.begin_repeatable_run();
    c.begin_decoration();
    for (size_t i = 0; i < boxes; ++i) {
      c.set_fill_color(i % 2 ? Color{0, 0, 1} : Color{0, 1, 0});
      c.draw_rect(pt(10 + static_cast<double>(i)), pt(page == 3 ? 20 : 10), pt(1), pt(300));
    }
    c.push_command(EndMarkedContent{});
    if (repeatable) c.end_repeatable_run(from, [](const std::vector<Command>&) { return std::string("boxes"); });
    c.draw_rect(pt(700), pt(700), pt(5), pt(5));  // after it, in the fill colour the run left
  }
  return c.finish();
}

size_t count_kind(const Document& d, CommandKind kind) {
  size_t n = 0;
  for (const Page& p : d.pages)
    for (const Command& c : p.commands) n += c.kind() == kind;
  return n;
}

TEST(WriterForms, RepeatedRunsAreHeldOnceAndWrittenAsRecorded) {
  const Document plain = pages_with_runs(false, canvas::kMinRepeatedRun);
  const Document shared = pages_with_runs(true, canvas::kMinRepeatedRun);
  // Pages 0 and 3 (the changed run) and 4 (the first showing after it) keep theirs; page 1 defines the form,
  // page 2 only draws it.
  EXPECT_EQ(count_kind(shared, CommandKind::DefineForm), 1u);
  EXPECT_EQ(count_kind(shared, CommandKind::DrawForm), 2u);
  EXPECT_EQ(shared.pages[2].commands.size(), 4u);
  EXPECT_EQ(shared.pages[1].commands[2].get<DefineForm>().resource_id, "inplace:boxes");
  for (const bool tagged : {false, true}) {
    PdfOptions options = uncompressed();
    if (tagged) options.pdf_profile = PdfProfile::Tagged;
    EXPECT_EQ(write_pdf(shared, options), write_pdf(plain, options));
  }
  // Runs too short to pay for a form stay as recorded.
  EXPECT_EQ(count_kind(pages_with_runs(true, 8), CommandKind::DefineForm), 0u);
  // Drawn anywhere but over the stream it was recorded for, the form's commands are placed like a form's content,
  // from the drawing defaults.
  const Document moved = make_document(kPage, {{
      form("inplace:x", 100, 100, {DrawRect{pt(0), pt(0), pt(10), pt(10)}}),
      DrawForm{pt(0), pt(0), pt(100), pt(100), "inplace:x"},
      DrawForm{pt(50), pt(0), pt(100), pt(100), "inplace:x"},
  }});
  const ParsedPdf p = parse_pdf(write_pdf(moved, uncompressed()));
  EXPECT_EQ(count_of(p.bytes, "/Subtype /Form"), 0u);
  EXPECT_EQ(page_content(p, 0), "q\n1 0 0 1 0 700 cm\n0 0 0 rg\n0 90 10 10 re\nf\nQ\n"
                                "q\n1 0 0 1 50 700 cm\n0 0 0 rg\n0 90 10 10 re\nf\nQ\n");
}

TEST(WriterForms, ContentOfAFormIsWrittenBeforeTheForm) {
  const std::string src = fixture_path("rgb_4x3.png");
  const types::Shading gradient = types::AxialShading{0, 0, 0, 50, {{0, Color{1, 0, 0}}, {1, Color{0, 0, 1}}}};
  const Document doc = make_document(kPage, {
      {form("f", 100, 50, {image_at(src, 0, 0, 100, 50), ShadingFill{gradient}}),
       DrawForm{pt(0), pt(0), pt(100), pt(50), "f"}},
      {image_at(src, 0, 0, 4, 3), ShadingFill{gradient}},
  });
  const ParsedPdf p = parse_pdf(write_pdf(doc, uncompressed()));
  const uint64_t image = find_object(p, "<< /Type /XObject /Subtype /Image");
  const uint64_t fm = find_object(p, "<< /Type /XObject /Subtype /Form");
  ASSERT_TRUE(image && fm);
  EXPECT_LT(image, fm);
  EXPECT_EQ(p.stream(fm), "q\n100 0 0 50 0 0 cm\n/Im1 Do\nQ\n/Sh1 sh\n");
  // Inside the form the gradient is flipped about the form's height; on the page about the page's, as a
  // shading of its own.
  EXPECT_EQ(page_content(p, 1), "q\n4 0 0 3 0 797 cm\n/Im1 Do\nQ\n/Sh2 sh\n");
  EXPECT_EQ(count_of(p.bytes, "/Coords [0 50 0 0]"), 1u);
  EXPECT_EQ(count_of(p.bytes, "/Coords [0 800 0 750]"), 1u);
}

}  // namespace
}  // namespace vellumdex::pdf
