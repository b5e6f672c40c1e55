// Asset bundles: kind names, joined style sheets, lookup keys, file URIs, MIME and content-kind guesses.
#include <gtest/gtest.h>

#include "core/assets.h"

namespace vellumdex::assets {
namespace {

TEST(Assets, KindNames) {
  // Surrounding white space and letter case do not matter, but the name itself must match: the
  // plural below gives no value rather than falling back to Other.
  EXPECT_EQ(asset_kind_from_str("  SVG\t"), AssetKind::Svg);
  EXPECT_EQ(asset_kind_from_str("other"), AssetKind::Other);
  EXPECT_FALSE(asset_kind_from_str("images").has_value());
  EXPECT_FALSE(asset_kind_from_str("").has_value());
  EXPECT_STREQ(asset_kind_name(AssetKind::Pdf), "pdf");
}

TEST(Assets, CssTextJoinsStyleSheetsInOrder) {
  AssetBundle b;
  b.assets = {{"a.css", "a", {}, false, AssetKind::Css},
              {"f.ttf", "xx", {}, false, AssetKind::Font},
              {"b.css", "b\xFF", {}, false, AssetKind::Css}};
  // The font is left out, a blank line separates the two sheets, and the byte FF, which is not
  // valid UTF-8, becomes U+FFFD (EF BF BD).
  EXPECT_EQ(b.css_text(), "a\n\nb\xEF\xBF\xBD");
  // An empty sheet contributes no separator either; otherwise the result would start with two line
  // breaks.
  b.assets[0].data.clear();
  EXPECT_EQ(b.css_text(), "b\xEF\xBF\xBD");
  EXPECT_EQ(AssetBundle{}.css_text(), "");
}

TEST(Assets, LookupKeys) {
  using Keys = std::vector<std::string>;
  // Lower-cased, with backslashes turned into slashes. Unlike the forward-slash path below, this
  // one gets no extra key for its bare file name.
  EXPECT_EQ(lookup_keys("Images\\Logo.PNG"), Keys{"images/logo.png"});
  EXPECT_EQ(lookup_keys("./img/logo.png"), (Keys{"./img/logo.png", "logo.png"}));
  // A file URI can be found by its decoded path, by the URI with its escapes kept, and by its
  // decoded file name.
  EXPECT_EQ(lookup_keys("file:///srv/site/img/logo%20big.png"),
            (Keys{"/srv/site/img/logo big.png", "file:///srv/site/img/logo%20big.png", "logo big.png"}));
  EXPECT_EQ(lookup_keys("dir/"), (Keys{"dir", "dir/"}));
  EXPECT_EQ(lookup_keys("  \t"), Keys{});
  EXPECT_EQ(normalize_lookup_key(" A\\B.Png "), "a/b.png");
}

TEST(Assets, FileUris) {
  EXPECT_FALSE(file_uri_to_path_buf("file://#top").has_value());
  EXPECT_FALSE(file_uri_to_path_buf("file://?q").has_value());
  // What stands in the host position is kept as the first directory of the path.
  EXPECT_EQ(file_uri_to_path_buf("file://srv/a.png"), "/srv/a.png");
  // The blanks are trimmed and the query and fragment cut; %2F decodes to a slash, while %zz is no
  // valid escape and stays as written.
  EXPECT_EQ(file_uri_to_path_buf("  file:///a%2Fb%zz.png?x#y "), "/a/b%zz.png");
  // Only the two slashes after the scheme are dropped, so the remaining two survive.
  EXPECT_EQ(file_uri_to_path_buf("file:////x"), "//x");
  EXPECT_EQ(file_uri_to_path_buf("FILE:///a.png"), "/a.png");  // the scheme in any case
  EXPECT_EQ(file_uri_to_path_buf("File://a.png"), "/a.png");
  EXPECT_FALSE(file_uri_to_path_buf("/a.png").has_value());
  // %FF decodes to a byte that is not valid UTF-8 and is replaced by U+FFFD.
  EXPECT_EQ(file_uri_to_path_buf("file:///%FF"), "/\xEF\xBF\xBD");
  // The other forms of a local absolute path: localhost as the host, one slash, none.
  for (const char* uri : {"file://localhost/a/b.png", "file://LocalHost/a/b.png", "file:/a/b.png", "file:a/b.png",
                          "File:/a/b.png?x#y"}) {
    EXPECT_EQ(file_uri_to_path_buf(uri), "/a/b.png") << uri;
  }
  EXPECT_FALSE(file_uri_to_path_buf("file:").has_value());
  EXPECT_FALSE(file_uri_to_path_buf("file:#top").has_value());
}

TEST(Assets, FontPathsAndImageMimes) {
  EXPECT_TRUE(is_supported_font_path("/f/DejaVu.TTF"));
  EXPECT_TRUE(is_supported_font_path("x.otf"));
  EXPECT_FALSE(is_supported_font_path("x.woff"));
  // The extension needs a dot before it; a bare "ttf" is just a file name.
  EXPECT_FALSE(is_supported_font_path("ttf"));
  EXPECT_EQ(infer_image_mime_from_label("photo.JPEG?size=2"), "image/jpeg");
  EXPECT_EQ(infer_image_mime_from_label("drawing.svgz"), "image/svg+xml");
  EXPECT_EQ(infer_image_mime_from_label("a.png#frag"), "image/png");
  EXPECT_FALSE(infer_image_mime_from_label("a.tif").has_value());
  EXPECT_FALSE(infer_image_mime_from_label(".pn").has_value());
}

TEST(Assets, ContentKind) {
  const std::string png("\x89PNG\r\n\x1a\n", 8);
  EXPECT_EQ(content_kind_for(std::string("image/svg+xml"), "x", ""), "svg");
  EXPECT_EQ(content_kind_for(std::nullopt, "Drawing.SVG", ""), "svg");
  EXPECT_EQ(content_kind_for(std::nullopt, "x", "\xEF\xBB\xBF\xEF\xBB\xBF \n<svg/>"), "svg");
  EXPECT_EQ(content_kind_for(std::nullopt, "x", png), "raster_image");
  EXPECT_EQ(content_kind_for(std::nullopt, "x", "\xFF\xD8\xFF"), "raster_image");
  // Nameless SVG that starts with an XML declaration is not recognised by its bytes.
  EXPECT_EQ(content_kind_for(std::nullopt, "data", "<?xml version=\"1.0\"?><svg/>"), "unknown");
  EXPECT_EQ(content_kind_for(std::string("image/SVG"), "x", "<svg"), "svg");
  // The media type outranks the bytes, which here carry a GIF signature.
  EXPECT_EQ(content_kind_for(std::string("IMAGE/SVG+XML"), "x", "GIF89a"), "svg");  // media types in any case
}

}  // namespace
}  // namespace vellumdex::assets
