// Flex containers and inline-block rows paginated by the driver: everything is drawn once, in order, inside the
// frames; long containers are measured in time linear in their items.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "layout/boxes/container_flowable.h"
#include "layout/pagination/doc_template.h"
#include "flex_test_support.h"

namespace vellumdex::flowable {
namespace {

using namespace ftest;

constexpr double kFrameTop = 20;
constexpr double kFrameHeight = 300;

DocTemplate one_frame_pages(std::vector<FlowableBox> story) {
  DocTemplate t;
  t.page_templates = {PageTemplate{
      "Page1", {types::Rect{pt(20), pt(kFrameTop), pt(260), pt(kFrameHeight)}}, Size{pt(300), pt(340)}, nullptr}};
  t.story = std::move(story);
  return t;
}

// The flex container as the story builder places it: the only child of a block container with an auto height.
FlowableBox in_block(FlexFlowable flex) {
  std::vector<FlowableBox> kids;
  kids.push_back(std::make_unique<FlexFlowable>(std::move(flex)));
  return std::make_unique<ContainerFlowable>(ContainerFlowable::new_pt(std::move(kids), pt(12), pt(12)));
}

struct Drawn {
  std::string label;
  size_t page;
  double y, h;
};

std::vector<Drawn> drawn_boxes(const canvas::Document& doc) {
  std::vector<Drawn> out;
  for (size_t p = 0; p < doc.pages.size(); ++p) {
    for (const Command& cmd : doc.pages[p].commands) {
      const auto* m = cmd.get_if<canvas::cmd::Meta>();
      if (!m || m->key != "draw") continue;
      const std::string& v = m->value;
      double x = 0, y = 0, w = 0, h = 0;
      const size_t at = v.find('@');
      std::sscanf(v.c_str() + at + 1, "%lf,%lf %lfx%lf", &x, &y, &w, &h);
      out.push_back(Drawn{v.substr(0, at), p, y, h});
    }
  }
  return out;
}

std::vector<FlexItem> counted_cards(int n, const std::shared_ptr<Calls>& calls) {
  std::vector<FlexItem> items;
  for (int i = 0; i < n; ++i) {
    const double h = 12 + (i * 7) % 30;
    items.push_back(item(share(Box("c" + std::to_string(i), pt(60), pt(h)).counting(calls)), i % 3 == 0 ? 1 : 0,
                         LengthSpec::Points(pt(50 + (i * 11) % 30))));
  }
  return items;
}

void expect_each_once_in_frames(const std::vector<Drawn>& boxes, int n, const char* prefix) {
  ASSERT_EQ(boxes.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(boxes[i].label, prefix + std::to_string(i));
    EXPECT_GE(boxes[i].y, kFrameTop - 1e-9) << i;
    EXPECT_LE(boxes[i].y + boxes[i].h, kFrameTop + kFrameHeight + 1e-9) << boxes[i].label << " page " << boxes[i].page;
  }
}

TEST(FlexPagination, WrappingRowAcrossPages) {
  for (const bool wrapped_in_block : {true, false}) {
    auto calls = std::make_shared<Calls>();
    FlexFlowable flex = flex_row(counted_cards(150, calls), 8, true);
    std::vector<FlowableBox> story;
    story.push_back(wrapped_in_block ? in_block(std::move(flex)) : std::make_unique<FlexFlowable>(std::move(flex)));
    auto doc = one_frame_pages(std::move(story)).build();
    ASSERT_TRUE(doc.ok());
    EXPECT_GT(doc->pages.size(), 5u);
    expect_each_once_in_frames(drawn_boxes(*doc), 150, "c");
  }
}

TEST(FlexPagination, ColumnOfSplittableItemsAcrossPages) {
  std::vector<FlexItem> items;
  for (int i = 0; i < 30; ++i) items.push_back(item(share(Lines("p" + std::to_string(i), 3 + i % 5, pt(14)))));
  std::vector<FlowableBox> story;
  story.push_back(in_block(flex_column(std::move(items), 6)));
  auto doc = one_frame_pages(std::move(story)).build();
  ASSERT_TRUE(doc.ok());
  const std::vector<Drawn> boxes = drawn_boxes(*doc);
  int lines = 0;
  for (const Drawn& d : boxes) {
    EXPECT_LE(d.y + d.h, kFrameTop + kFrameHeight + 1e-9) << d.label;
    lines += static_cast<int>(d.h / 14 + 0.5);
  }
  int expected = 0;
  for (int i = 0; i < 30; ++i) expected += 3 + i % 5;
  EXPECT_EQ(lines, expected);
}

// Content taller than the page is split (a wrapping row) or moved to an empty page (a row that does not wrap),
// never drawn whole with its later part past the bottom of the page.
TEST(FlexPagination, UnsplittableRowMovesToAnEmptyPage) {
  std::vector<FlowableBox> story;
  story.push_back(std::make_unique<Box>("before", pt(10), pt(200)));
  story.push_back(in_block(flex_row({box_item("a", 50, 250), box_item("b", 50, 100)})));
  auto doc = one_frame_pages(std::move(story)).build();
  ASSERT_TRUE(doc.ok());
  const std::vector<Drawn> boxes = drawn_boxes(*doc);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].page, 1u);
  EXPECT_EQ(boxes[1].y, kFrameTop);
}

// Each page measures the items it places and a bounded number of others: the work grows linearly with the
// number of items, not with items times pages.
TEST(FlexPagination, MeasuringIsLinearInTheItems) {
  auto wraps_for = [](int n, bool column) {
    auto calls = std::make_shared<Calls>();
    std::vector<FlowableBox> story;
    story.push_back(in_block(column ? flex_column(counted_cards(n, calls), 4) : flex_row(counted_cards(n, calls), 8, true)));
    auto doc = one_frame_pages(std::move(story)).build();
    EXPECT_TRUE(doc.ok());
    EXPECT_EQ(drawn_boxes(*doc).size(), static_cast<size_t>(n));
    return calls->wraps;
  };
  for (const bool column : {false, true}) {
    const int small = wraps_for(400, column);
    const int large = wraps_for(1600, column);
    EXPECT_LT(small, 400 * 12) << column;
    EXPECT_LT(large, 1600 * 12) << column;
    EXPECT_LT(static_cast<double>(large) / small, 4.5) << column << " " << small << " " << large;
  }
}

TEST(InlineBlockPagination, TallRowSplitsBetweenLines) {
  std::vector<InlineChild> children;
  for (int i = 0; i < 40; ++i) {
    children.push_back(InlineChild{share(Box("b" + std::to_string(i), pt(70), pt(20 + (i * 9) % 25))),
                                   i % 2 ? VerticalAlign::Bottom : VerticalAlign::Top});
  }
  std::vector<FlowableBox> story;
  story.push_back(std::make_unique<Box>("before", pt(10), pt(100)));
  story.push_back(std::make_unique<InlineBlockLayoutFlowable>(InlineBlockLayoutFlowable::new_pt(children, pt(5), {})));
  auto doc = one_frame_pages(std::move(story)).build();
  ASSERT_TRUE(doc.ok());
  std::vector<Drawn> boxes = drawn_boxes(*doc);
  ASSERT_EQ(boxes.size(), 41u);
  EXPECT_EQ(boxes[0].label, "before");
  // The first lines fill the rest of the first page.
  EXPECT_EQ(boxes[1].page, 0u);
  boxes.erase(boxes.begin());
  expect_each_once_in_frames(boxes, 40, "b");
  EXPECT_GE(doc->pages.size(), 3u);
}

// A row taller than any page (a short sidebar beside a long body) is cut inside itself: each item through its
// own split at the same height, every line drawn once, the body in its column on every page. A row that fits a
// page still moves whole (UnsplittableRowMovesToAnEmptyPage).
TEST(FlexPagination, RowTallerThanAPageIsCutInsideItsItems) {
  for (const bool wrapping : {false, true}) {
    std::vector<FlexItem> items{item(share(Lines("side", 4, pt(14))), 0, LengthSpec::Points(pt(60))),
                                item(share(Lines("body", 60, pt(14))), 0, LengthSpec::Points(pt(180)))};
    std::vector<FlowableBox> story;
    story.push_back(std::make_unique<Box>("before", pt(10), pt(100)));
    story.push_back(in_block(flex_row(std::move(items), 10, wrapping)));
    auto doc = one_frame_pages(std::move(story)).build();
    ASSERT_TRUE(doc.ok());
    int side = 0, body = 0;
    std::set<size_t> body_pages;
    for (const Drawn& d : drawn_boxes(*doc)) {
      // Labels read "side[first+count]".
      const size_t plus = d.label.find('+');
      const int lines = plus == std::string::npos ? 0 : std::atoi(d.label.c_str() + plus + 1);
      EXPECT_LE(d.y + lines * 14, kFrameTop + kFrameHeight + 1e-9) << d.label;
      if (d.label.rfind("side", 0) == 0) {
        side += lines;
        EXPECT_EQ(d.page, 0u);
      }
      if (d.label.rfind("body", 0) == 0) {
        body += lines;
        body_pages.insert(d.page);
      }
    }
    EXPECT_EQ(side, 4) << wrapping;
    EXPECT_EQ(body, 60) << wrapping;
    // The row starts on the first page, below "before", rather than moving to an empty page.
    EXPECT_TRUE(body_pages.count(0)) << wrapping;
    EXPECT_GE(body_pages.size(), 3u) << wrapping;
  }
}

}  // namespace
}  // namespace vellumdex::flowable
