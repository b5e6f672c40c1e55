#pragma once
// Shared helpers of the font tests: where the crafted and system fonts live, and reading them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/font.h"
#include "../common/test_paths.h"

namespace vellumdex::font::testing {

inline const std::filesystem::path kDejaVuDir = "/usr/share/fonts/truetype/dejavu";
inline const std::filesystem::path kLiberationDir = "/usr/share/fonts/truetype/liberation";

inline std::filesystem::path fixture(const std::string& name) {
  return std::filesystem::path(VD_TEST_DATA) / "fonts" / name;
}

inline std::vector<uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<uint8_t> fixture_bytes(const std::string& name) { return read_bytes(fixture(name)); }

// A registry holding the crafted font under its file name as label.
inline FontRegistry registry_with_fixture(const std::string& name) {
  FontRegistry r;
  auto result = r.register_bytes_with_source_kind(fixture_bytes(name), name, FontSourceKind::Bytes);
  EXPECT_TRUE(result.ok()) << name;
  return r;
}

inline FontMetrics fixture_metrics(const std::string& name) {
  auto bytes = fixture_bytes(name);
  auto face = FontFace::parse(bytes);
  EXPECT_TRUE(face.has_value()) << name;
  return face ? FontMetrics::from_face(*face).metrics : FontMetrics{};
}

inline types::Pt pt_millis(int64_t m) { return types::Pt::from_millis(m); }

}  // namespace vellumdex::font::testing
