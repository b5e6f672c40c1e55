#pragma once
// List-marker values: the inline counter-style definition of symbols() and counter-style rules, the declared
// list-style-type triple and list-style-image.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/background_spec.h"
#include "style/style_enums.h"

namespace vellumdex::style {

struct AnonymousListStyleSymbols {
  std::vector<std::string> symbols;  // the marker symbols in order
  std::string suffix;                // written after the marker
  int32_t fixed_start = 1;           // first value of a Fixed system
  AnonymousListStyleSymbolsSystem system = AnonymousListStyleSymbolsSystem::Symbolic;

  bool operator==(const AnonymousListStyleSymbols&) const = default;

  // Text form, members in the order system, symbols, suffix, fixed_start:
  // AnonymousListStyleSymbols { system: Cyclic, symbols: ["*", "+"], suffix: " ", fixed_start: 1 }
  std::string to_text() const;
};

// Appends s as a double-quoted debug string: quote and backslash escaped, \t \r \n \0, any other control
// character as \u{hex}.
void append_debug_quoted(std::string& out, std::string_view s);

// A declared list-style-type: the mode with the data that CustomString, CustomCounterStyleName and
// AnonymousSymbols keep beside it.
struct ListStyleTypeSpec {
  ListStyleTypeMode mode = ListStyleTypeMode::Auto;
  std::optional<std::string> marker;                  // CustomString text, CustomCounterStyleName name
  std::optional<AnonymousListStyleSymbols> symbols;   // AnonymousSymbols
  bool operator==(const ListStyleTypeSpec&) const = default;
};

// The marker style of counter() and counters(); never Auto.
struct GeneratedCounterStyle {
  ListStyleTypeMode mode = ListStyleTypeMode::Decimal;
  std::optional<std::string> marker;
  std::optional<AnonymousListStyleSymbols> symbols;
  bool operator==(const GeneratedCounterStyle&) const = default;
};

// A declared list-style-image.
struct ListStyleImageSpec {
  enum class Kind : uint8_t { Url, Gradient, None };
  Kind kind = Kind::None;
  std::string text;                               // Url: the source; Gradient: the gradient's CSS text
  std::optional<flowable::BackgroundPaint> paint;  // Gradient, when it could be read

  static ListStyleImageSpec Url(std::string source) { return {Kind::Url, std::move(source), std::nullopt}; }
  static ListStyleImageSpec Gradient(std::string css, std::optional<flowable::BackgroundPaint> paint) {
    return {Kind::Gradient, std::move(css), std::move(paint)};
  }
  static ListStyleImageSpec None() { return {}; }
  bool operator==(const ListStyleImageSpec&) const = default;
};

}  // namespace vellumdex::style
