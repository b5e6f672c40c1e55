/*
 * Checks how a configured builder becomes an engine: the defaults it starts from, what its setters
 * store, which option values the build refuses and with what message, and what a finished engine
 * exposes. A build consumes its builder and yields either an engine or an error, so the tests fill
 * in a builder, build it once and inspect the result. Fonts, bundles and logs are tested with real
 * files in a temporary directory that each such test makes for itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "../common/temp_dir.h"
#include "engine/vellum_dex.h"
#include "engine_test_support.h"

using namespace vellumdex;
using namespace vellumdex::engine;
using vellumdex::testing_support::TempDir;
using vellumdex::testing_support::read_file;

namespace {

// Must be installed on the machine running the tests: it is copied as a file and also read as
// bundle bytes, and the copy throws if it is absent.
const std::filesystem::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Takes the builder by value because building consumes it; a const table entry can thus be passed
// and only its copy is used up. Success becomes the text "built", so a single string comparison
// covers both outcomes.
std::string build_error(VellumDexBuilder b) {
  auto built = std::move(b).build();
  return built ? std::string("built") : built.error().display();
}

// The three bytes only make the profile non-empty, which lets a case fail on its component count
// or identifier instead.
pdf::OutputIntent intent(uint8_t components, std::string identifier) {
  pdf::OutputIntent i;
  i.icc_profile = {1, 2, 3};
  i.identifier = std::move(identifier);
  i.n_components = components;
  return i;
}

}  // namespace

TEST(VellumDexBuilder, NewBuilderHoldsTheDefaults) {
  const VellumDexBuilder b;
  // Lengths are compared in thousandths of a point: 595'280 is 595.28 pt, which with 841.89 pt is
  // A4 portrait.
  EXPECT_EQ(b.page_size.width.to_millis(), 595'280);
  EXPECT_EQ(b.page_size.height.to_millis(), 841'890);
  EXPECT_EQ(b.margins, Margins::all(Pt::new_pt(36)));
  EXPECT_EQ(b.layout_strategy, LayoutStrategy::Eager);
  EXPECT_EQ(b.lazy_max_passes, 4u);
  EXPECT_EQ(b.lazy_budget_ms, 50.0);
  EXPECT_EQ(b.jit_mode, JitMode::Off);
  EXPECT_FALSE(b.debug_log_path || b.perf_log_path || b.perf_enabled);
  EXPECT_FALSE(b.page_header || b.page_footer || b.page_header_html || b.watermark);
  EXPECT_TRUE(b.svg_raster_fallback);
  EXPECT_FALSE(b.page_size_explicit || b.margins_explicit);
  EXPECT_EQ(b.pdf_options.compress_threshold, 128u);

  const WatermarkSpec w = WatermarkSpec::image("logo.png");
  EXPECT_EQ(w.kind, (WatermarkKind{WatermarkKind::Tag::Image, "logo.png"}));
  EXPECT_EQ(w.font_name, "Helvetica");
  EXPECT_EQ(w.font_size, Pt::new_pt(48));
  EXPECT_EQ(w.opacity, 0.15f);
  EXPECT_EQ(w.layer, WatermarkLayer::Overlay);
  EXPECT_EQ(w.semantics, WatermarkSemantics::Artifact);
}

TEST(VellumDexBuilder, SettersChainReplaceBundlesAndZeroNonFiniteLengths) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  VellumDexBuilder b;
  // The second bundle replaces the first, so one asset remains, b.css. In the header calls the NaN
  // x, the infinite font size and the minus infinity offset are each stored as zero, while finite
  // neighbours such as 12.5 (12'500 thousandths) are kept.
  b.register_bundle({{{"a.css", "a{}", {}, false, assets::AssetKind::Css}}})
      .register_bundle({{{"b.css", "b{}", {}, false, assets::AssetKind::Css}}})
      .set_page_header("first", std::nullopt, std::nullopt, "Helvetica", nan, 12.5f, inf, {})
      .set_page_header_html(std::nullopt, "<p>x</p>", std::nullopt, 1, -inf, 100, 20);
  ASSERT_EQ(b.assets.assets.size(), 1u);
  EXPECT_EQ(b.assets.assets[0].name, "b.css");
  EXPECT_EQ(b.page_header->x, Pt::zero());
  EXPECT_EQ(b.page_header->y_from_top.to_millis(), 12'500);
  EXPECT_EQ(b.page_header->font_size, Pt::zero());
  EXPECT_EQ(b.page_header_html->y_from_top, Pt::zero());
  EXPECT_EQ(b.page_header_html->width, Pt::new_pt(100));

  // A copy shares nothing with its source.
  VellumDexBuilder copy = b;
  copy.assets.assets[0].data = "changed";
  EXPECT_EQ(b.assets.assets[0].data, "b{}");
}

TEST(VellumDexBuild, ChecksOptionsInOrder) {
  const auto lazy = [](bool accept, uint64_t passes, double budget) {
    VellumDexBuilder b;
    b.layout_strategy = LayoutStrategy::Lazy;
    b.accept_lazy_layout_cost = accept;
    b.lazy_max_passes = passes;
    b.lazy_budget_ms = budget;
    return b;
  };
  const auto profile = [](pdf::PdfProfile p, std::optional<pdf::OutputIntent> i) {
    VellumDexBuilder b;
    b.pdf_options.pdf_profile = p;
    b.pdf_options.output_intent = std::move(i);
    return b;
  };
  // Page 1 has a valid entry in every case, so the outcome depends on the page passed in. The
  // limit is inclusive: 100000 builds and 100001 is refused.
  const auto margins_up_to = [](uint64_t page) {
    VellumDexBuilder b;
    b.page_margins[1] = Margins::all(Pt::new_pt(10));
    b.page_margins[page] = Margins::all(Pt::new_pt(20));
    return b;
  };
  const auto with_margins = [](Margins base, std::optional<Margins> page_two) {
    VellumDexBuilder b;
    b.margins = base;
    if (page_two) b.page_margins[2] = *page_two;
    return b;
  };
  // Minus 10 thousandths is -0.010 pt, so even a tiny negative margin is refused. Only the left
  // side is negative here, and the message names it; when all four are negative, the top is the
  // one reported.
  Margins left_out = Margins::all(Pt::new_pt(36));
  left_out.left = Pt::from_millis(-10);
  // Both values would be refused under the lazy strategy, but the builder keeps its eager default,
  // so they are not checked and it builds.
  VellumDexBuilder eager_with_bad_lazy_values;
  eager_with_bad_lazy_values.lazy_max_passes = 0;
  eager_with_bad_lazy_values.lazy_budget_ms = -1;
  pdf::OutputIntent no_icc = intent(3, "sRGB");
  no_icc.icc_profile.clear();

  struct Case {
    VellumDexBuilder builder;
    std::string want;
  };
  // Shared by the budgets 0, NaN and infinity. NaN is false in every ordering comparison, so a
  // check written as "budget <= 0" would let it through, and infinity is refused although it is
  // greater than 0. A budget of 0.001 builds.
  const std::string lazy_budget = "invalid configuration: layout_strategy=lazy requires lazy_budget_ms > 0";
  // The intent with 2 components and a blank identifier has two faults, and the component count is
  // reported first. The tagged profile builds even with such an intent, and pdfua1 builds without
  // one.
  const Case cases[] = {
      {eager_with_bad_lazy_values, "built"},
      {lazy(false, 4, 50), "invalid configuration: layout_strategy=lazy requires accept_lazy_layout_cost(true)"},
      {lazy(true, 1, 50), "invalid configuration: layout_strategy=lazy requires lazy_max_passes >= 2"},
      {lazy(true, 2, 0.001), "built"},
      {lazy(true, 2, 0), lazy_budget},
      {lazy(true, 2, std::nan("")), lazy_budget},
      {lazy(true, 2, INFINITY), lazy_budget},
      {profile(pdf::PdfProfile::Pdfa2b, std::nullopt),
       "invalid configuration: output_intent_icc: pdf_profile=pdfa2b requires an output intent: give an ICC "
       "profile's path or data URI"},
      {profile(pdf::PdfProfile::Pdfua1, std::nullopt), "built"},
      {profile(pdf::PdfProfile::Pdfx4, no_icc), "invalid configuration: output_intent ICC profile cannot be empty"},
      {profile(pdf::PdfProfile::Pdfx4, intent(2, "  ")),
       "invalid configuration: output_intent n_components must be one of 1, 3, or 4 (got 2)"},
      {profile(pdf::PdfProfile::Pdfa4, intent(3, "   ")),
       "invalid configuration: output_intent identifier cannot be empty"},
      {profile(pdf::PdfProfile::Tagged, intent(2, "")), "built"},
      {margins_up_to(0), "invalid configuration: page_margins: page numbers start at 1, got 0"},
      {margins_up_to(kMaxPageMarginsPage), "built"},
      {margins_up_to(kMaxPageMarginsPage + 1),
       "invalid configuration: page_margins: page number 100001 exceeds the maximum of 100000"},
      {margins_up_to(1'000'000'000'000),
       "invalid configuration: page_margins: page number 1000000000000 exceeds the maximum of 100000"},
      // A negative margin puts the text past the sheet's edge, whether or not it was given explicitly.
      {with_margins(Margins::all(Pt::zero()), Margins::all(Pt::zero())), "built"},
      {with_margins(left_out, std::nullopt),
       "invalid configuration: margin: left -0.010 pt is negative: a margin is 0 pt or more"},
      {with_margins(Margins::all(Pt::new_pt(36)), Margins::all(Pt::new_pt(-40))),
       "invalid configuration: page_margins[2]: top -40.000 pt is negative: a margin is 0 pt or more"},
  };
  for (const Case& c : cases) EXPECT_EQ(build_error(c.builder), c.want);
}

TEST(VellumDexBuild, RegistersFontsFirstNameWinsAndJoinsBundleCss) {
  TempDir dir;
  std::filesystem::copy_file(kDejaVu, dir / "first.ttf");
  std::filesystem::copy_file(kDejaVu, dir / "second.ttf");
  VellumDexBuilder b;
  // Both files hold the same font, so they compete for one family name. Registering second.ttf
  // first shows that registration order decides, not the order of the file names; the bundle's
  // copy does not displace it either.
  b.register_font_file(dir / "second.ttf").register_font_file(dir / "first.ttf");
  std::filesystem::create_directory(dir / "empty");
  // A folder that exists but holds no fonts is accepted, unlike the missing one below.
  b.register_font_dir(dir / "empty");
  // The font sits between the two stylesheets to show that the joined CSS passes over it and puts
  // one blank line between the sheets, while the bundle still keeps all three assets.
  b.register_bundle({{{"a.css", "a{}", {}, false, assets::AssetKind::Css},
                      {"font.ttf", read_file(kDejaVu), {}, false, assets::AssetKind::Font},
                      {"b.css", "b{}", {}, false, assets::AssetKind::Css}}});
  b.unicode_metrics = false;
  auto e = std::move(b).build();
  ASSERT_TRUE(e.ok()) << e.error().display();
  const auto* font = e->font_registry->resolve("DejaVu Sans");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->source, (dir / "second.ttf").string());
  EXPECT_FALSE(e->font_registry->shape_text());
  EXPECT_EQ(e->bundle_css, "a{}\n\nb{}");
  EXPECT_EQ(e->bundle->assets.size(), 3u);

  // Unreadable font data fails the whole build, and the error names the asset.
  VellumDexBuilder bad;
  bad.register_bundle({{{"broken.ttf", "not a font", {}, false, assets::AssetKind::Font}}});
  EXPECT_EQ(build_error(bad), "asset error: invalid font data for broken.ttf");

  // A folder that is not there is named, not skipped: its fonts would be missed unnoticed.
  VellumDexBuilder missing;
  missing.register_font_dir(dir / "missing");
  EXPECT_EQ(build_error(missing), "invalid configuration: font_dirs: no such folder \"" + (dir / "missing").string() + "\"");
}

TEST(VellumDexBuild, OpensLogsAndExposesLanguageAndTitle) {
  TempDir dir;
  // With perf logging enabled but no path given, the log goes to the current directory, so the
  // test moves into its temporary one first.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  VellumDexBuilder b;
  b.perf_enabled = true;
  b.debug_log_path = (dir / "debug.log").string();
  b.pdf_options.document_lang = "de";
  // A title of nothing but spaces counts as no title.
  b.pdf_options.document_title = "  ";
  auto e = std::move(b).build();
  // The working directory belongs to the whole process. It is restored before the first assertion,
  // which could leave the test early, and before the temporary directory goes away.
  std::filesystem::current_path(cwd);
  ASSERT_TRUE(e.ok());
  EXPECT_TRUE(std::filesystem::exists(dir / "vellumdex_perf.log"));
  EXPECT_TRUE(std::filesystem::exists(dir / "debug.log"));
  EXPECT_NE(e->debug_log(), nullptr);
  EXPECT_EQ(e->document_language(), "de");
  EXPECT_EQ(e->document_title(), std::nullopt);

  // The log's parent folders do not exist and are not created, so opening it fails, and the build
  // fails with it.
  VellumDexBuilder unwritable;
  unwritable.debug_log_path = (dir / "no" / "such" / "dir.log").string();
  auto failed = std::move(unwritable).build();
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind(), error::ErrorKind::IoError);
}
