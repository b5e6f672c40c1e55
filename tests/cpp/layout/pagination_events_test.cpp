#include "layout/pagination_events.h"

#include <gtest/gtest.h>

namespace vellumdex::doc_template {
namespace {

TEST(OwnerTraceFields, CopiesOwnerKeysInFixedOrderAsUrlSafeBase64) {
  EXPECT_EQ(owner_trace_fields({}), "");
  EXPECT_EQ(owner_trace_fields({{"vd.owner.page", "2"}, {"data", "x"}}), "");
  MetadataPairs meta = {
      {"vd.owner.classes", "a b"}, {"vd.owner.id", "ab>?"}, {"vd.owner.id", "second"},
      {"vd.owner.tag", "div"},     {"vd.owner.selector", "#x"}, {"vd.owner.page", "3"},
  };
  EXPECT_EQ(owner_trace_fields(meta),
            "|owner_selector_b64=I3g|owner_tag_b64=ZGl2|owner_id_b64=YWI-Pw|owner_classes_b64=YSBi");
}

TEST(TransitionEvent, FormatsKeysInOrderThenOwnerFields) {
  TransitionEvent e{1, 2, 0, 0, "break_before_page", "vellumdex::flowable::Spacer", 3, 0};
  EXPECT_EQ(format_transition_event(e, {}),
            "event=transition|from_page=1|to_page=2|from_frame_index=0|to_frame_index=0|reason=break_before_page|"
            "flowable=vellumdex::flowable::Spacer|source_order=3|segment_index=0");
  EXPECT_EQ(format_transition_event(e, {{"vd.owner.role", "main"}}),
            "event=transition|from_page=1|to_page=2|from_frame_index=0|to_frame_index=0|reason=break_before_page|"
            "flowable=vellumdex::flowable::Spacer|source_order=3|segment_index=0|owner_role_b64=bWFpbg");
}

}  // namespace
}  // namespace vellumdex::doc_template
