/*
 * Pins down the integer ranks given to verdict, severity and confidence texts, and how the helpers
 * that pick one text from a list or sort whole items use them. A text that a scale does not know
 * ranks 0 and is not rejected, so it still takes part in picking and sorting; the later two tests
 * build on that.
 */
#include <gtest/gtest.h>

#include "audit/ranks.h"

namespace au = vellumdex::audit;

// Every text goes through all three scales, so a row also shows that one scale's word means
// nothing to another: "high" is severity 4 and confidence 3 but verdict 0. Letter case and outer
// blanks count.
TEST(AuditRanks, TextsCompareByteForByte) {
  const struct {
    const char* text;
    int verdict, severity, confidence;
  } cases[] = {
      {"fail", 5, 0, 0},         {"warn", 4, 0, 0},     {"manual_needed", 3, 0, 0}, {"pass", 2, 0, 0},
      {"not_applicable", 1, 0, 0}, {"FAIL", 0, 0, 0},   {"fail ", 0, 0, 0},         {" fail", 0, 0, 0},
      {"", 0, 0, 0},             {"critical", 0, 5, 0}, {"Critical", 0, 0, 0},      {"high", 0, 4, 3},
      {"medium", 0, 3, 2},       {"low", 0, 2, 1},      {"info", 0, 1, 0},          {"certain", 0, 0, 4},
      {"unknown", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    EXPECT_EQ(au::a11y_verdict_rank(c.text), c.verdict);
    EXPECT_EQ(au::a11y_severity_rank(c.text), c.severity);
    EXPECT_EQ(au::a11y_confidence_rank(c.text), c.confidence);
  }
}

TEST(AuditRanks, WorstAndLowest) {
  using V = std::vector<std::string>;
  EXPECT_EQ(au::worst_verdict(V{"warn", "fail", "warn"}), "fail");
  EXPECT_EQ(au::worst_verdict(V{"pass", "not_applicable"}), "pass");
  EXPECT_EQ(au::worst_verdict(V{"odd"}), "odd");
  EXPECT_EQ(au::worst_verdict(V{"pass", "odd"}), "pass");
  EXPECT_EQ(au::worst_verdict(V{"odd", "Fail"}), "Fail");  // equal ranks: the later wins
  EXPECT_EQ(au::worst_severity(V{"info", "Critical", "low"}), "low");  // a capitalised text ranks 0
  EXPECT_EQ(au::worst_severity(V{"x", "y"}), "y");
  EXPECT_EQ(au::lowest_confidence(V{"high", "certain", "low"}), "low");
  // "unknown" ranks 0, below "low" at 1, so an unranked text pulls the result down.
  EXPECT_EQ(au::lowest_confidence(V{"medium", "unknown", "low"}), "unknown");
  EXPECT_EQ(au::lowest_confidence(V{"x", "y"}), "x");  // equal ranks: the earlier wins
  EXPECT_EQ(au::worst_verdict(V{}), "");
}

TEST(AuditRanks, BlockingOrderIsStable) {
  struct Item {
    std::string verdict, severity, id;
    int input;
  };
  std::vector<Item> items{
      {"warn", "critical", "a", 0},
      {"fail", "info", "z", 1},
      {"fail", "high", "vd.a11y.structure.single_main", 2},
      {"fail", "high", "vd.a11y.ids.duplicate_id", 3},
      {"fail", "high", "vd.a11y.ids.duplicate_id_x", 4},
      {"fail", "high", "vd.a11y.ids.duplicate_id", 5},
      {"pass", "critical", "b", 6},
      {"odd", "critical", "c", 7},
  };
  // Verdict rank decides first, then severity rank, both highest first, then the id in ascending
  // order. Inputs 3 and 5 agree on all three and keep their input order; "odd" ranks 0 and ends
  // last although it is critical.
  au::sort_in_blocking_order(items, [](const Item& i) { return au::BlockingOrderKey{i.verdict, i.severity, i.id}; });
  std::vector<int> order;
  for (const Item& i : items) order.push_back(i.input);
  EXPECT_EQ(order, (std::vector<int>{3, 5, 4, 2, 1, 0, 6, 7}));
}
