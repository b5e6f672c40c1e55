/*
 * Checks the two texts made from one HTML asset warning: a short line for standard error and a
 * JSON record. The line shortens long detail lists and escapes control characters, while the
 * record keeps every detail so that parsing returns the original strings.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/messages/asset_warning_lines.h"

using vellumdex::engine::asset_warning_debug_record;
using vellumdex::engine::asset_warning_stderr_line;
using vellumdex::html::HtmlAssetWarning;

TEST(AssetWarningLines, ShowsThreeItemsOnStderrAndAllInTheRecord) {
  const HtmlAssetWarning w{"stylesheet", "Msg \"q\".", {"a.css", "b.css", "c.css", "d.css", "e.css"}};
  EXPECT_EQ(asset_warning_stderr_line(7, w), "[vellumdex][assets] doc 7: Msg \"q\". (a.css, b.css, c.css, ...)");
  EXPECT_EQ(asset_warning_debug_record(7, w),
            R"({"type":"jit.html_asset_warning","doc_id":7,"kind":"stylesheet","message":"Msg \"q\".",)"
            R"("details":["a.css","b.css","c.css","d.css","e.css"]})");

  // Exactly three details fit without an ellipsis; the mark appears from the fourth on. With no
  // details the parentheses disappear too, but the record still carries an empty array.
  const HtmlAssetWarning three{"script", "M", {"1", "2", "3"}};
  EXPECT_EQ(asset_warning_stderr_line(0, three), "[vellumdex][assets] doc 0: M (1, 2, 3)");
  const HtmlAssetWarning none{"style-tag", "HTML contains 1 <style> block(s).", {}};
  EXPECT_EQ(asset_warning_stderr_line(0, none), "[vellumdex][assets] doc 0: HTML contains 1 <style> block(s).");
  EXPECT_TRUE(asset_warning_debug_record(0, none).ends_with(R"(,"details":[]})"));
}

TEST(AssetWarningLines, ReferencesCannotBreakOrForgeLines) {
  const std::string forged = "x.css\n[vellumdex][assets] doc 9: forged\r\x1b\\end";
  const HtmlAssetWarning w{"script", "M", {forged}};
  // Control characters become visible escapes, but the backslash before end is not doubled, so
  // only the record can be turned back into the exact reference.
  EXPECT_EQ(asset_warning_stderr_line(0, w),
            R"([vellumdex][assets] doc 0: M (x.css\n[vellumdex][assets] doc 9: forged\r\u001b\end))");
  const std::string record = asset_warning_debug_record(0, w);
  EXPECT_EQ(record.find('\n'), std::string::npos);
  const auto parsed = nlohmann::json::parse(record);
  EXPECT_EQ(parsed["details"][0].get<std::string>(), forged);
}
