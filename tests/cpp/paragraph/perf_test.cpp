// The perf records of text layout while a perf context is installed, and none without one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/perf.h"
#include "layout/perf_context.h"
#include "paragraph_test_support.h"

#include "../common/perf_log_capture.h"

namespace vellumdex::flowable {
namespace {

using namespace ptest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using PerfLog = testing_support::PerfLogCapture;

TEST(ParagraphPerf, RecordsWithAContextOnly) {
  PerfLog log;
  Paragraph p = para("ab cd");
  // This call still fills the caches with nothing logged: the one-line layout at 100 pt (5
  // characters at 7.2 pt make 36 pt) and the widths that the later break at 10 pt finds again.
  // Without it the first records below would be misses.
  p.layout_lines(pt(100));  // no context: nothing logged
  EXPECT_TRUE(log.lines().empty());

  {
    ScopedPerfContext scope(PerfContext{log.logger(), 7});
    p.layout_lines(pt(100));  // cached already: a hit
    p.layout_lines(pt(10));
    // Wrapping and drawing at the same 10 pt reuse those two lines, so each logs a layout hit and
    // no width records.
    p.wrap(pt(10), pt(100));
    auto c = new_canvas();
    p.draw(c, pt(0), pt(0), pt(10), pt(100));
  }
  // The scope has ended, so the context it installed must be gone again.
  EXPECT_EQ(current_perf_context(), nullptr);
  // ElementsAre fixes both number and order. An outer span comes after the records of the layout
  // it contains, so wrap and draw follow their own lines span. The expected span texts stop at the
  // unit and hold no duration, which varies from run to run.
  EXPECT_THAT(
      log.lines(),
      ElementsAre(
          R"({"type":"perf.counts","name":"layout.text.counts","doc_id":7,"counts":{"bytes":5,"lines":1,"cache_hit":1}})",
          R"({"type":"perf.span","name":"layout.text.lines","doc_id":7,"unit":"ms")",
          // Breaking at 10 pt measures " ", the two words and the finished lines, all known from the first
          // layout.
          R"({"type":"perf.counts","name":"layout.text.width","doc_id":7,"counts":{"cache_hit":1}})",
          R"({"type":"perf.counts","name":"layout.text.width","doc_id":7,"counts":{"cache_hit":1}})",
          R"({"type":"perf.counts","name":"layout.text.width","doc_id":7,"counts":{"cache_hit":1}})",
          R"({"type":"perf.counts","name":"layout.text.width","doc_id":7,"counts":{"cache_hit":1}})",
          R"({"type":"perf.counts","name":"layout.text.width","doc_id":7,"counts":{"cache_hit":1}})",
          R"({"type":"perf.counts","name":"layout.text.counts","doc_id":7,"counts":{"bytes":5,"lines":2,"cache_miss":1}})",
          R"({"type":"perf.span","name":"layout.text.lines","doc_id":7,"unit":"ms")",
          R"({"type":"perf.counts","name":"layout.text.counts","doc_id":7,"counts":{"bytes":5,"lines":2,"cache_hit":1}})",
          R"({"type":"perf.span","name":"layout.text.lines","doc_id":7,"unit":"ms")",
          R"({"type":"perf.span","name":"layout.text.wrap","doc_id":7,"unit":"ms")",
          R"({"type":"perf.counts","name":"layout.text.counts","doc_id":7,"counts":{"bytes":5,"lines":2,"cache_hit":1}})",
          R"({"type":"perf.span","name":"layout.text.lines","doc_id":7,"unit":"ms")",
          R"({"type":"perf.span","name":"layout.text.draw","doc_id":7,"unit":"ms")"));
}

TEST(ParagraphPerf, WidthMissThenHit) {
  PerfLog log;
  Paragraph p = para("");
  {
    ScopedPerfContext scope(PerfContext{log.logger(), 3});
    // The first measurement misses and stores the width; the same string then hits.
    p.measure_text_width("new");
    p.measure_text_width("new");
  }
  EXPECT_THAT(log.lines(),
              ElementsAre(R"({"type":"perf.counts","name":"layout.text.width","doc_id":3,"counts":{"cache_miss":1}})",
                          R"({"type":"perf.counts","name":"layout.text.width","doc_id":3,"counts":{"cache_hit":1}})"));
}

TEST(ParagraphPerf, InvisibleParagraphStillLogsItsDrawSpan) {
  PerfLog log;
  Paragraph p = para("x");
  p.style.visible = false;
  {
    // Without a document id the record carries a null doc_id.
    ScopedPerfContext scope(PerfContext{log.logger(), std::nullopt});
    auto c = new_canvas();
    p.draw(c, pt(0), pt(0), pt(10), pt(10));
    EXPECT_TRUE(c.current_commands().empty());
  }
  // The draw span alone is expected: an invisible paragraph logs no layout counts or lines span.
  EXPECT_THAT(log.lines(), ElementsAre(R"({"type":"perf.span","name":"layout.text.draw","doc_id":null,"unit":"ms")"));
}

}  // namespace
}  // namespace vellumdex::flowable
