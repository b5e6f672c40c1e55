// Image-source resolution: the four routes, the exact trace of each, strict base64, and the three questions
// asked of a source (renderable source, SVG text, pixel size).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base64.h"
#include "core/image_pixel_size.h"
#include "core/image_source.h"
#include "../common/test_paths.h"

namespace vellumdex::assets {
namespace {

std::string fixture_path(const char* name) { return std::string(VD_TEST_DATA) + "/images/" + name; }

// A file that cannot be opened gives an empty string rather than a failure here, so a missing
// fixture shows up only in the expectations of the test that reads it.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A scratch directory removed at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal. The result points into it and is copied into path_ before the array
    // goes out of scope.
    char tmpl[] = "/tmp/vd_image_source_XXXXXX";
    path_ = ::mkdtemp(tmpl);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string p = path_ + "/" + name;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before its path is handed out.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Puts the source last, unlike the field order of Asset, so that calls can leave it out.
Asset asset(std::string name, std::string data, AssetKind kind, std::optional<std::string> source = {}) {
  return Asset{std::move(name), std::move(data), std::move(source), false, kind};
}

TEST(ImageSource, EmptySource) {
  const ResolvedAsset r = resolve_image_asset(nullptr, " \t\n");
  // The whole trace is compared, so the fields not set here must have kept their defaults.
  AssetResolutionTrace expected;
  expected.resolved_via = "empty";
  expected.content_kind = "unknown";
  expected.render_mode = "unresolved";
  expected.error = "image source is empty";
  EXPECT_EQ(r.trace, expected);
  EXPECT_TRUE(r.bytes.empty());
}

TEST(ImageSource, DataUris) {
  const std::string png = read_file(fixture_path("rgb_4x3.png"));
  const std::string uri = "data:image/png;base64," + base64::encode_standard(png);
  const ResolvedAsset r = resolve_image_asset(nullptr, "  " + uri + " ");
  EXPECT_EQ(r.trace.resolved_via, "data_uri");
  EXPECT_EQ(r.trace.mime, "image/png");
  EXPECT_EQ(r.trace.content_kind, "raster_image");
  EXPECT_EQ(r.trace.render_mode, "raster_image");
  // The trace shows a placeholder for the payload, while renderable_image_source below returns the
  // full URI, trimmed of its outer blanks.
  EXPECT_EQ(r.trace.source_uri, "data:image/png;base64,<payload>");
  EXPECT_EQ(r.trace.normalized_uri, "data:image/png;base64,<payload>");
  EXPECT_TRUE(r.trace.resolved);
  EXPECT_EQ(r.bytes, png);
  EXPECT_EQ(renderable_image_source(nullptr, " " + uri), uri);
  EXPECT_EQ(raster_image_intrinsic_dimensions(nullptr, uri), std::make_pair(4u, 3u));

  const ResolvedAsset plain = resolve_image_asset(nullptr, "data:,hello");
  // A missing media type is filled in, and the displayed URI spells it out as well.
  EXPECT_EQ(plain.trace.mime, "application/octet-stream");
  EXPECT_EQ(plain.bytes, "hello");
  EXPECT_EQ(plain.trace.content_kind, "unknown");
  // Resolved and drawable are separate answers: the bytes were obtained, so resolved is true, but
  // their kind cannot be rendered.
  EXPECT_EQ(plain.trace.render_mode, "unsupported");
  EXPECT_TRUE(plain.trace.resolved);
  EXPECT_EQ(plain.trace.source_uri, "data:application/octet-stream,<payload>");

  // Percent-decoded; SVG by its media type.
  const ResolvedAsset svg = resolve_image_asset(nullptr, "data:image/svg+xml,%3Csvg%3E");
  EXPECT_EQ(svg.bytes, "<svg>");
  EXPECT_EQ(svg.trace.render_mode, "vector_svg");
}

TEST(ImageSource, DataUrisAreReadAsUrlsAndNeverAsFileNames) {
  // Wrapped over lines or percent-escaped, base64 decodes as the URL means it.
  const std::string encoded = base64::encode_standard(std::string(60, 'x'));
  // In the second source %65 stands for "e", the first character of the encoding, since "xxx"
  // encodes to "eHh4".
  for (const std::string& source : {"data:image/png;base64," + encoded.substr(0, 40) + "\n" + encoded.substr(40),
                                    "data:image/png;base64,%65" + encoded.substr(1)}) {
    const ResolvedAsset r = resolve_image_asset(nullptr, source);
    ASSERT_TRUE(r.trace.resolved) << source;
    EXPECT_EQ(r.bytes.substr(1), std::string(59, 'x'));
  }
  // What does not decode is said as a broken data URI, whatever file or asset its text might also name.
  AssetBundle bundle;
  // Gives a broken data URI something it could be matched against by mistake; resolved_via must
  // still say data_uri.
  bundle.assets = {asset("logo.png", "x", AssetKind::Image)};
  // The first payload lacks the padding that would make it "aGk=", the second has one character
  // where a byte needs two, and the third holds an escape that does not decode. The last has no
  // comma, hence no payload to hide, and is shown in full.
  const struct {
    std::string source, shown;
    std::string_view error;
  } cases[] = {
      {"data:image/png;base64,aGk", "data:image/png;base64,<payload>", kDataUriNotBase64Error},
      {"data:;base64,a===", "data:application/octet-stream;base64,<payload>", kDataUriNotBase64Error},
      {"data:image/png;base64,a%zz", "data:image/png;base64,<payload>", kDataUriNotBase64Error},
      {"data:image/png;base64logo.png", "data:image/png;base64logo.png", kDataUriWithoutCommaError},
  };
  for (const auto& c : cases) {
    const ResolvedAsset r = resolve_image_asset(&bundle, c.source);
    EXPECT_EQ(r.trace.resolved_via, "data_uri") << c.source;
    EXPECT_FALSE(r.trace.resolved);
    EXPECT_EQ(r.trace.source_uri, c.shown);
    EXPECT_EQ(r.trace.render_mode, "unresolved");
    EXPECT_EQ(r.trace.error, std::string(c.error));
    EXPECT_EQ(image_source_problem(&bundle, c.source, true), std::string(c.error));
  }
  // Of the parameters only base64 survives in the displayed form; the character set is dropped.
  EXPECT_EQ(display_source_uri("data:text/plain;charset=x;base64,aGk="), "data:text/plain;base64,<payload>");
  // A doubled scheme is tolerated, and the media type is read after the second one.
  EXPECT_EQ(parse_data_uri_bytes("data:data:image/gif,x")->media_type, "image/gif");
  EXPECT_EQ(parse_data_uri_bytes("DATA:,x")->bytes, "x");  // the scheme in any case
  EXPECT_EQ(parse_data_uri_bytes("data:text/plain;BASE64,aGk=")->bytes, "hi");
  EXPECT_EQ(display_source_uri("Data:image/png;Base64,aGk="), "data:image/png;base64,<payload>");
}

TEST(ImageSource, BundleMatching) {
  AssetBundle bundle;
  // Same name but different bytes, so the result tells which of the two was picked.
  bundle.assets = {asset("logo.png", "first", AssetKind::Image), asset("logo.png", "second", AssetKind::Image)};
  // These differ in directory, letter case and scheme but share the file name, which is among the
  // lookup keys. The bundle is asked first, so neither the file URI nor the web address gets to a
  // route of its own.
  for (const char* ref : {"logo.png", "./img/logo.png", "IMG/LOGO.PNG", "file:///anywhere/logo.png",
                          "https://example.test/static/logo.png"}) {
    const ResolvedAsset r = resolve_image_asset(&bundle, ref);
    EXPECT_EQ(r.trace.resolved_via, "bundle") << ref;
    EXPECT_EQ(r.bytes, "first") << ref;  // the first match wins
    EXPECT_EQ(r.trace.asset_name, "logo.png");
    EXPECT_EQ(r.trace.normalized_uri, "bundle://logo.png");
    EXPECT_EQ(r.trace.mime, "image/png");
    EXPECT_EQ(r.trace.source_uri, ref);
  }

  AssetBundle nested;
  nested.assets = {asset("img/logo.png", "x", AssetKind::Image)};
  // The shortcut works one way only: a reference is also tried by its bare file name, but an asset
  // named with a directory is not found by its file name alone, so the search moves on to the file
  // system.
  EXPECT_EQ(resolve_image_asset(&nested, "logo.png").trace.resolved_via, "local_path");

  AssetBundle kinds;
  // The first two carry the wanted name but are skipped for their kind, leaving the third to
  // match.
  kinds.assets = {asset("chart.svg", "<svg/>", AssetKind::Css), asset("chart.svg", "<svg/>", AssetKind::Font),
                  asset("other", "<svg/>", AssetKind::Other, "/assets/chart.svg")};
  const ResolvedAsset r = resolve_image_asset(&kinds, "chart.svg");
  EXPECT_EQ(r.trace.asset_name, "other");  // matched through the keys of its source
  EXPECT_EQ(r.trace.mime, "image/svg+xml");
  EXPECT_EQ(r.trace.content_kind, "svg");

  AssetBundle by_source;
  by_source.assets = {asset("a.svg", "<svg/>", AssetKind::Svg)};
  // A bundled asset is handed on with its bytes inline as a data URI, whereas a local file, in the
  // FileRoutes test, is handed on as its path.
  EXPECT_EQ(renderable_image_source(&by_source, "a.svg"),
            "data:image/svg+xml;base64," + base64::encode_standard("<svg/>"));
  AssetBundle no_mime;
  no_mime.assets = {asset("blob", "xyz", AssetKind::Image)};
  // Neither the name nor the bytes reveal a media type, so the generic one is used; "eHl6" is
  // "xyz" encoded.
  EXPECT_EQ(renderable_image_source(&no_mime, "blob"), "data:application/octet-stream;base64,eHl6");
}

TEST(ImageSource, FileRoutes) {
  ScratchDir dir;
  const std::string path = dir.write("pic.png", read_file(fixture_path("rgb_4x3.png")));
  const ResolvedAsset local = resolve_image_asset(nullptr, path);
  EXPECT_EQ(local.trace.resolved_via, "local_path");
  EXPECT_EQ(local.trace.normalized_uri, path);
  EXPECT_EQ(local.trace.mime, "image/png");
  EXPECT_EQ(local.trace.content_kind, "raster_image");
  EXPECT_TRUE(local.trace.resolved);
  EXPECT_FALSE(local.trace.error.has_value());
  EXPECT_EQ(renderable_image_source(nullptr, path), path);

  const ResolvedAsset uri = resolve_image_asset(nullptr, "file://" + path);
  EXPECT_EQ(uri.trace.resolved_via, "file_uri");
  // The normalized form is the plain path, while source_uri keeps the reference as it was written.
  EXPECT_EQ(uri.trace.normalized_uri, path);
  EXPECT_EQ(uri.bytes, local.bytes);
  EXPECT_EQ(uri.trace.source_uri, "file://" + path);

  const ResolvedAsset missing = resolve_image_asset(nullptr, "file://" + dir.path() + "/nope.jpg");
  EXPECT_EQ(missing.trace.resolved_via, "file_uri");
  EXPECT_FALSE(missing.trace.resolved);
  // The media type is still guessed from the file name, but the content kind stays unknown when no
  // bytes could be read.
  EXPECT_EQ(missing.trace.mime, "image/jpeg");
  EXPECT_EQ(missing.trace.content_kind, "unknown");
  EXPECT_EQ(missing.trace.render_mode, "unresolved");
  EXPECT_EQ(missing.trace.error, "No such file or directory");
  EXPECT_FALSE(renderable_image_source(nullptr, dir.path() + "/nope.jpg").has_value());

  // A directory or a pipe is never read (a pipe would block).
  EXPECT_FALSE(resolve_image_asset(nullptr, dir.path()).trace.resolved);
  const std::string fifo = dir.path() + "/pipe.png";
  // Fatal, because without the pipe the path would merely be missing and the checks below would
  // pass for the wrong reason.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const ResolvedAsset pipe = resolve_image_asset(nullptr, fifo);
  EXPECT_FALSE(pipe.trace.resolved);
  EXPECT_TRUE(pipe.trace.error.has_value());
}

TEST(ImageSource, SvgText) {
  ScratchDir dir;
  // The name marks this file as SVG although it begins with an XML declaration; the same content
  // under the name "blob" is refused below. The leading byte order mark is removed from the
  // returned text.
  const std::string path = dir.write("d.svg", "\xEF\xBB\xBF<?xml version=\"1.0\"?><svg/>");
  EXPECT_EQ(load_svg_xml_from_image_source(nullptr, path), "<?xml version=\"1.0\"?><svg/>");
  EXPECT_EQ(load_svg_xml_from_image_source(nullptr, "data:image/svg+xml,<svg/>"), "<svg/>");
  // The payload decodes to the single byte FF.
  EXPECT_FALSE(load_svg_xml_from_image_source(nullptr, "data:image/svg+xml;base64,/w==").has_value());  // not UTF-8
  EXPECT_FALSE(load_svg_xml_from_image_source(nullptr, fixture_path("rgb_4x3.png")).has_value());
  // Nameless SVG data behind an XML declaration is not recognised as SVG.
  EXPECT_FALSE(load_svg_xml_from_image_source(nullptr, dir.write("blob", "<?xml version=\"1.0\"?><svg/>")));
}

TEST(ImageSource, RasterPixelSizes) {
  EXPECT_EQ(raster_image_intrinsic_dimensions(nullptr, fixture_path("rgb_4x3.png")), std::make_pair(4u, 3u));
  EXPECT_EQ(raster_image_intrinsic_dimensions(nullptr, fixture_path("rgb_16x8.jpg")), std::make_pair(16u, 8u));
  AssetBundle bundle;
  bundle.assets = {asset("p.jpg", read_file(fixture_path("gray_16x8.jpg")), AssetKind::Image)};
  EXPECT_EQ(raster_image_intrinsic_dimensions(&bundle, "p.jpg"), std::make_pair(16u, 8u));
  EXPECT_FALSE(raster_image_intrinsic_dimensions(nullptr, "data:image/svg+xml,<svg/>").has_value());
  // The payload is the eight-byte PNG signature and nothing more, so there is no header to take a
  // size from.
  EXPECT_FALSE(raster_image_intrinsic_dimensions(nullptr, "data:image/png;base64,iVBORw0KGgo=").has_value());
  // A header announcing more pixels than any image may have makes the image unreadable.
  const std::string huge = fixture_path("huge_20000x20000.png");
  // Shows that the header itself can be read, so the refusal on the next line comes from the pixel
  // limit and not from a damaged file.
  EXPECT_TRUE(image_pixels::image_pixel_size(read_file(huge)).has_value());
  EXPECT_FALSE(raster_image_intrinsic_dimensions(nullptr, huge).has_value());

  // The size of a file comes from its header alone, however long the file; a file past the input cap is not read.
  ScratchDir dir;
  const std::string png = read_file(fixture_path("rgb_4x3.png"));
  const std::string long_file = dir.write("long.png", png);
  // Growing the file only appends zeros, so the header at its start still gives 4 by 3.
  std::filesystem::resize_file(long_file, uint64_t{200} << 20);  // sparse: no disk space taken
  EXPECT_EQ(raster_image_intrinsic_dimensions(nullptr, long_file), std::make_pair(4u, 3u));
  // 512 MiB is 536870912 bytes, the cap named in the error below, so this is the smallest size
  // that is refused.
  std::filesystem::resize_file(long_file, (uint64_t{512} << 20) + 1);
  EXPECT_FALSE(raster_image_intrinsic_dimensions(nullptr, long_file).has_value());
  EXPECT_EQ(resolve_image_asset(nullptr, long_file).trace.error, "file larger than 536870912 bytes");
}

}  // namespace
}  // namespace vellumdex::assets
