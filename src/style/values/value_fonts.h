#pragma once
// Readers of font values: family lists (from text, from the parser's typed list and from a token list),
// font-style, font-weight, font-size, line-height and the font shorthand. Generic families become the base fonts
// "Helvetica", "Times-Roman" and "Courier"; a stack read from text ends in "Helvetica" unless it already names a
// base font.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "css/token_list.h"
#include "css/typed_fonts.h"
#include "style/font_values.h"
#include "style/text_values.h"

namespace vellumdex::style {

// One whitespace-separated token of a font shorthand and the byte offset just past it.
struct FontShorthandToken {
  std::string text;
  size_t end = 0;
};

struct FontShorthandParts {
  FontSizeSpec font_size;
  LineHeightSpec line_height;
  FontStyleSpec font_style;
  FontWeightSpec font_weight;
  FontSpec font_family;
};

// A family name with its quotes stripped; unquoted generic names map to the base fonts. Nothing for an empty name.
std::optional<FontName> map_font_family_name(std::string_view name, bool quoted);
// Appends "Helvetica" unless a base font is present; nothing for an empty list.
std::optional<FontNameStack> finalize_font_stack(FontNameStack names);
std::optional<FontNameStack> font_stack_from_string(std::string_view text);
// A custom property's value as a font stack: identifiers and strings joined into names at commas.
std::optional<FontNameStack> font_stack_from_tokens(const css::TokenList& tokens);
// The parser's typed list: names kept as written, generics mapped, duplicates dropped, nothing appended.
std::optional<FontSpec> font_spec_from_family(const css::FontFamilyList& list);
// A family text, with the CSS-wide keywords read as markers; none for a text that is no family list (an entry
// neither a string nor a run of identifiers).
std::optional<FontSpec> font_spec_from_raw_string(std::string_view text);

std::optional<FontStyleSpec> parse_font_style_str(std::string_view text);
std::optional<FontWeightSpec> parse_font_weight_spec_str(std::string_view text);
std::optional<FontSizeSpec> parse_font_size_spec_str(std::string_view text);
// A size inside the shorthand: a bare number is never a size there.
std::optional<FontSizeSpec> parse_font_shorthand_size_spec(std::string_view token);
std::optional<LineHeightSpec> parse_line_height_spec_str(std::string_view text);
std::optional<FontShorthandParts> parse_font_shorthand_raw(std::string_view text);

// The shorthand text cut at white space outside quotes and parentheses.
std::vector<FontShorthandToken> tokenize_font_shorthand(std::string_view text);

}  // namespace vellumdex::style
