#pragma once
// Caps on how deeply CSS input may nest. Stylesheets come from outside; every walk over their structure is
// recursive somewhere (selectors, conditions, calc trees, token lists, serialization), so nesting past these caps is
// rejected up front instead of risking the stack of a worker thread. Real stylesheets stay far below all of them.
#include <cstddef>
#include <cstdint>

namespace vellumdex::css {

// Open blocks and functions ((), [], {}, name( ) nested inside each other anywhere in one text. Hand-written CSS
// rarely passes 10; generated calc() chains reach 20-30. 128 keeps every later recursion over the tree well inside
// a 1 MiB stack even with a few frames per level.
inline constexpr std::uint32_t kMaxBlockDepth = 128;

// Rule blocks nested inside each other (@media in @supports in a style rule ...). Each level is a few frames of
// rule parsing on top of the block depth above.
inline constexpr std::uint32_t kMaxRuleDepth = 32;

// Selector lists nested through :not(), :is(), :where(), :has(), :nth-child(... of S) and ::slotted().
inline constexpr std::uint32_t kMaxSelectorDepth = 16;

// Nested groups of media, @supports and container conditions: not/and/or inside parentheses.
inline constexpr std::uint32_t kMaxConditionDepth = 32;

// Nested calc() sub-expressions: parentheses and math functions inside each other.
inline constexpr std::uint32_t kMaxCalcDepth = 32;

// Largest text the layer reads. Tokens take up to about 40 bytes per input byte, so this bounds the memory one
// parse can take to a few GiB; the largest stylesheets in use are around 1 MiB.
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

}  // namespace vellumdex::css
