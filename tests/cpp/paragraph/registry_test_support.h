#pragma once
// Font registries for the paragraph tests: crafted fixture fonts under chosen labels, and system DejaVu fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/font.h"
#include "../common/test_paths.h"

namespace vellumdex::flowable::ptest {

inline const std::filesystem::path kDejaVuDir = "/usr/share/fonts/truetype/dejavu";

inline std::vector<uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// (fixture file under tests/data/fonts, label): the label's file stem becomes one more name of the font.
inline std::shared_ptr<const font::FontRegistry> registry_with(
    const std::vector<std::pair<std::string, std::string>>& fixtures, const std::vector<std::string>& dejavu = {}) {
  auto r = std::make_shared<font::FontRegistry>();
  for (const auto& [file, label] : fixtures) {
    auto bytes = read_bytes(std::filesystem::path(VD_TEST_DATA) / "fonts" / file);
    EXPECT_TRUE(r->register_bytes_with_source_kind(std::move(bytes), label, font::FontSourceKind::Bytes).ok())
        << file;
  }
  for (const std::string& file : dejavu) {
    r->register_file_with_source(kDejaVuDir / file, font::FontSourceKind::File);
    EXPECT_TRUE(r->resolve(std::filesystem::path(file).stem().string())) << file;
  }
  return r;
}

}  // namespace vellumdex::flowable::ptest
