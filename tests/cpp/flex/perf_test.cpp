// The perf records of flex containers and inline-block rows while a perf context is installed, none without.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/perf.h"
#include "layout/perf_context.h"
#include "flex_test_support.h"

#include "../common/perf_log_capture.h"

namespace vellumdex::flowable {
namespace {

using namespace ftest;
using ::testing::ElementsAre;

using PerfLog = testing_support::PerfLogCapture;

// Runs wraps and draws under a scoped perf context and compares the captured log with an exact
// sequence of lines. A wrap's counts come before its span, and a draw adds only a span of its own.
// The expected span lines stop after the unit, so no measured time is compared. Because the order
// is checked too, adding or moving a call inside a scope changes the expected list.
TEST(FlexPerf, WrapAndDrawRecords) {
  PerfLog log;
  const FlexFlowable empty = flex_row({});
  const FlexFlowable row = flex_row({box_item("a", 60, 10), box_item("b", 60, 10), box_item("c", 60, 10)}, 0, true);
  const FlexFlowable column = flex_column({box_item("a", 60, 10)});
  row.wrap(pt(100), kUnbounded);  // no context: nothing logged
  EXPECT_TRUE(log.lines().empty());
  {
    // The log is declared outside this block, so it outlives the context that uses its logger. The
    // id 4 comes back as doc_id in each record.
    ScopedPerfContext scope(PerfContext{log.logger(), 4});
    empty.wrap(pt(100), kUnbounded);
    row.wrap(pt(100), kUnbounded);
    // A second wrap at the same size is logged in full again, with its own counts and span.
    row.wrap(pt(100), kUnbounded);
    column.wrap(pt(100), pt(50));
    auto c = new_canvas();
    row.draw(c, Pt{}, Pt{}, pt(100), kUnbounded);
    empty.draw(c, Pt{}, Pt{}, pt(100), kUnbounded);
  }
  // The first span is the empty container's, which logs no counts. Two items of 60 pt need 120 pt
  // and the row has 100, so its three items take three lines. The column's counts give no lines.
  EXPECT_THAT(log.lines(),
              ElementsAre(R"({"type":"perf.span","name":"layout.flex.wrap","doc_id":4,"unit":"ms")",
                          R"({"type":"perf.counts","name":"layout.flex.counts","doc_id":4,"counts":{"items":3,"lines":3}})",
                          R"({"type":"perf.span","name":"layout.flex.wrap","doc_id":4,"unit":"ms")",
                          R"({"type":"perf.counts","name":"layout.flex.counts","doc_id":4,"counts":{"items":3,"lines":3}})",
                          R"({"type":"perf.span","name":"layout.flex.wrap","doc_id":4,"unit":"ms")",
                          R"({"type":"perf.counts","name":"layout.flex.counts","doc_id":4,"counts":{"items":1}})",
                          R"({"type":"perf.span","name":"layout.flex.wrap","doc_id":4,"unit":"ms")",
                          R"({"type":"perf.span","name":"layout.flex.draw","doc_id":4,"unit":"ms")",
                          R"({"type":"perf.span","name":"layout.flex.draw","doc_id":4,"unit":"ms")"));
}

// Unlike an empty flex container, an empty inline-block row still logs its counts, with 0 items.
TEST(InlineBlockPerf, WrapAndDrawRecords) {
  PerfLog log;
  const InlineBlockLayoutFlowable empty = InlineBlockLayoutFlowable::new_pt({}, Pt{}, {});
  const InlineBlockLayoutFlowable row =
      InlineBlockLayoutFlowable::new_pt({InlineChild{share(Box("a", pt(10), pt(10)))}}, Pt{}, {});
  {
    // Without a document id the records carry a null doc_id.
    ScopedPerfContext scope(PerfContext{log.logger(), std::nullopt});
    empty.wrap(pt(100), pt(100));
    row.wrap(pt(100), pt(100));
    auto c = new_canvas();
    row.draw(c, Pt{}, Pt{}, pt(100), pt(100));
  }
  // Two wraps give a counts line and a span each, and the one draw ends the list: five lines.
  EXPECT_THAT(log.lines(),
              ElementsAre(R"({"type":"perf.counts","name":"layout.inline.counts","doc_id":null,"counts":{"items":0}})",
                          R"({"type":"perf.span","name":"layout.inline.wrap","doc_id":null,"unit":"ms")",
                          R"({"type":"perf.counts","name":"layout.inline.counts","doc_id":null,"counts":{"items":1}})",
                          R"({"type":"perf.span","name":"layout.inline.wrap","doc_id":null,"unit":"ms")",
                          R"({"type":"perf.span","name":"layout.inline.draw","doc_id":null,"unit":"ms")"));
}

}  // namespace
}  // namespace vellumdex::flowable
