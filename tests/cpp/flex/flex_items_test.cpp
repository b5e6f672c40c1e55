// The item list of a flex container: slices share one store, appending never changes another list, and the
// measurements shared by a container's parts never leak into a container of other items.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flex_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ftest;
using ::testing::ElementsAre;

std::vector<float> grows(const FlexItemList& list) {
  std::vector<float> out;
  for (const FlexItem& it : list) out.push_back(it.grow);
  return out;
}

FlexItem numbered(float n) { return item(nullptr, n); }

TEST(FlexItemList, SlicesAndAppends) {
  FlexItemList list;
  for (int i = 0; i < 6; ++i) list.push_back(numbered(static_cast<float>(i)));
  EXPECT_THAT(grows(list), ElementsAre(0, 1, 2, 3, 4, 5));

  const FlexItemList middle = list.slice(2, 5, numbered(-1), numbered(-2));
  EXPECT_THAT(grows(middle), ElementsAre(-1, 2, 3, 4, -2));
  EXPECT_EQ(middle.store_run().first, 1u);
  EXPECT_EQ(middle.store_run().length, 3u);
  EXPECT_EQ(middle.store_run().store_begin, 2u);
  EXPECT_FALSE(middle.store_run().reaches_store_end);
  EXPECT_EQ(middle.store_run().store, list.store_run().store);

  // Slicing a slice keeps its front and back items where they fall.
  EXPECT_THAT(grows(middle.slice(0, 2)), ElementsAre(-1, 2));
  EXPECT_THAT(grows(middle.slice(3, 9)), ElementsAre(4, -2));
  EXPECT_THAT(grows(middle.slice(4, 5, numbered(7))), ElementsAre(7, -2));
  EXPECT_TRUE(middle.slice(4, 2).empty());
  EXPECT_TRUE(list.slice(3, 6).store_run().reaches_store_end);

  // Appending to a list that shares its store gives it a store of its own.
  FlexItemList tail = list.slice(4, 6);
  tail.push_back(numbered(9));
  list.push_back(numbered(6));
  EXPECT_THAT(grows(tail), ElementsAre(4, 5, 9));
  EXPECT_THAT(grows(list), ElementsAre(0, 1, 2, 3, 4, 5, 6));
  EXPECT_THAT(grows(middle), ElementsAre(-1, 2, 3, 4, -2));
  EXPECT_NE(tail.store_run().store, list.store_run().store);

  EXPECT_EQ(FlexItemList{}.store_run().store, nullptr);
}

// A copy of a container shares its measurements; when the copy is given other items it must measure those.
TEST(FlexItemList, ReplacedItemsAreMeasuredAfresh) {
  std::vector<FlexItem> tall, short_items;
  for (int i = 0; i < 9; ++i) {
    tall.push_back(box_item("t", 40, 30));
    short_items.push_back(box_item("s", 40, 10));
  }
  for (const bool column : {false, true}) {
    FlexFlowable a = column ? flex_column(tall, 2) : flex_row(tall, 2, true);
    const Size a_size = a.wrap(pt(100), kUnbounded);
    FlexFlowable b = a;
    b.items = short_items;
    b.layout_cache = std::make_shared<FlexLayoutSlot>();
    const FlexFlowable fresh = b.with_items(short_items, false);
    EXPECT_EQ(b.wrap(pt(100), kUnbounded), fresh.wrap(pt(100), kUnbounded)) << column;
    EXPECT_EQ(b.cached_layout(pt(100), pt(60)), fresh.cached_layout(pt(100), pt(60))) << column;
    EXPECT_EQ(a.wrap(pt(100), kUnbounded), a_size) << column;
  }
}

}  // namespace
}  // namespace vellumdex::flowable
