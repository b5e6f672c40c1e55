/*
 * Checks output files that replace their target in one step. create opens a stream that get()
 * hands out for writing, and the target keeps its old content until commit succeeds; an object
 * dropped before that leaves the target as it was and no extra file behind. The tests look at both
 * the target's content and the directory listing, since a forgotten temporary file would show up
 * only in the latter.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../common/temp_dir.h"
#include "core/replacing_file.h"

using vellumdex::ReplacingFile;
using vellumdex::testing_support::TempDir;

namespace {

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> files_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  // Directory iteration has no defined order, so the names are sorted to be comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(ReplacingFile, TheTargetChangesOnlyOnCommit) {
  TempDir dir;
  std::ofstream(dir / "out.pdf") << "earlier";
  ::chmod((dir / "out.pdf").c_str(), 0640);
  {
    auto file = ReplacingFile::create(dir / "out.pdf");
    ASSERT_TRUE(file.ok()) << file.error().display();
    std::fputs("half written", file->get());
    // The flush pushes the bytes out of the stdio buffer; without it, an unchanged target would
    // prove nothing.
    std::fflush(file->get());
    EXPECT_EQ(read_file(dir / "out.pdf"), "earlier");
    // Dropped without a commit: a failed render.
  }
  EXPECT_EQ(read_file(dir / "out.pdf"), "earlier");
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"out.pdf"});

  auto file = ReplacingFile::create(dir / "out.pdf");
  ASSERT_TRUE(file.ok());
  std::fputs("complete", file->get());
  // There is no flush before this commit, so commit itself has to bring the buffered bytes into
  // the file.
  ASSERT_TRUE(file->commit().ok());
  EXPECT_EQ(read_file(dir / "out.pdf"), "complete");
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"out.pdf"});
  struct stat info;
  ASSERT_EQ(::stat((dir / "out.pdf").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);  // the replaced file's permissions, not the temporary file's 0600
}

TEST(ReplacingFile, ALinkIsFollowedAndStaysALink) {
  TempDir dir;
  std::filesystem::create_directory(dir / "real");
  std::ofstream(dir / "real" / "doc.pdf") << "earlier";
  std::filesystem::create_symlink(dir / "real" / "doc.pdf", dir / "link.pdf");
  // The file behind the link is the one to replace. A rename onto the link itself would turn
  // link.pdf into a regular file and leave real/doc.pdf with "earlier".
  auto file = ReplacingFile::create(dir / "link.pdf");
  ASSERT_TRUE(file.ok());
  std::fputs("new", file->get());
  ASSERT_TRUE(file->commit().ok());
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.pdf"));
  EXPECT_EQ(read_file(dir / "real" / "doc.pdf"), "new");
}

TEST(ReplacingFile, TargetsThatAreNoRegularFileAreRefused) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // Replacing any of these would destroy a special file or directory, so create itself must fail.
  // It must also return at once for the pipe, where a plain open for writing would wait for a
  // reader.
  for (const auto& target : {dir / "pipe", dir.path(), std::filesystem::path("/dev/null")}) {
    auto file = ReplacingFile::create(target);
    ASSERT_FALSE(file.ok()) << target;
    EXPECT_NE(file.error().display().find("not a regular file"), std::string::npos) << file.error().display();
  }
  auto missing = ReplacingFile::create(dir / "missing" / "out.pdf");
  ASSERT_FALSE(missing.ok());
  // The message names the target the caller asked for, not a temporary file next to it.
  EXPECT_EQ(missing.error().display(),
            "io error: " + (dir / "missing" / "out.pdf").string() + ": No such file or directory (os error 2)");
  EXPECT_FALSE(ReplacingFile::create(std::string("a\0b", 3)).ok());
  // The refused attempts leave nothing behind, neither temporary files nor the missing directory.
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"pipe"});
}
