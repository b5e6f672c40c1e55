#include "layout/doc_template.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>

#include "core/canvas.h"
#include "core/debug.h"
#include "fake_flowables.h"
#include "layout/container_flowable.h"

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

template <typename... F>
std::vector<FlowableBox> story(F&&... f) {
  std::vector<FlowableBox> v;
  (v.push_back(std::make_unique<std::decay_t<F>>(std::forward<F>(f))), ...);
  return v;
}

// A 200 x 300 pt page with two frames, one above the other.
PageTemplate two_frames(std::string name) {
  return PageTemplate{std::move(name),
                      {Rect{pt(10), pt(10), pt(180), pt(130)}, Rect{pt(10), pt(150), pt(180), pt(140)}},
                      Size{pt(200), pt(300)},
                      nullptr};
}

PageTemplate one_frame(std::string name, Size page = {pt(200), pt(300)}) {
  return PageTemplate{std::move(name), {Rect{pt(10), pt(10), page.width - pt(20), page.height - pt(20)}}, page,
                      nullptr};
}

canvas::Document build_ok(DocTemplate t) {
  auto r = std::move(t).build();
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().display());
  return r.ok() ? std::move(r).value() : canvas::Document{};
}

// The Meta values of one key on a page, in order.
std::vector<std::string> metas(const canvas::Page& page, std::string_view key) {
  std::vector<std::string> out;
  for (const auto& c : page.commands) {
    if (const auto* m = c.get_if<canvas::cmd::Meta>(); m && m->key == key) out.push_back(m->value);
  }
  return out;
}

// "what it drew" on a page: the test fakes' draw records with their positions, in order.
std::vector<std::string> drawn(const canvas::Page& page) { return metas(page, "draw"); }

std::string at(const std::string& label, double x, double y, double w, double h) {
  return test::draw_label(label, pt(x), pt(y), pt(w), pt(h));
}

// ---- the golden document ----

TEST(DocTemplate, GoldenDocumentOfAStoryBuiltInCode) {
  ContainerFlowable section = ContainerFlowable::new_pt(
      story(Block("C1", pt(20)), Block("C2", pt(30), breaks(BreakAfter::Page, BreakAfter::Auto))), pt(12), pt(12));
  DocTemplate t;
  t.page_templates = {two_frames("Page1"), two_frames("Page2")};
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

  const std::vector<std::vector<std::string>> golden_pages = {
      {
          R"(Meta { key: "vd.page_template", value: "Page1" })",
          R"(Meta { key: "draw", value: "fixed-under@0,0,200000,300000" })",
          R"(Meta { key: "draw", value: "under@0,0,200000,300000" })",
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
          R"(Meta { key: "draw", value: "over-early@0,0,200000,300000" })",
          R"(Meta { key: "draw", value: "over-late@0,0,200000,300000" })",
          R"(Meta { key: "draw", value: "fixed-top@0,0,200000,300000" })",
      },
      {
          R"(Meta { key: "vd.page_template", value: "Page2" })",
          R"(Meta { key: "draw", value: "fixed-under@0,0,200000,300000" })",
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
          R"(Meta { key: "draw", value: "fixed-top@0,0,200000,300000" })",
      },
      {
          R"(Meta { key: "vd.page_template", value: "Page2" })",
          R"(Meta { key: "draw", value: "fixed-under@0,0,200000,300000" })",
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
          R"(Meta { key: "__vd_pagination_event", value: "event=transition|from_page=3|to_page=4)"
          R"(|from_frame_index=0|to_frame_index=0|reason=break_after_page|flowable=test::Block|source_order=5)"
          R"(|segment_index=0" })",
          R"(Meta { key: "draw", value: "fixed-top@0,0,200000,300000" })",
      },
      {
          R"(Meta { key: "vd.page_template", value: "Page2" })",
          R"(Meta { key: "draw", value: "fixed-under@0,0,200000,300000" })",
          R"(Meta { key: "draw", value: "fixed-top@0,0,200000,300000" })",
      },
  };
  std::string golden = "Document { page_size: Size { width: Pt(200), height: Pt(300) }, pages: [";
  for (size_t i = 0; i < golden_pages.size(); ++i) {
    golden += i ? ", Page { commands: [" : "Page { commands: [";
    for (size_t j = 0; j < golden_pages[i].size(); ++j) golden += (j ? ", " : "") + golden_pages[i][j];
    golden += "] }";
  }
  golden += "] }";
  EXPECT_EQ(doc.to_text(), golden);
}

}  // namespace
}  // namespace vellumdex::doc_template
