#pragma once
// Applying declarations to an element's SvgStyle: the declarations the CSS parser read from a style sheet or a
// style attribute, and, when the CSS parser rejects a text, the raw text itself.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "css/color.h"
#include "css/declaration.h"
#include "svg/compiled_item.h"

namespace vellumdex::svg {

// A paint value as CSS reads it: none, a url with an optional fallback, a colour, or context-fill/-stroke.
struct CssPaint {
  enum class Kind : uint8_t { None, Url, Color, ContextFill, ContextStroke };
  Kind kind = Kind::None;
  std::string url;                     // Url: the url text as written
  bool fallback_none = false;          // Url: "none" after the url
  std::optional<css::CssColor> color;  // Color: the colour; Url: a fallback colour
};

// The paint of a declaration value, or none when the value is no paint.
std::optional<CssPaint> read_css_paint(const css::TokenList& value);

struct PaintApplied {
  bool applied = false;
  float alpha = 1;  // the colour's alpha, for the caller to multiply into the opacity
};

// Writes a paint value into `paint`: a local url(#id), a url's fallback, a colour that converts to sRGB, or none.
// context-fill, context-stroke, currentcolor and system colours leave it unchanged.
PaintApplied apply_svg_paint(const CssPaint& value, SvgPaint& paint);

// Applies the SVG properties among the declarations, in order; every other property is ignored, and so is a
// value that its property does not read.
void apply_svg_property_list(const std::vector<css::Declaration>& declarations, SvgStyle& style);

// A "fill" or "stroke" presentation attribute: read as the same value in a style attribute is (every CSS colour,
// its alpha multiplied into `opacity`), so both forms draw alike; a text that is no CSS paint falls back to
// parse_paint_into.
void apply_paint_attribute(std::string_view text, SvgPaint& paint, float& opacity);

// Applies a raw "name: value; ..." text (no "!important" handling).
void apply_style_string_legacy(std::string_view text, SvgStyle& style);

// An overflow keyword, ASCII case ignored: "visible" and "auto" let a viewport's content show outside it,
// "hidden", "scroll" and "clip" clip it; any other text changes nothing.
void apply_overflow(std::string_view text, SvgStyle& style);

// A display keyword (ASCII case ignored): "none" leaves the element out, any other keyword draws it; other text
// changes nothing.
void apply_display(std::string_view text, SvgStyle& style);

// A visibility keyword (ASCII case ignored): "hidden" and "collapse" hide the element's own painting, "visible"
// shows it; any other text ("inherit" included) keeps what the parent gave.
void apply_visibility(std::string_view text, SvgStyle& style);

// A stroke-dasharray text: "none" empties it; otherwise the readable numbers, doubled when their count is odd.
std::vector<float> parse_dash_list(std::string_view text);

// An opacity text read as a number and clamped to 0..1.
std::optional<float> parse_opacity(std::string_view text);

}  // namespace vellumdex::svg
