/*
 * Turns the string operands of text-showing operators into character codes or UTF-8 text. Both
 * operand decoders get their bytes through one helper, which gives nothing for an operand that is
 * not a string. Text goes through a chain of readings: the ToUnicode map by byte pairs, the map by
 * single bytes, the one-byte encoding, then the PDF text string form. A reading through the map
 * stands only if it found at least one code there; otherwise its unit ends are removed and the
 * next reading starts afresh.
 */
#include "finalize/pdf_text_decode.h"

#include <exception>

#include <qpdf/QUtil.hh>

#include "core/utf8.h"
#include "pdf/winansi.h"

namespace vellumdex::finalize {

namespace {

std::optional<std::string> string_bytes(QPDFObjectHandle operand) {
  try {
    if (operand.isInitialized() && operand.isString()) return operand.getStringValue();
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// Gives nothing at an odd length or an unpaired surrogate, never a partial text, so the caller can
// fall back on the whole input.
std::optional<std::string> strict_utf16be(std::string_view b) {
  if (b.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < b.size(); i += 2) {
    uint32_t u = uint32_t(uint8_t(b[i])) << 8 | uint8_t(b[i + 1]);
    if (u >= 0xDC00 && u <= 0xDFFF) return std::nullopt;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 3 >= b.size()) return std::nullopt;
      uint32_t lo = uint32_t(uint8_t(b[i + 2])) << 8 | uint8_t(b[i + 3]);
      if (lo < 0xDC00 || lo > 0xDFFF) return std::nullopt;
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra step below skips the low half already used.
      u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
      i += 2;
    }
    utf8::append(out, char32_t(u));
  }
  return out;
}

}  // namespace

char32_t winansi_or_latin1(uint8_t byte, bool win_ansi) {
  if (win_ansi && byte >= 0x80 && byte <= 0x9F)
    if (auto c = pdf::winansi_char(byte)) return *c;
  return byte;
}

std::string pdf_text_string_to_utf8(std::string_view b) {
  if (b.size() >= 2 && uint8_t(b[0]) == 0xFE && uint8_t(b[1]) == 0xFF) {
    if (auto s = strict_utf16be(b.substr(2))) return *s;
    return utf8::sanitize(b);
  }
  if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") {
    if (utf8::is_valid(b.substr(3))) return std::string(b.substr(3));
    return utf8::sanitize(b);
  }
  return QUtil::pdf_doc_to_utf8(std::string(b));
}

std::optional<std::vector<uint16_t>> pdf_string_codes(std::string_view b, bool two_byte) {
  std::vector<uint16_t> codes;
  if (two_byte) {
    // Nothing is not the same as an empty list: estimate_text_advance_from_operand takes an empty
    // list (an empty string in a one-byte font) as no advance, but measures the text instead when
    // it gets nothing.
    if (b.size() < 2) return std::nullopt;
    codes.reserve(b.size() / 2);
    for (size_t i = 0; i + 1 < b.size(); i += 2) codes.push_back(uint16_t(uint8_t(b[i]) << 8 | uint8_t(b[i + 1])));
  } else {
    codes.reserve(b.size());
    for (char c : b) codes.push_back(uint8_t(c));
  }
  return codes;
}

std::optional<std::vector<uint16_t>> decode_operand_codes(QPDFObjectHandle operand, const PdfFontResource* font) {
  auto bytes = string_bytes(operand);
  if (!bytes) return std::nullopt;
  return pdf_string_codes(*bytes, font && font->metrics.two_byte);
}

std::optional<std::string> decode_text_operand(QPDFObjectHandle operand, const PdfFontResource* font,
                                               std::vector<uint32_t>* unit_ends) {
  auto bytes_opt = string_bytes(operand);
  if (!bytes_opt) return std::nullopt;
  const std::string& b = *bytes_opt;
  // The caller's vector may already hold the ends of earlier text, so a dropped reading cuts it
  // back to this size and not to zero.
  const size_t units_at = unit_ends ? unit_ends->size() : 0;
  // A reading that gives up drops the unit ends it gave.
  auto unit_end = [&](const std::string& out) {
    if (unit_ends) unit_ends->push_back(static_cast<uint32_t>(out.size()));
  };
  auto drop_units = [&] {
    if (unit_ends) unit_ends->resize(units_at);
  };
  if (font && !font->to_unicode.empty()) {
    if (b.empty()) return std::string();
    const auto& map = font->to_unicode;
    // Pairs are tried whatever the font's code width: bytes 00 41 are looked up as 0x0041 and, if
    // no pair of the string is in the map, as 0x00 and 0x41.
    if (b.size() % 2 == 0) {
      std::string out;
      bool hit = false;
      for (size_t i = 0; i < b.size(); i += 2) {
        uint16_t code = uint16_t(uint8_t(b[i]) << 8 | uint8_t(b[i + 1]));
        if (auto it = map.find(code); it != map.end()) {
          out += it->second;
          hit = true;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
          out += '?';
        } else {
          utf8::append(out, char32_t(code));
        }
        unit_end(out);
      }
      if (hit) return out;
      drop_units();
    }
    std::string out;
    bool hit = false;
    for (char c : b) {
      if (auto it = map.find(uint8_t(c)); it != map.end()) {
        out += it->second;
        hit = true;
      } else {
        utf8::append(out, char32_t(uint8_t(c)));
      }
      unit_end(out);
    }
    if (hit) return out;
    drop_units();
  }
  // This reading cannot give up, so the PDF text string below serves text without a font and
  // two-byte fonts whose map is empty or had no hit.
  if (font && !font->metrics.two_byte) {
    std::string out;
    for (char c : b) {
      const uint8_t byte = uint8_t(c);
      const auto& texts = font->metrics.glyph_texts;
      if (auto it = texts.find(byte); it != texts.end()) {
        out += it->second;
      } else {
        utf8::append(out, winansi_or_latin1(byte, font->metrics.win_ansi));
      }
      unit_end(out);
    }
    return out;
  }
  std::string out = pdf_text_string_to_utf8(b);
  if (unit_ends) {
    for (size_t i = 0; i < out.size();) {
      utf8::decode_next(out, i);
      unit_ends->push_back(static_cast<uint32_t>(i));
    }
  }
  return out;
}

bool code_is_space(const PdfFontResource& font, uint16_t code) {
  if (code == 32) return true;
  if (code < 256) {
    // A glyph's text may be several spaces or no-break spaces; the ToUnicode text below must be
    // exactly one plain space.
    if (auto it = font.metrics.glyph_texts.find(uint8_t(code)); it != font.metrics.glyph_texts.end()) {
      bool all_space = true;
      for (size_t i = 0; i < it->second.size();) {
        char32_t c = utf8::decode_next(it->second, i);
        if (c != 0x20 && c != 0xA0) all_space = false;
      }
      if (all_space) return true;
    }
  }
  if (auto it = font.to_unicode.find(code); it != font.to_unicode.end()) return it->second == " ";
  return false;
}

}  // namespace vellumdex::finalize
