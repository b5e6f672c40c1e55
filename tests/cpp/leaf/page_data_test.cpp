// Page data: operation parsing, decimal sums at a scale, placeholder substitution, and a paginated document
// whose header texts show page numbers and per-page and total values.
#include <gtest/gtest.h>

#include <limits>

#include "core/canvas.h"
#include "layout/pagination/doc_template.h"
#include "layout/boxes/meta_flowable.h"
#include "layout/pagination/page_data.h"
#include "leaf_fakes.h"

namespace vellumdex::leaf_test {
namespace {

using namespace page_data;

// Checks the chain that fills running headers: operation texts are parsed into ops, the ops pick
// Meta records out of finished pages and aggregate them per page and in total, and placeholders in
// header texts are replaced from the result. Sums are integers scaled by a power of ten, so "1.5"
// at scale 2 is held as 150. Pages have to be complete before the context is computed, because
// totals and the page count depend on all of them. Placeholder pages count from 1, the context's
// page list from 0.
TEST(PageDataOps, ParseOp) {
  // Case and surrounding blanks don't matter, and a sum without a scale gets 2.
  EXPECT_EQ(PaginatedContextSpec::parse_op(" Sum "), PageDataOp(Sum{2}));
  EXPECT_EQ(PaginatedContextSpec::parse_op("sum:0"), PageDataOp(Sum{0}));
  EXPECT_EQ(PaginatedContextSpec::parse_op("sum: +4"), PageDataOp(Sum{4}));
  // 65535 is the largest scale accepted; 65536 is refused below instead of wrapping round.
  EXPECT_EQ(PaginatedContextSpec::parse_op("SUM:65535"), PageDataOp(Sum{65535}));
  EXPECT_EQ(PaginatedContextSpec::parse_op("every"), PageDataOp(Every{}));
  EXPECT_EQ(PaginatedContextSpec::parse_op("COUNT"), PageDataOp(Count{}));
  for (const char* bad : {"sum:-1", "sum:", "sum: ", "sum:+", "total", "", "sum:65536", "sum:99999999999", "sum:1x"}) {
    EXPECT_FALSE(PaginatedContextSpec::parse_op(bad).has_value()) << bad;
  }
}

TEST(PageDataOps, ScaledDecimalReading) {
  EXPECT_EQ(parse_scaled_decimal("1.5", 2), 150);
  // The comma is skipped, not read as a decimal point, and digits past the scale are cut, not
  // rounded: 2.456 gives 245, where rounding would give 246.
  EXPECT_EQ(parse_scaled_decimal("0,2.456", 2), 245);
  EXPECT_EQ(parse_scaled_decimal("$-3", 2), -300);
  EXPECT_EQ(parse_scaled_decimal("n/a", 2), std::nullopt);
  EXPECT_EQ(parse_scaled_decimal("1.2345", 3), 1234);
  EXPECT_EQ(parse_scaled_decimal("-5+", 0), -5);
  EXPECT_EQ(parse_scaled_decimal("99999999999999999999999", 2), std::numeric_limits<int64_t>::max());
  // The lower limit is minus max, one above the smallest int64_t, so the two limits are symmetric.
  EXPECT_EQ(parse_scaled_decimal("-99999999999999999999999", 2), -std::numeric_limits<int64_t>::max());
}

TEST(PageDataOps, FormatScaledInt) {
  EXPECT_EQ(format_scaled_int(12345, 2), "123.45");
  // Zeros are filled in after the point and one before it: 5 at scale 3 becomes 0.005, with the
  // sign in front.
  EXPECT_EQ(format_scaled_int(-5, 3), "-0.005");
  EXPECT_EQ(format_scaled_int(7, 0), "7");
  // The smallest int64_t has no positive counterpart, so its digits can't be had by negating the
  // value as an int64_t.
  EXPECT_EQ(format_scaled_int(std::numeric_limits<int64_t>::min(), 0), "-9223372036854775808");
  EXPECT_EQ(format_scaled_int(std::numeric_limits<int64_t>::min(), 19), "-1.0000000000000000001");
  const std::string wide = format_scaled_int(3, 65535);
  EXPECT_EQ(wide.size(), 2u + 65535u);
  EXPECT_TRUE(wide.ends_with("003"));
  // Scales past the supported range are formatted at its end rather than allocating without bound.
  EXPECT_EQ(format_scaled_int(3, 4'000'000'000u).size(), 2u + 65535u);
}

PageDataContext two_page_context() {
  PaginatedContextSpec spec;
  spec.ops = {{"amount", Sum{2}}, {"n", Count{}}, {"tag", Every{}}};
  std::vector<canvas::Page> pages(2);
  pages[0].commands = {canvas::cmd::Meta{"amount", "1.5"}, canvas::cmd::Meta{"tag", "a"},
                       canvas::cmd::Meta{"tag", "b"}, canvas::cmd::Meta{"n", "x"}, canvas::cmd::Meta{"other", "9"}};
  pages[1].commands = {canvas::cmd::Meta{"amount", "2.25"}, canvas::cmd::Meta{"tag", "c"},
                       canvas::cmd::DefineForm{"f", pt(1), pt(1), {canvas::cmd::Meta{"amount", "100"}}}};
  return compute_page_data_context(spec, pages);
}

TEST(PageDataContextTest, AggregatesPerPageAndTotal) {
  const PageDataContext ctx = two_page_context();
  EXPECT_EQ(ctx.page_count, 2u);
  EXPECT_EQ(ctx.pages[0].at("amount"), PageDataValue(SumValue{150, 2}));
  EXPECT_EQ(ctx.pages[1].at("amount"), PageDataValue(SumValue{225, 2}));  // form contents are not visited
  // Page two has no n record but still gets an entry, a count of zero, so looking the key up with
  // at works there too.
  EXPECT_EQ(ctx.pages[1].at("n"), PageDataValue(CountValue{0}));
  EXPECT_EQ(ctx.totals.at("amount"), PageDataValue(SumValue{375, 2}));
  EXPECT_EQ(ctx.totals.at("n"), PageDataValue(CountValue{1}));
  EXPECT_EQ(ctx.totals.at("tag"), PageDataValue(EveryValues{{"a", "b", "c"}}));
  EXPECT_FALSE(ctx.totals.contains("other"));
}

TEST(PageDataContextTest, SumsSaturate) {
  PaginatedContextSpec spec;
  spec.ops = {{"v", Sum{0}}};
  std::vector<canvas::Page> pages(1);
  // The first value is already the int64_t maximum at scale 0, so adding 5 would overflow; the
  // total stops at the maximum instead.
  pages[0].commands = {canvas::cmd::Meta{"v", "9223372036854775807"}, canvas::cmd::Meta{"v", "5"}};
  EXPECT_EQ(compute_page_data_context(spec, pages).totals.at("v"),
            PageDataValue(SumValue{std::numeric_limits<int64_t>::max(), 0}));
}

TEST(Placeholders, Substitution) {
  const PageDataContext ctx = two_page_context();
  struct Case {
    const char* text;
    uint64_t page;
    bool with_context;
    const char* expected;
  };
  // What can't be resolved stays in the text as typed: no context, page 0 or 5 of a two-page
  // context, an unknown or empty key, a missing brace, or an op of another kind, such as sum asked
  // of the counted n. Blanks inside the braces are allowed, but capitals, unlike in parse_op, are
  // not.
  const Case cases[] = {
      {"{page} of {pages}", 3, false, "3 of 10"},
      {"{sum:amount}", 1, false, "{sum:amount}"},
      {"{sum:amount}", 0, true, "{sum:amount}"},
      {"{ sum : amount }|{total:amount}", 2, true, "2.25|3.75"},
      {"{SUM:amount}", 1, true, "{SUM:amount}"},
      {"x {sum:amount", 1, true, "x {sum:amount"},
      {"{sum:n}", 1, true, "{sum:n}"},
      {"{count:n}/{total_count:n}", 1, true, "1/1"},
      {"[{every:tag}] [{total_every:tag}]", 1, true, "[a,b] [a,b,c]"},
      {"{every:none}{sum:}{sum:amount}", 5, true, "{every:none}{sum:}{sum:amount}"},
      {"{plain} {page}", 2, true, "{plain} 2"},
  };
  for (const Case& t : cases) {
    // The page count of 10 is an argument of its own: {pages} prints it even where the context
    // holds two pages.
    EXPECT_EQ(substitute_placeholders(t.text, t.page, 10, t.with_context ? &ctx : nullptr), t.expected) << t.text;
  }
}

// A three-page document whose content carries amounts; the header of each page is filled after pagination.
TEST(Placeholders, ThreePageDocumentHeaders) {
  DocTemplate doc;
  doc.page_templates.push_back(
      PageTemplate{"Page1", {Rect{pt(0), pt(20), pt(200), pt(100)}}, Size{pt(200), pt(120)}, {}});
  // Two 45 pt rows fit a 100 pt frame and a third would need 135, so six rows make three pages.
  for (int i = 1; i <= 6; ++i) {
    doc.story.push_back(std::make_unique<flowable::MetaFlowable>(
        std::make_unique<Box>("row" + std::to_string(i), std::nullopt, pt(45)),
        flowable::DiagnosticMetadata{{"amount", std::to_string(i) + ".10"}}));
  }
  auto built = std::move(doc).build();
  ASSERT_TRUE(built.ok()) << built.error().display();
  ASSERT_EQ(built->pages.size(), 3u);

  PaginatedContextSpec spec;
  spec.ops = {{"amount", *PaginatedContextSpec::parse_op("sum")}};
  const PageDataContext ctx = compute_page_data_context(spec, built->pages);
  const std::vector<Command> header = {
      canvas::cmd::DrawString{pt(0), pt(0), "{page} of {pages}"},
      canvas::cmd::DefineForm{"hdr", pt(200), pt(20),
                              {canvas::cmd::DrawString{pt(0), pt(0), "page {sum:amount} / total {total:amount}"}}},
      canvas::cmd::DrawStringTransformed{pt(0), pt(0), "{page}"},
  };
  const char* expected_page[] = {"1 of 3", "2 of 3", "3 of 3"};
  // Rows 1 and 2 give 1.10 + 2.10 = 3.20, rows 3 and 4 give 7.20, rows 5 and 6 give 11.20,
  // together 21.60.
  const char* expected_sum[] = {"page 3.20 / total 21.60", "page 7.20 / total 21.60", "page 11.20 / total 21.60"};
  for (uint64_t p = 1; p <= 3; ++p) {
    const auto out = substitute_placeholders_in_commands(header, p, ctx.page_count, &ctx);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].get<canvas::cmd::DrawString>().text, expected_page[p - 1]);
    // Substitution goes into a form's commands, unlike the aggregation, which leaves them out.
    EXPECT_EQ(out[1].get<canvas::cmd::DefineForm>().commands[0].get<canvas::cmd::DrawString>().text,
              expected_sum[p - 1]);
    EXPECT_EQ(out[2], header[2]);  // transformed text is left as it is
  }
}

}  // namespace
}  // namespace vellumdex::leaf_test
