// Flex split: a column between items, a wrapping row between lines, a single item through its own split; the
// pagination of the parts; parts laid out exactly like fresh containers of the same items.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flex_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ftest;
using ::testing::ElementsAre;

const FlexFlowable& as_flex(const FlowableBox& f) { return dynamic_cast<const FlexFlowable&>(*f); }

std::vector<std::string> part_drawing(const FlowableBox& f, Pt w) { return draw_all(*f, Pt{}, Pt{}, w, kUnbounded); }

TEST(FlexSplit, ColumnBetweenItems) {
  const FlexFlowable f = flex_column({box_item("a", 10, 40), box_item("b", 10, 40), box_item("c", 10, 40)}, 10);
  // 40 + 10 + 40 = 90 fits 95; the room left after the gap is 0 and c cannot split there.
  auto parts = f.split(pt(100), pt(95));
  ASSERT_TRUE(parts);
  EXPECT_THAT(part_drawing(parts->first, pt(100)), ElementsAre("a@0,0 100x40", "b@0,50 100x40"));
  EXPECT_THAT(part_drawing(parts->rest, pt(100)), ElementsAre("c@0,0 100x40"));
  // Everything fits, or nothing does and the first item cannot split: no split.
  EXPECT_FALSE(f.split(pt(100), pt(140)));
  EXPECT_FALSE(f.split(pt(100), pt(30)));
  EXPECT_FALSE(f.split(pt(100), Pt{}));
  EXPECT_FALSE(f.split(pt(100), pt(-5)));
  EXPECT_FALSE(flex_column({}).split(pt(100), pt(100)));
}

TEST(FlexSplit, ColumnSplitsTheItemThatDoesNotFit) {
  const FlexFlowable f =
      flex_column({box_item("a", 10, 40), item(share(Lines("l", 10, pt(10)))), box_item("c", 10, 40)}, 10);
  auto parts = f.split(pt(100), pt(75));  // 75 - 40 - 10 leaves 25: two lines
  ASSERT_TRUE(parts);
  EXPECT_THAT(part_drawing(parts->first, pt(100)), ElementsAre("a@0,0 100x40", "l[0+2]@0,50 100x20"));
  EXPECT_THAT(part_drawing(parts->rest, pt(100)), ElementsAre("l[2+8]@0,0 100x80", "c@0,90 100x40"));
  // A first item that splits is enough for a first part.
  parts = flex_column({item(share(Lines("l", 10, pt(10))))}).split(pt(100), pt(35));
  ASSERT_TRUE(parts);
  EXPECT_THAT(part_drawing(parts->first, pt(100)), ElementsAre("l[0+3]@0,0 100x30"));
}

TEST(FlexSplit, SingleLineSplitsOnlyThroughItsOnlyItem) {
  const FlexFlowable two = flex_row({item(share(Lines("l", 10, pt(10)))), box_item("b", 10, 40)});
  for (const double h : {5.0, 35.0, 95.0, 500.0}) EXPECT_FALSE(two.split(pt(100), pt(h))) << h;

  FlexFlowable one = flex_row({item(share(Lines("l", 10, pt(10))), 2, LengthSpec::Points(pt(30)))});
  one.justify_content = flowable::AlignContentMode::Center;
  auto parts = one.split(pt(100), pt(35));
  ASSERT_TRUE(parts);
  EXPECT_THAT(part_drawing(parts->first, pt(100)), ElementsAre("l[0+3]@0,0 100x30"));
  EXPECT_THAT(part_drawing(parts->rest, pt(100)), ElementsAre("l[3+7]@0,0 100x70"));
  // The item keeps its settings; the part keeps the container's.
  ASSERT_EQ(as_flex(parts->rest).items.size(), 1u);
  EXPECT_EQ(as_flex(parts->rest).items[0].grow, 2.0f);
  EXPECT_EQ(as_flex(parts->rest).justify_content, flowable::AlignContentMode::Center);
  EXPECT_FALSE(flex_row({box_item("b", 10, 40)}).split(pt(100), pt(35)));
}

TEST(FlexSplit, WrappingRowBetweenLines) {
  std::vector<FlexItem> items;
  for (const char* label : {"a", "b", "c", "d", "e"}) items.push_back(box_item(label, 40, 30));
  const FlexFlowable f = flex_row(items, 10, true);
  // Lines [a, b], [c, d], [e] at W = 100. 65 - 30 - 10 = 25 < 30: the first line only.
  auto parts = f.split(pt(100), pt(65));
  ASSERT_TRUE(parts);
  EXPECT_THAT(part_drawing(parts->first, pt(100)), ElementsAre("a@0,0 40x30", "b@50,0 40x30"));
  EXPECT_THAT(part_drawing(parts->rest, pt(100)),
              ElementsAre("c@0,0 40x30", "d@50,0 40x30", "e@0,30 40x30"));
  // 70 - 30 - 10 = 30 holds the second line: the gap between lines is reserved although never placed.
  parts = f.split(pt(100), pt(70));
  ASSERT_TRUE(parts);
  EXPECT_EQ(as_flex(parts->first).items.size(), 4u);
  // The last line needs no gap after it: 30 + 10 + 30 + 10 + 30 = 110 is everything, so no split.
  EXPECT_TRUE(f.split(pt(100), pt(109)));
  EXPECT_FALSE(f.split(pt(100), pt(110)));
}

TEST(FlexSplit, WrappingRowWhoseFirstLineDoesNotFit) {
  const FlexFlowable two = flex_row({box_item("a", 40, 30), box_item("b", 40, 30), box_item("c", 80, 30)}, 0, true);
  EXPECT_FALSE(two.split(pt(100), pt(20)));

  const FlexFlowable one =
      flex_row({item(share(Lines("l", 10, pt(10)))), box_item("b", 40, 30), box_item("c", 40, 30)}, 0, true);
  auto parts = one.split(pt(100), pt(25));
  ASSERT_TRUE(parts);
  EXPECT_THAT(part_drawing(parts->first, pt(100)), ElementsAre("l[0+2]@0,0 100x20"));
  EXPECT_THAT(part_drawing(parts->rest, pt(100)),
              ElementsAre("l[2+8]@0,0 100x80", "b@0,80 40x30", "c@40,80 40x30"));
}

TEST(FlexSplit, PaginationOfTheParts) {
  FlexFlowable f = flex_column({box_item("a", 10, 40), box_item("b", 10, 40)});
  f.pagination_record = Pagination{3, 4, BreakAfter::Page, BreakAfter::Page, BreakInside::Avoid};
  FlexFlowable rows = flex_row({box_item("a", 60, 40), box_item("b", 60, 40)}, 0, true);
  rows.pagination_record = f.pagination_record;
  for (const FlexFlowable* c : {&f, &rows}) {
    auto parts = c->split(pt(100), pt(50));
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->first->pagination(), (Pagination{3, 4, BreakAfter::Auto, BreakAfter::Auto, BreakInside::Avoid}));
    EXPECT_EQ(parts->rest->pagination(), (Pagination{3, 4, BreakAfter::Auto, BreakAfter::Page, BreakInside::Avoid}));
  }
  const FlexFlowable made = f.with_items({box_item("z", 1, 1)}, false);
  EXPECT_EQ(made.pagination(), (Pagination{3, 4, BreakAfter::Auto, BreakAfter::Page, BreakInside::Avoid}));
  EXPECT_NE(made.layout_cache, f.layout_cache);
  EXPECT_EQ(f.with_items({}, true).pagination().break_after, BreakAfter::Auto);
}

TEST(FlexSplit, PartsShareTheItemsFlowables) {
  std::vector<FlexItem> items;
  for (int i = 0; i < 8; ++i) items.push_back(box_item("i" + std::to_string(i), 40, 30));
  const FlexFlowable f = flex_row(items, 0, true);
  auto parts = f.split(pt(100), pt(65));
  ASSERT_TRUE(parts);
  const FlexFlowable& rest = as_flex(parts->rest);
  ASSERT_EQ(rest.items.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rest.items[i].flowable, f.items[4 + i].flowable);
  EXPECT_NE(as_flex(parts->first).layout_cache, f.layout_cache);
  const FlowableBox copy = f.clone_box();
  EXPECT_EQ(as_flex(copy).layout_cache, f.layout_cache);
}

// Items of varied widths and heights, some growing, some with a basis; some that split.
std::vector<FlexItem> varied_items(int n, bool splittable) {
  std::vector<FlexItem> items;
  for (int i = 0; i < n; ++i) {
    const double w = 20 + (i * 37) % 90;
    const double h = 10 + (i * 13) % 35;
    const std::string label = "i" + std::to_string(i);
    if (splittable && i % 5 == 2) {
      items.push_back(item(share(Lines(label, 2 + i % 7, pt(9)))));
    } else if (i % 4 == 1) {
      items.push_back(item(share(Box(label, pt(w), pt(h))), 1, LengthSpec::Points(pt(w / 2))));
    } else {
      items.push_back(item(share(Box(label, pt(w), pt(h))), i % 6 == 0 ? 2 : 0));
    }
  }
  return items;
}

// Splitting page after page: every rest lays out, wraps and splits exactly like a fresh container of the same
// items, whatever the measurements the parts share, and drawing the parts shows every item once, in order.
void check_repeated_split(const FlexFlowable& original, const std::vector<double>& heights) {
  const Pt w = pt(230);
  FlowableBox current = original.clone_box();
  std::vector<std::string> shown;
  size_t step = 0;
  while (true) {
    const FlexFlowable& flex = as_flex(current);
    const FlexFlowable fresh = flex.with_items(flex.items, false);
    const Pt h = pt(heights[step++ % heights.size()]);
    for (const Pt avail_h : {h, kUnbounded, pt(77)}) {
      EXPECT_EQ(flex.wrap(w, avail_h), fresh.wrap(w, avail_h)) << step;
      EXPECT_EQ(flex.cached_layout(w, avail_h), fresh.cached_layout(w, avail_h)) << step;
    }
    auto parts = flex.split(w, h);
    auto fresh_parts = fresh.split(w, h);
    ASSERT_EQ(parts.has_value(), fresh_parts.has_value()) << step;
    if (!parts) {
      for (auto& s : part_drawing(current, w)) shown.push_back(s.substr(0, s.find('@')));
      break;
    }
    EXPECT_EQ(part_drawing(parts->first, w), part_drawing(fresh_parts->first, w)) << step;
    for (auto& s : part_drawing(parts->first, w)) shown.push_back(s.substr(0, s.find('@')));
    current = std::move(parts->rest);
    ASSERT_LT(step, 500u);
  }
  EXPECT_GT(step, 3u);
  std::vector<std::string> expected;
  for (const FlexItem& it : original.items) {
    for (auto& s : draw_all(*it.flowable, Pt{}, Pt{}, w, kUnbounded)) expected.push_back(s.substr(0, s.find('@')));
  }
  // Split items show as their parts; compare the item labels in order.
  auto label = [](const std::string& s) { return s.substr(0, s.find('[')); };
  std::vector<std::string> shown_labels, expected_labels;
  for (auto& s : shown) {
    if (shown_labels.empty() || shown_labels.back() != label(s)) shown_labels.push_back(label(s));
  }
  for (auto& s : expected) expected_labels.push_back(label(s));
  EXPECT_EQ(shown_labels, expected_labels);
}

TEST(FlexSplit, RepeatedSplitsOfAWrappingRowMatchFreshContainers) {
  check_repeated_split(flex_row(varied_items(60, false), 6, true), {120, 95, 140});
  check_repeated_split(flex_row(varied_items(60, true), 6, true), {50, 120, 47, 140});
}

TEST(FlexSplit, RepeatedSplitsOfAColumnMatchFreshContainers) {
  check_repeated_split(flex_column(varied_items(40, true), 4), {100, 61, 130});
}

}  // namespace
}  // namespace vellumdex::flowable
