/*
 * Checks a performance log that writes timing spans and counts as JSON lines and, when its last
 * handle goes, a second "hot" file with ranked totals. Copies of a handle share the output buffer
 * and the totals. Tests therefore keep the logger in an inner block: lines can be read inside it
 * after a flush, but the hot file exists only after the block has ended. The expected lines are
 * exact, so key order and number format are part of the check.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/perf.h"
#include "logs_test_support.h"

using logs_test::parse_line;
using logs_test::read_lines;
using logs_test::TempDir;
using vellumdex::perf::hot_log_path;
using vellumdex::perf::PerfLogger;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

PerfLogger make_logger(const std::filesystem::path& path) {
  auto made = PerfLogger::create(path);
  EXPECT_TRUE(made.ok());
  return std::move(made).value();
}

void expect_all_lines_are_json(const std::vector<std::string>& lines) {
  // The exact comparisons alone would not show that the expected text itself is valid JSON.
  for (const auto& line : lines) EXPECT_TRUE(parse_line(line).is_object()) << line;
}

}  // namespace

TEST(PerfLogger, WritesExactSpanAndCountsLines) {
  TempDir dir;
  auto path = dir / "perf.log";
  {
    PerfLogger log = make_logger(path);
    log.log_span_ms("a\"b", std::nullopt, 2.0);
    log.log_span_ms("layout.wrap", 3, 1.5);
    // The counts in a line keep the order given by the caller: rows stays before cells, with no
    // sorting as in the debug log.
    log.log_counts("layout", 1, {{"rows", 3}, {"cells", 10}});
    log.log_counts("empty", std::nullopt, {});
    // Document 0 is a real id and must not turn into null, which stands for no document. The
    // largest 64-bit count must keep all its digits, so it cannot go through a double.
    log.log_counts("k", 0, {{"q\"\\", kMax}});
    // The logger is still alive here, so without the flush the lines could still sit in its
    // buffer.
    log.flush();
    auto lines = read_lines(path);
    std::vector<std::string> want = {
        R"({"type":"perf.span","name":"a\"b","doc_id":null,"unit":"ms","ms":2.000})",
        R"({"type":"perf.span","name":"layout.wrap","doc_id":3,"unit":"ms","ms":1.500})",
        R"({"type":"perf.counts","name":"layout","doc_id":1,"counts":{"rows":3,"cells":10}})",
        R"({"type":"perf.counts","name":"empty","doc_id":null,"counts":{}})",
        R"({"type":"perf.counts","name":"k","doc_id":0,"counts":{"q\"\\":18446744073709551615}})",
    };
    EXPECT_EQ(lines, want);
    expect_all_lines_are_json(lines);
    EXPECT_EQ(parse_line(lines[0])["name"], "a\"b");
  }
}

// Names with control characters other than the five short escapes, and non-finite times, must still give
// valid JSON lines in both the log and the hot summary.
TEST(PerfLogger, ControlCharactersAndNonFiniteTimesStayValidJson) {
  TempDir dir;
  auto path = dir / "perf.log";
  {
    PerfLogger log = make_logger(path);
    log.log_span_ms("x\x01y", std::nullopt, kNaN);
    log.log_span_ms("inf\x1f", 2, kInf);
    log.log_span_ms("neg", 2, -kInf);
    log.log_span_ms("tab\tnl\n", 2, 0.25);
    log.log_counts("c\x02", std::nullopt, {{"k\x7f\x03", 1}});
    log.flush();
    auto lines = read_lines(path);
    std::vector<std::string> want = {
        R"({"type":"perf.span","name":"x\u0001y","doc_id":null,"unit":"ms","ms":null})",
        R"({"type":"perf.span","name":"inf\u001f","doc_id":2,"unit":"ms","ms":null})",
        R"({"type":"perf.span","name":"neg","doc_id":2,"unit":"ms","ms":null})",
        R"({"type":"perf.span","name":"tab\tnl\n","doc_id":2,"unit":"ms","ms":0.250})",
        "{\"type\":\"perf.counts\",\"name\":\"c\\u0002\",\"doc_id\":null,\"counts\":{\"k\x7f\\u0003\":1}}",
    };
    EXPECT_EQ(lines, want);
    expect_all_lines_are_json(lines);
    EXPECT_EQ(parse_line(lines[0])["name"], "x\x01y");
    EXPECT_TRUE(parse_line(lines[0])["ms"].is_null());
  }
  auto hot = read_lines(dir / "perf_hot.log");
  // Four spans with different names and one count key give five lines.
  ASSERT_EQ(hot.size(), 5u);
  expect_all_lines_are_json(hot);
  // Totals that are not numbers rank after every number; infinite ones count as the largest.
  EXPECT_EQ(hot[0], R"({"type":"perf.hot.span","rank":1,"name":"inf\u001f","unit":"ms","agg":"sum","ms":null,"count":1,"avg_ms":null})");
  // NaN comes last of the four spans, even behind negative infinity. It compares false with every
  // number, so a plain comparison would give the sort no consistent order.
  EXPECT_EQ(parse_line(hot[3])["name"], "x\x01y");
  EXPECT_TRUE(parse_line(hot[3])["ms"].is_null());
  // Counts are ranked on their own, starting again at 1, under the group name and key joined by a
  // dot. The literal is split because a raw string would not turn \x7f into the DEL byte.
  EXPECT_EQ(hot[4], R"({"type":"perf.hot.count","rank":1,"name":"c\u0002.k)" "\x7f" R"(\u0003","value":1})");
}

TEST(PerfLogger, HotSummarySumsSpansAndCountsWhenTheLastHandleGoes) {
  TempDir dir;
  auto path = dir / "vellumdex_perf.log";
  auto hot_path = dir / "vellumdex_perf_hot.log";
  {
    PerfLogger log = make_logger(path);
    PerfLogger clone = log;
    log.log_span_ms("p", 0, 1.0);
    clone.log_span_ms("p", 1, 2.0);
    log.log_span_ms("q", std::nullopt, 5.0);
    log.log_counts("layout", 0, {{"rows", 3}, {"cells", 1}});
    clone.log_counts("layout", 1, {{"rows", 4}});
    clone.log_counts("text", 1, {{"runs", 2}});
    { PerfLogger gone = std::move(log); }
    // gone took over log's share and has already ended, which leaves clone as the last holder
    // until the block closes.
    EXPECT_FALSE(std::filesystem::exists(hot_path)) << "a clone still holds the state";
    EXPECT_EQ(read_lines(path).size(), 0u) << "lines stay buffered until flushed or dropped";
  }
  // Three spans and three counts calls give six lines, whichever handle wrote them.
  EXPECT_EQ(read_lines(path).size(), 6u);
  // Totals are summed by name across documents and handles: p has 1.0 + 2.0 = 3.000 over 2 spans,
  // so an average of 1.500, and ranks behind q with 5.000. layout.rows is 3 + 4 = 7.
  std::vector<std::string> want = {
      R"({"type":"perf.hot.span","rank":1,"name":"q","unit":"ms","agg":"sum","ms":5.000,"count":1,"avg_ms":5.000})",
      R"({"type":"perf.hot.span","rank":2,"name":"p","unit":"ms","agg":"sum","ms":3.000,"count":2,"avg_ms":1.500})",
      R"({"type":"perf.hot.count","rank":1,"name":"layout.rows","value":7})",
      R"({"type":"perf.hot.count","rank":2,"name":"text.runs","value":2})",
      R"({"type":"perf.hot.count","rank":3,"name":"layout.cells","value":1})",
  };
  EXPECT_EQ(read_lines(hot_path), want);
}

TEST(PerfLogger, HotSummaryKeepsTheHundredLargest) {
  TempDir dir;
  auto path = dir / "trace.1.json";
  {
    PerfLogger log = make_logger(path);
    // Each name is used once with its number as the total, so the expected ranking is simply 150
    // down to 1.
    for (int i = 1; i <= 150; ++i) {
      log.log_span_ms("span" + std::to_string(i), std::nullopt, i);
      log.log_counts("n", std::nullopt, {{std::to_string(i), static_cast<uint64_t>(i)}});
    }
  }
  // The last extension alone is replaced, so "trace.1" stays in the name.
  auto hot = read_lines(dir / "trace.1_hot.log");
  // The limit of 100 holds for spans and counts separately: 100 span lines come first, then 100
  // count lines.
  ASSERT_EQ(hot.size(), 200u);
  for (int rank = 1; rank <= 100; ++rank) {
    auto span = parse_line(hot[rank - 1]);
    EXPECT_EQ(span["type"], "perf.hot.span");
    EXPECT_EQ(span["rank"], rank);
    // Rank 1 is span150 and rank 100 is span51; the 50 smallest are left out.
    EXPECT_EQ(span["name"], "span" + std::to_string(151 - rank));
    auto count = parse_line(hot[100 + rank - 1]);
    EXPECT_EQ(count["type"], "perf.hot.count");
    EXPECT_EQ(count["rank"], rank);
    EXPECT_EQ(count["value"], 151 - rank);
  }
}

TEST(PerfLogger, CountTotalsSaturate) {
  TempDir dir;
  {
    PerfLogger log = make_logger(dir / "p.log");
    // One below the maximum plus 5 would wrap around to 3. The total stays at the maximum instead,
    // and the further 1 does not move it.
    log.log_counts("c", std::nullopt, {{"k", kMax - 1}});
    log.log_counts("c", std::nullopt, {{"k", 5}});
    log.log_counts("c", std::nullopt, {{"k", 1}});
  }
  EXPECT_EQ(read_lines(dir / "p_hot.log"),
            std::vector<std::string>{R"({"type":"perf.hot.count","rank":1,"name":"c.k","value":18446744073709551615})"});
}

TEST(PerfLogger, HotFileName) {
  // The hot file sits beside the log and is named after it, with "_hot.log" in place of the last
  // extension. For ".hidden" the whole name counts as the extension, which leaves "_hot.log". A
  // path without a file name, or with one that is not valid UTF-8, falls back to the default name
  // in the same directory.
  struct Case {
    std::filesystem::path log;
    std::filesystem::path hot;
  } cases[] = {
      {"vellumdex_perf.log", "vellumdex_perf_hot.log"},
      {"out/trace.1.json", "out/trace.1_hot.log"},
      {"/tmp/noext", "/tmp/noext_hot.log"},
      {".hidden", "_hot.log"},
      {"out/", "out/vellumdex_perf_hot.log"},
      {"out/.", "out/vellumdex_perf_hot.log"},
      {"", "vellumdex_perf_hot.log"},
      {"out/bad\xff.log", "out/vellumdex_perf_hot.log"},
      {"out/caf\xc3\xa9.log", "out/caf\xc3\xa9_hot.log"},
  };
  for (const auto& c : cases) EXPECT_EQ(hot_log_path(c.log), c.hot) << c.log;
}

TEST(PerfLogger, CreateTruncatesAndReportsIoErrors) {
  TempDir dir;
  auto path = dir / "perf.log";
  {
    std::ofstream old(path);
    old << "old contents\n";
  }
  {
    PerfLogger log = make_logger(path);
    // Creating the logger already empties the file, before anything is logged.
    EXPECT_EQ(logs_test::read_file(path), "");
  }

  auto missing_dir = dir / "missing";
  auto failed = PerfLogger::create(missing_dir / "perf.log");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind(), vellumdex::error::ErrorKind::IoError);
  EXPECT_EQ(failed.error().display(), "io error: No such file or directory (os error 2)");
  // The missing directory must not be created by the failed attempt.
  EXPECT_FALSE(std::filesystem::exists(missing_dir));
}

TEST(PerfLogger, ConcurrentWritersGiveWholeLines) {
  TempDir dir;
  auto path = dir / "perf.log";
  constexpr int kThreads = 8;
  constexpr int kSpansPerThread = 400;
  {
    PerfLogger log = make_logger(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // Each thread holds its own copy of the handle. The hot file appears once those copies and
      // the outer one are gone, so the threads have to be joined before the block ends.
      threads.emplace_back([log, t] {
        // Long names so that lines straddle the output buffer's edge.
        std::string name = "thread" + std::to_string(t) + std::string(200 + 37 * t, 'x');
        for (int i = 0; i < kSpansPerThread; ++i) {
          log.log_span_ms(name, static_cast<size_t>(t), 0.5);
          log.log_counts(name, static_cast<size_t>(t), {{"i", 1}});
        }
      });
    }
    for (auto& th : threads) th.join();
  }
  auto lines = read_lines(path);
  // Two lines per round, 8 threads and 400 rounds make 6400; a lost line shows up here.
  ASSERT_EQ(lines.size(), size_t{2 * kThreads * kSpansPerThread});
  std::map<int, int> spans_per_thread;
  for (const auto& line : lines) {
    auto j = parse_line(line);
    ASSERT_TRUE(j.is_object()) << line;
    // The document id carries the thread number, from which the full name is rebuilt. A line
    // pieced together from two threads would fail to parse or have a name that does not fit its
    // id.
    int t = j["doc_id"].get<int>();
    EXPECT_EQ(j["name"], "thread" + std::to_string(t) + std::string(200 + 37 * t, 'x'));
    if (j["type"] == "perf.span") ++spans_per_thread[t];
  }
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(spans_per_thread[t], kSpansPerThread);

  auto hot = read_lines(dir / "perf_hot.log");
  // One span name and one count key per thread give 16 lines, well below the limit, with the spans
  // in the first half.
  ASSERT_EQ(hot.size(), size_t{2 * kThreads});
  for (int i = 0; i < kThreads; ++i) {
    // The eight totals are equal, so the order among the threads says nothing and names are not
    // checked here.
    auto span = parse_line(hot[i]);
    EXPECT_EQ(span["count"], kSpansPerThread);
    // 400 times 0.5 is exactly 200: 0.5 and its partial sums have exact binary forms, so comparing
    // with == works whatever order the threads add in.
    EXPECT_EQ(span["ms"], 200.0);
    EXPECT_EQ(parse_line(hot[kThreads + i])["value"], kSpansPerThread);
  }
}
