/*
 * Builds asset resolution traces from small HTML texts and checks which image sources are counted,
 * how each one is resolved and what is warned about. The fixture supplies real files in a
 * temporary directory, bundle_of supplies in-memory assets, and texts flattens a list of the trace
 * into strings for comparison. References are grouped by their untrimmed source text, so one asset
 * can appear in several rows, and the summary counts are made up from those rows.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audit/traces/asset_resolution_trace.h"

namespace au = vellumdex::audit;
namespace fs = std::filesystem;
using vellumdex::assets::Asset;
using vellumdex::assets::AssetBundle;

namespace {

// The eight signature bytes and 24 zero bytes are enough for the trace to count the file as a
// raster image, though no valid chunk follows.
const std::string kPngHead = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(24, '\0');
const char* kPlainSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";
// The text element is what makes this SVG a candidate for rasterizing; kPlainSvg has only a
// rectangle and stays vector.
const char* kTextSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><text>hi</text></svg>)";

AssetBundle bundle_of(std::vector<std::pair<const char*, std::string>> named) {
  AssetBundle bundle;
  for (auto& [name, data] : named) {
    Asset a;
    a.name = name;
    a.data = data;
    bundle.assets.push_back(std::move(a));
  }
  return bundle;
}

// Without a key the elements themselves must be texts, as in "warnings". With a key each element
// must hold it as a text, because the result of find is dereferenced unchecked.
std::vector<std::string> texts(const au::Value& list, const char* key = nullptr) {
  std::vector<std::string> out;
  for (const au::Value& v : list.as_array()) out.push_back(key ? v.find(key)->as_text() : v.as_text());
  return out;
}

class AssetResolutionTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("vd_asset_trace_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::ofstream(dir_ / "photo.png", std::ios::binary) << kPngHead;
    // Opening a FIFO for reading normally blocks until a writer appears, so a trace that tried to
    // read this one would hang instead of reporting it.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.png").c_str(), 0600), 0);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

}  // namespace

TEST_F(AssetResolutionTrace, SourcesCountedOrderedResolvedAndWarned) {
  // The order expected below needs the temporary directory to sort after "/no/such", as "/tmp"
  // does, and photo.png to sort before pipe.png.
  const std::string photo = (dir_ / "photo.png").string();
  const std::string pipe = (dir_ / "pipe.png").string();
  // Eleven references count: four to the logo, one empty, two data URIs, two to the photo, the
  // pipe and the missing file. An img without src, a div with src and an img inside a template do
  // not. The blanks around the fourth logo source make it a separate text, which gives nine unique
  // sources.
  const std::string html =
      "<p><img src='logo.svg'><img src='logo.svg'><img src='logo.svg'><img src=' logo.svg '>"
      "<img src=''><img alt='no source'><div src='div.png'></div>"
      "<template><img src='hidden.png'></template>"
      "<img src='data:image/png;base64,iVBORw0KGgoAAAAAAAAAAAAAAAAAAAAAAAAA'>"
      "<img src='data:text/plain;base64,aGVsbG8='>"
      "<img src='" + photo + "'><img src='file://" + photo + "'>"
      "<img src='" + pipe + "'><img src='/no/such/dir/missing.png'></p>";
  const AssetBundle bundle = bundle_of({{"logo.svg", kPlainSvg}});
  const au::Value trace = au::build_asset_resolution_trace(html, &bundle, true);

  // The nine sources split into six resolved and three unresolved. The text/plain data URI is
  // resolved yet unsupported, so the six are made up of three raster images, two vector SVGs and
  // that one.
  EXPECT_EQ(au::to_json_text(*trace.find("summary")),
            R"({"image_reference_count": 11, "unique_image_source_count": 9, "resolved_count": 6, )"
            R"("unresolved_count": 3, "unsupported_count": 1, "raster_image_count": 3, "vector_svg_count": 2, )"
            R"("rasterized_svg_count": 0, "bundle_resolved_count": 2, "file_uri_resolved_count": 1, )"
            R"("local_path_resolved_count": 1, "data_uri_resolved_count": 2})");
  // Byte-wise order of the untrimmed source texts (" logo.svg " second); data URIs shown without their payload.
  EXPECT_EQ(texts(*trace.find("assets"), "source_uri"),
            (std::vector<std::string>{"", "logo.svg", "/no/such/dir/missing.png", photo, pipe,
                                      "data:image/png;base64,<payload>", "data:text/plain;base64,<payload>",
                                      "file://" + photo, "logo.svg"}));
  // Warnings follow the order of the asset rows, and an empty source leaves only the prefix.
  EXPECT_EQ(texts(*trace.find("warnings")),
            (std::vector<std::string>{"unresolved image source: ", "unresolved image source: /no/such/dir/missing.png",
                                      "unresolved image source: " + pipe,
                                      "unsupported image payload for source: data:text/plain;base64,<payload>"}));

  const auto& assets = trace.find("assets")->as_array();
  // "logo.svg" sorts last because "l" follows "d" and "f". Its three references do not include the
  // one written with blanks, which has its own row.
  EXPECT_EQ(au::to_json_text(assets.back()),
            R"({"source_uri": "logo.svg", "normalized_uri": "bundle://logo.svg", "resolver": "bundle", "success": true, )"
            R"("mime": "image/svg+xml", "content_kind": "svg", "render_outcome": "vector_svg", "asset_name": "logo.svg", )"
            R"("message": null, "reference_count": 3})");
  EXPECT_EQ(assets[4].find("message")->as_text(), "not a regular file");  // the pipe is never opened for reading
  EXPECT_EQ(assets[0].find("message")->as_text(), "image source is empty");
}

TEST_F(AssetResolutionTrace, SvgNeedingRasterIsRasterizedOnlyWithTheFallbackOn) {
  const AssetBundle bundle = bundle_of({{"text.svg", kTextSvg}, {"plain.svg", kPlainSvg}});
  const std::string html = "<img src='text.svg'><img src='plain.svg'>";
  struct Case {
    bool fallback;
    std::vector<std::string> outcomes;  // plain.svg, text.svg
  };
  // The rows are sorted by source, so plain.svg comes first although the HTML names text.svg
  // first. With the fallback off, text.svg is reported as vector_svg too.
  for (const Case& c : {Case{true, {"vector_svg", "rasterized_svg"}}, Case{false, {"vector_svg", "vector_svg"}}}) {
    const au::Value trace = au::build_asset_resolution_trace(html, &bundle, c.fallback);
    EXPECT_EQ(texts(*trace.find("assets"), "render_outcome"), c.outcomes) << c.fallback;
  }
}

TEST_F(AssetResolutionTrace, DocumentWithoutImages) {
  // A null bundle is accepted here, and the trace still has its full shape, with zero counts and
  // empty lists.
  const au::Value trace = au::build_asset_resolution_trace("<p>text</p>", nullptr, true);
  EXPECT_EQ(au::to_json_text(trace),
            R"({"schema": "vellumdex.asset_resolution_trace.v1", "schema_version": 1, )"
            R"("extractor": "html_image_sources", "source": "engine_render_time", "summary": )"
            R"({"image_reference_count": 0, "unique_image_source_count": 0, "resolved_count": 0, )"
            R"("unresolved_count": 0, "unsupported_count": 0, "raster_image_count": 0, "vector_svg_count": 0, )"
            R"("rasterized_svg_count": 0, "bundle_resolved_count": 0, "file_uri_resolved_count": 0, )"
            R"("local_path_resolved_count": 0, "data_uri_resolved_count": 0}, "assets": [], "warnings": []})");
}
