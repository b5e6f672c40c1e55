/*
 * Checks that a comma-separated string becomes a list of trimmed parts, and that input with
 * nothing left after trimming gives no list instead of an empty one.
 */
#include <gtest/gtest.h>

#include "audit/evidence_list.h"

namespace au = vellumdex::audit;

TEST(EvidenceListValue, SplitsTrimsAndDropsEmptyParts) {
  using List = std::optional<std::vector<std::string>>;
  EXPECT_EQ(au::evidence_list_value(std::nullopt), List());
  EXPECT_EQ(au::evidence_list_value(" a , b,, c "), List({"a", "b", "c"}));
  EXPECT_EQ(au::evidence_list_value(" , "), List());
  EXPECT_EQ(au::evidence_list_value(""), List());
  EXPECT_EQ(au::evidence_list_value("x\u00a0,\u3000y"), List({"x", "y"}));  // Unicode white space trims too
  EXPECT_EQ(au::evidence_list_value("solo"), List({"solo"}));
}
