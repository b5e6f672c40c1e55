#pragma once
// What several engine tests need: an engine built from a builder (a failed build fails the test) and a whole file
// read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "engine/engine_builder.h"

namespace vellumdex::testing_support {

inline engine::VellumDex engine_with(engine::VellumDexBuilder b) {
  auto e = std::move(b).build();
  EXPECT_TRUE(e.ok()) << e.error().display();
  return std::move(e).value();
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace vellumdex::testing_support
