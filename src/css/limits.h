#pragma once
// Caps on how deeply CSS input may nest. Stylesheets come from outside; every walk over their structure is
// recursive somewhere (selectors, conditions, calc trees, token lists, serialization), so nesting past these caps is
// rejected up front instead of risking the stack of a worker thread.
#include <cstddef>
#include <cstdint>

namespace vellumdex::css {

// One depth for every kind of nesting: blocks and functions inside each other, and through them rules inside
// rules, selector lists inside :not(), :is(), :where(), :has(), :nth-child(... of S), condition groups and calc()
// sub-expressions. Input nested up to this depth is read; one level more rejects the text. Hand-written CSS rarely
// passes 10 and generated calc() chains reach 20-30, while 64 levels of the deepest recursion (a few frames each)
// stay far inside a worker thread's stack.
inline constexpr std::uint32_t kMaxNestingDepth = 64;

// The same cap where each reader counts its own levels. Every such level opens a block or a function, so the
// tokenizer's count already bounds them; the readers check again because they can be handed token ranges directly.
inline constexpr std::uint32_t kMaxBlockDepth = kMaxNestingDepth;      // (), [], {}, name( )
inline constexpr std::uint32_t kMaxRuleDepth = kMaxNestingDepth;       // rule blocks inside rule blocks
inline constexpr std::uint32_t kMaxSelectorDepth = kMaxNestingDepth;   // selector lists inside pseudo-classes
inline constexpr std::uint32_t kMaxConditionDepth = kMaxNestingDepth;  // media, @supports, container groups
inline constexpr std::uint32_t kMaxCalcDepth = kMaxNestingDepth;       // calc() functions and parentheses

// Largest text the layer reads. Tokens take up to about 40 bytes per input byte, so this bounds the memory one
// parse can take to a few GiB; the largest stylesheets in use are around 1 MiB.
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

}  // namespace vellumdex::css
