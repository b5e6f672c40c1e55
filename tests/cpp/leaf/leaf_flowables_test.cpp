// Spacer, meta wrapper, list item and background-paint flowables: their sizes, splits, drawing and what they
// answer to pagination, alone and inside a paginated document.
#include <gtest/gtest.h>

#include "core/canvas.h"
#include "layout/paint/background_paint_flowable.h"
#include "layout/pagination/doc_template.h"
#include "layout/boxes/image_flowable.h"
#include "layout/boxes/list_item_flowable.h"
#include "layout/boxes/meta_flowable.h"
#include "layout/text/paragraph.h"
#include "layout/boxes/spacer_flowable.h"
#include "leaf_fakes.h"

namespace vellumdex::leaf_test {
namespace {

using flowable::BackgroundPaint;
using flowable::BackgroundPaintFlowable;
using flowable::ListItemFlowable;
using flowable::MetaFlowable;
using flowable::Paragraph;
using flowable::Spacer;

// Wraps, splits and draws small flowables built around the recording fakes, and compares their
// answers and the recorded commands with exact milli-point rectangles. Canvases are 600 x 800 pt,
// and a test takes a fresh one where the records of two draws must not mix. Fakes are moved into
// the flowable under test, so a test that wants to know what width was offered keeps a raw pointer
// first. One list item test goes through DocTemplate instead and counts records over the built
// pages.
canvas::Canvas page_canvas() { return canvas::Canvas(Size{pt(600), pt(800)}); }

TEST(SpacerFlowable, HeightNeverNegativeNeverSplitsDrawsNothing) {
  // A negative height is reported as zero. The 12 pt spacer below keeps its height with 10 pt on
  // offer: wrap doesn't clamp to the space available.
  const Spacer s(pt(-5));
  EXPECT_EQ(s.wrap(pt(300), pt(10)), (Size{pt(300), Pt{}}));
  EXPECT_EQ(Spacer(pt(12)).wrap(pt(300), pt(10)), (Size{pt(300), pt(12)}));
  EXPECT_FALSE(s.split(pt(300), pt(10)).has_value());
  EXPECT_EQ(s.intrinsic_width(), Pt{});
  canvas::Canvas c = page_canvas();
  s.draw(c, pt(1), pt(2), pt(3), pt(4));
  EXPECT_TRUE(c.current_commands().empty());
  EXPECT_EQ(s.clone_box()->debug_name(), "vellumdex::flowable::Spacer");
}

TEST(MetaFlowableTest, EmptyContentGetsMarkerHeightOnlyWithPairs) {
  // Content of zero height with pairs to carry is given 0.01 pt (10 milli-points); without pairs
  // it stays at zero. The 7 pt box further down shows that the marker height replaces a zero
  // height and isn't added to a real one.
  EXPECT_EQ(MetaFlowable(std::make_unique<Box>("b", pt(5), Pt{}), {}).wrap(pt(100), pt(100)).height, Pt{});
  EXPECT_EQ(MetaFlowable(std::make_unique<Box>("b", pt(5), Pt{}), {{"k", "v"}}).wrap(pt(100), pt(100)).height,
            Pt::from_millis(10));
  EXPECT_EQ(MetaFlowable(std::make_unique<Box>("b", pt(5), pt(7)), {{"k", "v"}}).wrap(pt(100), pt(100)),
            (Size{pt(5), pt(7)}));
}

TEST(MetaFlowableTest, DrawsScopeMarkersAroundPairsAndContent) {
  const MetaFlowable m(std::make_unique<Box>("b", pt(5), pt(7)), {{"a", "1"}, {"b", "2"}});
  canvas::Canvas c = page_canvas();
  m.draw(c, pt(1), pt(2), pt(3), pt(4));
  // The order matters: the pairs stand between the begin marker and the content, in the order
  // given, so a reader of the commands meets them before what they describe. The content gets the
  // wrapper's rectangle unchanged.
  EXPECT_EQ(texts(c.current_commands()),
            (std::vector<std::string>{
                canvas::Command(canvas::cmd::Meta{"__vd_diag_scope_begin", "flowable"}).to_text(),
                canvas::Command(canvas::cmd::Meta{"a", "1"}).to_text(),
                canvas::Command(canvas::cmd::Meta{"b", "2"}).to_text(),
                canvas::Command(canvas::cmd::Meta{"draw", "b@1000,2000,3000,4000"}).to_text(),
                canvas::Command(canvas::cmd::Meta{"__vd_diag_scope_end", "flowable"}).to_text(),
            }));
}

TEST(MetaFlowableTest, ForwardsQueriesAndMergesMetadata) {
  auto inner = std::make_unique<Box>("b", pt(5), pt(7));
  inner->with_metadata({{"a", "x"}, {"c", "z"}}).with_z(4);
  const MetaFlowable m(std::move(inner), {{"a", "1"}, {"b", "2"}});
  // Both sides have the key a: the wrapper's value 1 replaces x but keeps its place in the inner
  // list. c passes through, and b, new to that list, goes to the end.
  EXPECT_EQ(m.diagnostic_metadata(), (flowable::DiagnosticMetadata{{"a", "1"}, {"c", "z"}, {"b", "2"}}));
  EXPECT_EQ(m.debug_name(), "vellumdex::flowable::MetaFlowable");
  EXPECT_EQ(m.z_index(), 4);
  EXPECT_EQ(m.intrinsic_width(), pt(5));
  Paragraph p("text");
  p.pagination_record.orphans = 5;
  EXPECT_EQ(MetaFlowable(std::make_unique<Paragraph>(p), {}).pagination().orphans, 5u);
}

TEST(MetaFlowableTest, SplitPartsEachCarryThePairs) {
  const MetaFlowable m(std::make_unique<Lines>("l", 1, 3, pt(10)), {{"k", "v"}});
  EXPECT_FALSE(MetaFlowable(std::make_unique<Box>("b", pt(5), pt(50)), {{"k", "v"}}).split(pt(9), pt(9)));
  // Lines of 10 pt in 15 pt: one fits, so first holds l1 and rest holds l2 and l3.
  auto parts = m.split(pt(100), pt(15));
  ASSERT_TRUE(parts.has_value());
  for (const FlowableBox* part : {&parts->first, &parts->rest}) {
    canvas::Canvas c = page_canvas();
    (*part)->draw(c, Pt{}, Pt{}, pt(100), pt(100));
    const auto& cmds = c.current_commands();
    EXPECT_EQ(meta_values(cmds, "__vd_diag_scope_begin").size(), 1u);
    EXPECT_EQ(meta_values(cmds, "k"), std::vector<std::string>{"v"});
    EXPECT_EQ(meta_values(cmds, "__vd_diag_scope_end").size(), 1u);
  }
}

TEST(ListItem, BodyWidthAfterMarkerAndGap) {
  auto body = std::make_unique<Box>("body", std::nullopt, pt(40));
  // Moving the unique_ptr hands over ownership without moving the Box, so this pointer stays good
  // while item lives and can read last_wrap.
  const Box* b = body.get();
  ListItemFlowable item(std::make_unique<Box>("m", pt(20), pt(14)), std::move(body), pt(6));
  EXPECT_EQ(item.wrap(pt(300), pt(500)), (Size{pt(300), pt(40)}));
  EXPECT_EQ(b->last_wrap.width, pt(274));
  // Here 10 - 20 - 6 would be -16; the body is offered 1 pt instead of a negative width.
  item.wrap(pt(10), pt(500));
  EXPECT_EQ(b->last_wrap.width, pt(1));

  ListItemFlowable short_body(std::make_unique<Box>("m", pt(20), pt(14)),
                              std::make_unique<Box>("b", std::nullopt, Pt{}), pt(6));
  // The height is the taller of marker and body: 14 pt here, 40 pt above.
  EXPECT_EQ(short_body.wrap(pt(300), pt(500)).height, pt(14));

  canvas::Canvas c = page_canvas();
  // The last wrap offered 10 pt, yet the body comes out 274 pt wide: draw works from the width it
  // is given, not from what an earlier wrap left behind. The body starts at 10 + 20 + 6 = 36.
  item.draw(c, pt(10), pt(20), pt(300), pt(100));
  EXPECT_EQ(meta_values(c.current_commands()),
            (std::vector<std::string>{"m@10000,20000,20000,100000", "body@36000,20000,274000,100000"}));
}

TEST(ListItem, ParagraphMarkerSitsLeftOfBody) {
  // 12 pt Helvetica without a registry: 7.2 pt per character, 14.4 pt lines.
  ListItemFlowable item(Paragraph("1."), std::make_unique<Box>("body", std::nullopt, pt(30)), pt(6));
  EXPECT_EQ(item.wrap(pt(300), pt(500)), (Size{pt(300), pt(30)}));
  canvas::Canvas c = page_canvas();
  item.draw(c, Pt{}, Pt{}, pt(300), pt(100));
  // Two characters give 14.4 pt, and with the 6 pt gap the body starts at 20.4 and has 300 - 20.4
  // = 279.6 pt left.
  EXPECT_EQ(meta_values(c.current_commands()), std::vector<std::string>{"body@20400,0,279600,100000"});
  bool marker_drawn = false;
  for (const Command& cmd : c.current_commands()) {
    if (const auto* s = cmd.get_if<canvas::cmd::DrawString>()) marker_drawn |= s->text == "1." && s->x == Pt{};
  }
  EXPECT_TRUE(marker_drawn);
  EXPECT_EQ(item.clone_box()->debug_name(), "vellumdex::flowable::ListItemFlowable");
}

TEST(ListItem, LongBodySplitsAndKeepsMarkerWithFirstPart) {
  const ListItemFlowable item(std::make_unique<Box>("m", pt(20), pt(14)), std::make_unique<Lines>("l", 1, 5, pt(10)),
                              pt(6));
  auto parts = item.split(pt(300), pt(25));
  ASSERT_TRUE(parts.has_value());
  // Two 10 pt lines fit into 25 pt, which leaves three for the rest. The first part is 20 pt high
  // because its lines together are taller than the 14 pt marker.
  EXPECT_EQ(parts->first->wrap(pt(300), pt(25)).height, pt(20));
  EXPECT_EQ(parts->rest->wrap(pt(300), pt(500)).height, pt(30));
  canvas::Canvas c = page_canvas();
  parts->first->draw(c, Pt{}, Pt{}, pt(300), pt(25));
  parts->rest->draw(c, Pt{}, pt(100), pt(300), pt(500));
  // The marker is recorded once, with the first part, while the lines of the rest still start at x
  // = 26: leaving out the marker must not give up its indent.
  EXPECT_EQ(meta_values(c.current_commands()),
            (std::vector<std::string>{"m@0,0,20000,25000", "l1@26000,0,274000,10000", "l2@26000,10000,274000,10000",
                                      "l3@26000,100000,274000,10000", "l4@26000,110000,274000,10000",
                                      "l5@26000,120000,274000,10000"}));
  // A rest part that is split again keeps leaving the marker out.
  auto again = parts->rest->split(pt(300), pt(15));
  ASSERT_TRUE(again.has_value());
  canvas::Canvas c2 = page_canvas();
  again->first->draw(c2, Pt{}, Pt{}, pt(300), pt(15));
  EXPECT_EQ(meta_values(c2.current_commands()), std::vector<std::string>{"l3@26000,0,274000,10000"});
  // Nothing to split: an unsplittable body, or a marker taller than the space.
  const ListItemFlowable rigid(std::make_unique<Box>("m", pt(20), pt(14)),
                               std::make_unique<Box>("b", std::nullopt, pt(90)), pt(6));
  EXPECT_FALSE(rigid.split(pt(300), pt(25)));
  // One 10 pt line would fit into 12 pt, but the 14 pt marker does not, so the item isn't split
  // here.
  EXPECT_FALSE(item.split(pt(300), pt(12)));
}

TEST(ListItem, LongItemContinuesOnNextPagesWithNothingLost) {
  // Marker images and paragraphs alike stay on the first page; every body line lands on some page.
  for (const bool image_marker : {false, true}) {
    SCOPED_TRACE(image_marker ? "image marker" : "paragraph marker");
    FlowableBox marker = image_marker
                             ? FlowableBox(std::make_unique<flowable::ImageFlowable>("dot.png", pt(8), pt(8)))
                             : FlowableBox(std::make_unique<Paragraph>("1."));
    DocTemplate doc;
    doc.page_templates.push_back(
        PageTemplate{"Page1", {Rect{pt(10), pt(10), pt(200), pt(100)}}, Size{pt(220), pt(120)}, {}});
    // 25 lines of 10 pt in 100 pt frames fill pages of 10, 10 and 5 lines, hence the three pages
    // checked below.
    doc.story.push_back(
        std::make_unique<ListItemFlowable>(std::move(marker), std::make_unique<Lines>("l", 1, 25, pt(10)), pt(4)));
    auto built = std::move(doc).build();
    ASSERT_TRUE(built.ok()) << built.error().display();
    ASSERT_EQ(built->pages.size(), 3u);
    size_t lines = 0;
    for (size_t i = 0; i < 3; ++i) {
      lines += meta_values(built->pages[i].commands).size();
      size_t markers = 0;
      for (const Command& cmd : built->pages[i].commands) {
        // Lines draws nothing but Meta records, so an image or a "1." string on a page can only
        // come from the marker.
        markers += cmd.is<canvas::cmd::DrawImage>() ||
                   (cmd.is<canvas::cmd::DrawString>() && cmd.get<canvas::cmd::DrawString>().text == "1.");
      }
      EXPECT_EQ(markers, i == 0 ? 1u : 0u) << "page " << i + 1;
    }
    EXPECT_EQ(lines, 25u);
  }
}

TEST(BackgroundPaintFlowableTest, PaintsItsOwnBoxInsideTheTag) {
  BackgroundPaint paint;
  paint.value = BackgroundPaint::Image{"marker.png"};
  BackgroundPaintFlowable f = BackgroundPaintFlowable(paint, pt(8), pt(6)).with_tag_role("Figure");
  // One point of height is on offer here and draw is passed 300 x 300, yet the box stays 8 x 6
  // both times: its size is fixed at construction.
  EXPECT_EQ(f.wrap(pt(300), pt(1)), (Size{pt(8), pt(6)}));
  EXPECT_EQ(f.intrinsic_width(), pt(8));
  EXPECT_FALSE(f.split(pt(300), pt(1)));
  canvas::Canvas c = page_canvas();
  f.draw(c, pt(3), pt(4), pt(300), pt(300));
  const auto& cmds = c.current_commands();
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].get<canvas::cmd::BeginTag>().role, "Figure");
  EXPECT_FALSE(cmds[0].get<canvas::cmd::BeginTag>().alt.has_value());
  EXPECT_EQ(cmds[1], Command(canvas::cmd::DrawImage{pt(3), pt(4), pt(8), pt(6), "marker.png"}));
  EXPECT_TRUE(cmds[2].is<canvas::cmd::EndTag>());

  // Hiding drops the tag pair as well as the image, so no empty Figure is left among the commands.
  f.visible = false;
  canvas::Canvas hidden = page_canvas();
  f.draw(hidden, pt(3), pt(4), pt(300), pt(300));
  EXPECT_TRUE(hidden.current_commands().empty());
}

}  // namespace
}  // namespace vellumdex::leaf_test
