/*
 * Checks how option text becomes typed values: lengths in points, colours, keywords, PDF versions
 * and profiles, ICC bytes and page-margin keys. Accepted spellings are compared with expected
 * values; refused ones must give a false result and, for some parsers, an error with the precise
 * wording. The tests share no state, so each one can run alone.
 */
#include "python/option_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vellumdex::python {
namespace {

// Results are whole thousandths of a point, with halves going away from zero: 0.0005pt is half a
// milli-point and becomes 0.001, while 0.0004999pt falls to 0. Units match in either case, blanks
// around the number and the unit are skipped, including the non-ASCII spaces of the last entry,
// and a bare number counts as points.
TEST(LengthText, ExactDecimalRoundedOnceToMillipoints) {
  const std::pair<const char*, float> cases[] = {
      {"8.5in", 612.0f},  {"210mm", 595.276f}, {"297mm", 841.89f},  {"1px", 0.75f},     {"20mm", 56.693f},
      {"-3.5cm", -99.213f}, {" 12 PT ", 12.0f}, {"1.5 PX", 1.125f}, {"10 mm", 28.346f},  {".5in", 36.0f},
      {"5.", 5.0f},       {"72", 72.0f},       {"+2pt", 2.0f},      {"0.0005pt", 0.001f}, {"-0.0005pt", -0.001f},
      {"0.0004999pt", 0.0f}, {"1.23456789949pt", 1.235f}, {"\u3000" "3in\u00a0", 216.0f}};
  for (const auto& [text, points] : cases) {
    auto v = parse_length_to_points(text);
    ASSERT_TRUE(v) << text;
    EXPECT_EQ(*v, points) << text;
  }
}

TEST(LengthText, NotLengths) {
  // Blank text is refused rather than read as zero, and a number needs at least one digit, so "."
  // and "+" fail although ".5in" and "5." pass above. The long run of nines is too large for a
  // 128-bit integer.
  for (const char* text : {"1e3", "12q", "12pc", "1 2mm", "1.2.3", "--5", ".", "+", "abc", "", "  ", "5%", "1-2",
                           "in", "99999999999999999999999999999999999999999in"}) {
    EXPECT_FALSE(parse_length_to_points(text)) << text;
  }
}

TEST(LengthText, HugeValuesSaturateWithoutOverflow) {
  // The integer part fits 128 bits but the milli-points do not fit 64: not a length, and no wrap-around.
  EXPECT_FALSE(parse_length_to_points("170141183460469231731687303715884105727cm"));
  EXPECT_FALSE(parse_length_to_points("-170141183460469231731687303715884105727.999999999999cm"));
  // This is 9.0e18 milli-points, just under the signed 64-bit limit of about 9.22e18, so it is
  // still a length.
  EXPECT_TRUE(parse_length_to_points("9000000000000000pt"));
}

TEST(DivRound, HalvesAwayFromZeroAndRange) {
  EXPECT_EQ(div_round_i128(5, 2), 3);
  EXPECT_EQ(div_round_i128(-5, 2), -3);
  EXPECT_EQ(div_round_i128(4, 3), 1);
  EXPECT_EQ(div_round_i128(-4, 3), -1);
  EXPECT_EQ(div_round_i128(1, 0), std::nullopt);
  const __int128 max64 = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(div_round_i128(max64, 1), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(div_round_i128(-max64 - 1, 1), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(div_round_i128(max64 + 1, 1), std::nullopt);
  // All ones shifted right by one gives 2^127 - 1, so this is -2^127. Its magnitude has no signed
  // 128-bit form, and rounding code that simply negated the numerator would overflow.
  const __int128 min128 = -(static_cast<__int128>(~static_cast<unsigned __int128>(0) >> 1)) - 1;
  EXPECT_EQ(div_round_i128(min128, 1), std::nullopt);
}

// For the half-transparent blue, alpha 0.5 becomes the byte 128 (127.5 rounded up), and over white
// the red and green channels come to 1 - 128/255, about 0.498. It therefore matches #0000ff80, and
// a fully transparent colour comes out white.
TEST(OptionColor, ReadAsCssReadsColours) {
  struct Case {
    const char* text;
    float r, g, b;
  };
  // Opaque channels exactly as bytes / 255; a translucent colour over white.
  const Case cases[] = {
      {" #FF8000\t", 1.0f, 128.0f / 255.0f, 0.0f},
      {"rgb(255 128 0)", 1.0f, 128.0f / 255.0f, 0.0f},
      {"#f80", 1.0f, 136.0f / 255.0f, 0.0f},
      {"Orange", 1.0f, 165.0f / 255.0f, 0.0f},
      {"rgba(0, 0, 255, 0.5)", 1.0f - 128.0f / 255.0f, 1.0f - 128.0f / 255.0f, 1.0f},
      // The other forms CSS writes for a colour that stands on its own.
      {"hsl(120 100% 50%)", 0.0f, 1.0f, 0.0f},
      {"#0000ff80", 1.0f - 128.0f / 255.0f, 1.0f - 128.0f / 255.0f, 1.0f},
      {"transparent", 1.0f, 1.0f, 1.0f},
      {"color(srgb 1 0 0)", 1.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const auto got = parse_option_color(c.text, "header_color");
    ASSERT_TRUE(got) << c.text;
    EXPECT_FLOAT_EQ(got.value->r, c.r) << c.text;
    EXPECT_FLOAT_EQ(got.value->g, c.g) << c.text;
    EXPECT_FLOAT_EQ(got.value->b, c.b) << c.text;
  }
  EXPECT_EQ(parse_option_color("#FF8000", "x").value->g, 128.0f / 255.0f);
  // Not colours, or not one colour that stands for itself.
  for (const char* text :
       {"FF8000", "#FF80001", "#GG0000", "#+f+f+f", "#ff00\xc3\xa9", "currentcolor", "Canvas", "", "red blue"}) {
    EXPECT_FALSE(parse_option_color(text, "footer_color")) << text;
  }
  // The text is seven characters long like #RRGGBB, but a lenient integer parser would take each
  // "+f" as 15, so the digits themselves have to be checked.
  EXPECT_EQ(parse_option_color("#+f+f+f", "footer_color").error,
            "footer_color: \"#+f+f+f\" is not a colour (expected a CSS colour such as '#RRGGBB', 'red', rgb() or hsl(); not currentColor or a system colour)");
}

TEST(Keywords, MatchTrimmedLowerCasedAndReportTextAsPassed) {
  EXPECT_EQ(*parse_layout_strategy(" LAZY ").value, engine::LayoutStrategy::Lazy);
  EXPECT_EQ(*parse_color_space("srgb").value, pdf::PdfColorSpace::Rgb);
  EXPECT_EQ(*parse_color_space("CMYK").value, pdf::PdfColorSpace::Cmyk);
  EXPECT_EQ(*parse_watermark_layer("Back", "watermark_layer").value, engine::WatermarkLayer::Background);
  EXPECT_EQ(*parse_watermark_layer("FG", "watermark_layer").value, engine::WatermarkLayer::Overlay);
  EXPECT_EQ(*parse_watermark_semantics("OCG", "watermark_semantics").value, engine::WatermarkSemantics::Ocg);
  EXPECT_EQ(*parse_asset_kind(" Font ").value, assets::AssetKind::Font);
  EXPECT_EQ(*parse_jit_mode(" PLAN-AND-REPLAY ").value, engine::JitMode::PlanAndReplay);
  // Each message begins with the option it refuses.
  EXPECT_EQ(parse_watermark_layer("", "watermark.layer").error,
            "watermark.layer: \"\" is not a layer (expected 'background' or 'overlay')");
  EXPECT_EQ(parse_layout_strategy("").error, "layout_strategy: \"\" is not a strategy (expected 'eager' or 'lazy')");
  EXPECT_EQ(parse_asset_kind("PNG").error, "unknown asset kind: \"PNG\" (expected css|font|image|pdf|svg|other)");
  EXPECT_EQ(parse_color_space(" HSV").error, "color_space: \" HSV\" is not a colour space (expected 'rgb' or 'cmyk')");
}

TEST(Keywords, VersionsAndProfiles) {
  // The value is an optional inside an optional: the outer one says the text was accepted, the
  // empty inner one that no version was asked for. A blank profile gives the enumerator None
  // instead.
  EXPECT_EQ(*parse_pdf_version(" ").value, std::nullopt);
  EXPECT_EQ(*parse_pdf_version("PDF2.0").value, pdf::PdfVersion::Pdf20);
  EXPECT_EQ(*parse_pdf_version("17").value, pdf::PdfVersion::Pdf17);
  EXPECT_FALSE(parse_pdf_version("2.0.0"));
  EXPECT_EQ(*parse_pdf_profile("PDFA-2B").value, pdf::PdfProfile::Pdfa2b);
  EXPECT_EQ(*parse_pdf_profile("pdf/a").value, pdf::PdfProfile::Pdfa2b);
  EXPECT_EQ(*parse_pdf_profile(" ").value, pdf::PdfProfile::None);
  EXPECT_EQ(*parse_pdf_profile("pdf/ua").value, pdf::PdfProfile::Pdfua1);
  EXPECT_EQ(*parse_pdf_profile("wt-1a").value, pdf::PdfProfile::Wtpdf1a);
  EXPECT_FALSE(parse_pdf_profile("pdf/a-2b"));
  EXPECT_FALSE(parse_pdf_profile("pdf/ua-1a"));
}

TEST(QuotedForm, EscapesControlsAndCombiningMarks) {
  EXPECT_EQ(quoted_form("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(quoted_form(std::string("\t\r\n\0", 4)), "\"\\t\\r\\n\\0\"");
  EXPECT_EQ(quoted_form("\x01 \xc2\xa0\xcc\x81\xe2\x80\x8b"), "\"\\u{1} \\u{a0}\\u{301}\\u{200b}\"");
  EXPECT_EQ(quoted_form("caf\xc3\xa9 \xe6\x97\xa5"), "\"caf\xc3\xa9 \xe6\x97\xa5\"");
  EXPECT_EQ(quoted_form("'"), "\"'\"");
}

TEST(IccBytes, DataUriAndPaths) {
  EXPECT_EQ(*resolve_icc_bytes("data:;base64,QUJD").value, "ABC");
  // Without ;base64 the payload is taken as it stands, so percent escapes stay undecoded.
  EXPECT_EQ(*resolve_icc_bytes("data:text/plain,%41b").value, "%41b");
  EXPECT_EQ(*resolve_icc_bytes("data:x,").value, "");
  EXPECT_EQ(resolve_icc_bytes("data:nocomma").error, "output_intent_icc: the data URI has no payload (no comma)");
  // The leading space keeps this from counting as a data URI, so it is tried as a file path.
  // Searching with rfind at position 0 matches only a prefix, which leaves the reason after it
  // unchecked.
  EXPECT_EQ(resolve_icc_bytes(" data:x,y").error.rfind("output_intent_icc: cannot read \" data:x,y\": ", 0), 0u);
}

TEST(PageMarginsKeys, TextKeys) {
  EXPECT_TRUE(parse_page_margins_text_key("n")->is_next);
  EXPECT_TRUE(parse_page_margins_text_key("each")->is_next);
  EXPECT_EQ(parse_page_margins_text_key("+2")->page, 2u);
  EXPECT_EQ(parse_page_margins_text_key("18446744073709551615")->page, UINT64_MAX);
  // The first entry is 2^64, one past the largest page accepted above. Blanks are not trimmed
  // here, unlike in the keyword parsers, so "2 " fails.
  for (const char* text : {"18446744073709551616", "-1", "1.0", "", "+", "next", "2 "})
    EXPECT_FALSE(parse_page_margins_text_key(text)) << text;
}

}  // namespace
}  // namespace vellumdex::python
