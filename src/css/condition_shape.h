#pragma once
// The not/and/or skeleton shared by media, @supports and container conditions (internal to the layer): the
// callers turn its leaves, parenthesised groups and functions that are not nested conditions, into their own tests.
#include <cstdint>
#include <optional>
#include <vector>

#include "css/tokenizer.h"

namespace vellumdex::css {

struct ConditionShape {
  enum class Kind : std::uint8_t { Leaf, Not, And, Or };
  Kind kind = Kind::Leaf;
  std::uint32_t leaf = 0;  // Leaf: index of the "(" or function token
  std::vector<ConditionShape> children;
};

// `not <in-parens>` | `<in-parens> [and <in-parens>]*` | `<in-parens> [or <in-parens>]*` filling the range;
// `allow_or` false refuses the or form at the top. Sets `too_deep` when groups nest past kMaxConditionDepth.
std::optional<ConditionShape> parse_condition_shape(const TokenStream& ts, TokenRange r, bool allow_or,
                                                    bool& too_deep);

}  // namespace vellumdex::css
