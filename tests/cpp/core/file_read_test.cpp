// The input file reader: regular files only, never blocking on a pipe, never past its cap.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../common/cpu_time.h"
#include "../common/temp_dir.h"
#include "core/file_read.h"
#include "core/font.h"

namespace vellumdex::file_read {
namespace {

using testing_support::TempDir;


TEST(FileRead, ReadsRegularFilesWholeOrTheirHead) {
  TempDir dir;
  // The explicit length of 7 keeps the embedded NUL; built from the bare literal, the string would
  // end after "abc" and the test would no longer cover binary content.
  const std::string path = dir.write_file("a.bin", std::string("abc\0def", 7));
  std::string bytes, error;
  ASSERT_TRUE(read_regular_file(path, bytes, error)) << error;
  EXPECT_EQ(bytes, std::string("abc\0def", 7));
  ASSERT_TRUE(read_regular_file_prefix(path, 3, bytes, error));
  EXPECT_EQ(bytes, "abc");
  // Asking for more than the file holds is no error: 100 bytes are requested and the 7 that exist
  // come back.
  ASSERT_TRUE(read_regular_file_prefix(path, 100, bytes, error));
  EXPECT_EQ(bytes.size(), 7u);
  // An empty file is a success, not a failure. bytes still holds 7 bytes from the read before, so
  // this also shows that the output is replaced and not appended to.
  ASSERT_TRUE(read_regular_file(dir.write_file("empty", ""), bytes, error));
  EXPECT_TRUE(bytes.empty());
}

TEST(FileRead, HeadThenTheRestWhenTheHeadAsksForIt) {
  TempDir dir;
  const std::string picture = dir.write_file("p.bin", "PIC" + std::string(100, 'x'));
  const std::string other = dir.write_file("o.bin", "TXT" + std::string(100, 'x'));
  const std::string small = dir.write_file("s.bin", "TXT");
  const auto starts_as_picture = [](std::string_view head) { return head.starts_with("PIC"); };
  // The head is 8 bytes long. picture passes the predicate and is read on to 3 + 100 = 103 bytes;
  // other fails it and stays at 8. small fails it too, yet counts as whole because its 3 bytes end
  // within the head.
  const struct {
    std::string path;
    size_t size;
    bool whole;
  } cases[] = {{picture, 103, true}, {other, 8, false}, {small, 3, true}};
  for (const auto& c : cases) {
    std::string bytes, error;
    // Starts as the opposite of the expected value, so a call that forgets to set the flag fails
    // the test.
    bool whole = !c.whole;
    ASSERT_TRUE(read_regular_file_head_then_rest(c.path, 8, starts_as_picture, bytes, whole, error)) << error;
    EXPECT_EQ(bytes.size(), c.size) << c.path;
    EXPECT_EQ(whole, c.whole) << c.path;
  }
  std::string bytes, error;
  bool whole = true;
  // The last argument caps the file size: 103 bytes exceed 50, so the read fails once the rest is
  // wanted, and whole goes from true to false.
  EXPECT_FALSE(read_regular_file_head_then_rest(picture, 8, starts_as_picture, bytes, whole, error, 50));
  EXPECT_EQ(error, "file larger than 50 bytes");
  EXPECT_FALSE(whole);
}

TEST(FileRead, RefusesWhatIsNoRegularFileOrTooLarge) {
  TempDir dir;
  const std::string fifo = (dir / "x.ttf").string();
  // Nothing ever opens this pipe for writing, so a plain blocking open for reading would hang
  // here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string zero = (dir / "zero.ttf").string();
  // The link is followed and its target is judged: /dev/zero is a character device that never
  // reaches an end of file.
  std::filesystem::create_symlink("/dev/zero", zero);
  const std::string big = dir.write_file("big", std::string(100, 'x'));
  const struct {
    std::string path;
    uint64_t cap;
    const char* error;
  } cases[] = {
      {fifo, kMaxInputFileBytes, "not a regular file"},
      {zero, kMaxInputFileBytes, "not a regular file"},
      {dir.path().string(), kMaxInputFileBytes, "Is a directory"},
      {(dir / "missing").string(), kMaxInputFileBytes, "No such file or directory"},
      {std::string("a\0b", 3), kMaxInputFileBytes, "Invalid argument"},
      {big, 99, "file larger than 99 bytes"},
  };
  for (const auto& c : cases) {
    // The stale content must be gone after a failure, so that a caller who overlooks the return
    // value does not go on with old bytes.
    std::string bytes = "stale", error;
    EXPECT_FALSE(read_regular_file(c.path, bytes, error, c.cap)) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_TRUE(bytes.empty());
    // The cap applies to the size of the file, not to the amount asked for: 8 bytes of the
    // 100-byte file are still refused at a cap of 99.
    EXPECT_FALSE(read_regular_file_prefix(c.path, 8, bytes, error, c.cap)) << c.path;
  }
  std::string bytes, error;
  // The cap is inclusive: 100 bytes pass at a cap of 100.
  EXPECT_TRUE(read_regular_file(big, bytes, error, 100));
}

TEST(FileRead, FontFilesThatArePipesOrDevicesAreSkippedAtOnce) {
  TempDir dir;
  const std::string fifo = (dir / "x.ttf").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "zero.ttf");
  font::FontRegistry registry;
  // Opening the pipe would block until ctest ends the test; reading /dev/zero up to the size cap would take CPU.
  const double cpu_start = testing_support::thread_cpu_seconds();
  registry.register_file_with_source(fifo, font::FontSourceKind::File);
  registry.register_file_with_source(dir / "zero.ttf", font::FontSourceKind::File);
  // The directory scan meets the same two entries again, so both ways of registering fonts are
  // covered.
  registry.register_dir(dir.path());
  // CPU time is measured instead of elapsed time, so a busy machine does not make the test fail.
  EXPECT_LT(testing_support::thread_cpu_seconds() - cpu_start, 1.0);
  EXPECT_EQ(registry.resolve("x"), nullptr);
}

}  // namespace
}  // namespace vellumdex::file_read
