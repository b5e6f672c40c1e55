/*
 * Merging is checked in two directions: page lists are joined in list order when the page sizes
 * agree, and an empty list or unequal sizes give an error with a fixed message. Expected results
 * come from the same builder as the inputs, so whole documents are compared.
 */
#include <gtest/gtest.h>

#include "engine/merge_documents.h"

using namespace vellumdex;
using namespace vellumdex::canvas;
using engine::merge_documents;
using types::Pt;

namespace {

// The width is in thousandths of a point, so 600'000 means 600 pt; the height stays fixed at 800
// pt.
Document doc(int64_t width_millis, std::vector<const char*> page_texts) {
  Document d{{Pt::from_millis(width_millis), Pt::new_pt(800)}, {}};
  for (const char* t : page_texts) d.pages.push_back(Page{{cmd::DrawString{Pt(), Pt(), t}}});
  return d;
}

}  // namespace

TEST(MergeDocuments, AppendsPagesInListOrder) {
  // The middle document has no pages: it adds nothing and does not stop the merge.
  auto merged = merge_documents({doc(600'000, {"a", "b"}), doc(600'000, {}), doc(600'000, {"c"})});
  ASSERT_TRUE(merged.ok());
  EXPECT_EQ(*merged, doc(600'000, {"a", "b", "c"}));
  auto single = merge_documents({doc(1, {"x"})});
  ASSERT_TRUE(single.ok());
  EXPECT_EQ(*single, doc(1, {"x"}));
}

TEST(MergeDocuments, RefusesEmptyListsAndDifferentPageSizes) {
  auto empty = merge_documents({});
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().display(), "no documents provided to merge");
  // 600.000 pt against 600.001 pt: a difference of 0.001 pt is already refused, so sizes are not
  // compared with a tolerance of that width.
  auto differ = merge_documents({doc(600'000, {"a"}), doc(600'001, {"b"})});
  ASSERT_FALSE(differ.ok());
  EXPECT_EQ(differ.error().display(), "documents have inconsistent page sizes");
}
