#pragma once
// The text side of the Python options: length texts, hex colours, keyword vocabularies and the quoted form that
// messages show a caller's text in. Plain C++ with fixed messages, so the Python layer only moves values and
// raises what these return.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/assets.h"
#include "core/types.h"
#include "engine/engine_options.h"
#include "pdf/pdf_options.h"

namespace vellumdex::python {

// A parsed option value, or the message of the ValueError the caller raises.
template <typename T>
struct Parsed {
  std::optional<T> value;
  std::string error;

  static Parsed ok(T v) { return {std::move(v), {}}; }
  static Parsed fail(std::string message) { return {std::nullopt, std::move(message)}; }
  explicit operator bool() const { return value.has_value(); }
};

// text_form::quoted_start (core/quoted_form.h): the text between double quotes, with \\ \" \0 \t \r \n escaped and
// every other non-printable character or combining mark as \u{hex}; an option's value given a megabyte is quoted
// up to its first kMaxQuotedCharacters characters.
std::string quoted_form(std::string_view text);

// Rounds numerator / denominator to the nearest integer, halves away from zero; none for a zero denominator or
// a quotient outside int64.
std::optional<int64_t> div_round_i128(__int128 numerator, __int128 denominator);

// "8.5in", "210mm", "12 pt", "1px", "72": computed exactly in decimal, rounded once to milli-points, then made a
// float of points. None when the text is not a length.
std::optional<float> parse_length_to_points(std::string_view text);

// A colour option, read by the CSS colour reader (blanks around allowed): any colour CSS writes that stands on its
// own ("#RRGGBB", a name such as "red", "#f00", rgb(), hsl(), lab(), transparent), not currentColor or a system
// colour; a translucent one is laid over white, as the page is. `option` begins the message of a text that is no
// colour, which ends with kOptionColourForms.
inline constexpr const char* kOptionColourForms =
    "(expected a CSS colour such as '#RRGGBB', 'red', rgb() or hsl(); not currentColor or a system colour)";
Parsed<types::Color> parse_option_color(std::string_view text, std::string_view option);

// Keyword options. Matching trims white space and lower-cases A-Z; messages begin with the option's name and show
// the text as passed.
Parsed<pdf::PdfColorSpace> parse_color_space(std::string_view text);
Parsed<engine::LayoutStrategy> parse_layout_strategy(std::string_view text);
// `option` names the option in the message ("watermark_layer", or "watermark.layer" for a WatermarkSpec's field).
Parsed<engine::WatermarkLayer> parse_watermark_layer(std::string_view text, std::string_view option);
Parsed<engine::WatermarkSemantics> parse_watermark_semantics(std::string_view text, std::string_view option);
Parsed<assets::AssetKind> parse_asset_kind(std::string_view text);
Parsed<engine::JitMode> parse_jit_mode(std::string_view text);
// An empty text gives none (no change); otherwise the version or the message.
Parsed<std::optional<pdf::PdfVersion>> parse_pdf_version(std::string_view text);
Parsed<pdf::PdfProfile> parse_pdf_profile(std::string_view text);

// The ICC profile bytes of `output_intent_icc`: a data: URI (base64 or raw payload) or a file path.
Parsed<std::string> resolve_icc_bytes(const std::string& source);

// A text key of `page_margins`, trimmed and lower-cased: "n"/"each" (`is_next`) or a decimal page number.
struct PageMarginsKey {
  bool is_next = false;
  uint64_t page = 0;
};
std::optional<PageMarginsKey> parse_page_margins_text_key(std::string_view lowered_trimmed);

// Trims white space and lower-cases ASCII letters: how keyword options are matched.
std::string keyword_text(std::string_view text);

}  // namespace vellumdex::python
