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

#include "../common/test_paths.h"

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

// Reads the arrays of "[...] TJ\n" lines as a viewer does (other lines, as those of marked spans, are passed
// over): each glyph is drawn at the pen and moves it by its width (widths in 1/1000 em, by glyph id); each number
// moves the pen back by its value.
inline std::vector<PlacedGlyph> place_tj(const std::string& tj_lines, const std::map<uint16_t, double>& widths) {
  std::vector<PlacedGlyph> placed;
  EXPECT_NE(tj_lines.find("] TJ\n"), std::string::npos);
  std::istringstream lines(tj_lines);
  double pen = 0;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line.front() != '[') continue;
    EXPECT_EQ(line.substr(line.size() - 4), "] TJ");
    std::istringstream in(line.substr(1, line.size() - 5));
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
  }
  return placed;
}

}  // namespace vellumdex::pdf::test

#include "../pdf/pdf_test_support.h"
#include "core/font.h"

namespace vellumdex::pdf::test {

// A registry of the crafted fonts (file names under the test data), registered from their bytes.
inline std::shared_ptr<font::FontRegistry> registry_of(std::initializer_list<std::string> files) {
  auto registry = std::make_shared<font::FontRegistry>();
  for (const std::string& f : files) {
    const std::string path = f.front() == '/' ? f : font_path(f);
    Result<std::string> name =
        registry->register_bytes_with_source_kind(read_bytes(path), f, font::FontSourceKind::Bytes);
    EXPECT_TRUE(name) << f;
  }
  return registry;
}

inline Result<std::string> try_write_with(const std::vector<Document>& docs, PdfOptions options,
                                          std::shared_ptr<const font::FontRegistry> registry) {
  std::string bytes;
  Result<PdfStreamWriter> w = PdfStreamWriter::create(PdfSink::to_buffer(&bytes), docs[0].page_size.width,
                                                      docs[0].page_size.height, std::move(registry), std::move(options));
  if (!w) return std::move(w).error();
  for (size_t i = 0; i < docs.size(); ++i) {
    if (Result<void> r = w->add_document(i, docs[i]); !r) return std::move(r).error();
  }
  if (Result<uint64_t> n = w->finish(); !n) return std::move(n).error();
  return bytes;
}

inline std::string write_with(const std::vector<Document>& docs, PdfOptions options,
                              std::shared_ptr<const font::FontRegistry> registry) {
  Result<std::string> r = try_write_with(docs, std::move(options), std::move(registry));
  EXPECT_TRUE(r) << (r ? "" : r.error().display());
  return r ? *r : std::string();
}

inline size_t count_of(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

}  // namespace vellumdex::pdf::test
