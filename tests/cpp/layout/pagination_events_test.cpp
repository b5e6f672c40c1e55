/*
 * Pins the exact text of layout and transition events, which are key=value fields joined by bars,
 * and of the page break event, which is a JSON object. Owner metadata arrives as a list of pairs
 * and follows the fixed fields of the bar-separated events, so a change of key order, number
 * format or encoding shows up as a string mismatch.
 */
#include "layout/pagination/pagination_events.h"

#include <gtest/gtest.h>

namespace vellumdex::doc_template {
namespace {

TEST(OwnerTraceFields, CopiesOwnerKeysInFixedOrderAsUrlSafeBase64) {
  EXPECT_EQ(owner_trace_fields({}), "");
  // Neither a key without the owner prefix nor the owner page is copied, so nothing at all is
  // written, not even a bar.
  EXPECT_EQ(owner_trace_fields({{"vd.owner.page", "2"}, {"data", "x"}}), "");
  // The pairs are out of order on purpose: the output order is fixed, not taken from the input. Of
  // the two ids the first wins. Its value "ab>?" would end in "+Pw==" in plain base64; here the
  // plus becomes a minus and the padding is dropped.
  MetadataPairs meta = {
      {"vd.owner.classes", "a b"}, {"vd.owner.id", "ab>?"}, {"vd.owner.id", "second"},
      {"vd.owner.tag", "div"},     {"vd.owner.selector", "#x"}, {"vd.owner.page", "3"},
  };
  EXPECT_EQ(owner_trace_fields(meta),
            "|owner_selector_b64=I3g|owner_tag_b64=ZGl2|owner_id_b64=YWI-Pw|owner_classes_b64=YSBi");
}

TEST(LayoutEvent, PrintsTheTraceInMilliPointsWithZerosForWhatWasNotAsked) {
  frame::FrameAddTrace t;
  t.reason = frame::kReasonNoRemainingHeight;
  // The trace holds the result as a number: 2 prints as overflow, and 0 further down as placed.
  t.result = 2;
  t.avail_w = Pt::from_f64(12.5);
  t.frame_x = Pt::from_f64(-3);
  // Half a milli-point, which rounds up and prints as 1.
  t.frame_y = Pt::from_f64(0.0005);
  t.frame_w = Pt::from_f64(12.5);
  t.cursor_y_before = Pt::from_f64(100);
  t.frame_h = Pt::from_f64(100);
  LayoutEvent e{4, 2, "test::Block", 1, true, false};
  EXPECT_EQ(format_layout_event(e, t, kSeverityFatalUnplaceable, {}),
            "event=layout|source_order=4|segment_index=2|flowable=test::Block|frame_index=1|is_last_frame=1|"
            "placed_on_page_before=0|result=overflow|reason=no_remaining_height|overflow_severity=fatal_unplaceable|"
            "cursor_y_before=100000|avail_w=12500|avail_h=0|frame_x=-3000|frame_y=1|frame_w=12500|frame_h=100000|"
            "wrapped_w=0|wrapped_h=0|placed_x=0|placed_y=0|placed_w=0|placed_h=0");

  // The same trace is reused, so fields not set again keep their values from the first event.
  t.result = 0;
  t.reason = frame::kReasonForcedUnsplittableFullFrame;
  t.placed = Rect{Pt::from_f64(-3), Pt::from_f64(12.5), Pt::from_f64(12.5), Pt::from_f64(40)};
  const std::string placed = format_layout_event(e, t, std::nullopt, {{"vd.owner.dom_path", "html>body"}});
  EXPECT_NE(placed.find("|result=placed|reason=forced_unsplittable_full_frame|overflow_severity=none|"),
            std::string::npos);
  EXPECT_EQ(placed.substr(placed.find("|placed_x=")),
            "|placed_x=-3000|placed_y=12500|placed_w=12500|placed_h=40000|owner_dom_path_b64=aHRtbD5ib2R5");
}

TEST(TransitionEvent, FormatsKeysInOrderThenOwnerFields) {
  // The absent document id prints as null, and the quote and the control byte in the flowable's
  // name have to be escaped to keep the JSON valid.
  EXPECT_EQ(format_page_break_json(TransitionEvent{2, 2, 1, 2, kTransitionFrameOverflow, "a\"b\x01", 0, 0},
                                   std::nullopt),
            R"({"type":"jit.page_break","doc_id":null,"code":"PAGE_BREAK_TRIGGER","reason":"frame_overflow",)"
            R"("from_page":2,"to_page":2,"frame_index":1,"flowable":"a\"b\u0001"})");
  TransitionEvent e{1, 2, 0, 0, "break_before_page", "vellumdex::flowable::Spacer", 3, 0};
  EXPECT_EQ(format_transition_event(e, {}),
            "event=transition|from_page=1|to_page=2|from_frame_index=0|to_frame_index=0|reason=break_before_page|"
            "flowable=vellumdex::flowable::Spacer|source_order=3|segment_index=0");
  // The same event with one owner key: the fixed part is unchanged and the encoded role comes
  // last.
  EXPECT_EQ(format_transition_event(e, {{"vd.owner.role", "main"}}),
            "event=transition|from_page=1|to_page=2|from_frame_index=0|to_frame_index=0|reason=break_before_page|"
            "flowable=vellumdex::flowable::Spacer|source_order=3|segment_index=0|owner_role_b64=bWFpbg");
}

}  // namespace
}  // namespace vellumdex::doc_template
