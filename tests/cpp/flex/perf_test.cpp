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

namespace vellumdex::flowable {
namespace {

using namespace ftest;
using ::testing::ElementsAre;

class PerfLog {
 public:
  PerfLog() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vd_flex_perf_XXXXXX").string();
    if (::mkdtemp(tmpl.data())) dir_ = tmpl;
    auto made = perf::PerfLogger::create(dir_ / "perf.log");
    EXPECT_TRUE(made.ok());
    logger_.emplace(std::move(made).value());
  }
  ~PerfLog() {
    logger_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  perf::PerfLogger& logger() { return *logger_; }
  // The lines written so far, with the timing of spans cut off.
  std::vector<std::string> lines() {
    logger_->flush();
    std::ifstream in(dir_ / "perf.log");
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
      const size_t ms = line.find(",\"ms\":");
      out.push_back(ms == std::string::npos ? line : line.substr(0, ms));
    }
    return out;
  }

 private:
  std::filesystem::path dir_;
  std::optional<perf::PerfLogger> logger_;
};

TEST(FlexPerf, WrapAndDrawRecords) {
  PerfLog log;
  const FlexFlowable empty = flex_row({});
  const FlexFlowable row = flex_row({box_item("a", 60, 10), box_item("b", 60, 10), box_item("c", 60, 10)}, 0, true);
  const FlexFlowable column = flex_column({box_item("a", 60, 10)});
  row.wrap(pt(100), kUnbounded);  // no context: nothing logged
  EXPECT_TRUE(log.lines().empty());
  {
    ScopedPerfContext scope(PerfContext{log.logger(), 4});
    empty.wrap(pt(100), kUnbounded);
    row.wrap(pt(100), kUnbounded);
    row.wrap(pt(100), kUnbounded);
    column.wrap(pt(100), pt(50));
    auto c = new_canvas();
    row.draw(c, Pt{}, Pt{}, pt(100), kUnbounded);
    empty.draw(c, Pt{}, Pt{}, pt(100), kUnbounded);
  }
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

TEST(InlineBlockPerf, WrapAndDrawRecords) {
  PerfLog log;
  const InlineBlockLayoutFlowable empty = InlineBlockLayoutFlowable::new_pt({}, Pt{}, {});
  const InlineBlockLayoutFlowable row =
      InlineBlockLayoutFlowable::new_pt({InlineChild{share(Box("a", pt(10), pt(10)))}}, Pt{}, {});
  {
    ScopedPerfContext scope(PerfContext{log.logger(), std::nullopt});
    empty.wrap(pt(100), pt(100));
    row.wrap(pt(100), pt(100));
    auto c = new_canvas();
    row.draw(c, Pt{}, Pt{}, pt(100), pt(100));
  }
  EXPECT_THAT(log.lines(),
              ElementsAre(R"({"type":"perf.counts","name":"layout.inline.counts","doc_id":null,"counts":{"items":0}})",
                          R"({"type":"perf.span","name":"layout.inline.wrap","doc_id":null,"unit":"ms")",
                          R"({"type":"perf.counts","name":"layout.inline.counts","doc_id":null,"counts":{"items":1}})",
                          R"({"type":"perf.span","name":"layout.inline.wrap","doc_id":null,"unit":"ms")",
                          R"({"type":"perf.span","name":"layout.inline.draw","doc_id":null,"unit":"ms")"));
}

}  // namespace
}  // namespace vellumdex::flowable
