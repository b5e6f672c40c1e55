// The candidates of srcset attributes, the largest first, and the width a sizes attribute gives.
#include "html/srcset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumdex::html {
namespace {

std::vector<std::string> urls(std::string_view srcset) {
  std::vector<std::string> out;
  for (const SrcsetCandidate& c : srcset_largest_first(srcset)) out.push_back(std::string(c.url));
  return out;
}

using Urls = std::vector<std::string>;

TEST(Srcset, CandidatesLargestFirst) {
  const struct {
    const char* srcset;
    Urls urls;
  } cases[] = {
      {"a.png 1x, b.png 2x", {"b.png", "a.png"}},
      {"a.png, b.png 1.5x", {"b.png", "a.png"}},  // no descriptor: 1x
      {"s.jpg 480w, l.jpg 1080w, m.jpg 800w", {"l.jpg", "m.jpg", "s.jpg"}},
      {"a.png 2x, b.png 2x", {"a.png", "b.png"}},  // one size: as written
      {"  a.png,b.png 3x ,, c.png 2x  ", {"a.png,b.png", "c.png"}},  // a comma inside a URL is part of it
      {"a.png,, b.png", {"a.png", "b.png"}},  // commas ending a URL end its candidate
      {"data:image/png;base64,AAAA 2x, b.png", {"data:image/png;base64,AAAA", "b.png"}},  // commas inside a URL
      {"a.png 100w 50h", {"a.png"}},
      // Descriptors that do not read leave their candidate out.
      {"a.png 2x 3x, b.png -1x, c.png 0w, d.png fast, e.png 1x", {"e.png"}},
      {"a.png infx, b.png 1e999w, c.png nanx, d.png +2x, e.png 1x", {"e.png"}},  // numbers that are no sizes
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(urls(c.srcset), c.urls) << c.srcset;
  const std::vector<SrcsetCandidate> read = srcset_largest_first("s.jpg 480w, t.png 2x");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].width, 480);
  EXPECT_EQ(read[1].density, 2);
}

TEST(Srcset, SizesGiveTheWidthOfTheirLastEntry) {
  const std::string px = "(max-width: 600px) 100vw, 400px", vw = "50vw", calc = "calc(100vw - 2em)";
  EXPECT_EQ(sizes_width_px(nullptr, 800), 800);
  EXPECT_EQ(sizes_width_px(&px, 800), 400);
  EXPECT_EQ(sizes_width_px(&vw, 800), 400);
  EXPECT_EQ(sizes_width_px(&calc, 800), 800);  // what is not read is the whole page
}

}  // namespace
}  // namespace vellumdex::html
