#include <gtest/gtest.h>
#include <stdlib.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/temp_dir.h"
#include "core/bounded_channel.h"
#include "engine/batch_parallel.h"
#include "engine/batch_sequential.h"
#include "engine/batch_stream_order.h"
#include "engine/batch_streamed.h"
#include "engine/batch_take_in_order.h"
#include "engine/batch_task.h"
#include "engine/spill_store.h"
#include "pdf/pdf_stream_writer.h"
#include "engine_test_support.h"

using namespace vellumdex;
using namespace vellumdex::engine;
using vellumdex::testing_support::TempDir;
using vellumdex::testing_support::engine_with;
using vellumdex::testing_support::read_file;

namespace {

// The names in a directory, sorted: a failed batch leaves no temporary file behind.
std::vector<std::string> files_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

size_t count_of(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Small documents of different lengths (so they finish out of order); every third one has two pages.
std::vector<std::string> invoices(size_t n) {
  std::vector<std::string> out;
  for (size_t i = 0; i < n; ++i) {
    std::string html = "<h1>Invoice " + std::to_string(i) + "</h1>";
    for (size_t row = 0; row < 1 + i % 5; ++row) html += "<p>Item " + std::to_string(row) + " of " + std::to_string(i) + "</p>";
    if (i % 3 == 2) html += "<p style='break-before:page'>Terms</p>";
    out.push_back(std::move(html));
  }
  return out;
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1); else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A one-page document that shows its index as the width of a rectangle.
canvas::Document numbered_document(size_t i) {
  canvas::Document d;
  d.page_size = types::Size{Pt::from_f64(200), Pt::from_f64(100)};
  canvas::Page page;
  page.commands.push_back(
      canvas::cmd::DrawRect{Pt::from_f64(1), Pt::from_f64(1), Pt::from_f64(1.0 + static_cast<double>(i)), Pt::from_f64(5)});
  d.pages.push_back(std::move(page));
  return d;
}

pdf::PdfStreamWriter buffer_writer(std::string& out) {
  auto w = pdf::PdfStreamWriter::create(pdf::PdfSink::to_buffer(&out), Pt::from_f64(200), Pt::from_f64(100), nullptr,
                                        pdf::PdfOptions{});
  EXPECT_TRUE(w.ok());
  return std::move(w).value();
}

template <typename F>
auto in_pool(int threads, F&& f) {
  tbb::task_arena arena(threads);
  return arena.execute(std::forward<F>(f));
}

}  // namespace

TEST(BoundedChannel, ClosingEitherEndReleasesTheOtherSide) {
  channel::BoundedChannel<int> c(2);
  ASSERT_TRUE(c.send(1));
  ASSERT_TRUE(c.send(2));
  // A third send waits for room until the receiver goes; then it fails instead of blocking forever.
  std::thread sender([&] { EXPECT_FALSE(c.send(3)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  c.close_receiver();
  sender.join();
  EXPECT_FALSE(c.receive().has_value());

  // Closing the sending side lets the receiver drain what is queued, then see the end.
  channel::BoundedChannel<int> d(4);
  ASSERT_TRUE(d.send(7));
  std::thread closer([&] { d.close_sender(); });
  closer.join();
  EXPECT_EQ(d.receive(), 7);
  EXPECT_FALSE(d.receive().has_value());
  EXPECT_FALSE(d.send(8));
}

TEST(StreamedBatch, SettingsFromThreadsEnvironmentAndDurations) {
  EXPECT_EQ(batch_channel_capacity(8), 32u);
  EXPECT_EQ(batch_channel_capacity(100), 256u);
  EXPECT_EQ(batch_channel_capacity(0), 4u);

  struct Case {
    std::optional<std::string_view> on, dir;
    bool spills;
  } cases[] = {{"1", {}, true},   {"TRUE", {}, true}, {"tRuE", {}, true}, {" 1", {}, false},
               {"yes", {}, false}, {"true ", {}, false}, {{}, {}, false},  {{}, "/x/spill", true}};
  for (const Case& c : cases) {
    EXPECT_EQ(spill_root_from(c.on, c.dir).has_value(), c.spills) << (c.on ? *c.on : "(unset)");
  }
  {
    // With only the switch, each store's private directory sits right in the temporary directory: no folder of a
    // fixed name there that someone else could have made first.
    TempDir tmp;
    ScopedEnv tmpdir("TMPDIR", tmp.path().c_str());
    ScopedEnv spill("VELLUMDEX_JIT_SPILL", "1");
    ScopedEnv spill_dir("VELLUMDEX_JIT_SPILL_DIR", nullptr);
    ASSERT_EQ(spill_root_from_environment(), tmp.path());
    auto store = spill::SpillStore::create(*spill_root_from_environment());
    ASSERT_TRUE(store.ok());
    EXPECT_EQ((*store)->dir().parent_path(), tmp.path());
    EXPECT_EQ(std::filesystem::status((*store)->dir()).permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1);
  }
  EXPECT_EQ(spill_root_from({}, "/x/spill"), std::filesystem::path("/x/spill"));

  using std::chrono::nanoseconds;
  EXPECT_EQ(short_duration_text(nanoseconds(1'250'000'000)), "1.25s");
  EXPECT_EQ(short_duration_text(nanoseconds(340'100'000)), "340.10ms");
  EXPECT_EQ(short_duration_text(nanoseconds(12)), "12.00ns");
  EXPECT_EQ(short_duration_text(nanoseconds(1'005)), "1.01µs");  // half up
  EXPECT_EQ(short_duration_text(nanoseconds(999'999)), "1000.00µs");
  EXPECT_EQ(short_duration_text(nanoseconds(0)), "0.00ns");
}

TEST(SequentialBatch, FileAndBufferFormsAgreeAndKeepOrder) {
  const VellumDex e = engine_with({});
  TempDir dir;
  const std::vector<std::string> docs = invoices(5);
  auto written = render_many_to_file(e, docs, "", dir / "seq.pdf");
  ASSERT_TRUE(written.ok()) << written.error().display();
  const std::string file = read_file(dir / "seq.pdf");
  EXPECT_EQ(file.size(), *written);
  auto buffer = render_many_to_buffer(e, docs, "");
  ASSERT_TRUE(buffer.ok()) << buffer.error().display();
  EXPECT_EQ(buffer->rfind("%PDF-", 0), 0u);

  // Collected in parallel, the documents come back in input order: the same bytes as the sequential merge.
  auto parallel = in_pool(4, [&] { return render_many_to_buffer_parallel(e, docs, ""); });
  ASSERT_TRUE(parallel.ok()) << parallel.error().display();
  EXPECT_EQ(*parallel, *buffer);

  std::vector<BatchJob> jobs;
  for (const std::string& html : docs) jobs.push_back({html, ""});
  auto jobs_buffer = render_many_to_buffer_with_css(e, jobs);
  ASSERT_TRUE(jobs_buffer.ok());
  EXPECT_EQ(*jobs_buffer, *buffer);
  auto jobs_file = render_many_to_file_with_css(e, jobs, dir / "jobs.pdf");
  ASSERT_TRUE(jobs_file.ok());
  EXPECT_EQ(read_file(dir / "jobs.pdf"), file);
}

TEST(SequentialBatch, EmptyListsAndMixedPageSizes) {
  const VellumDex e = engine_with({});
  TempDir dir;
  auto empty_file = render_many_to_file(e, {}, "@page{size:A5}", dir / "empty.pdf");
  ASSERT_TRUE(empty_file.ok());
  EXPECT_NE(read_file(dir / "empty.pdf").find("%%EOF"), std::string::npos);
  EXPECT_NE(read_file(dir / "empty.pdf").find("/Count 0"), std::string::npos);
  auto empty_jobs = render_many_to_file_with_css(e, {}, dir / "empty_jobs.pdf");
  ASSERT_TRUE(empty_jobs.ok());
  for (auto r : {render_many_to_buffer(e, {}, ""), render_many_to_buffer_with_css(e, {}),
                 render_many_to_buffer_parallel(e, {}, "")}) {
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().display(), "no documents provided to merge");
  }
  auto empty_parallel_file = render_many_to_file_parallel_with_page_data(e, {}, "", dir / "p.pdf");
  ASSERT_FALSE(empty_parallel_file.ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "p.pdf"));

  const std::vector<BatchJob> mixed = {{"<p>a</p>", "@page{size:A4}"}, {"<p>b</p>", "@page{size:A5}"}};
  auto file = render_many_to_file_with_css(e, mixed, dir / "mixed.pdf");
  ASSERT_FALSE(file.ok());
  EXPECT_EQ(file.error().kind(), error::ErrorKind::IoError);
  EXPECT_NE(file.error().display().find("mixed page sizes"), std::string::npos) << file.error().display();
  EXPECT_FALSE(std::filesystem::exists(dir / "mixed.pdf"));
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"empty.pdf", "empty_jobs.pdf"}));
  auto buffer = render_many_to_buffer_with_css(e, mixed);
  ASSERT_FALSE(buffer.ok());
  EXPECT_EQ(buffer.error().display(), "documents have inconsistent page sizes");
}

TEST(SequentialBatch, StopsAtTheFirstFailingDocument) {
  TempDir dir;
  VellumDexBuilder b;
  b.debug_log_path = (dir / "debug.log").string();
  const VellumDex e = engine_with(std::move(b));
  // The third job asks for a page no PDF can hold: its render context fails.
  std::vector<BatchJob> jobs = {{"<p>one</p>", ""}, {"<p>two</p>", ""}, {"<p>three</p>", "@page{size:6000in 10in}"},
                                {"<p>four</p>", ""}, {"<p>five</p>", ""}};
  std::ofstream(dir / "out.pdf") << "earlier";
  auto written = render_many_to_file_with_css(e, jobs, dir / "out.pdf");
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().kind(), error::ErrorKind::InvalidConfiguration) << written.error().display();
  const std::string log = read_file(dir / "debug.log");
  EXPECT_NE(log.find("\"doc_id\":1"), std::string::npos);
  EXPECT_EQ(log.find("\"doc_id\":3"), std::string::npos);
  EXPECT_EQ(log.find("debug.summary"), std::string::npos);
  // Nothing of the failed batch replaces the file that was there.
  EXPECT_EQ(read_file(dir / "out.pdf"), "earlier");
  EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"debug.log", "out.pdf"}));
  auto buffer = render_many_to_buffer_with_css(e, jobs);
  ASSERT_FALSE(buffer.ok());
  EXPECT_EQ(buffer.error().kind(), error::ErrorKind::InvalidConfiguration);
}

TEST(ParallelBatch, LowestFailingIndexWinsWhicheverFailedFirst) {
  std::atomic<int> finished{0};
  auto results = in_pool(8, [&] {
    return render_all_in_pool<canvas::Document>(8, [&](size_t i) -> Result<canvas::Document> {
      // Document 5 fails at once, document 2 only after the others have ended.
      if (i == 2) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ++finished;
      if (i == 2 || i == 5) return error::VellumDexError::io_error_invalid_input("doc " + std::to_string(i));
      return numbered_document(i);
    });
  });
  EXPECT_EQ(finished.load(), 8);
  const error::VellumDexError* failure = lowest_failure(results);
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->display(), "io error: doc 2");
}

TEST(ParallelBatch, DocumentsAreTakenInOrderUpToTheLowestFailure) {
  // Rendered out of order on the producer's pool, taken in index order on the calling thread.
  std::vector<size_t> taken;
  Result<void> all = take_documents_in_order(
      16, 8, 2,
      [](size_t i) -> Result<canvas::Document> {
        if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return numbered_document(i);
      },
      [&](size_t i, canvas::Document& d) {
        ASSERT_EQ(d.pages.size(), 1u);
        const auto* rect = d.pages[0].commands[0].get_if<canvas::cmd::DrawRect>();
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->width, Pt::from_f64(1.0 + double(i)));
        taken.push_back(i);
      });
  ASSERT_TRUE(all.ok()) << all.error().display();
  ASSERT_EQ(taken.size(), 16u);
  for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], i);

  // Document 5 fails first, document 2 later (it waits, for a while at most, until 5 has failed): the error is
  // document 2's, every result is read, and nothing from index 2 on is taken.
  std::atomic<bool> five_failed{false};
  std::atomic<int> rendered{0};
  taken.clear();
  Result<void> failed = take_documents_in_order(
      8, 8, 8,
      [&](size_t i) -> Result<canvas::Document> {
        ++rendered;
        if (i == 2) {
          for (int spin = 0; spin < 2000 && !five_failed; ++spin) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (i == 5) five_failed = true;
        if (i == 2 || i == 5) return error::VellumDexError::io_error_invalid_input("doc " + std::to_string(i));
        return numbered_document(i);
      },
      [&](size_t i, canvas::Document&) { taken.push_back(i); });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().display(), "io error: doc 2");
  EXPECT_EQ(rendered.load(), 8);
  EXPECT_EQ(taken, (std::vector<size_t>{0, 1}));
}

TEST(ParallelBatch, TakingMovesBetweenThreadsButNeverOverlapsOrSkips) {
  // Documents of uneven cost finish out of order on every thread; whichever thread completes the next one
  // takes. The calls must come one at a time, in order, none lost, whichever threads make them.
  constexpr size_t kCount = 600;
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  std::vector<size_t> taken;
  std::atomic<size_t> rendered{0};
  Result<void> all = take_documents_in_order(
      kCount, 8, 24,
      [&](size_t i) -> Result<canvas::Document> {
        if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        ++rendered;
        return numbered_document(i);
      },
      [&](size_t i, canvas::Document&) {
        if (inside.fetch_add(1) != 0) overlapped = true;
        if (i % 11 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        taken.push_back(i);
        inside.fetch_sub(1);
      });
  ASSERT_TRUE(all.ok()) << all.error().display();
  EXPECT_FALSE(overlapped.load());
  EXPECT_EQ(rendered.load(), kCount);
  ASSERT_EQ(taken.size(), kCount);
  for (size_t i = 0; i < kCount; ++i) ASSERT_EQ(taken[i], i);

  // A take that throws ends taking there, like a failed document: its error is returned, nothing after it is
  // taken, and every document is still rendered.
  taken.clear();
  rendered = 0;
  Result<void> thrown = take_documents_in_order(
      50, 8, 8,
      [&](size_t i) -> Result<canvas::Document> {
        ++rendered;
        return numbered_document(i);
      },
      [&](size_t i, canvas::Document&) {
        if (i == 9) throw std::runtime_error("disk full");
        taken.push_back(i);
      });
  ASSERT_FALSE(thrown.ok());
  EXPECT_EQ(thrown.error().display(), "io error: batch writer failed: disk full");
  EXPECT_EQ(rendered.load(), 50u);
  EXPECT_EQ(taken, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ParallelBatch, RendersNoFurtherAheadOfTakingThanTheCapacity) {
  // Taking is the slow side: without a bound the pool would render every document while the first are taken.
  std::atomic<int> ahead{0};
  std::atomic<int> most_ahead{0};
  std::vector<size_t> taken;
  Result<void> all = take_documents_in_order(
      40, 8, 3,
      [&](size_t i) -> Result<canvas::Document> {
        const int now = ++ahead;
        for (int seen = most_ahead; now > seen && !most_ahead.compare_exchange_weak(seen, now);) {
        }
        return numbered_document(i);
      },
      [&](size_t i, canvas::Document&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --ahead;
        taken.push_back(i);
      });
  ASSERT_TRUE(all.ok()) << all.error().display();
  EXPECT_EQ(taken.size(), 40u);
  EXPECT_GE(most_ahead.load(), 1);
  EXPECT_LE(most_ahead.load(), 3);

  // Once a document has failed nothing more is taken, so the bound is lifted: every document is still rendered.
  std::atomic<int> rendered{0};
  Result<void> failed = take_documents_in_order(
      40, 4, 2,
      [&](size_t i) -> Result<canvas::Document> {
        ++rendered;
        if (i == 1) return error::VellumDexError::io_error_invalid_input("doc 1");
        return numbered_document(i);
      },
      [&](size_t, canvas::Document&) {});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().display(), "io error: doc 1");
  EXPECT_EQ(rendered.load(), 40);

  // A pool of one thread has no worker for the tasks: the taking thread renders every document itself.
  taken.clear();
  tbb::task_arena single(1);
  Result<void> alone = single.execute([&] {
    return take_documents_in_order(
        10, 1, 2, [](size_t i) -> Result<canvas::Document> { return numbered_document(i); },
        [&](size_t i, canvas::Document&) { taken.push_back(i); });
  });
  ASSERT_TRUE(alone.ok()) << alone.error().display();
  EXPECT_EQ(taken, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ParallelBatch, TranslatedAheadOrByTheWriterTheBytesOfTheSequentialBatch) {
  // Documents are translated ahead on their rendering threads once the writer has made their fonts; a font first
  // met late (the monospace one from document 37 on, the serif one in document 61 only), an image or a tagged
  // profile sends a document through the writer itself. Any mix gives the sequential batch's bytes.
  std::vector<std::string> docs;
  for (size_t i = 0; i < 90; ++i) {
    std::string html = "<h1>Invoice " + std::to_string(i) + "</h1>";
    for (size_t row = 0; row < 2 + i % 7; ++row) {
      html += "<p>Item " + std::to_string(row) + ": caf\u00e9 \u2192 " + std::to_string(i * 31 + row) + "</p>";
    }
    if (i >= 37) html += "<p style='font-family:\"DejaVu Sans Mono\"'>ref-" + std::to_string(i) + "</p>";
    if (i == 61) html += "<p style='font-family:\"DejaVu Serif\"'>Terms \u00a7 " + std::to_string(i) + "</p>";
    if (i % 29 == 20) {
      html += "<img src='data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4"
              "zwAE/xkgFAAb8gP91pbyKwAAAABJRU5ErkJggg=='>";
    }
    docs.push_back(std::move(html));
  }
  const std::string css = "body{font-family:'DejaVu Sans'} h1{font-size:14pt} p{border-bottom:0.5pt solid #ccc}";
  for (const pdf::PdfProfile profile : {pdf::PdfProfile::None, pdf::PdfProfile::Tagged}) {
    VellumDexBuilder b;
    b.register_font_dir("/usr/share/fonts/truetype/dejavu");
    b.pdf_options.pdf_profile = profile;
    const VellumDex e = engine_with(std::move(b));
    auto sequential = render_many_to_buffer(e, docs, css);
    ASSERT_TRUE(sequential.ok()) << sequential.error().display();
    for (int threads : {2, 8}) {
      auto parallel = in_pool(threads, [&] { return render_many_to_buffer_parallel(e, docs, css); });
      ASSERT_TRUE(parallel.ok()) << parallel.error().display();
      EXPECT_TRUE(*parallel == *sequential) << threads << " threads, profile " << static_cast<int>(profile);
    }
  }
}

TEST(ParallelBatch, PagesInInputOrderAndOnePageDataEntryPerDocument) {
  const VellumDex e = engine_with({});
  TempDir dir;
  const std::vector<std::string> good = invoices(6);
  auto without = in_pool(4, [&] { return render_many_to_file_parallel_with_page_data(e, good, "", dir / "g.pdf"); });
  ASSERT_TRUE(without.ok()) << without.error().display();
  ASSERT_EQ(without->page_data.size(), good.size());
  for (const auto& entry : without->page_data) EXPECT_FALSE(entry.has_value());
  EXPECT_EQ(read_file(dir / "g.pdf").size(), without->bytes);
  auto merged = render_many_to_buffer(e, good, "");
  ASSERT_TRUE(merged.ok());
  EXPECT_EQ(read_file(dir / "g.pdf"), *merged);

  auto failing = render_many_to_file_parallel_with_page_data(e, good, "@page{size:6000in 10in}", dir / "f.pdf");
  ASSERT_FALSE(failing.ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "f.pdf"));
}

TEST(StreamOrder, ReturnsTheFirstErrorItsWriterReceivesAfterEveryTaskEnded) {
  std::atomic<int> finished{0};
  std::string out;
  pdf::PdfStreamWriter writer = buffer_writer(out);
  StreamStats stats;
  const DocumentRenderer render = [&](size_t i) -> Result<canvas::Document> {
    struct Count {
      std::atomic<int>& n;
      ~Count() { ++n; }
    } count{finished};
    if (i == 2) {
      // Every other document has been rendered (and document 5 has failed) before this one fails; the pause lets
      // their results reach the writer. Waiting on the others, not on the clock, holds on a busy machine.
      while (finished.load() < 39) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return error::VellumDexError::io_error_invalid_input("doc 2");
    }
    if (i == 5) return error::VellumDexError::io_error_invalid_input("doc 5");
    return numbered_document(i);
  };
  Result<void> r = stream_documents_in_order(40, 8, 32, render, StreamWriterMode::Plain, nullptr, writer, stats);
  ASSERT_FALSE(r.ok());
  // Document 5 reached the writer long before document 2, whose index is lower.
  EXPECT_EQ(r.error().display(), "io error: doc 5");
  EXPECT_EQ(finished.load(), 40);

  // A throwing task is reported as that document's error.
  std::string out2;
  pdf::PdfStreamWriter writer2 = buffer_writer(out2);
  const DocumentRenderer thrower = [](size_t i) -> Result<canvas::Document> {
    if (i == 0) throw std::runtime_error("boom");
    return numbered_document(i);
  };
  Result<void> thrown = stream_documents_in_order(3, 2, 8, thrower, StreamWriterMode::Replay, nullptr, writer2, stats);
  ASSERT_FALSE(thrown.ok());
  EXPECT_EQ(thrown.error().display(), "io error: document 0 failed: boom");
}

TEST(StreamOrder, SpillsEarlyArrivalsOnceCapacityWaitAndWritesInOrder) {
  TempDir dir;
  auto store = spill::SpillStore::create(dir / "spill");
  ASSERT_TRUE(store.ok());
  // Document 0 comes last: it waits until every other one has been rendered, however long the machine takes.
  std::atomic<int> others{0};
  const DocumentRenderer render = [&](size_t i) -> Result<canvas::Document> {
    if (i == 0) {
      while (others.load() < 29) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the last ones reach the channel
      return numbered_document(i);
    }
    canvas::Document document = numbered_document(i);
    ++others;
    return document;
  };
  std::string spilled, plain, sequential;
  {
    pdf::PdfStreamWriter writer = buffer_writer(spilled);
    StreamStats stats;
    ASSERT_TRUE(
        stream_documents_in_order(30, 8, 4, render, StreamWriterMode::Replay, store->get(), writer, stats).ok());
    ASSERT_TRUE(writer.finish().ok());
  }
  {
    pdf::PdfStreamWriter writer = buffer_writer(plain);
    StreamStats stats;
    others = 0;
    ASSERT_TRUE(stream_documents_in_order(30, 8, 4, render, StreamWriterMode::Plain, nullptr, writer, stats).ok());
    ASSERT_TRUE(writer.finish().ok());
    EXPECT_GE(stats.pending_max, 20u);
    EXPECT_EQ(stats.send_count, 30u);
  }
  {
    pdf::PdfStreamWriter writer = buffer_writer(sequential);
    for (size_t i = 0; i < 30; ++i) ASSERT_TRUE(writer.add_document(i, numbered_document(i)).ok());
    ASSERT_TRUE(writer.finish().ok());
  }
  // Documents 1..29 arrived while 0 was late: all but the first four waited on disk (document 0 too, once it
  // came, although it was the next one to write), and every file was read back.
  EXPECT_GE((*store)->files(), 20u);
  EXPECT_TRUE(std::filesystem::is_empty((*store)->dir()));
  EXPECT_EQ(spilled, sequential);
  EXPECT_EQ(plain, sequential);
}

TEST(StreamedBatch, SameBytesAsTheSequentialFileAtAnyThreadCount) {
  TempDir dir;
  const VellumDex e = engine_with({});
  const std::vector<std::string> docs = invoices(1000);
  ASSERT_TRUE(render_many_to_file(e, docs, "", dir / "seq.pdf").ok());
  const std::string expected = read_file(dir / "seq.pdf");
  EXPECT_EQ(count_of(expected, "/Type /Page\n") + count_of(expected, "/Type /Page "), 1000u + 333u);
  for (int threads : {2, 8}) {
    const auto path = dir / ("streamed" + std::to_string(threads) + ".pdf");
    auto written = in_pool(threads, [&] { return render_many_to_file_parallel(e, docs, "", path); });
    ASSERT_TRUE(written.ok()) << written.error().display();
    EXPECT_EQ(*written, expected.size());
    EXPECT_TRUE(read_file(path) == expected) << threads << " threads";
  }
}

TEST(StreamedBatch, ReplayWithSpillingGivesTheSequentialBytes) {
  TempDir dir;
  VellumDexBuilder b;
  b.jit_mode = JitMode::PlanAndReplay;
  b.debug_log_path = (dir / "debug.log").string();
  const VellumDex e = engine_with(std::move(b));
  // A long first document keeps every later one waiting, so the writer must spill.
  std::vector<std::string> docs = invoices(200);
  for (int i = 0; i < 1500; ++i) docs[0] += "<p>Line " + std::to_string(i) + " of the long first invoice</p>";
  ASSERT_TRUE(render_many_to_file(e, docs, "", dir / "seq.pdf").ok());
  const std::string expected = read_file(dir / "seq.pdf");

  const auto spill_root = dir / "spill";
  ScopedEnv spill_dir("VELLUMDEX_JIT_SPILL_DIR", spill_root.c_str());
  for (int threads : {2, 8}) {
    const auto path = dir / ("replay" + std::to_string(threads) + ".pdf");
    auto written = in_pool(threads, [&] { return render_many_to_file_parallel(e, docs, "", path); });
    ASSERT_TRUE(written.ok()) << written.error().display();
    EXPECT_TRUE(read_file(path) == expected) << threads << " threads";
  }
  // Both runs report their store; the long first document made at least one of them spill.
  e.debug_logger->flush();
  const std::string log = read_file(dir / "debug.log");
  EXPECT_EQ(count_of(log, "{\"type\":\"jit.spill\",\"files\":"), 2u);
  EXPECT_LT(count_of(log, "{\"type\":\"jit.spill\",\"files\":0,"), 2u);
  // Every store removed its private directory and files.
  EXPECT_TRUE(std::filesystem::is_empty(spill_root));
}

TEST(StreamedBatch, FailuresEmptyListsAndTheTimingLine) {
  TempDir dir;
  VellumDexBuilder b;
  b.perf_log_path = (dir / "perf.log").string();
  const VellumDex e = engine_with(std::move(b));
  ScopedEnv timing("VELLUMDEX_TIMING", "1");
  ::testing::internal::CaptureStderr();
  // A page too large for PDF: the batch fails before anything is rendered, and prints no timing line.
  auto failed = in_pool(4, [&] {
    return render_many_to_file_parallel(e, invoices(40), "@page{size:6000in 10in}", dir / "bad.pdf");
  });
  const std::string failed_err = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed_err.find("parallel pipeline"), std::string::npos);

  auto empty = render_many_to_file_parallel(e, {}, "", dir / "empty.pdf");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().display(), "no documents provided to merge");
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.pdf"));

  ::testing::internal::CaptureStderr();
  auto ok = in_pool(2, [&] { return render_many_to_file_parallel(e, invoices(3), "", dir / "ok.pdf"); });
  const std::string ok_err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ok.ok());
  EXPECT_NE(ok_err.find("[vellumdex] parallel pipeline: recv_wait="), std::string::npos) << ok_err;
  EXPECT_NE(ok_err.find(" write_time="), std::string::npos);
  // Only the successful batch writes the batch records, with the pool's channel capacity.
  e.perf_logger->flush();
  const std::string perf = read_file(dir / "perf.log");
  EXPECT_EQ(count_of(perf, R"("name":"batch.total","doc_id":null)"), 1u);
  EXPECT_NE(perf.find(R"({"type":"perf.counts","name":"batch","doc_id":null,"counts":{"bytes":)" +
                      std::to_string(*ok) + R"(,"docs":3,"buffer_cap":8,"send_count":3,"send_blocked":)"),
            std::string::npos)
      << perf;
}
