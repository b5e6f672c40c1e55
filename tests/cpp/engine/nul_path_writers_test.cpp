// Every engine call that writes to a caller's path refuses a path holding a NUL before it renders: the text before
// the NUL names another file, which must be neither created nor overwritten.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../common/temp_dir.h"
#include "engine/batch_parallel.h"
#include "engine/batch_sequential.h"
#include "engine/batch_streamed.h"
#include "engine/finalized_pdf_pages.h"
#include "engine/output_files.h"
#include "engine/render_calls.h"
#include "engine_test_support.h"

using namespace vellumdex;
using namespace vellumdex::engine;
using namespace std::string_literals;
using vellumdex::testing_support::TempDir;
using vellumdex::testing_support::read_file;

namespace {

// Drops the success value, so calls with different result types fit the one string-returning
// function type of the table below. A call that wrongly succeeds gives "ok", which then shows up
// in the failed comparison.
template <typename T>
std::string outcome(const Result<T>& r) {
  return r.ok() ? "ok" : r.error().display();
}

}  // namespace

TEST(NulPathWriters, RefusedBeforeAnyWorkAndNothingWritten) {
  TempDir dir;
  const std::filesystem::path victim = dir / "victim";
  // The temporary stream is closed at the end of this statement, so the content is on disk before
  // the first call runs.
  std::ofstream(victim) << "kept";
  auto build = VellumDexBuilder{}.build();
  ASSERT_TRUE(build.ok());
  const VellumDex e = std::move(build).value();
  // The s suffix keeps the full length of the literal. A plain "\0.pdf" would end at its first
  // character and append nothing, leaving an ordinary path. Read as a C string, this path names
  // the victim file.
  const std::string nul_file = victim.string() + "\0.pdf"s;
  // Cut at the NUL, this names the directory "pages", which does not exist yet; creating it would
  // raise the entry count checked at the end.
  const std::string nul_dir = (dir / "pages").string() + "\0x"s;
  const std::vector<std::string> docs = {"<p>a</p>"};
  // The calls are only stored here and run in the loop below. The lambdas capture by reference, so
  // the engine, paths and documents must outlive the table.
  const std::vector<std::pair<const char*, std::function<std::string()>>> calls = {
      {"render_to_file", [&] { return outcome(render_to_file(e, "<p>a</p>", "", nul_file)); }},
      {"emit_html_artifact", [&] { return outcome(emit_html_artifact(e, "<p>a</p>", nul_file, true)); }},
      {"emit_css_artifact (parent)",
       [&] { return outcome(emit_css_artifact(e, "p{}", (dir / "sub").string() + "\0x/a.css"s)); }},
      {"render_image_pages_to_dir (dir)",
       [&] { return outcome(render_image_pages_to_dir(e, "<p>a</p>", "", nul_dir, 36, "p")); }},
      {"render_image_pages_to_dir (stem)",
       [&] { return outcome(render_image_pages_to_dir(e, "<p>a</p>", "", dir.path(), 36, "victim\0"s)); }},
      {"render_finalized_pdf_image_pages_to_dir (dir)",
       [&] { return outcome(render_finalized_pdf_image_pages_to_dir(e, "missing.pdf", nul_dir, 36, "p")); }},
      {"render_finalized_pdf_image_pages_to_dir (stem)", [&] {
         // The input PDF does not exist either. Getting the NUL message instead of an open error
         // shows that the output stem is checked before the input is read.
         return outcome(render_finalized_pdf_image_pages_to_dir(e, "missing.pdf", dir.path(), 36, "v\0"s));
       }},
      {"render_many_to_file", [&] { return outcome(render_many_to_file(e, docs, "", nul_file)); }},
      {"render_many_to_file_with_css",
       [&] { return outcome(render_many_to_file_with_css(e, {{"<p>a</p>", ""}}, nul_file)); }},
      {"render_many_to_file_parallel", [&] { return outcome(render_many_to_file_parallel(e, docs, "", nul_file)); }},
      {"render_many_to_file_parallel_with_page_data",
       [&] { return outcome(render_many_to_file_parallel_with_page_data(e, docs, "", nul_file)); }},
  };
  for (const auto& [name, call] : calls) EXPECT_EQ(call(), "io error: path contains a NUL character") << name;
  EXPECT_EQ(read_file(victim), "kept");
  // Only the victim may be in the directory: a created "pages" or "sub", or an output under a
  // shortened name, would make the count 2 or more.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(NulPathWriters, PageFileStemsStayInsideTheDirectory) {
  TempDir dir;
  auto build = VellumDexBuilder{}.build();
  ASSERT_TRUE(build.ok());
  const VellumDex e = std::move(build).value();
  // Neither "a" nor "b" exists. The final count of 0 therefore also proves that a refused stem
  // leaves no output directory behind.
  const std::filesystem::path out = dir / "a" / "b";
  // "/tmp/x" holds a separator too but must give the absolute path message, so that test has to
  // come before the separator test. ".." has no separator and needs a rule of its own.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"../../x", "'stem' must be a file name without a path separator"},
      {"sub/x", "'stem' must be a file name without a path separator"},
      {"sub\\x", "'stem' must be a file name without a path separator"},
      {"/tmp/x", "'stem' must be a file name, not an absolute path"},
      {"..", "'stem' must be a file name, not '..'"},
  };
  for (const auto& [stem, message] : cases) {
    SCOPED_TRACE(stem);
    EXPECT_EQ(outcome(render_image_pages_to_dir(e, "<p>a</p>", "", out, 36, stem)), "io error: " + message);
    EXPECT_EQ(outcome(render_finalized_pdf_image_pages_to_dir(e, "missing.pdf", out, 36, stem)), "io error: " + message);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
  // Two dots inside a longer name do not mean the parent directory, and an empty stem is no
  // problem at this level.
  EXPECT_FALSE(page_file_stem_problem("a..b"));
  EXPECT_FALSE(page_file_stem_problem(""));
}
