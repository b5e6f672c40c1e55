#pragma once
// Helpers of the PDF font tests: the crafted test fonts, and a viewer's reading of a TJ array.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vellumdex::pdf::test {

inline std::string font_path(const std::string& name) { return std::string(VD_TEST_DATA) + "/pdf_fonts/" + name; }

inline std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A glyph shown by a TJ array and where a viewer puts it, in 1/1000 em from the start of the run.
struct PlacedGlyph {
  uint16_t glyph = 0;
  double x = 0;
};

// Reads the array of "[...] TJ\n" as a viewer does: each glyph is drawn at the pen and moves it by its width
// (widths in 1/1000 em, by glyph id); each number moves the pen back by its value.
inline std::vector<PlacedGlyph> place_tj(const std::string& tj_line, const std::map<uint16_t, double>& widths) {
  std::vector<PlacedGlyph> placed;
  EXPECT_EQ(tj_line.front(), '[');
  EXPECT_EQ(tj_line.substr(tj_line.size() - 5), "] TJ\n");
  std::istringstream in(tj_line.substr(1, tj_line.size() - 6));
  double pen = 0;
  std::string element;
  while (in >> element) {
    if (element.front() == '<') {
      const auto glyph = static_cast<uint16_t>(std::stoul(element.substr(1, 4), nullptr, 16));
      placed.push_back({glyph, pen});
      auto w = widths.find(glyph);
      EXPECT_NE(w, widths.end()) << "no width for glyph " << glyph;
      if (w != widths.end()) pen += w->second;
    } else {
      pen -= std::stod(element);
    }
  }
  return placed;
}

}  // namespace vellumdex::pdf::test
