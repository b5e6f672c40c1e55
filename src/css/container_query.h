#pragma once
// @container preludes: an optional container name and an optional query.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "css/media_query.h"
#include "css/tokenizer.h"

namespace vellumdex::css {

struct ContainerCondition {
  enum class Kind : std::uint8_t {
    Not,
    And,
    Or,
    SizeFeature,     // (feature ...): width, height, inline-size, block-size, aspect-ratio, orientation are
                     // standard names; others arrive as custom or unrecognised names
    Style,           // style(...)
    ScrollState,     // scroll-state(...)
    GeneralEnclosed, // anything else in parentheses or a function
  };
  Kind kind = Kind::GeneralEnclosed;
  std::vector<ContainerCondition> children;  // Not: one; And, Or: the members in order
  MediaFeature feature;                      // SizeFeature
  std::string text;                          // Style, ScrollState: the argument text; GeneralEnclosed: the source
  bool operator==(const ContainerCondition&) const = default;
};

struct ContainerPrelude {
  std::optional<std::string> name;  // a custom identifier, as written
  std::optional<ContainerCondition> condition;
  bool operator==(const ContainerPrelude&) const = default;
};

// nullopt when the prelude holds neither a name nor a query, or does not read (`too_deep` for nesting past the cap).
std::optional<ContainerPrelude> parse_container_prelude(const TokenStream& ts, TokenRange r, bool& too_deep);

}  // namespace vellumdex::css
