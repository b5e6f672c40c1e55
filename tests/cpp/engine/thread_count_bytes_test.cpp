// The bytes of a document do not depend on how many threads the pool has: children and story flowables measured
// on the pool give the same pages as measured in order, alone or as documents of a parallel batch.
#include <gtest/gtest.h>
#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include <string>
#include <vector>

#include "engine/batch_parallel.h"
#include "engine/batch_sequential.h"
#include "engine/engine_builder.h"
#include "engine/render_calls.h"
#include "engine_test_support.h"

using namespace vellumdex;
using namespace vellumdex::engine;
using vellumdex::testing_support::engine_with;

namespace {

std::string words(size_t seed, size_t n) {
  static const char* kWords[] = {"marsh", "tide", "of", "and", "survey", "counted", "birds", "channel", "a", "in"};
  std::string out;
  uint64_t s = seed;
  for (size_t i = 0; i < n; ++i) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    if (i) out += ' ';
    out += kWords[(s >> 33) % 10];
  }
  return out;
}

// Story flowables enough for several windows measured ahead, then a container with many children of mixed kinds
// (paragraphs, nested boxes, a table, a list, inline blocks, a flex row, a forced break) measured on the pool.
std::string many_children_document() {
  std::string html;
  for (size_t i = 0; i < 150; ++i) {
    html += i % 25 == 0 ? "<h2>Part " + std::to_string(i) + "</h2>" : "<p>" + words(i, 20 + i % 60) + "</p>";
  }
  html += "<div class='body'>";
  for (size_t i = 0; i < 120; ++i) {
    switch (i % 12) {
      case 3: html += "<div class='box'><p>" + words(i, 30) + "</p><p>" + words(i + 1, 12) + "</p></div>"; break;
      case 5: html += "<table><tr><td>" + words(i, 6) + "</td><td>" + words(i, 9) + "</td></tr></table>"; break;
      case 7: html += "<ul><li>" + words(i, 8) + "</li><li>" + words(i, 15) + "</li></ul>"; break;
      case 9: html += "<p><span class='ib'>" + words(i, 4) + "</span> " + words(i, 25) + "</p>"; break;
      case 10: html += "<div class='row'><div>" + words(i, 10) + "</div><div>" + words(i, 14) + "</div></div>"; break;
      case 11: html += i == 59 ? "<p style='break-before:page'>" + words(i, 10) + "</p>" : "<p>" + words(i, 40) + "</p>"; break;
      default: html += "<p>" + words(i, 10 + i % 70) + "</p>";
    }
  }
  return html + "</div>";
}

constexpr const char* kCss =
    "body{font-family:'DejaVu Serif';font-size:11pt;line-height:1.4}p{text-align:justify;margin:0 0 6pt 0}"
    ".box{border:1pt solid #333;padding:4pt}.ib{display:inline-block;border:0.5pt solid red}"
    ".row{display:flex;gap:6pt}td{border:0.5pt solid #999}@page{size:A5;margin:1.5cm}";

}  // namespace

TEST(ThreadCountBytes, OneThreadManyThreadsAndInsideAParallelBatchGiveTheSameBytes) {
  VellumDexBuilder b;
  b.register_font_dir("/usr/share/fonts/truetype/dejavu");
  const VellumDex e = engine_with(std::move(b));
  const std::string html = many_children_document();

  std::string one;
  {
    const tbb::global_control only_one(tbb::global_control::max_allowed_parallelism, 1);
    auto r = render_to_buffer(e, html, kCss);
    ASSERT_TRUE(r.ok()) << r.error().display();
    one = std::move(r).value();
  }
  ASSERT_EQ(one.rfind("%PDF-", 0), 0u);
  for (int threads : {2, 8}) {
    tbb::task_arena arena(threads);
    auto many = arena.execute([&] { return render_to_buffer(e, html, kCss); });
    ASSERT_TRUE(many.ok()) << many.error().display();
    EXPECT_TRUE(*many == one) << "bytes differ at " << threads << " threads";
  }

  // Each document of a parallel batch is itself a pool task that measures on the pool.
  const std::vector<std::string> docs(4, html);
  std::string sequential;
  {
    const tbb::global_control only_one(tbb::global_control::max_allowed_parallelism, 1);
    auto r = render_many_to_buffer(e, docs, kCss);
    ASSERT_TRUE(r.ok()) << r.error().display();
    sequential = std::move(r).value();
  }
  tbb::task_arena arena(8);
  auto parallel = arena.execute([&] { return render_many_to_buffer_parallel(e, docs, kCss); });
  ASSERT_TRUE(parallel.ok()) << parallel.error().display();
  EXPECT_TRUE(*parallel == sequential);
}
