#pragma once
// Helpers of the structure, metadata and profile tests: writing with logs, the test ICC profile, and the
// options of each profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../pdf/pdf_test_support.h"
#include "core/debug.h"
#include "core/perf.h"
#include "../common/test_paths.h"

namespace vellumdex::pdf::test {

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A version 2 RGB display profile (tests/data/pdf_structure/make_icc.py).
inline OutputIntent srgb_output_intent() {
  const std::string icc = slurp(std::string(VD_TEST_DATA) + "/pdf_structure/srgb.icc");
  EXPECT_FALSE(icc.empty());
  OutputIntent oi;
  oi.icc_profile.assign(icc.begin(), icc.end());
  oi.identifier = "sRGB IEC61966-2.1";
  oi.n_components = 3;
  return oi;
}

// The options of a profile, with an output intent where the profile needs one.
inline PdfOptions profile_options(PdfProfile profile) {
  PdfOptions o;
  o.pdf_profile = profile;
  if (profile_requirements(profile).requires_output_intent) o.output_intent = srgb_output_intent();
  return o;
}

inline std::vector<PdfProfile> all_profiles() {
  std::vector<PdfProfile> v;
  for (int i = 0; i < kPdfProfileCount; ++i) v.push_back(static_cast<PdfProfile>(i));
  return v;
}

// The output of one writer together with what it wrote into its debug and perf logs.
struct LoggedOutput {
  std::string bytes;
  std::string debug_log;
  std::string perf_log;
};

inline LoggedOutput write_logged(const std::vector<Document>& docs, PdfOptions options) {
  TempDir dir;
  LoggedOutput out;
  {
    auto debug = debug::DebugLogger::create(dir.path() / "debug.log");
    auto perf = perf::PerfLogger::create(dir.path() / "perf.log");
    EXPECT_TRUE(debug && perf);
    const Size size = docs.empty() ? a4() : docs.front().page_size;
    auto w = PdfStreamWriter::create(PdfSink::to_buffer(&out.bytes), size.width, size.height, nullptr,
                                     std::move(options), *debug, *perf);
    EXPECT_TRUE(w) << (w ? "" : w.error().display());
    if (!w) return out;
    for (size_t i = 0; i < docs.size(); ++i) EXPECT_TRUE(w->add_document(i, docs[i]));
    EXPECT_TRUE(w->finish());
    debug->emit_summary("test");
    debug->flush();
    perf->flush();
  }
  out.debug_log = slurp(dir.path() / "debug.log");
  out.perf_log = slurp(dir.path() / "perf.log");
  return out;
}

// Every line of a log whose text holds `needle`.
inline std::vector<std::string> log_lines_with(const std::string& log, const std::string& needle) {
  std::vector<std::string> found;
  for (const std::string& line : lines_of(log)) {
    if (line.find(needle) != std::string::npos) found.push_back(line);
  }
  return found;
}

inline bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

}  // namespace vellumdex::pdf::test
