// Absolute, fixed and relative positioning: placement against the page or the containing block, sizes from
// offsets or content, and fixed boxes repeating on every page of a paginated document.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/canvas.h"
#include "layout/boxes/container_flowable.h"
#include "layout/pagination/doc_template.h"
#include "layout/pagination/fixed_replay.h"
#include "layout/pagination/page_continuations.h"
#include "layout/boxes/positioned_flowables.h"
#include "leaf_fakes.h"

namespace vellumdex::leaf_test {
namespace {

using flowable::AbsolutePositionedFlowable;
using flowable::LengthSpec;
using flowable::RelativePositionedFlowable;

// Draws positioned boxes and reads back the rectangle handed to the fake inside them, first on a
// bare 600 x 800 canvas, then through DocTemplate, where fixed boxes repeat. Offsets are resolved
// in draw, against a containing block pushed on the canvas or against the page when there is none.
// An absolute box reports no size, so in the document tests it is Lines that decides how many
// pages there are. Fixed boxes have rules of their own: large ones go into reusable forms, and
// content they would pass on is cut and reported on stderr.
LengthSpec P(double v) { return LengthSpec::Points(pt(v)); }

struct AbsCase {
  const char* name;
  // The rows fill these by position and all six have one type, so a swapped pair still compiles
  // and moves the box.
  LengthSpec left, top, right, bottom, width, height;
  Pt content_h;
  std::optional<Rect> containing_block;
  std::string expected;  // the content's draw record; empty when it is not drawn
};

TEST(AbsolutePositioned, PlacesAgainstPageOrContainingBlock) {
  // Default-constructed, this stands for an offset or size that was not set.
  const LengthSpec A;
  const Rect cb{pt(100), pt(200), pt(300), pt(400)};
  // An edge set alone has the content's 40 x 20 measured back from it: right 11 gives 600 - 11 -
  // 40 = 549, bottom 13 gives 800 - 13 - 20 = 767. Two opposite edges stretch the box, to 600 - 5
  // - 11 = 584 wide or 800 - 7 - 13 = 780 high, unless a width is given, which wins over right.
  // Negative sizes become 0.
  const AbsCase cases[] = {
      {"static position", A, A, A, A, A, A, pt(20), {}, "c@10000,20000,40000,20000"},
      {"left top", P(5), P(7), A, A, A, A, pt(20), {}, "c@5000,7000,40000,20000"},
      {"right alone", A, A, P(11), A, A, A, pt(20), {}, "c@549000,20000,40000,20000"},
      {"bottom alone", A, A, A, P(13), A, A, pt(20), {}, "c@10000,767000,40000,20000"},
      {"left and right stretch", P(5), A, P(11), A, A, A, pt(20), {}, "c@5000,20000,584000,20000"},
      {"width beats right", P(5), A, P(11), A, P(100), A, pt(20), {}, "c@5000,20000,100000,20000"},
      {"top and bottom stretch", A, P(7), A, P(13), A, A, pt(20), {}, "c@10000,7000,40000,780000"},
      {"stretch over tall content", A, P(7), A, P(13), A, A, pt(900), {}, "c@10000,7000,40000,780000"},
      {"containing block left top", P(5), P(7), A, A, A, A, pt(20), cb, "c@105000,207000,40000,20000"},
      {"containing block right bottom", A, A, P(11), P(13), A, A, pt(20), cb, "c@349000,567000,40000,20000"},
      {"percent offsets", LengthSpec::Percent(0.1f), LengthSpec::Percent(0.1f), A, A, A, A, pt(20), cb,
       "c@130000,240000,40000,20000"},
      {"no room: as wide as its content needs", P(290), A, A, A, A, A, pt(20), cb, "c@390000,20000,40000,20000"},
      // Wholly right of the page area (a drawer waiting to slide in): nothing of it is drawn in the margin.
      {"wholly right of the page area", P(700), A, A, A, A, A, pt(20), {}, ""},
      {"negative size", P(1), P(1), A, A, P(-5), P(-5), pt(20), {}, "c@1000,1000,0,0"},
  };
  for (const AbsCase& t : cases) {
    SCOPED_TRACE(t.name);
    // A fresh canvas for each row, because the containing block pushed below is not popped.
    canvas::Canvas c(Size{pt(600), pt(800)});
    if (t.containing_block) {
      const Rect& r = *t.containing_block;
      // Offsets now count from the block: right 11 gives x = 100 + 300 - 11 - 40 = 349, and 10% of
      // 300 x 400 gives 100 + 30 and 200 + 40.
      c.push_containing_block(r.x, r.y, r.width, r.height);
    }
    AbsolutePositionedFlowable a(std::make_unique<Box>("c", pt(40), t.content_h));
    a.left = t.left;
    a.top = t.top;
    a.right = t.right;
    a.bottom = t.bottom;
    a.width = t.width;
    a.height = t.height;
    // (10, 20) is the static position, used on an axis where neither offset is set; the 1 x 1 size
    // has no effect on the expected rectangles.
    a.draw(c, pt(10), pt(20), pt(1), pt(1));
    EXPECT_EQ(meta_values(c.current_commands()),
              t.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{t.expected});
  }
}

TEST(AbsolutePositioned, MeasuresContentWithOfferedSpaceAndTakesNoRoom) {
  canvas::Canvas c(Size{pt(600), pt(800)});
  auto box = std::make_unique<Box>("c", std::nullopt, pt(20));  // no intrinsic width: offered the room
  const Box* inner = box.get();
  AbsolutePositionedFlowable a(std::move(box));
  a.left = P(5);
  a.top = P(7);
  a.draw(c, Pt{}, Pt{}, Pt{}, Pt{});
  // What the offsets leave of the page is offered: 600 - 5 by 800 - 7. The content fills that
  // width but keeps its 20 pt of height.
  EXPECT_EQ(inner->last_wrap, (Size{pt(595), pt(793)}));
  EXPECT_EQ(meta_values(c.current_commands()), std::vector<std::string>{"c@5000,7000,595000,20000"});

  EXPECT_EQ(a.wrap(pt(500), pt(500)), Size{});
  EXPECT_FALSE(a.split(pt(500), pt(500)).has_value());
  EXPECT_TRUE(a.out_of_flow());
  EXPECT_EQ(a.debug_name(), "vellumdex::flowable::AbsolutePositionedFlowable");
  a.z = -3;
  a.fixed = true;
  const auto copy = a.clone_box();
  EXPECT_EQ(copy->z_index(), -3);
  EXPECT_TRUE(copy->is_fixed_positioned());
}

TEST(AbsolutePositioned, NegativeContainingBlockCountsAsEmpty) {
  canvas::Canvas c(Size{pt(600), pt(800)});
  c.push_containing_block(pt(50), pt(60), pt(-10), pt(-20));
  AbsolutePositionedFlowable a(std::make_unique<Box>("c", pt(40), pt(20)));
  a.right = P(0);
  a.bottom = P(0);
  a.draw(c, Pt{}, Pt{}, Pt{}, Pt{});
  // Room 0 x 0: the content keeps its min-content width, and its right edge stays at the block's corner.
  EXPECT_EQ(meta_values(c.current_commands()), std::vector<std::string>{"c@10000,60000,40000,0"});
}

TEST(AbsolutePositioned, InsideContainerThatIsItsContainingBlock) {
  // A 200 x 100 pt box with 10 pt padding at (30, 40): the absolute child is placed against the padding box.
  auto abs = std::make_unique<AbsolutePositionedFlowable>(std::make_unique<Box>("c", pt(40), pt(20)));
  abs->right = P(0);
  abs->bottom = P(5);
  std::vector<FlowableBox> kids;
  kids.push_back(std::make_unique<Box>("flow", std::nullopt, pt(30)));
  kids.push_back(std::move(abs));
  auto box = flowable::ContainerFlowable::new_pt(std::move(kids), pt(12), pt(12));
  box.width = P(200);
  box.height = P(100);
  box.padding = {P(10), P(10), P(10), P(10)};
  // This flag makes the container the reference for the absolute child; without it, right and
  // bottom would not count from its padding box.
  box.containing_block = true;
  // The height set above is that of the content box, so the padding is added: 100 + 10 + 10 = 120.
  // The flow child's 30 pt doesn't change it.
  EXPECT_EQ(box.wrap(pt(500), pt(500)).height, pt(120));  // the absolute child adds nothing
  canvas::Canvas c(Size{pt(600), pt(800)});
  box.draw(c, pt(30), pt(40), pt(500), pt(500));
  const auto drawn = meta_values(c.current_commands());
  ASSERT_EQ(drawn.size(), 2u);
  // Padding box (30, 40, 220, 120): x = 30 + 220 - 40, y = 40 + 120 - 5 - 20.
  EXPECT_EQ(drawn[1], "c@210000,135000,40000,20000");
}

TEST(RelativePositioned, ShiftsWhenDrawn) {
  struct Case {
    LengthSpec left, top, right, bottom;
    const char* expected;
  };
  const LengthSpec A;
  // left moves the box right and right moves it left: 10 + 5 = 15, 10 - 11 = -1; with both set,
  // left wins. bottom 4 lifts it to 20 - 4 = 16. Percentages are taken of the 300 x 400 space: 10
  // + 30 and 20 + 40.
  const Case cases[] = {
      {P(5), A, A, A, "c@15000,20000,300000,400000"},
      {A, A, P(11), A, "c@-1000,20000,300000,400000"},
      {P(5), A, P(11), A, "c@15000,20000,300000,400000"},
      {A, A, A, P(4), "c@10000,16000,300000,400000"},
      {LengthSpec::Percent(0.1f), LengthSpec::Percent(0.1f), A, A, "c@40000,60000,300000,400000"},
  };
  for (const Case& t : cases) {
    canvas::Canvas c(Size{pt(600), pt(800)});
    RelativePositionedFlowable r(std::make_unique<Box>("c", pt(40), pt(20)));
    r.left = t.left;
    r.top = t.top;
    r.right = t.right;
    r.bottom = t.bottom;
    // The shift shows up in drawing alone: wrap answers with the content's own size, whatever the
    // offsets are.
    EXPECT_EQ(r.wrap(pt(300), pt(400)), (Size{pt(40), pt(20)}));
    r.draw(c, pt(10), pt(20), pt(300), pt(400));
    EXPECT_EQ(meta_values(c.current_commands()), std::vector<std::string>{t.expected});
  }
}

TEST(RelativePositioned, SplitKeepsOffsetsAndOwnPagination) {
  RelativePositionedFlowable r(std::make_unique<Lines>("l", 1, 4, pt(10)));
  r.left = P(5);
  r.pagination_record.break_before = flowable::BreakAfter::Page;
  EXPECT_TRUE(r.prefers_containing_block_draw_space());
  auto parts = r.split(pt(100), pt(25));
  ASSERT_TRUE(parts.has_value());
  for (const FlowableBox* part : {&parts->first, &parts->rest}) {
    // A bare Lines part would draw without the shift; the cast makes sure that both parts are
    // still wrapped.
    const auto* rel = dynamic_cast<const RelativePositionedFlowable*>(part->get());
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(rel->left, P(5));
    EXPECT_EQ(rel->pagination().break_before, flowable::BreakAfter::Page);
  }
  canvas::Canvas c(Size{pt(600), pt(800)});
  parts->rest->draw(c, Pt{}, Pt{}, pt(100), pt(100));
  EXPECT_EQ(meta_values(c.current_commands()),
            (std::vector<std::string>{"l3@5000,0,100000,10000", "l4@5000,10000,100000,10000"}));
  EXPECT_FALSE(RelativePositionedFlowable(std::make_unique<Box>("b", pt(1), pt(50))).split(pt(9), pt(9)));
}

TEST(FixedPositioned, RepeatsOnEveryPageWhileAbsoluteDrawsOnce) {
  DocTemplate doc;
  doc.page_templates.push_back(
      PageTemplate{"Page1", {Rect{pt(0), pt(0), pt(200), pt(100)}}, Size{pt(200), pt(100)}, {}});
  auto fixed = std::make_unique<AbsolutePositionedFlowable>(std::make_unique<Box>("fixed", pt(30), pt(10)));
  fixed->fixed = true;
  fixed->right = P(0);
  fixed->bottom = P(0);
  auto absolute = std::make_unique<AbsolutePositionedFlowable>(std::make_unique<Box>("abs", pt(30), pt(10)));
  absolute->left = P(1);
  absolute->top = P(2);
  doc.story.push_back(std::move(fixed));
  doc.story.push_back(std::move(absolute));
  // The other two boxes take no room, so these 25 lines alone make the three pages of 100 pt.
  doc.story.push_back(std::make_unique<Lines>("l", 1, 25, pt(10)));
  auto built = std::move(doc).build();
  ASSERT_TRUE(built.ok());
  const Document& d = *built;
  ASSERT_EQ(d.pages.size(), 3u);
  for (size_t i = 0; i < d.pages.size(); ++i) {
    const auto drawn = meta_values(d.pages[i].commands);
    // Right 0 and bottom 0 give 200 - 30 = 170 and 100 - 10 = 90. A count of exactly one also
    // catches a box that is drawn by the flow and repeated on the same page.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "fixed@170000,90000,30000,10000"), 1) << "page " << i + 1;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "abs@1000,2000,30000,10000"), i == 0 ? 1 : 0);
  }
}

TEST(AbsolutePositioned, WithoutPositionedAncestorStandsInThePageArea) {
  // Frames inside 20 pt side and 10 pt top and bottom margins: the page area is (20, 10, 160, 80). The fixed box
  // takes its right and bottom edges from it on every page, the absolute one its top-left corner and its width.
  DocTemplate doc;
  doc.page_templates.push_back(
      PageTemplate{"Page1", {Rect{pt(20), pt(10), pt(160), pt(80)}}, Size{pt(200), pt(100)}, {}});
  auto fixed = std::make_unique<AbsolutePositionedFlowable>(std::make_unique<Box>("fixed", pt(30), pt(10)));
  fixed->fixed = true;
  fixed->right = P(0);
  fixed->bottom = P(0);
  auto absolute = std::make_unique<AbsolutePositionedFlowable>(std::make_unique<Box>("abs", std::nullopt, pt(10)));
  absolute->left = P(0);
  absolute->top = P(0);
  absolute->width = LengthSpec::Percent(1.0f);
  doc.story.push_back(std::move(fixed));
  doc.story.push_back(std::move(absolute));
  // Twelve 10 pt lines in 80 pt frames: eight on the first page, four on the second.
  doc.story.push_back(std::make_unique<Lines>("l", 1, 12, pt(10)));
  auto built = std::move(doc).build();
  ASSERT_TRUE(built.ok());
  ASSERT_EQ(built->pages.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const auto drawn = meta_values(built->pages[i].commands);
    // The area's right edge, 20 + 160 = 180, less 30 is 150, and its bottom edge, 10 + 80 = 90,
    // less 10 is 80; against the bare page it would be 170 and 90.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "fixed@150000,80000,30000,10000"), 1) << "page " << i + 1;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "abs@20000,10000,160000,10000"), i == 0 ? 1 : 0);
  }
}

TEST(FixedPositioned, RecordedOnceEachPageAreaOncePastTheBudget) {
  // A fixed box of more commands than the budget is drawn on page 1, then once into a form for each page area:
  // pages 2 and 3 differ in margins, page 4 repeats page 3's template and draws page 3's form again.
  DocTemplate doc;
  for (int i = 1; i <= 3; ++i) {
    // Templates 1 and 2 share 5 pt margins and template 3 has 15 pt, so the page area changes
    // between pages 2 and 3.
    const Pt m = pt(i == 3 ? 15 : 5);
    doc.page_templates.push_back(PageTemplate{"Page" + std::to_string(i), {Rect{m, m, pt(200) - m - m, pt(50)}},
                                              Size{pt(200), pt(100)}, {}});
  }
  // Lines records one command per line, so one line more than the budget is just over it. The
  // lines have zero height and so all stand at the same y.
  auto fixed = std::make_unique<AbsolutePositionedFlowable>(
      std::make_unique<Lines>("f", 1, static_cast<int>(flowable::kFixedInlineCommandBudget) + 1, Pt{}));
  fixed->fixed = true;
  fixed->left = P(0);
  fixed->top = P(0);
  doc.story.push_back(std::move(fixed));
  doc.story.push_back(std::make_unique<Lines>("l", 1, 4, pt(50)));
  auto built = std::move(doc).build();
  ASSERT_TRUE(built.ok());
  ASSERT_EQ(built->pages.size(), 4u);
  std::vector<std::string> defined, drawn_forms;
  for (size_t i = 1; i < 4; ++i) {
    // A def still empty after the inner loop means that the page defines no form, which is what
    // page 4 is expected to show.
    std::string def, draw;
    for (const Command& c : built->pages[i].commands) {
      if (const auto* f = c.get_if<canvas::cmd::DefineForm>()) {
        def = f->resource_id;
        const auto inside = meta_values(f->commands);
        ASSERT_FALSE(inside.empty());
        // Coordinates inside the form are still the page's own: f1 starts at the margin, and its
        // width is 200 less both margins, 190 or 170.
        EXPECT_EQ(inside.front(), i == 1 ? "f1@5000,5000,190000,0" : "f1@15000,15000,170000,0") << "page " << i + 1;
      }
      if (const auto* f = c.get_if<canvas::cmd::DrawForm>()) draw = f->resource_id;
    }
    defined.push_back(def);
    drawn_forms.push_back(draw);
  }
  EXPECT_FALSE(defined[0].empty());
  EXPECT_FALSE(defined[1].empty());
  EXPECT_NE(defined[0], defined[1]);
  EXPECT_TRUE(defined[2].empty());
  EXPECT_EQ(drawn_forms, (std::vector<std::string>{defined[0], defined[1], defined[1]}));
}

// Fixed boxes are drawn again on every page: nothing of what they hold goes on to the next page, where it would come
// back with the box and go on once more, page after page.
TEST(FixedPositioned, NothingInsideGoesOnToTheNextPage) {
  DocTemplate doc;
  doc.page_templates.push_back(
      PageTemplate{"Page1", {Rect{pt(0), pt(0), pt(200), pt(100)}}, Size{pt(200), pt(100)}, {}});
  // An absolute box in the fixed one, three pages tall: its rest would go on from every page.
  auto fixed = std::make_unique<AbsolutePositionedFlowable>(
      std::make_unique<AbsolutePositionedFlowable>(std::make_unique<Lines>("a", 1, 30, pt(10))));
  fixed->fixed = true;
  fixed->left = P(0);
  fixed->top = P(0);
  doc.story.push_back(std::move(fixed));
  doc.story.push_back(std::make_unique<Lines>("l", 1, 15, pt(10)));
  ::testing::internal::CaptureStderr();
  auto built = std::move(doc).build();
  // Read back before an ASSERT can leave the test, so the capture doesn't stay on for later tests.
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(built.ok());
  ASSERT_EQ(built->pages.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const auto drawn = meta_values(built->pages[i].commands);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "a1@0,0,200000,10000"), 1) << "page " << i + 1;
    // a11 begins at y = 100, the page's bottom edge, so its record shows that the content is drawn
    // whole on both pages: the cut is made by the page's edge, not by dropping lines.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "a11@0,100000,200000,10000"), 1) << "page " << i + 1;
  }
  // Cut at the page's edge, said once for the pages that repeat it.
  EXPECT_EQ(said,
            "[vellumdex][layout] doc 0: page 1: a box is 300.0pt tall but the page offers 100.0pt: it stands in a fixed "
            "box, drawn again on every page, and is cut at the page's bottom edge\n");
}

// A fixed box that hands content on to the next page anyway: the page that would hold it alone is not made.
class HandsOn final : public flowable::FlowableClone<HandsOn> {
 public:
  static constexpr std::string_view kDebugName = "test::HandsOn";
  Size wrap(Pt avail_w, Pt) const override { return {avail_w, pt(10)}; }
  std::optional<SplitParts> split(Pt, Pt) const override { return std::nullopt; }
  void draw(canvas::Canvas& c, Pt x, Pt y, Pt w, Pt h) const override {
    c.meta("draw", draw_label("hands-on", x, y, w, h));
    // The pointer is used as it is, so a page must be under construction: HandsOn belongs in the
    // story of a DocTemplate, not on a bare canvas.
    flowable::current_page_continuations()->pending.push_back(
        flowable::Continuation{std::make_unique<Box>("rest", pt(20), pt(10)), x, w, Pt{}, std::nullopt, false,
                               std::nullopt});
  }
  // Together with is_fixed_positioned this makes the layout treat the class as a fixed box and
  // repeat it, with no AbsolutePositionedFlowable involved.
  bool out_of_flow() const override { return true; }
  bool is_fixed_positioned() const override { return true; }
  Pagination pagination() const override { return Pagination{}; }
};

TEST(FixedPositioned, WhatOneHandsOnMakesNoPage) {
  DocTemplate doc;
  doc.page_templates.push_back(
      PageTemplate{"Page1", {Rect{pt(0), pt(0), pt(200), pt(100)}}, Size{pt(200), pt(100)}, {}});
  doc.story.push_back(std::make_unique<HandsOn>());
  // Fifteen lines need two pages; content taken over from the second page would show up as a
  // third.
  doc.story.push_back(std::make_unique<Lines>("l", 1, 15, pt(10)));
  ::testing::internal::CaptureStderr();
  auto built = std::move(doc).build();
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(built.ok());
  ASSERT_EQ(built->pages.size(), 2u);
  for (const auto& page : built->pages) {
    const auto drawn = meta_values(page.commands);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "hands-on@0,0,200000,100000"), 1);
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [](const std::string& d) { return d.starts_with("rest"); }),
              0);
  }
  // The box hands content on from both pages, but the message is expected once, for page 1.
  EXPECT_EQ(said,
            "[vellumdex][layout] doc 0: page 1: a box would go on to the next page from a fixed box, which every page "
            "draws again: it is cut at the page's bottom edge\n");
}

}  // namespace
}  // namespace vellumdex::leaf_test
