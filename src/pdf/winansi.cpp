#include "pdf/winansi.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <vector>

#include "core/font_shaping.h"
#include "core/utf8.h"
#include "pdf/pdf_text.h"

namespace vellumdex::pdf {
namespace {

void append_escaped_byte(std::string& out, uint8_t b) {
  switch (b) {
    case '\\': out += "\\\\"; return;
    case '(': out += "\\("; return;
    case ')': out += "\\)"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  if (b >= 0x20 && b <= 0x7E) {
    out += static_cast<char>(b);
    return;
  }
  const char octal[4] = {'\\', static_cast<char>('0' + (b >> 6)), static_cast<char>('0' + ((b >> 3) & 7)),
                         static_cast<char>('0' + (b & 7))};
  out.append(octal, 4);
}

// Whether the text holds a character of a right-to-left script.
bool holds_right_to_left(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const UCharDirection d = u_charDirection(static_cast<UChar32>(utf8::decode_next(text, i)));
    if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC) return true;
  }
  return false;
}

}  // namespace

WinAnsiText append_winansi_pdf_string(std::string& out, std::string_view text) {
  WinAnsiText counts;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      append_escaped_byte(out, lead);
      ++i;
      continue;
    }
    const char32_t c = utf8::decode_next(text, i);
    if (c == 0x2264 || c == 0x2265) {
      out += c == 0x2264 ? "<=" : ">=";
      ++counts.fallbacks;
    } else if (std::optional<uint8_t> b = winansi_code::winansi_drawn_byte(c)) {
      append_escaped_byte(out, *b);
    } else if (font::missing_char_takes_placeholder(c)) {
      out += '?';
      ++counts.replaced;
    }
    // An invisible character the encoding lacks (a zero-width space, a joiner, a variation selector, a C1 control)
    // is drawn as nothing, as a font with a file draws it.
  }
  return counts;
}

namespace {

// How a character outside printable ASCII is shown in a standard font.
enum class Shown : uint8_t {
  Byte,       // its own byte (or none at all: an invisible character the encoding lacks)
  Replaced,   // "?", with the character as the replacement text
  LookAlike,  // "<=" or ">=", with the character as the replacement text
};

Shown shown_as(char32_t c) {
  if (c < 0x80) return Shown::Byte;
  if (c == 0x2264 || c == 0x2265) return Shown::LookAlike;
  if (winansi_code::winansi_drawn_byte(c) || !font::missing_char_takes_placeholder(c)) return Shown::Byte;
  return Shown::Replaced;
}

}  // namespace

WinAnsiText append_winansi_text_showing(std::string& out, std::string_view text, bool spans, bool in_drawn_order) {
  const size_t begin = out.size();
  out += '(';
  WinAnsiText counts = append_winansi_pdf_string(out, text);
  if ((counts.replaced == 0 && counts.fallbacks == 0) || !spans) {
    out += ") Tj\n";
    return counts;
  }
  // Rare: written again, cut around the characters drawn as something else, each such run inside a span whose
  // replacement text is the characters themselves. An invisible character stays with the run it stands in.
  out.resize(begin);
  for (size_t i = 0; i < text.size();) {
    size_t k = i;
    const Shown kind = shown_as(utf8::decode_next(text, k));
    size_t j = k;
    while (j < text.size()) {
      size_t next = j;
      const char32_t c = utf8::decode_next(text, next);
      const Shown shown = shown_as(c);
      const bool invisible = shown == Shown::Byte && c >= 0x80 && !winansi_code::winansi_drawn_byte(c);
      if (shown != kind && !invisible) break;
      j = next;
    }
    const std::string_view run = text.substr(i, j - i);
    if (kind == Shown::Replaced && (in_drawn_order || holds_right_to_left(run))) {
      // Every mark looks alike: they are shown in visual order, each with its character, so a reader puts
      // the characters of right-to-left text in order as it does for glyphs.
      std::vector<std::string_view> chars;
      for (size_t m = 0; m < run.size();) {
        const size_t start = m;
        const char32_t c = utf8::decode_next(run, m);
        if (shown_as(c) == Shown::Replaced) chars.push_back(run.substr(start, m - start));
      }
      if (!in_drawn_order) std::reverse(chars.begin(), chars.end());
      for (const std::string_view c : chars) {
        out += "/Span <</ActualText ";
        out += pdf_text_string(utf8::sanitize(c));
        out += ">> BDC\n(?) Tj\nEMC\n";
      }
    } else if (kind != Shown::Byte) {
      out += "/Span <</ActualText ";
      out += pdf_text_string(utf8::sanitize(run));
      out += ">> BDC\n(";
      append_winansi_pdf_string(out, run);
      out += ") Tj\nEMC\n";
    } else {
      const size_t string_start = out.size();
      out += '(';
      append_winansi_pdf_string(out, run);
      if (out.size() == string_start + 1) {
        out.resize(string_start);  // only invisible characters: nothing to show
      } else {
        out += ") Tj\n";
      }
    }
    i = j;
  }
  return counts;
}

WinAnsiText encode_winansi_pdf_string(std::string_view text) {
  std::string body;
  body.reserve(text.size() + 8);
  WinAnsiText r = append_winansi_pdf_string(body, text);
  r.body = std::move(body);
  return r;
}

}  // namespace vellumdex::pdf
