#pragma once
// Box sizes, box-sizing, insets, margins, paddings and border-spacing.
#include <cstdint>
#include <optional>
#include <string>

#include "css/tokenizer.h"
#include "css/typed_common.h"

namespace vellumdex::css {

// width, height, their min-/max- and logical forms, and flex-basis.
struct SizeValue {
  enum class Kind : std::uint8_t {
    Auto,
    None,  // max- sizes only
    LengthPercentage,
    MinContent,
    MaxContent,
    FitContent,          // the keyword
    FitContentFunction,  // fit-content(<length-percentage>)
    Stretch,
    Content,  // flex-basis only
  };
  Kind kind = Kind::Auto;
  LengthPercentage length;  // LengthPercentage and FitContentFunction

  bool operator==(const SizeValue&) const = default;
};

// Which keywords a size takes besides the sizing keywords: auto (sizes and min- sizes), none (max- sizes), auto and
// content (flex-basis).
enum class SizeContext : std::uint8_t { Size, MaxSize, FlexBasis };

enum class BoxSizing : std::uint8_t { ContentBox, BorderBox };

// A size: the keywords of the context, a non-negative length-percentage, min-content, max-content, fit-content,
// fit-content(<length-percentage>) or stretch.
std::optional<SizeValue> parse_size(const TokenStream& ts, TokenRange r, SizeContext context);
std::optional<BoxSizing> parse_box_sizing(const TokenStream& ts, TokenRange r);
// auto | <length-percentage>: insets and margins (any sign).
std::optional<LengthPercentageOrAuto> parse_length_percentage_or_auto(const TokenStream& ts, TokenRange r);
std::optional<Sides<LengthPercentageOrAuto>> parse_sides_or_auto(const TokenStream& ts, TokenRange r);
std::optional<StartEnd<LengthPercentageOrAuto>> parse_start_end_or_auto(const TokenStream& ts, TokenRange r);
// Paddings: non-negative length-percentages.
std::optional<LengthPercentage> parse_padding(const TokenStream& ts, TokenRange r);
std::optional<Sides<LengthPercentage>> parse_padding_sides(const TokenStream& ts, TokenRange r);
std::optional<StartEnd<LengthPercentage>> parse_padding_start_end(const TokenStream& ts, TokenRange r);
// border-spacing: one or two non-negative lengths (horizontal, vertical).
std::optional<LengthPercentagePair> parse_border_spacing(const TokenStream& ts, TokenRange r);

void append_css(std::string& out, const SizeValue& v);
void append_css(std::string& out, BoxSizing v);

}  // namespace vellumdex::css
