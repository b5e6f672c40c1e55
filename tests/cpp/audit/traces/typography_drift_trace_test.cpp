/*
 * Checks which text blocks the typography drift trace flags as risky, and how it sums them up per
 * page and per document. Each test builds a one-page document from a few commands and measures it
 * with a made-up font of constant character width. Widths, ratios and page shares can then be
 * computed by hand and set close to the limits. Results are read either as a list of risk codes or
 * as JSON.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audit/traces/typography_drift_trace.h"

namespace au = vellumdex::audit;
namespace cmd = vellumdex::canvas::cmd;
using vellumdex::canvas::Command;
using vellumdex::canvas::Document;
using vellumdex::canvas::Page;
using vellumdex::types::Pt;

namespace {

// Every character is half the font size wide.
au::Value trace_of(const Document& doc) {
  // The string's byte count stands for its characters, which holds for the ASCII texts used here.
  // At 12 pt a character is 6 pt wide, at 20 pt it is 10 pt.
  return au::build_render_time_typography_drift_trace_with_width(
      doc, [](std::string_view, Pt size, std::string_view t) { return Pt::from_f64(size.to_f64() * 0.5 * t.size()); });
}

Document one_page(double page_width, std::vector<Command> commands) {
  Document doc;
  doc.page_size = {Pt::from_f64(page_width), Pt::new_pt(800)};
  doc.pages.push_back(Page{std::move(commands)});
  return doc;
}

// Returns an empty list when nothing on the first page is flagged. Only the first flagged block is
// read, so a case should draw a single text.
std::vector<std::string> risk_codes_of_first_block(const au::Value& trace) {
  std::vector<std::string> codes;
  const auto& flagged = trace.find("pages")->as_array()[0].find("flagged_blocks")->as_array();
  if (flagged.empty()) return codes;
  for (const au::Value& c : flagged[0].find("risk_codes")->as_array()) codes.push_back(c.as_text());
  return codes;
}

Command size(double pt) { return cmd::SetFontSize{Pt::from_f64(pt)}; }
Command text(const char* t) { return cmd::DrawString{Pt::new_pt(10), Pt::new_pt(100), t}; }

}  // namespace

TEST(TypographyDriftTrace, RiskCodesPerBlock) {
  using Codes = std::vector<std::string>;
  // The note has to come before the text, because it is kept pending and attached to the block
  // that follows.
  const Command font_note = cmd::Meta{"font.requested_name", "Fancy Display"};
  struct Case {
    const char* name;
    double page_width;
    std::vector<Command> commands;
    Codes expected;
  };
  // The long line has 27 characters, so 270 pt at size 20: 270 / 360 is 0.75 and is flagged, 270 /
  // 385.72 is just under 0.70 and is not. With a longest token of five the line is 260 pt, about
  // 0.75 of 346.67, and is not flagged.
  const std::vector<Case> cases = {
      {"five single letters", 600, {size(12), text("a b c d e")}, {"token_fragmentation"}},
      {"three single letters", 600, {size(12), text("a b c")}, {}},
      {"line over 75% of the page", 360, {size(20), text("abcdef bb cc dd ee ff gg hh")}, {"wrap_drift_risk"}},
      {"line over 70% of the page", 385.72, {size(20), text("abcdef bb cc dd ee ff gg hh")}, {}},
      {"longest token of five", 346.67, {size(20), text("abcde bb cc dd ee ff gg hh")}, {}},
      {"capital label after a font note",
       600,
       {size(12), font_note, text("ALPHA BETA GAMMA DEL")},
       {"fallback_sensitive", "short_label_lockup_risk"}},
      {"capital label without a note", 600, {size(12), text("ALPHA BETA GAMMA DEL")}, {}},
      {"three letters at size 0", 600, {size(0), text("abc")}, {"suspicious_char_width"}},
      {"two letters at size 0", 600, {size(0), text("ab")}, {}},
  };
  for (const Case& c : cases) {
    // The vectors are compared in order, so the sequence in which codes are added is part of the
    // expectation.
    EXPECT_EQ(risk_codes_of_first_block(trace_of(one_page(c.page_width, c.commands))), c.expected) << c.name;
  }
}

TEST(TypographyDriftTrace, FlaggedBlockSummaryAndWarnings) {
  const au::Value trace = trace_of(one_page(600, {size(12), text("plain words here"), text("a b c d e")}));
  const au::Value& page = trace.find("pages")->as_array()[0];
  EXPECT_EQ(page.find("block_count")->as_uint(), 2u);
  EXPECT_EQ(page.find("flagged_block_count")->as_uint(), 1u);
  // The index counts all blocks on the page, not just flagged ones, hence 1. Nine characters of 6
  // pt make w = 54; divided by the five letters that is 10.8, and 10.8 / 12 gives the ratio 0.9.
  // The long decimals are float values printed as doubles.
  EXPECT_EQ(au::to_json_text(page.find("flagged_blocks")->as_array()[0]),
            R"({"page": 1, "index": 1, "command_index": 2, "kind": "draw_string", "text": "a b c d e", )"
            R"("bbox": {"x": 10.0, "y": 100.0, "w": 54.0, "h": 12.0}, "font_size": 12.0, "resolved_font_name": "Helvetica", )"
            R"("requested_font_name": null, "fallback_reason": null, "owner": null, "token_count": 5, )"
            R"("single_char_token_count": 5, "char_count": 9, "alpha_char_count": 5, "uppercase_ratio": 0.0, )"
            R"("whitespace_ratio": 0.4444444477558136, "avg_char_width": 10.800000190734863, )"
            R"("char_width_ratio": 0.9000000357627869, )"
            R"("risk_codes": ["token_fragmentation"]})");
  EXPECT_EQ(au::to_json_text(*trace.find("summary")),
            R"({"page_count": 1, "block_count": 2, "flagged_block_count": 1, "fallback_sensitive_block_count": 0, )"
            R"("token_fragmentation_block_count": 1, "wrap_drift_block_count": 0, )"
            R"("short_label_lockup_block_count": 0, "suspicious_char_width_block_count": 0})");
  // Only codes that occurred get a warning; the four counts of 0 above add none.
  EXPECT_EQ(au::to_json_text(*trace.find("warnings")), R"([{"code": "TOKEN_FRAGMENTATION_DETECTED", "count": 1}])");
  EXPECT_EQ(trace.find("ok"), nullptr);

  // A page without findings still has its entry, with an empty list of flagged blocks.
  const au::Value quiet = trace_of(one_page(600, {text("nothing odd")}));
  EXPECT_TRUE(quiet.find("warnings")->as_array().empty());
  EXPECT_TRUE(quiet.find("pages")->as_array()[0].find("flagged_blocks")->as_array().empty());
}
