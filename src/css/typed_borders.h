#pragma once
// Border and outline values: line styles, line widths, colours per side, the border and outline shorthands and
// border-radius.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "css/color.h"
#include "css/tokenizer.h"
#include "css/typed_common.h"

namespace vellumdex::css {

enum class LineStyle : std::uint8_t { None, Hidden, Dotted, Dashed, Solid, Double, Groove, Ridge, Inset, Outset };

// thin | medium | thick | a non-negative length.
struct LineWidth {
  enum class Kind : std::uint8_t { Thin, Medium, Thick, Length };
  Kind kind = Kind::Medium;
  LengthPercentage length;  // Length: a length or a calc() of lengths

  // CSS pixels: 1, 3 and 5 for the keywords, an absolute length converted; nullopt for relative units and calc().
  std::optional<float> to_px() const;
  bool operator==(const LineWidth&) const = default;
};

// outline-style: auto or a line style (never hidden).
struct OutlineStyle {
  bool is_auto = false;
  LineStyle style = LineStyle::None;
  bool operator==(const OutlineStyle&) const = default;
};

// border, border-top ... border-inline-end: every part present, the omitted ones at their initial values
// (medium, none, currentcolor).
struct BorderValue {
  LineWidth width;
  LineStyle style = LineStyle::None;
  CssColor color{CurrentColor{}};
  bool operator==(const BorderValue&) const = default;
};

struct OutlineValue {
  LineWidth width;
  OutlineStyle style;
  CssColor color{CurrentColor{}};
  bool operator==(const OutlineValue&) const = default;
};

// border-radius: the horizontal and vertical radius of each corner, in the order top-left, top-right,
// bottom-right, bottom-left.
struct BorderRadius {
  std::array<LengthPercentage, 4> horizontal;
  std::array<LengthPercentage, 4> vertical;
  bool operator==(const BorderRadius&) const = default;
};

std::optional<LineStyle> parse_line_style(const TokenStream& ts, TokenRange r);
std::optional<Sides<LineStyle>> parse_line_style_sides(const TokenStream& ts, TokenRange r);
std::optional<LineWidth> parse_line_width(const TokenStream& ts, TokenRange r);
std::optional<Sides<LineWidth>> parse_line_width_sides(const TokenStream& ts, TokenRange r);
std::optional<Sides<CssColor>> parse_color_sides(const TokenStream& ts, TokenRange r);
// border-block-style, border-inline-width ...: start and end.
std::optional<StartEnd<LineStyle>> parse_line_style_start_end(const TokenStream& ts, TokenRange r);
std::optional<StartEnd<LineWidth>> parse_line_width_start_end(const TokenStream& ts, TokenRange r);
std::optional<StartEnd<CssColor>> parse_color_start_end(const TokenStream& ts, TokenRange r);
std::optional<BorderValue> parse_border(const TokenStream& ts, TokenRange r);
std::optional<OutlineStyle> parse_outline_style(const TokenStream& ts, TokenRange r);
std::optional<OutlineValue> parse_outline(const TokenStream& ts, TokenRange r);
std::optional<BorderRadius> parse_border_radius(const TokenStream& ts, TokenRange r);
// One corner (border-top-left-radius ...): one or two non-negative length-percentages.
std::optional<LengthPercentagePair> parse_corner_radius(const TokenStream& ts, TokenRange r);

void append_css(std::string& out, LineStyle v);
void append_css(std::string& out, const LineWidth& v);
void append_css(std::string& out, const OutlineStyle& v);
// Shortest form: initial parts left out, "none" when every part is initial.
void append_css(std::string& out, const BorderValue& v);
void append_css(std::string& out, const OutlineValue& v);
void append_css(std::string& out, const BorderRadius& v);

}  // namespace vellumdex::css
