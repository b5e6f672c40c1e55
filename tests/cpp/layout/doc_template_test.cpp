/*
 * Checks how DocTemplate::build spreads a story of flowables over the frames of its page
 * templates, and what it records on each page for boxes, breaks and positioned items. The layout
 * tests fill a DocTemplate, hand it to build_ok, which consumes it, and mostly read the Meta
 * commands of the pages back through metas, drawn or transitions. The fake flowables record a
 * label with the rectangle they were drawn in, so an expected page is a list of strings in paint
 * order. The failure tests call build directly and compare the error, and one test reads the debug
 * log back from disk.
 */
#include "layout/pagination/doc_template.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "core/canvas.h"
#include "core/debug.h"
#include "fake_flowables.h"
#include "layout/boxes/container_flowable.h"
#include "layout/pagination/pagination_events.h"

namespace vellumdex::doc_template {
namespace {

using flowable::BreakAfter;
using flowable::BreakInside;
using flowable::ContainerFlowable;
using flowable::FlowableBox;
using test::Block;
using test::breaks;
using test::Lines;
using test::Positioned;
using test::pt;
using test::WithMetadata;

// Moves or copies each argument into its own heap box. The comma fold pushes from left to right,
// so the argument order is the story order that the source_order numbers and the ties between
// equal z-indexes are checked against.
template <typename... F>
std::vector<FlowableBox> story(F&&... f) {
  std::vector<FlowableBox> v;
  (v.push_back(std::make_unique<std::decay_t<F>>(std::forward<F>(f))), ...);
  return v;
}

// A 200 x 300 pt page with two frames, one above the other.
PageTemplate two_frames(std::string name) {
  // The frames span y 10 to 140 and y 150 to 290. Their heights differ, 130 and 140 pt, so an
  // expected height also shows which frame a box was offered.
  return PageTemplate{std::move(name),
                      {Rect{pt(10), pt(10), pt(180), pt(130)}, Rect{pt(10), pt(150), pt(180), pt(140)}},
                      Size{pt(200), pt(300)},
                      nullptr};
}

// The frame is the page less 10 pt on every side. The default page gives 180 x 280 pt at 10,10, so
// the tests with one frame per page count their content against 280 pt, and the next frame is
// always on the next page.
PageTemplate one_frame(std::string name, Size page = {pt(200), pt(300)}) {
  return PageTemplate{std::move(name), {Rect{pt(10), pt(10), page.width - pt(20), page.height - pt(20)}}, page,
                      nullptr};
}

// Takes the template by value because build runs on an rvalue and uses it up. A failed build is
// reported with EXPECT, since ASSERT cannot be used in a function that returns a value. The caller
// then goes on with an empty document, which is why tests assert the page count before they index
// into pages.
canvas::Document build_ok(DocTemplate t) {
  auto r = std::move(t).build();
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().display());
  return r.ok() ? std::move(r).value() : canvas::Document{};
}

// The Meta values of one key on a page, in order.
std::vector<std::string> metas(const canvas::Page& page, std::string_view key) {
  std::vector<std::string> out;
  for (const auto& c : page.commands) {
    // get_if gives null for the other kinds of command, so m has to be tested before its key is
    // read.
    if (const auto* m = c.get_if<canvas::cmd::Meta>(); m && m->key == key) out.push_back(m->value);
  }
  return out;
}

// "what it drew" on a page: the test fakes' draw records with their positions, in order.
std::vector<std::string> drawn(const canvas::Page& page) { return metas(page, "draw"); }

// Builds the string that drawn must return for one box, from plain points. The records are in
// thousandths of a point: a box at 10,10 with 180 x 130 pt reads "@10000,10000,180000,130000". A
// Block directly in the story is drawn with the height left in its frame, not its own, so the 50
// pt Block A of the golden document shows 130000. Children of a container show their own height.
std::string at(const std::string& label, double x, double y, double w, double h) {
  return test::draw_label(label, pt(x), pt(y), pt(w), pt(h));
}

// ---- the golden document ----

TEST(DocTemplate, GoldenDocumentOfAStoryBuiltInCode) {
  // C2 asks for a page break before itself, but inside the section. The section is therefore split
  // after C1 and its remainder goes on in the next frame, which in this document is the second
  // frame of page 2 and not a new page.
  ContainerFlowable section = ContainerFlowable::new_pt(
      story(Block("C1", pt(20)), Block("C2", pt(30), breaks(BreakAfter::Page, BreakAfter::Auto))), pt(12), pt(12));
  // On page 1, A takes 50 of 130 pt, so 8 of the 12 lines of L fit in the remaining 80 and 4 go to
  // the second frame. That leaves 100 of 140 pt, too little for B with 110, which moves whole to
  // page 2. There it leaves 20 pt, just enough for C1, and C2 follows in the second frame. D
  // forces page 3, and E lands below it. The break after E adds no fourth page, as no content
  // follows.
  DocTemplate t;
  t.page_templates = {two_frames("Page1"), two_frames("Page2")};
  // Only in-flow boxes get a source_order: A is 0, L 1, B 2, the section 3, D 4 and E 5. Of the
  // metadata around the section, the tag and the id appear in its events, in URL-safe base64
  // without padding. The id "ab>?" is chosen so that the encoding, YWI-Pw, contains the "-" that
  // plain base64 would write as "+". The third key does not show up in the events.
  t.story = story(
      Positioned("under", -1), Positioned("fixed-top", 5, true), Block("A", pt(50)), Positioned("over-late", 3),
      Lines("L", 0, 12, pt(10)), Positioned("over-early", 0),
      Block("B", pt(110), breaks(BreakAfter::Auto, BreakAfter::Auto, BreakInside::Avoid)),
      Positioned("fixed-under", -2, true),
      WithMetadata(std::make_unique<ContainerFlowable>(std::move(section)),
                   {{"vd.owner.tag", "section"}, {"vd.owner.id", "ab>?"}, {"vd.owner.page", "2"}}),
      Block("D", pt(10), breaks(BreakAfter::Page, BreakAfter::Auto)),
      Block("E", pt(10), breaks(BreakAfter::Auto, BreakAfter::Page)));
  canvas::Document doc = build_ok(std::move(t));

  // One inner vector per page and one entry per command, with neighbouring raw strings joined into
  // one entry. A placed box gives its draw record, its bounding box and then its layout event. B's
  // failed try on page 1 gives no draw, only an overflow event with a zero placed rectangle.
  // Leaving the last frame for lack of room records two transitions for the same move, first the
  // cause and then frame_exhausted.
  const std::vector<std::vector<std::string>> golden_pages = {
      {
          R"(Meta { key: "vd.page_template", value: "Page1" })",
          R"(Meta { key: "draw", value: "fixed-under@10000,10000,200000,300000" })",
          R"(Meta { key: "draw", value: "under@10000,10000,200000,300000" })",
          R"(Meta { key: "draw", value: "A@10000,10000,180000,130000" })",
          R"(Meta { key: "__vd_bbox", value: "10000,10000,180000,50000" })",
          R"(Meta { key: "__vd_pagination_event", value: "event=layout|source_order=0|segment_index=0)"
          R"(|flowable=test::Block|frame_index=0|is_last_frame=0|placed_on_page_before=0|result=placed)"
          R"(|reason=fits_in_remaining_height|overflow_severity=none|cursor_y_before=0|avail_w=180000)"
          R"(|avail_h=130000|frame_x=10000|frame_y=10000|frame_w=180000|frame_h=130000|wrapped_w=180000)"
          R"(|wrapped_h=50000|placed_x=10000|placed_y=10000|placed_w=180000|placed_h=50000" })",
          R"(Meta { key: "draw", value: "L[0+8]@10000,60000,180000,80000" })",
          R"(Meta { key: "__vd_bbox", value: "10000,60000,180000,80000" })",
          R"(Meta { key: "__vd_pagination_event", value: "event=layout|source_order=1|segment_index=0)"
          R"(|flowable=test::Lines|frame_index=0|is_last_frame=0|placed_on_page_before=1|result=split)"
          R"(|reason=split_to_fit|overflow_severity=none|cursor_y_before=50000|avail_w=180000|avail_h=80000)"
          R"(|frame_x=10000|frame_y=10000|frame_w=180000|frame_h=130000|wrapped_w=180000|wrapped_h=120000)"
          R"(|placed_x=10000|placed_y=60000|placed_w=180000|placed_h=80000" })",
          R"(Meta { key: "__vd_pagination_event", value: "event=transition|from_page=1|to_page=1)"
          R"(|from_frame_index=0|to_frame_index=1|reason=flowable_split|flowable=test::Lines|source_order=1)"
          R"(|segment_index=0" })",
          R"(Meta { key: "draw", value: "L[8+4]@10000,150000,180000,40000" })",
          R"(Meta { key: "__vd_bbox", value: "10000,150000,180000,40000" })",
          R"(Meta { key: "__vd_pagination_event", value: "event=layout|source_order=1|segment_index=1)"
          R"(|flowable=test::Lines|frame_index=1|is_last_frame=1|placed_on_page_before=1|result=placed)"
          R"(|reason=fits_in_remaining_height|overflow_severity=none|cursor_y_before=0|avail_w=180000)"
          R"(|avail_h=140000|frame_x=10000|frame_y=150000|frame_w=180000|frame_h=140000|wrapped_w=180000)"
          R"(|wrapped_h=40000|placed_x=10000|placed_y=150000|placed_w=180000|placed_h=40000" })",
          R"(Meta { key: "__vd_pagination_event", value: "event=layout|source_order=2|segment_index=0)"
          R"(|flowable=test::Block|frame_index=1|is_last_frame=1|placed_on_page_before=1|result=overflow)"
          R"(|reason=avoid_page_move|overflow_severity=page_advance|cursor_y_before=40000|avail_w=180000)"
          R"(|avail_h=100000|frame_x=10000|frame_y=150000|frame_w=180000|frame_h=140000|wrapped_w=180000)"
          R"(|wrapped_h=110000|placed_x=0|placed_y=0|placed_w=0|placed_h=0" })",
          R"(Meta { key: "__vd_pagination_event", value: "event=transition|from_page=1|to_page=2)"
          R"(|from_frame_index=1|to_frame_index=0|reason=frame_overflow|flowable=test::Block|source_order=2)"
          R"(|segment_index=0" })",
          R"(Meta { key: "__vd_pagination_event", value: "event=transition|from_page=1|to_page=2)"
          R"(|from_frame_index=1|to_frame_index=0|reason=frame_exhausted|flowable=test::Block|source_order=2)"
          R"(|segment_index=0" })",
          R"(Meta { key: "draw", value: "over-early@10000,10000,200000,300000" })",
          R"(Meta { key: "draw", value: "over-late@10000,10000,200000,300000" })",
          R"(Meta { key: "draw", value: "fixed-top@10000,10000,200000,300000" })",
      },
      {
          R"(Meta { key: "vd.page_template", value: "Page2" })",
          R"(BeginArtifact { subtype: None, tagged_only: true })",
          R"(Meta { key: "draw", value: "fixed-under@10000,10000,200000,300000" })",
          R"(EndMarkedContent)",
          R"(Meta { key: "draw", value: "B@10000,10000,180000,130000" })",
          R"(Meta { key: "__vd_bbox", value: "10000,10000,180000,110000" })",
          R"(Meta { key: "__vd_pagination_event", value: "event=layout|source_order=2|segment_index=0)"
          R"(|flowable=test::Block|frame_index=0|is_last_frame=0|placed_on_page_before=0|result=placed)"
          R"(|reason=fits_in_remaining_height|overflow_severity=none|cursor_y_before=0|avail_w=180000)"
          R"(|avail_h=130000|frame_x=10000|frame_y=10000|frame_w=180000|frame_h=130000|wrapped_w=180000)"
          R"(|wrapped_h=110000|placed_x=10000|placed_y=10000|placed_w=180000|placed_h=110000" })",
          R"(Meta { key: "draw", value: "C1@10000,120000,180000,20000" })",
          R"(Meta { key: "__vd_bbox", value: "10000,120000,180000,20000" })",
          R"(Meta { key: "__vd_pagination_event", value: "event=layout|source_order=3|segment_index=0)"
          R"(|flowable=test::WithMetadata|frame_index=0|is_last_frame=0|placed_on_page_before=1|result=split)"
          R"(|reason=split_to_fit|overflow_severity=none|cursor_y_before=110000|avail_w=180000|avail_h=20000)"
          R"(|frame_x=10000|frame_y=10000|frame_w=180000|frame_h=130000|wrapped_w=180000|wrapped_h=70000)"
          R"(|placed_x=10000|placed_y=120000|placed_w=180000|placed_h=20000|owner_tag_b64=c2VjdGlvbg)"
          R"(|owner_id_b64=YWI-Pw" })",
          R"(Meta { key: "__vd_pagination_event", value: "event=transition|from_page=2|to_page=2)"
          R"(|from_frame_index=0|to_frame_index=1|reason=flowable_split|flowable=test::WithMetadata)"
          R"(|source_order=3|segment_index=0|owner_tag_b64=c2VjdGlvbg|owner_id_b64=YWI-Pw" })",
          R"(Meta { key: "draw", value: "C2@10000,150000,180000,30000" })",
          R"(Meta { key: "__vd_bbox", value: "10000,150000,180000,30000" })",
          R"(Meta { key: "__vd_pagination_event", value: "event=layout|source_order=3|segment_index=1)"
          R"(|flowable=test::WithMetadata|frame_index=1|is_last_frame=1|placed_on_page_before=1|result=placed)"
          R"(|reason=fits_in_remaining_height|overflow_severity=none|cursor_y_before=0|avail_w=180000)"
          R"(|avail_h=140000|frame_x=10000|frame_y=150000|frame_w=180000|frame_h=140000|wrapped_w=180000)"
          R"(|wrapped_h=30000|placed_x=10000|placed_y=150000|placed_w=180000|placed_h=30000)"
          R"(|owner_tag_b64=c2VjdGlvbg|owner_id_b64=YWI-Pw" })",
          R"(Meta { key: "__vd_pagination_event", value: "event=transition|from_page=2|to_page=3)"
          R"(|from_frame_index=1|to_frame_index=0|reason=break_before_page|flowable=test::Block|source_order=4)"
          R"(|segment_index=0" })",
          R"(BeginArtifact { subtype: None, tagged_only: true })",
          R"(Meta { key: "draw", value: "fixed-top@10000,10000,200000,300000" })",
          R"(EndMarkedContent)",
      },
      {
          R"(Meta { key: "vd.page_template", value: "Page2" })",
          R"(BeginArtifact { subtype: None, tagged_only: true })",
          R"(Meta { key: "draw", value: "fixed-under@10000,10000,200000,300000" })",
          R"(EndMarkedContent)",
          R"(Meta { key: "draw", value: "D@10000,10000,180000,130000" })",
          R"(Meta { key: "__vd_bbox", value: "10000,10000,180000,10000" })",
          R"(Meta { key: "__vd_pagination_event", value: "event=layout|source_order=4|segment_index=0)"
          R"(|flowable=test::Block|frame_index=0|is_last_frame=0|placed_on_page_before=0|result=placed)"
          R"(|reason=fits_in_remaining_height|overflow_severity=none|cursor_y_before=0|avail_w=180000)"
          R"(|avail_h=130000|frame_x=10000|frame_y=10000|frame_w=180000|frame_h=130000|wrapped_w=180000)"
          R"(|wrapped_h=10000|placed_x=10000|placed_y=10000|placed_w=180000|placed_h=10000" })",
          R"(Meta { key: "draw", value: "E@10000,20000,180000,120000" })",
          R"(Meta { key: "__vd_bbox", value: "10000,20000,180000,10000" })",
          R"(Meta { key: "__vd_pagination_event", value: "event=layout|source_order=5|segment_index=0)"
          R"(|flowable=test::Block|frame_index=0|is_last_frame=0|placed_on_page_before=1|result=placed)"
          R"(|reason=fits_in_remaining_height|overflow_severity=none|cursor_y_before=10000|avail_w=180000)"
          R"(|avail_h=120000|frame_x=10000|frame_y=10000|frame_w=180000|frame_h=130000|wrapped_w=180000)"
          R"(|wrapped_h=10000|placed_x=10000|placed_y=20000|placed_w=180000|placed_h=10000" })",
          R"(BeginArtifact { subtype: None, tagged_only: true })",
          R"(Meta { key: "draw", value: "fixed-top@10000,10000,200000,300000" })",
          R"(EndMarkedContent)",
      },
  };
  // Rebuilds the whole text form of the document around the listed commands, so that a change in
  // page size, command order or number of commands also fails the comparison.
  std::string golden = "Document { page_size: Size { width: Pt(200), height: Pt(300) }, pages: [";
  for (size_t i = 0; i < golden_pages.size(); ++i) {
    // The separator goes before every entry but the first, here for pages and below for commands,
    // which keeps a trailing comma out of the text.
    golden += i ? ", Page { commands: [" : "Page { commands: [";
    for (size_t j = 0; j < golden_pages[i].size(); ++j) golden += (j ? ", " : "") + golden_pages[i][j];
    golden += "] }";
  }
  golden += "] }";
  // The fixed boxes drawn again on later pages are artifacts: read once, on the first page.
  // (The structure slots that the positioned items note where the flow reaches their places are compared apart.)
  canvas::Document drawn = doc;
  std::vector<std::string> slots;
  for (canvas::Page& page : drawn.pages) {
    // The predicate does two jobs: it saves the value of each slot command and has the command
    // removed. It works on a copy, so doc keeps its slots.
    std::erase_if(page.commands, [&](const canvas::Command& c) {
      const auto* m = c.get_if<canvas::cmd::Meta>();
      if (!m || m->key != canvas::cmd::kTagSlotMetaKey) return false;
      slots.push_back(m->value);
      return true;
    });
  }
  // The story has five positioned items, two of them fixed. Each notes its slot once, in story
  // order, even though the fixed ones are drawn on three pages.
  EXPECT_EQ(slots, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(drawn.to_text(), golden);
}

// ---- failures ----

TEST(DocTemplate, FailsWithoutTemplatesAndWordsAFlowableThatFitsNowhere) {
  // The story has content, so the missing template is the only thing that can fail here.
  DocTemplate none;
  none.story = story(Block("A", pt(10)));
  auto r = std::move(none).build();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().display(), "no page template available");

  // Margins that leave a frame of height 0 on a 595.28 pt wide page.
  DocTemplate zero;
  // The page is 72 pt high and the margins take 36 twice, which leaves 0. The width is 595.28 - 72
  // = 523.28 pt, a fraction that also checks how the message prints sizes.
  zero.page_templates = {PageTemplate{"Page1", {Rect{pt(36), pt(36), pt(523.28), Pt{}}}, Size{pt(595.28), pt(72)},
                                      nullptr}};
  // The three break values all differ from Auto and from each other, so the message shows that
  // each one is printed under its own name.
  zero.story = story(Block("A", pt(50), breaks(BreakAfter::Page, BreakAfter::Left, BreakInside::Avoid)));
  r = std::move(zero).build();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), error::ErrorKind::FlowableCannotFit);
  EXPECT_EQ(r.error().display(),
            "flowable cannot fit on any page: test::Block size=523.28x50pt frame=523.28x0pt break_inside=Avoid "
            "break_before=Page break_after=Left");

  // A negative frame height must reach the message as it is, without being clamped to 0. The block
  // is only 0.1 pt high, so even the smallest content has to be refused, and its break values stay
  // at their Auto defaults.
  DocTemplate negative;
  negative.page_templates = {PageTemplate{"Page1", {Rect{pt(10), pt(10), pt(600), pt(-12.5)}}, Size{pt(620), pt(10)},
                                          nullptr}};
  negative.story = story(Block("A", pt(0.1)));
  r = std::move(negative).build();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().display(),
            "flowable cannot fit on any page: test::Block size=600x0.1pt frame=600x-12.5pt break_inside=Auto "
            "break_before=Auto break_after=Auto");
}

TEST(DocTemplate, AFramelessTemplateFailsOnlyWhenContentReachesIt) {
  // A template without frames is no error in itself. It matters only when a second page is
  // started, because page 2 takes the second template.
  PageTemplate frameless{"Page2", {}, Size{pt(200), pt(300)}, nullptr};
  DocTemplate fits;
  fits.page_templates = {one_frame("Page1"), frameless};
  fits.story = story(Block("A", pt(100)));
  EXPECT_EQ(build_ok(std::move(fits)).pages.size(), 1u);

  DocTemplate overflows;
  overflows.page_templates = {one_frame("Page1"), frameless};
  // Together the blocks need 400 pt and the first page offers 280, so B has to go to page 2, where
  // there is no frame to take it.
  overflows.story = story(Block("A", pt(200)), Block("B", pt(200)));
  auto r = std::move(overflows).build();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), error::ErrorKind::NoPageTemplate);
}

TEST(DocTemplate, ASplitThatNeverProgressesStopsAtThePageLimit) {
  DocTemplate t;
  t.page_templates = {one_frame("Page1")};
  // Each split of the second box leaves more to place, so only the page limit ends the build. The
  // expected text is made from kMaxPagesPerRender and follows the constant if it changes.
  t.story = story(Block("A", pt(10)), test::EndlessSplitter{});
  auto r = std::move(t).build();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().display(), "a box reached the limit of " + std::to_string(kMaxPagesPerRender) +
                                     " pages per render: split the document into several renders");
}

// ---- pages, templates and positioned items ----
// Positioned and fixed items are drawn at the page area's corner, their static position on an axis without offsets.

TEST(DocTemplate, AnEmptyStoryGivesOnePageWithItsTemplateFixedAndPositionedItems) {
  DocTemplate t;
  t.page_templates = {one_frame("Page1")};
  // The story order differs from the expected paint order on purpose: the negative z-index goes
  // first, and the fixed item comes after the positioned one although both have z-index 0.
  t.story = story(Positioned("over", 0), Positioned("head", 0, true), Positioned("under", -4));
  canvas::Document doc = build_ok(std::move(t));
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(metas(doc.pages[0], "vd.page_template"), (std::vector<std::string>{"Page1"}));
  EXPECT_EQ(drawn(doc.pages[0]), (std::vector<std::string>{at("under", 10, 10, 200, 300), at("over", 10, 10, 200, 300),
                                                           at("head", 10, 10, 200, 300)}));
}

TEST(DocTemplate, LaterTemplatesRepeatButThePageSizeIsTheFirsts) {
  // Differs from the first template in size, frame corner and frame height, so each expected
  // number shows which of the two templates it came from.
  PageTemplate wide{"Page2", {Rect{pt(0), pt(0), pt(400), pt(50)}}, Size{pt(400), pt(50)}, nullptr};
  DocTemplate t;
  t.page_templates = {one_frame("Page1"), wide};
  // A leaves 30 pt on page 1, so B moves to page 2 and fills its 50 pt frame exactly. C then needs
  // a page 3, for which there is no third template, so the last one is used again.
  t.story = story(Block("A", pt(250)), Block("B", pt(50)), Block("C", pt(50)), Positioned("fixed", 1, true));
  canvas::Document doc = build_ok(std::move(t));
  EXPECT_EQ(doc.page_size, (Size{pt(200), pt(300)}));
  ASSERT_EQ(doc.pages.size(), 3u);
  EXPECT_EQ(metas(doc.pages[1], "vd.page_template"), (std::vector<std::string>{"Page2"}));
  EXPECT_EQ(metas(doc.pages[2], "vd.page_template"), (std::vector<std::string>{"Page2"}));
  // The second template's frame is used, but positioned items get the first template's page size.
  EXPECT_EQ(drawn(doc.pages[2]), (std::vector<std::string>{at("C", 0, 0, 400, 50), at("fixed", 0, 0, 200, 300)}));
}

TEST(DocTemplate, PositionedItemsStayOnPageOneAndSortByZIndexInStoryOrder) {
  DocTemplate t;
  t.page_templates = {one_frame("Page1")};
  // late-0a and late-0b share z-index 0 with other items between them, so they show that the sort
  // keeps story order among equals. The fixed items are a group of their own: fixed-0 is painted
  // after late-1 despite its lower z-index, and both are repeated on page 2.
  t.story = story(Block("A", pt(10), breaks(BreakAfter::Auto, BreakAfter::Page)), Positioned("late-1", 1),
                  Positioned("late-0a", 0), Positioned("neg", -1), Positioned("late-0b", 0), Block("B", pt(10)),
                  Positioned("fixed-1", 1, true), Positioned("fixed-0", 0, true));
  canvas::Document doc = build_ok(std::move(t));
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(drawn(doc.pages[0]),
            (std::vector<std::string>{at("neg", 10, 10, 200, 300), at("A", 10, 10, 180, 280),
                                      at("late-0a", 10, 10, 200, 300), at("late-0b", 10, 10, 200, 300),
                                      at("late-1", 10, 10, 200, 300), at("fixed-0", 10, 10, 200, 300),
                                      at("fixed-1", 10, 10, 200, 300)}));
  EXPECT_EQ(drawn(doc.pages[1]), (std::vector<std::string>{at("B", 10, 10, 180, 280), at("fixed-0", 10, 10, 200, 300),
                                                           at("fixed-1", 10, 10, 200, 300)}));
}

// A box without a vertical offset stands where the flow is when the story reaches it, on that page: at the end of
// what came before (the page before a forced break), or atop the next frame when the frame before is full. Stacked
// boxes (positioned or in-flow with a z-index) follow the page's flow by z-index, then story order.
TEST(DocTemplate, StaticBoxesStandWhereTheFlowIsAndStackAboveIt) {
  DocTemplate t;
  t.page_templates = {one_frame("Page1")};
  // The flow runs from y 10 to 290. A ends at 110, where after-A and rel stand. rel is stacked but
  // still takes its 50 pt, so under and B stand at 160 and before-break at 280. On page 2, C and D
  // use exactly 20 + 260 = 280 pt, so nothing is left for end, which opens page 3 and is alone
  // there.
  t.story = story(Positioned("first", 0).at_static_y(), Block("A", pt(100)), Positioned("anchored", 2),
                  Positioned("after-A", 0).at_static_y(), Block("rel", pt(50)).stacking_at(1),
                  Positioned("under", -1).at_static_y(), Block("B", pt(120)),
                  Positioned("before-break", 0).at_static_y(),
                  Block("C", pt(20), breaks(BreakAfter::Page, BreakAfter::Auto)), Block("D", pt(260)),
                  Positioned("end", 3).at_static_y());
  canvas::Document doc = build_ok(std::move(t));
  ASSERT_EQ(doc.pages.size(), 3u);
  // A negative z-index with a static position is painted where the flow reaches it, after A and
  // before B, and not below the whole page. The stacked boxes follow by z-index: the three with 0
  // in story order, then rel with 1 and anchored with 2, although anchored comes before rel in the
  // story.
  EXPECT_EQ(drawn(doc.pages[0]),
            (std::vector<std::string>{at("A", 10, 10, 180, 280), at("under", 10, 160, 200, 300),
                                      at("B", 10, 160, 180, 130), at("first", 10, 10, 200, 300),
                                      at("after-A", 10, 110, 200, 300), at("before-break", 10, 280, 200, 300),
                                      at("rel", 10, 110, 180, 180), at("anchored", 10, 10, 200, 300)}));
  EXPECT_EQ(drawn(doc.pages[1]), (std::vector<std::string>{at("C", 10, 10, 180, 280), at("D", 10, 30, 180, 260)}));
  EXPECT_EQ(drawn(doc.pages[2]), (std::vector<std::string>{at("end", 10, 10, 200, 300)}));
}

TEST(DocTemplate, TheOnPageCallbackRunsFirstOnEveryPage) {
  // Shared ownership lets the callback keep the list while the template is copied and consumed,
  // and lets the test read it after the build.
  auto seen = std::make_shared<std::vector<std::string>>();
  PageTemplate t1 = one_frame("First");
  t1.on_page = std::make_shared<const page_template::OnPageCallback>(
      [seen](canvas::Canvas& c, const DocContext& ctx) {
        seen->push_back(std::to_string(ctx.page_number) + ":" + ctx.template_name);
        c.meta("callback", ctx.template_name);
      });
  DocTemplate t;
  t.page_templates = {t1};
  t.story = story(Block("A", pt(10), breaks(BreakAfter::Auto, BreakAfter::Page)), Block("B", pt(10)));
  canvas::Document doc = build_ok(std::move(t));
  EXPECT_EQ(*seen, (std::vector<std::string>{"1:First", "2:First"}));
  ASSERT_EQ(doc.pages.size(), 2u);
  // The callback's command comes even before the template name that build writes at the start of a
  // page, so the positions 0 and 1 are part of what is checked.
  EXPECT_EQ(doc.pages[1].commands.front().get<canvas::cmd::Meta>().key, "callback");
  EXPECT_EQ(doc.pages[1].commands[1].get<canvas::cmd::Meta>().key, "vd.page_template");
}

// ---- breaks ----

// The transition reasons recorded on a document's pages, in order.
std::vector<std::string> transitions(const canvas::Document& doc) {
  std::vector<std::string> out;
  for (const auto& page : doc.pages) {
    for (const auto& e : metas(page, kPaginationEventKey)) {
      // Layout events carry a reason field too, so they have to be skipped by their prefix. rfind
      // with position 0 looks only at the start of the string.
      if (e.rfind("event=transition", 0) != 0) continue;
      // The 8 is the length of "|reason=", so r points at the first character of the value. From
      // "|reason=flowable_split|flowable=" this takes "flowable_split". If no further bar follows,
      // the length passed to substr is too large and is cut off at the end of the string.
      const size_t r = e.find("|reason=") + 8;
      out.push_back(e.substr(r, e.find('|', r) - r));
    }
  }
  return out;
}

TEST(DocTemplate, OnlyForcingBreakValuesStartPages) {
  struct Case {
    const char* name;
    // The value before is set on B and the value after is set on A, so both act on the one gap
    // between the two blocks.
    BreakAfter before, after;
    size_t pages;
  };
  // Both blocks fit on one page, so a second page can come only from the break. Left, Verso and
  // Recto expect 2 pages like Page does: they start the next page, and no blank page is added to
  // reach a certain side. The Column, Region and Avoid values start nothing.
  const Case cases[] = {
      {"page after", BreakAfter::Auto, BreakAfter::Page, 2},     {"left before", BreakAfter::Left, BreakAfter::Auto, 2},
      {"verso before", BreakAfter::Verso, BreakAfter::Auto, 2},  {"recto after", BreakAfter::Auto, BreakAfter::Recto, 2},
      {"all before", BreakAfter::All, BreakAfter::Auto, 2},      {"column", BreakAfter::Column, BreakAfter::Column, 1},
      {"region", BreakAfter::Region, BreakAfter::Region, 1},     {"avoid page", BreakAfter::AvoidPage, BreakAfter::AvoidPage, 1},
      {"avoid column", BreakAfter::AvoidColumn, BreakAfter::AvoidRegion, 1},
  };
  for (const auto& k : cases) {
    DocTemplate t;
    t.page_templates = {one_frame("Page1")};
    // The breaks sit between A and B: after A, or before B.
    t.story = story(Block("A", pt(10), breaks(BreakAfter::Auto, k.after)), Block("B", pt(10), breaks(k.before, BreakAfter::Auto)));
    EXPECT_EQ(build_ok(std::move(t)).pages.size(), k.pages) << k.name;
  }
}

TEST(DocTemplate, ForcedBreaksMakeNoEmptyFirstOrLastPage) {
  DocTemplate t;
  t.page_templates = {one_frame("Page1")};
  // A break before the first box has nothing to leave behind, so A stays on page 1 and B follows
  // at y 20. The fixed item after B is not in the flow and does not count as content that the last
  // break could move.
  t.story = story(Block("A", pt(10), breaks(BreakAfter::Page, BreakAfter::Auto)),
                  Block("B", pt(10), breaks(BreakAfter::Auto, BreakAfter::Page)), Positioned("fixed", 0, true));
  canvas::Document doc = build_ok(std::move(t));
  // The break after the last in-flow content has nothing to move to a new page.
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(drawn(doc.pages[0]), (std::vector<std::string>{at("A", 10, 10, 180, 280), at("B", 10, 20, 180, 270),
                                                           at("fixed", 10, 10, 200, 300)}));
  // The breaks are dropped without a trace: no transition is recorded for a break that moves
  // nothing.
  EXPECT_EQ(transitions(doc), (std::vector<std::string>{}));
}

TEST(DocTemplate, ASplitFlowableBreaksBeforeItsFirstPartOnly) {
  DocTemplate t;
  t.page_templates = {one_frame("Page1")};
  // The break before L leaves A alone on page 1. The 40 lines need 400 pt and a page holds 280, so
  // 28 go on page 2 and 12 on page 3. If the rest of the split still carried the break before it,
  // another page change would be recorded.
  t.story = story(Block("A", pt(10)), Lines("L", 0, 40, pt(10), breaks(BreakAfter::Page, BreakAfter::Auto)));
  canvas::Document doc = build_ok(std::move(t));
  ASSERT_EQ(doc.pages.size(), 3u);
  EXPECT_EQ(drawn(doc.pages[1]), (std::vector<std::string>{at("L[0+28]", 10, 10, 180, 280)}));
  EXPECT_EQ(drawn(doc.pages[2]), (std::vector<std::string>{at("L[28+12]", 10, 10, 180, 120)}));
  // The forced break records one transition. The split at the end of the page's only frame records
  // two for the same page change, its cause and then frame_exhausted.
  EXPECT_EQ(transitions(doc),
            (std::vector<std::string>{"break_before_page", "flowable_split", "frame_exhausted"}));
}

TEST(DocTemplate, AFlowableThatMissesTheFirstFrameMovesToTheSecondOnTheSamePage) {
  DocTemplate t;
  t.page_templates = {two_frames("Page1")};
  // A leaves 30 of the first frame's 130 pt, too little for B, which cannot be split and needs 50.
  // The second frame offers 140.
  t.story = story(Block("A", pt(100)), Block("B", pt(50)));
  canvas::Document doc = build_ok(std::move(t));
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(drawn(doc.pages[0]), (std::vector<std::string>{at("A", 10, 10, 180, 130), at("B", 10, 150, 180, 140)}));
  const auto events = metas(doc.pages[0], kPaginationEventKey);
  // The four are A placed, B refused in the first frame, the move to the second frame, and B
  // placed there. The indexes below depend on this order.
  ASSERT_EQ(events.size(), 4u);
  // The severity tells how far the box has to go: frame_advance, as the page has another frame. In
  // the golden document B is refused in the last frame and gets page_advance.
  EXPECT_NE(events[1].find("|result=overflow|reason=unsplittable_overflow|overflow_severity=frame_advance|"),
            std::string::npos);
  EXPECT_EQ(events[2],
            "event=transition|from_page=1|to_page=1|from_frame_index=0|to_frame_index=1|reason=frame_overflow|"
            "flowable=test::Block|source_order=1|segment_index=0");
}

// ---- forced breaks inside containers ----

TEST(DocTemplate, ContentAfterAForcedBreakThatNothingPrecedesGoesOnTheNextPage) {
  // A lambda, because a story takes its container over and each round needs a new one. X has no
  // height, so the break before Y comes when the section has used no space yet. It must still be
  // honoured, with X staying on the first page.
  auto section = [] {
    return ContainerFlowable::new_pt(
        story(Block("X", Pt{}), Block("Y", pt(250), breaks(BreakAfter::Page, BreakAfter::Auto)), Block("Z", pt(20))),
        pt(12), pt(12));
  };
  // At the top of a page, and below other content.
  for (bool used : {false, true}) {
    DocTemplate t;
    t.page_templates = {one_frame("Page1")};
    t.story = used ? story(Block("A", pt(30)), section()) : story(section());
    canvas::Document doc = build_ok(std::move(t));
    ASSERT_EQ(doc.pages.size(), 2u) << used;
    const double top = used ? 40 : 10;
    // X is drawn where the section starts, with height 0: at y 10 on an empty page, or at 40 below
    // the 30 pt of A.
    std::vector<std::string> first = {at("X", 10, top, 180, 0)};
    if (used) first.insert(first.begin(), at("A", 10, 10, 180, 280));
    EXPECT_EQ(drawn(doc.pages[0]), first) << used;
    EXPECT_EQ(drawn(doc.pages[1]), (std::vector<std::string>{at("Y", 10, 10, 180, 250), at("Z", 10, 260, 180, 20)}))
        << used;
  }

  // The same break one level deeper.
  ContainerFlowable inner = ContainerFlowable::new_pt(
      story(Block("X", Pt{}), Block("Y", pt(30), breaks(BreakAfter::Page, BreakAfter::Auto))), pt(12), pt(12));
  // Z sits outside the inner container but after it, so it has to travel with the part that moved:
  // Y ends at y 40 on page 2, and Z starts there.
  ContainerFlowable outer = ContainerFlowable::new_pt(story(std::move(inner), Block("Z", pt(20))), pt(12), pt(12));
  DocTemplate t;
  t.page_templates = {one_frame("Page1")};
  t.story = story(std::move(outer));
  canvas::Document doc = build_ok(std::move(t));
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(drawn(doc.pages[1]), (std::vector<std::string>{at("Y", 10, 10, 180, 30), at("Z", 10, 40, 180, 20)}));
}

// ---- debug log ----

class QuotedName final : public flowable::FlowableClone<QuotedName> {
 public:
  // The quotes inside the name make the log writer escape it. Unescaped, they would break the JSON
  // line.
  static constexpr std::string_view kDebugName = "test::\"Quoted\"";
  Size wrap(Pt w, Pt) const override { return {w, pt(10)}; }
  // No value means that the box cannot be split, so it is placed whole or moved.
  std::optional<flowable::SplitParts> split(Pt, Pt) const override { return std::nullopt; }
  void draw(canvas::Canvas&, Pt, Pt, Pt, Pt) const override {}
  // The break after the box makes it the flowable named in the log entry once content follows it.
  flowable::Pagination pagination() const override { return breaks(BreakAfter::Auto, BreakAfter::Page); }
};

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  // For an empty file or one that could not be opened, no characters are inserted and the result
  // is an empty string, so the comparison then fails with an empty left side.
  ss << in.rdbuf();
  return ss.str();
}

TEST(DocTemplate, TransitionsGoToTheDebugLogWithACounter) {
  // The process id keeps test processes that run at the same time out of each other's log.
  const auto dir = std::filesystem::temp_directory_path() / ("vd_doc_template_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "debug.log";
  {
    // The inner block ends the logger's scope before the file is read, and flush writes out what
    // was still held back.
    auto logger = debug::DebugLogger::create(path);
    ASSERT_TRUE(logger.ok());
    // The same document is built twice into one log, first with index 7 and then without an index,
    // which has to appear as null.
    for (std::optional<uint64_t> index : {std::optional<uint64_t>(7), std::optional<uint64_t>()}) {
      DocTemplate t;
      t.doc_index = index;
      t.debug_logger = *logger;
      t.page_templates = {two_frames("Page1")};
      // B does not fit in the 30 pt below A and moves to the second frame. The quoted box follows
      // B there, and its break sends C to page 2. That gives two transitions per build.
      t.story = story(Block("A", pt(100)), Block("B", pt(50)), QuotedName{}, Block("C", pt(10)));
      build_ok(std::move(t));
    }
    logger->emit_summary("test");
    logger->flush();
  }
  // The log entry covers moves between frames as well, so from_page and to_page are both 1 here.
  // The frame_index is that of the frame being left: 0 for this move, 1 for the break below.
  const std::string frame_move =
      R"({"type":"jit.page_break","doc_id":7,"code":"PAGE_BREAK_TRIGGER","reason":"frame_overflow",)"
      R"("from_page":1,"to_page":1,"frame_index":0,"flowable":"test::Block"})";
  const std::string quoted =
      R"({"type":"jit.page_break","doc_id":7,"code":"PAGE_BREAK_TRIGGER","reason":"break_after_page",)"
      R"("from_page":1,"to_page":2,"frame_index":1,"flowable":"test::\"Quoted\""})";
  // Replaces the three characters ":7," of the doc_id by ":null,". The string is taken by value,
  // so the two expected lines stay as they are for the first document.
  auto null_id = [](std::string s) { return s.replace(s.find(":7,"), 3, ":null,"); };
  // Lines come in build order, with the summary last. Its count of 4 is two transitions for each
  // of the two documents, which shows that the counter runs on over builds sharing a logger.
  EXPECT_EQ(read_file(path), frame_move + "\n" + quoted + "\n" + null_id(frame_move) + "\n" + null_id(quoted) +
                                 "\n" + R"({"type":"debug.summary","context":"test","counts":{"jit.page_break.trigger":4}})" +
                                 "\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vellumdex::doc_template
