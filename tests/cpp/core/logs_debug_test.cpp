/*
 * Checks a debug log that writes one line per event and keeps named counters, both shared by the
 * copies of a handle. Events go out as given, while increments add up in memory until emit_summary
 * writes them as one sorted JSON line and starts afresh. Output is buffered, so the tests that
 * read the file first flush the log or let its last handle go.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/debug.h"
#include "logs_test_support.h"

using logs_test::parse_line;
using logs_test::read_lines;
using logs_test::TempDir;
using vellumdex::debug::DebugLogger;

namespace {
DebugLogger make_logger(const std::filesystem::path& path) {
  auto made = DebugLogger::create(path);
  // A gtest ASSERT needs a function that returns void, so this helper has to use EXPECT.
  EXPECT_TRUE(made.ok());
  return std::move(made).value();
}
}  // namespace

TEST(DebugLogger, WritesEventsAndSortedSummaryThenAnEmptyOne) {
  TempDir dir;
  auto path = dir / "debug.log";
  DebugLogger log = make_logger(path);
  // The copy works on the same counters: css.rules gets 2 through one handle and 3 through the
  // other, and the summary shows 5.
  DebugLogger clone = log;
  log.log_json(R"({"type":"jit.page_break","page":1})");
  clone.increment("css.rules", 2);
  log.increment("b", 1);
  clone.increment("B", 7);
  log.increment("css.rules", 3);
  log.increment("a\"\x01", 1);
  // Adding zero still creates the counter, so "zero" shows up in the summary.
  log.increment("zero", 0);
  log.emit_summary("render");
  // The first summary cleared the counters, also for the other handle, so this one has empty
  // counts. The context is escaped just like the counter names.
  clone.emit_summary("render \"two\"\x1b");
  log.flush();
  std::vector<std::string> want = {
      R"({"type":"jit.page_break","page":1})",
      R"({"type":"debug.summary","context":"render","counts":{"B":7,"a\"\u0001":1,"b":1,"css.rules":5,"zero":0}})",
      R"({"type":"debug.summary","context":"render \"two\"\u001b","counts":{}})",
  };
  auto lines = read_lines(path);
  EXPECT_EQ(lines, want);
  for (const auto& line : lines) EXPECT_TRUE(parse_line(line).is_object()) << line;
}

TEST(DebugLogger, LogJsonWritesTheTextAsGiven) {
  TempDir dir;
  auto path = dir / "debug.log";
  {
    DebugLogger log = make_logger(path);
    log.log_json("{}");
    log.log_json("not json \x01");
  }  // dropping the last handle writes the buffer out
  EXPECT_EQ(logs_test::read_file(path), "{}\nnot json \x01\n");
}

TEST(DebugLogger, CountersSaturate) {
  TempDir dir;
  auto path = dir / "debug.log";
  DebugLogger log = make_logger(path);
  // One below the maximum plus 2 would wrap around to 0; the counter stops at the maximum instead,
  // and the next increment leaves it there.
  log.increment("n", std::numeric_limits<uint64_t>::max() - 1);
  log.increment("n", 2);
  log.increment("n", 2);
  log.emit_summary("c");
  log.flush();
  EXPECT_EQ(read_lines(path), std::vector<std::string>{
                                  R"({"type":"debug.summary","context":"c","counts":{"n":18446744073709551615}})"});
}

TEST(DebugLogger, CreateReportsIoErrors) {
  TempDir dir;
  auto failed = DebugLogger::create(dir / "missing" / "debug.log");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind(), vellumdex::error::ErrorKind::IoError);
  // A failed create must not make the missing parent directory as a side effect.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(DebugLogger, ConcurrentWritersGiveWholeLines) {
  TempDir dir;
  auto path = dir / "debug.log";
  constexpr int kThreads = 8;
  constexpr int kEvents = 500;
  {
    DebugLogger log = make_logger(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // The handle is captured by value, so each thread writes through its own copy onto the
      // shared state.
      threads.emplace_back([log, t] {
        // Length and letter of the padding depend on the thread, for example 256 times 'c' for
        // thread 2. Lines mixed from two threads would then fail to parse or show the wrong
        // padding.
        std::string line = R"({"type":"test.event","thread":)" + std::to_string(t) + R"(,"pad":")" +
                           std::string(150 + 53 * t, 'a' + t) + "\"}";
        for (int i = 0; i < kEvents; ++i) {
          log.log_json(line);
          log.increment("events", 1);
        }
      });
    }
    // The threads must be joined before the summary, or it could miss increments that are still to
    // come.
    for (auto& th : threads) th.join();
    log.emit_summary("threads");
  }
  auto lines = read_lines(path);
  // 8 threads with 500 events each, plus the summary as the last line, make 4001.
  ASSERT_EQ(lines.size(), size_t{kThreads * kEvents + 1});
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    auto j = parse_line(lines[i]);
    ASSERT_TRUE(j.is_object()) << lines[i];
    int t = j["thread"].get<int>();
    EXPECT_EQ(j["pad"], std::string(150 + 53 * t, 'a' + t));
  }
  EXPECT_EQ(parse_line(lines.back())["counts"]["events"], kThreads * kEvents);
}
