#pragma once
// Applies the normal declarations of a style-attribute text to a fresh delta.
#include <gtest/gtest.h>

#include <string_view>

#include "css/declaration.h"
#include "style/declaration_dispatch.h"
#include "style/style_delta.h"

namespace vellumdex::style::test {

inline StyleDelta delta_of(std::string_view declarations) {
  StyleDelta delta;
  const auto block = css::parse_declaration_list(declarations);
  EXPECT_TRUE(block.ok()) << declarations;
  if (block.ok()) apply_properties(block.value().normal, delta);
  return delta;
}

}  // namespace vellumdex::style::test
