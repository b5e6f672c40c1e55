// A batch's standard-error lines: each distinct line once, with its documents, in document order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/messages/batch_warning_lines.h"

namespace vellumdex::engine {
namespace {

TEST(BatchWarningLines, ABatchSaysEachMessageOnceWithItsDocuments) {
  BatchWarningLines lines;
  // As a parallel batch hands them in: any order. The same message in two areas is two lines.
  for (size_t doc : {5, 0, 3, 1, 2, 4, 9, 7, 12, 11}) {
    lines.add(doc, MessageArea::Fonts, {doc == 7 ? "other" : "same", "shared"});
    lines.add(doc, MessageArea::Assets, {"shared"});
  }
  EXPECT_EQ(lines.lines(), (std::vector<std::string>{
                               "[vellumdex][fonts] docs 0-5, 9, 11-12 (each of 9 documents): same",
                               "[vellumdex][fonts] docs 0-5, 7, 9, 11-12 (each of 10 documents): shared",
                               "[vellumdex][assets] docs 0-5, 7, 9, 11-12 (each of 10 documents): shared",
                               "[vellumdex][fonts] doc 7: other",
                           }));
  lines.write();
  EXPECT_TRUE(lines.lines().empty());
  // Past a few runs the documents are counted.
  EXPECT_EQ(batch_warning_line(MessageArea::Svg, {0, 2, 4, 6, 8, 10, 12}, "m"),
            "[vellumdex][svg] docs 0, 2, 4, 6, 8, ... (each of 7 documents): m");
}

TEST(BatchWarningLines, LinesComeInDocumentOrderWhateverOrderTheDocumentsCame) {
  // Document 3 gives b then a; document 1, coming later, gives a then b: the lines follow document 1.
  BatchWarningLines lines;
  lines.add(3, MessageArea::Assets, {"b", "a"});
  lines.add(1, MessageArea::Assets, {"a"});
  lines.add(1, MessageArea::Svg, {"b"});
  lines.add(1, MessageArea::Assets, {"b"});
  EXPECT_EQ(lines.lines(), (std::vector<std::string>{"[vellumdex][assets] docs 1, 3 (each of 2 documents): a",
                                                     "[vellumdex][svg] doc 1: b",
                                                     "[vellumdex][assets] docs 1, 3 (each of 2 documents): b"}));
}

TEST(BatchWarningLines, HoldsAFixedNumberOfMessages) {
  BatchWarningLines lines;
  testing::internal::CaptureStderr();
  for (size_t doc = 0; doc <= kMaxHeldWarningMessages; ++doc) lines.add(doc, MessageArea::Fonts, {"message " + std::to_string(doc)});
  // The message past the cap is written at once, the others when the batch ends.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "[vellumdex][fonts] doc " + std::to_string(kMaxHeldWarningMessages) + ": message " +
                std::to_string(kMaxHeldWarningMessages) + "\n");
  const std::vector<std::string> held = lines.lines();
  ASSERT_EQ(held.size(), kMaxHeldWarningMessages);
  EXPECT_EQ(held[0], "[vellumdex][fonts] doc 0: message 0");
  testing::internal::CaptureStderr();
  lines.write();
  EXPECT_EQ(testing::internal::GetCapturedStderr().size(), held.size() + [&] {
    size_t bytes = 0;
    for (const std::string& line : held) bytes += line.size();
    return bytes;
  }());
}

}  // namespace
}  // namespace vellumdex::engine
