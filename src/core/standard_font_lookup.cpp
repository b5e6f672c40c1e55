#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "core/ascii_case.h"
#include "core/font_names.h"
#include "core/font_shaping.h"
#include "core/font_utf8.h"
#include "core/standard_font_widths.h"
#include "core/winansi_code.h"

namespace vellumdex::font {
namespace {

using types::Pt;

struct Alias {
  std::string_view key;       // lookup form
  std::string_view standard;  // the standard name it stands for
};

// The usual names of the standard families, as documents and other systems write them.
constexpr std::array<Alias, 12> kAliases = {{
    {"times", "Times-Roman"},
    {"times new roman", "Times-Roman"},
    {"timesnewroman", "Times-Roman"},
    {"timesnewromanpsmt", "Times-Roman"},
    {"times roman", "Times-Roman"},
    {"arial", "Helvetica"},
    {"arialmt", "Helvetica"},
    {"helvetica neue", "Helvetica"},
    {"courier new", "Courier"},
    {"couriernew", "Courier"},
    {"couriernewpsmt", "Courier"},
    {"courier-roman", "Courier"},
}};

const StandardFontWidths* by_standard_name(std::string_view name) {
  for (const StandardFontWidths& f : kStandardFontWidths) {
    if (ascii_case::equal_ignoring_case(name, f.name)) return &f;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string_view> standard_font_alias(std::string_view name) {
  if (font_name_past_cap(name)) return std::nullopt;
  thread_local std::string lookup;
  const std::string_view key = normalize_name_into(name, lookup);
  for (const Alias& a : kAliases) {
    if (a.key == key) return a.standard;
  }
  return std::nullopt;
}

const StandardFontWidths* standard_font_for_name(std::string_view name) {
  // On the measuring road: names as the layout writes them match exactly, without a lookup form.
  for (const StandardFontWidths& f : kStandardFontWidths) {
    if (f.name == name) return &f;
  }
  if (font_name_past_cap(name)) return nullptr;
  thread_local std::string lookup;
  const std::string_view key = normalize_name_into(name, lookup);
  if (const StandardFontWidths* f = by_standard_name(key)) return f;
  for (const Alias& a : kAliases) {
    if (a.key == key) return by_standard_name(a.standard);
  }
  return nullptr;
}

Pt fallback_char_width(Pt size) { return types::pt_max(Pt::from_f32(size.to_f32() * 0.6f), Pt::new_pt(1)); }

Pt measure_standard_text(const StandardFontWidths& font, Pt size, std::string_view text) {
  auto width_of = [&](uint8_t code) -> uint16_t { return code < 32 ? 0 : font.widths[code - 32]; };
  int64_t units = 0;      // published widths, 1/1000 em
  int64_t fallbacks = 0;  // characters the font cannot draw
  for (size_t pos = 0; pos < text.size();) {
    const auto byte = static_cast<uint8_t>(text[pos]);
    if (byte >= 0x20 && byte < 0x80 && width_of(byte) != 0) {  // printable ASCII is its own byte
      units += width_of(byte);
      ++pos;
      continue;
    }
    const char32_t c = next_char_lenient(text, pos);
    if (c == 0x2264 || c == 0x2265) {  // drawn as "<=" and ">="
      units += width_of(c == 0x2264 ? '<' : '>') + width_of('=');
      continue;
    }
    const std::optional<uint8_t> code = winansi_code::winansi_drawn_byte(c);
    // An invisible character the encoding lacks is drawn as nothing, any other as the question mark: it takes the
    // room of what is drawn, so the text after it stands where it is measured.
    if (!code && !missing_char_takes_placeholder(c)) continue;
    const uint16_t w = width_of(code.value_or(static_cast<uint8_t>(kPlaceholderChar)));
    if (w == 0) {
      ++fallbacks;
    } else {
      units += w;
    }
  }
  const auto ratio_units = static_cast<int32_t>(std::min<int64_t>(units, std::numeric_limits<int32_t>::max()));
  Pt width = ratio_units > 0 ? size.mul_ratio(ratio_units, 1000) : Pt::zero();
  if (fallbacks > 0) {
    const __int128 millis = __int128{fallback_char_width(size).to_millis()} * fallbacks + width.to_millis();
    width = Pt::from_millis(static_cast<int64_t>(std::clamp<__int128>(
        millis, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max())));
  }
  return width;
}

}  // namespace vellumdex::font
