// A path holding a NUL names no file: the check every writer makes before it opens, creates or lists a path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../common/temp_dir.h"
#include "core/buffered_file_writer.h"
#include "core/path_nul.h"

namespace vellumdex {
namespace {

using testing_support::TempDir;
using namespace std::string_literals;

TEST(PathNul, RefusesAnyNulAsAnIoError) {
  // The s suffix keeps the bytes after a NUL, which a plain literal would lose when converted to a
  // string. The NUL is tried inside a name, alone, before a slash and at the end. An empty path
  // passes, since this check looks for NULs and nothing else.
  const struct {
    std::string path;
    bool refused;
  } cases[] = {{"", false}, {"out.pdf", false}, {"/tmp/a b/ü.pdf", false}, {"out.pdf\0x"s, true},
               {"\0"s, true}, {"dir\0/out.pdf"s, true}, {"out.pdf\0"s, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(path_nul::holds_nul(c.path), c.refused) << c.path;
    const Result<void> checked = path_nul::refuse_nul(c.path);
    EXPECT_EQ(!checked.ok(), c.refused) << c.path;
    if (c.refused) {
      EXPECT_EQ(checked.error().kind(), error::ErrorKind::IoError);
      EXPECT_EQ(checked.error().display(), "io error: path contains a NUL character");
    }
  }
}

TEST(PathNul, LogWriterCreatesAndTruncatesNothing) {
  TempDir dir;
  const std::filesystem::path victim = dir / "debug.log";
  std::ofstream(victim) << "kept";
  // The system's open call ends a path at the first NUL, so without the check it would see just
  // "debug.log" and truncate the victim.
  auto writer = BufferedFileWriter::create(victim.string() + "\0.new"s);
  ASSERT_FALSE(writer.ok());
  EXPECT_EQ(writer.error().display(), "io error: path contains a NUL character");
  std::ifstream in(victim);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "kept");
  // The victim is still the only entry, so no file was created under a shortened or altered name
  // either.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace vellumdex
