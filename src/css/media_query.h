#pragma once
// Media queries and the feature tests they share with container queries.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "css/length.h"
#include "css/token_list.h"
#include "css/tokenizer.h"
#include "css/units.h"

namespace vellumdex::css {

enum class MediaComparison : std::uint8_t { Equal, Greater, GreaterEqual, Less, LessEqual };

struct MediaFeatureName {
  enum class Kind : std::uint8_t {
    Standard,      // a feature this layer knows (text lower-cased, without min-/max-)
    Custom,        // "--name", as written
    Unrecognised,  // any other identifier, as written
  };
  Kind kind = Kind::Standard;
  std::string text;
  bool operator==(const MediaFeatureName&) const = default;
};

struct MediaFeatureValue {
  enum class Kind : std::uint8_t { Length, Number, Integer, Boolean, Resolution, Ratio, Ident, Env };
  Kind kind = Kind::Number;
  LengthPercentage length;                              // Length (its unit kept; calc() as a calc)
  float number = 0;                                     // Number; Resolution (in `resolution_unit`)
  std::int32_t integer = 0;                             // Integer
  bool boolean = false;                                 // Boolean
  ResolutionUnit resolution_unit = ResolutionUnit::Dppx;
  float ratio_first = 0, ratio_second = 1;              // Ratio
  std::string ident;                                    // Ident (case kept)
  EnvItem env;                                          // Env
  bool operator==(const MediaFeatureValue&) const = default;
};

struct MediaFeature {
  enum class Form : std::uint8_t {
    Plain,     // (name: value)
    Boolean,   // (name)
    Range,     // (name op value); min-/max- names read as >= and <=; (value op name) turned round
    Interval,  // (value op name op value), both operators as written
  };
  Form form = Form::Boolean;
  MediaFeatureName name;
  MediaComparison op = MediaComparison::Equal;   // Range; Interval: the first operator
  MediaFeatureValue value;                       // Plain, Range; Interval: the first value
  MediaComparison op2 = MediaComparison::Equal;  // Interval
  MediaFeatureValue value2;                      // Interval
  bool operator==(const MediaFeature&) const = default;
};

struct MediaCondition {
  enum class Kind : std::uint8_t { Feature, Not, And, Or, GeneralEnclosed };
  Kind kind = Kind::Feature;
  MediaFeature feature;
  std::vector<MediaCondition> children;  // Not: one; And, Or: the members in order
  std::string text;                      // GeneralEnclosed: the source text
  bool operator==(const MediaCondition&) const = default;
};

struct MediaQuery {
  enum class Qualifier : std::uint8_t { None, Only, Not };
  Qualifier qualifier = Qualifier::None;
  std::string media_type = "all";  // lower-cased
  std::optional<MediaCondition> condition;
  bool operator==(const MediaQuery&) const = default;
};

struct MediaQueryList {
  std::vector<MediaQuery> queries;  // empty: matches everything
  bool operator==(const MediaQueryList&) const = default;
};

// Reads a media query list. A query that does not read becomes "not all"; only nesting past kMaxConditionDepth
// fails (nullopt).
std::optional<MediaQueryList> parse_media_query_list(const TokenStream& ts, TokenRange r);

// The feature test inside "( ... )", or nullopt when the contents are not one (the caller then keeps them as a
// general-enclosed condition). `set` says which feature names are standard: the media features, or the container
// size features.
enum class FeatureSet : std::uint8_t { Media, Container };
std::optional<MediaFeature> parse_media_feature(const TokenStream& ts, TokenRange inside, FeatureSet set);

}  // namespace vellumdex::css
