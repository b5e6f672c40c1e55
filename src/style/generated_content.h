#pragma once
// Generated content, quotes and counters: the declared values of content, quotes and the counter properties,
// and the computed parts of generated content.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "style/list_style.h"

namespace vellumdex::style {

// One entry of counter-reset, counter-increment or counter-set.
struct CounterMutation {
  std::string name;
  int32_t value = 0;
  bool reversed = false;        // written as reversed(name)
  bool implicit_value = false;  // reversed(name) without a number
  bool operator==(const CounterMutation&) const = default;
};

// One declared part of a content value.
struct ContentPart {
  struct Text {
    std::string text;
    bool operator==(const Text&) const = default;
  };
  struct Attr {
    std::string name;  // ASCII lower-cased
    bool operator==(const Attr&) const = default;
  };
  struct Counter {
    std::string name;
    GeneratedCounterStyle style;
    bool operator==(const Counter&) const = default;
  };
  struct Counters {
    std::string name;
    std::string separator;
    GeneratedCounterStyle style;
    bool operator==(const Counters&) const = default;
  };
  enum class Quote : uint8_t { OpenQuote, CloseQuote, NoOpenQuote, NoCloseQuote };

  std::variant<Text, Attr, Counter, Counters, Quote> value;
  bool operator==(const ContentPart&) const = default;
};

// A declared content value. Text is used when every part is a string.
struct ContentSpec {
  enum class Kind : uint8_t { Normal, None, Text, Parts, Inherit, Initial };
  Kind kind = Kind::Normal;
  std::string text;                // Text
  std::vector<ContentPart> parts;  // Parts

  static ContentSpec Normal() { return {}; }
  static ContentSpec None() { return {Kind::None, {}, {}}; }
  static ContentSpec Text(std::string t) { return {Kind::Text, std::move(t), {}}; }
  static ContentSpec Parts(std::vector<ContentPart> p) { return {Kind::Parts, {}, std::move(p)}; }
  static ContentSpec Inherit() { return {Kind::Inherit, {}, {}}; }
  static ContentSpec Initial() { return {Kind::Initial, {}, {}}; }
  bool operator==(const ContentSpec&) const = default;
};

// One computed part of generated content: attr() and quotes have already become text; counters stay as declared.
struct GeneratedContentPart {
  using Text = ContentPart::Text;
  using Counter = ContentPart::Counter;
  using Counters = ContentPart::Counters;

  std::variant<Text, Counter, Counters> value;
  bool operator==(const GeneratedContentPart&) const = default;
};

// The open and close mark of one nesting level.
struct QuotePair {
  std::string open;
  std::string close;
  bool operator==(const QuotePair&) const = default;
};

// A declared quotes value. Auto stands for the default quotes; an empty Pairs list means no marks.
struct QuotesSpec {
  enum class Kind : uint8_t { Pairs, Inherit, Auto };
  Kind kind = Kind::Auto;
  std::vector<QuotePair> pairs;  // Pairs

  static QuotesSpec Pairs(std::vector<QuotePair> p) { return {Kind::Pairs, std::move(p)}; }
  static QuotesSpec Inherit() { return {Kind::Inherit, {}}; }
  static QuotesSpec Auto() { return {}; }
  bool operator==(const QuotesSpec&) const = default;
};

// One level whose open and close marks are both the ASCII double quote.
std::vector<QuotePair> default_quotes();

}  // namespace vellumdex::style
