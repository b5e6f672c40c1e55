/*
 * Checks two text scans over HTML: one that warns about external assets and overly deep nesting,
 * and one that tells whether a template has placeholders in attribute values. Each test passes
 * literal markup straight to a scan and compares what comes back, so the tests share no state and
 * can run in any order. Where the wording matters, the warning is compared against the message
 * constants below; elsewhere its code is enough.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/asset_warnings.h"

using vellumdex::html::HtmlAssetWarning;
using vellumdex::html::scan_html_asset_warnings;
using vellumdex::html::template_uses_attribute_placeholders;

namespace {

const std::string kStylesheetMessage =
    "HTML <link rel=\"stylesheet\"> detected. VellumDex ignores external CSS in HTML; pass the CSS as the css "
    "argument of the render (README, \"Writing documents for it\"), or use AssetBundle and "
    "engine.register_bundle(bundle).";
// Only the fixed middle of the message: the tests put the block count before it and, where an
// import was found, a further sentence after it.
const std::string kStyleAdvice =
    "VellumDex ignores embedded CSS in HTML; pass its text as the css argument of the render (README, \"Writing "
    "documents for it\"), or use AssetBundle.";
const std::string kFontMessage =
    "HTML font preload detected. VellumDex does not resolve font preloads in HTML; register fonts via AssetBundle.";
const std::string kScriptMessage =
    "HTML <script src=...> detected. VellumDex does not execute JS; remove scripts or precompute markup.";

// Keeps the order of the warnings, so comparing the result checks order and number as well as
// kind.
std::vector<std::string> codes(const std::vector<HtmlAssetWarning>& ws) {
  std::vector<std::string> out;
  for (const auto& w : ws) out.push_back(w.code);
  return out;
}

}  // namespace

TEST(HtmlAssetWarnings, ReportsEachKindOnceInFixedOrder) {
  // The script comes first in the markup but is reported last. Inline script and the stylesheet
  // link without an href add no entry, while the href " one.css " is listed with its spaces.
  const auto ws = scan_html_asset_warnings(
      R"(<script src="a.js"></script><script>inline()</script>
         <link rel="Alternate StyleSheet" href=" one.css "><link rel="preload" as="FONT" href="f.woff2">
         <link rel="stylesheet" href="two.css"><link rel="stylesheet"><style>p{}</style>)");
  ASSERT_EQ(ws.size(), 4u);
  EXPECT_EQ(ws[0], (HtmlAssetWarning{"stylesheet", kStylesheetMessage, {" one.css ", "two.css"}}));
  EXPECT_EQ(ws[1], (HtmlAssetWarning{"font-preload", kFontMessage, {"f.woff2"}}));
  EXPECT_EQ(ws[2], (HtmlAssetWarning{"style-tag",
                                     "HTML contains 1 <style> block(s). " + kStyleAdvice,
                                     {}}));
  EXPECT_EQ(ws[3], (HtmlAssetWarning{"script", kScriptMessage, {"a.js"}}));

  EXPECT_TRUE(scan_html_asset_warnings("<p>plain</p><script>x()</script>").empty());
}

TEST(HtmlAssetWarnings, FontPreloadRules) {
  struct Case {
    const char* link;
    bool font;
  };
  // Either as=font or a font/ type is enough, in any letter case, but the rel must fit too:
  // modulepreload and prefetch count, icon does not.
  const Case cases[] = {
      {R"(<link rel="preload" as="style" href="x">)", false},
      {R"(<link rel="preload" type="font/woff2" href="x">)", true},
      {R"(<link rel="modulepreload" as="font" href="x">)", true},
      {R"(<link rel="prefetch" type="FONT/ttf" href="x">)", true},
      {R"(<link rel="icon" as="font" href="x">)", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codes(scan_html_asset_warnings(c.link)),
              c.font ? std::vector<std::string>{"font-preload"} : std::vector<std::string>{})
        << c.link;
  }
}

// Three blocks give a count of 2, and the @import inside the svg does not add the import sentence
// either.
TEST(HtmlAssetWarnings, StyleBlocksInsideSvgAreNotCounted) {
  const auto ws = scan_html_asset_warnings(
      "<style>a{}</style><svg><style>@import 'x.css';</style></svg><style>b{}</style>");
  ASSERT_EQ(ws.size(), 1u);
  EXPECT_EQ(ws[0].message, "HTML contains 2 <style> block(s). " + kStyleAdvice);

  const auto with_import = scan_html_asset_warnings("<style>p{}</style><style>@import url(x.css);</style>");
  ASSERT_EQ(with_import.size(), 1u);
  EXPECT_EQ(with_import[0].message,
            "HTML contains 2 <style> block(s). " + kStyleAdvice + " Detected @import which will be ignored.");
}

// The scan skips its parse when no start tag of a reported element can be in the text; tags in any letter case
// and a '<' as the last character must not fool that shortcut.
TEST(HtmlAssetWarnings, TagNamesInAnyCaseAndTextWithoutTags) {
  struct Case {
    const char* html;
    std::vector<std::string> codes;
  };
  // The last case does contain the text of a script start tag, but inside a comment, so no element
  // comes of it.
  const Case cases[] = {
      {R"(<P>x</P><SCRIPT SRC="a.js"></SCRIPT>)", {"script"}},
      {R"(<LiNk ReL="stylesheet" href="s.css">)", {"stylesheet"}},
      {"<sTyLe>p{}</sTyLe>", {"style-tag"}},
      {"<p>link style script, a < b, x <", {}},
      {"<", {}},
      {"", {}},
      {"<!-- <script src=a.js></script> -->", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(codes(scan_html_asset_warnings(c.html)), c.codes) << c.html;
}

TEST(HtmlAssetWarnings, NestingPastTheDepthCapIsNamedOnce) {
  std::string html;
  for (int i = 0; i < 300; ++i) html += "<div>";
  html += "text";
  const auto ws = scan_html_asset_warnings(html);
  // Stops the test if the list is empty, as ws[0] is read next.
  ASSERT_EQ(codes(ws), std::vector<std::string>{"depth-cap"});
  EXPECT_NE(ws[0].message.find("deeper than 128 levels"), std::string::npos);
  // The implied html and body take two of the 128 levels, so 126 divs fit and 300 - 126 = 174 lie
  // deeper.
  EXPECT_NE(ws[0].message.find("174 deeper element(s)"), std::string::npos);
}

TEST(TemplatePlaceholders, OnlyAttributeValuesCount) {
  EXPECT_FALSE(template_uses_attribute_placeholders("<p>Page {page} of {pages}</p>"));
  EXPECT_TRUE(template_uses_attribute_placeholders(R"(<img alt="page {page}">)"));
  EXPECT_TRUE(template_uses_attribute_placeholders(R"(<span title="{pages}">)"));
  EXPECT_TRUE(template_uses_attribute_placeholders(R"(<i data-x="{sum:amount}">)"));
  EXPECT_TRUE(template_uses_attribute_placeholders(R"(<svg><a xlink:href="#{total:n}"/></svg>)"));
  // Neither half may match: count is not among the accepted forms, and {page lacks its closing
  // brace.
  EXPECT_FALSE(template_uses_attribute_placeholders(R"(<i data-x="{count:amount} {page">)"));
}
