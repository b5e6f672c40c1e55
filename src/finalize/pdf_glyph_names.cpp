/*
 * Turns glyph names and CMap hex text into UTF-8. A glyph name is validated and trimmed, then the
 * part before its first dot is sent through the same route; if that gives nothing, the whole name
 * is tried as a "uni" form, a "u" form and last as a single character or table entry. CMap text
 * takes two separate calls: extract_hex_tokens yields raw bytes, and hex_bytes_to_unicode reads
 * such bytes as text. No mutable state is shared, so the calls may come in any order.
 */
#include "finalize/pdf_glyph_names.h"

#include <array>
#include <utility>

#include "core/utf8.h"

namespace vellumdex::finalize {

namespace {

int hex_value(char32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return -1;
}

// True for an empty string, so callers test the length first.
bool all_hex(std::string_view s) {
  for (char c : s)
    if (hex_value(static_cast<unsigned char>(c)) < 0) return false;
  return true;
}

// Requires all_hex to hold, since a -1 digit would be folded into the sum. Callers pass four to
// six digits, which fit in 32 bits.
uint32_t hex_number(std::string_view s) {
  uint32_t v = 0;
  for (char c : s) v = v * 16 + uint32_t(hex_value(static_cast<unsigned char>(c)));
  return v;
}

bool is_surrogate(uint32_t v) { return v >= 0xD800 && v <= 0xDFFF; }

// A no-break space from a glyph name is drawn and extracted as a plain space.
void append_glyph_char(std::string& out, char32_t c) { utf8::append(out, c == 0xA0 ? U' ' : c); }

struct FixedName {
  std::string_view name;
  std::string_view text;
};

// Names a PDF producer commonly writes into /Differences for characters outside the one-letter names.
constexpr std::array<FixedName, 72> kFixedNames{{
    {"fi", "fi"}, {"fl", "fl"}, {"ff", "ff"}, {"ffi", "ffi"}, {"ffl", "ffl"},
    {"at", "@"}, {"mu", "\u00B5"}, {"AE", "\u00C6"}, {"ae", "\u00E6"}, {"OE", "\u0152"}, {"oe", "\u0153"},
    {"germandbls", "\u00DF"}, {"dotlessi", "i"}, {"tab", "\t"},
    {"zero", "0"}, {"one", "1"}, {"two", "2"}, {"three", "3"}, {"four", "4"}, {"five", "5"}, {"six", "6"},
    {"seven", "7"}, {"eight", "8"}, {"nine", "9"},
    {"space", " "}, {"nbspace", " "}, {"uni00A0", " "}, {"nonbreakingspace", " "},
    {"plus", "+"}, {"less", "<"}, {"equal", "="}, {"greater", ">"},
    {"comma", ","}, {"colon", ":"}, {"semicolon", ";"}, {"period", "."}, {"exclam", "!"}, {"question", "?"},
    {"slash", "/"}, {"backslash", "\\"}, {"bar", "|"}, {"underscore", "_"}, {"hyphen", "-"},
    {"dollar", "$"}, {"percent", "%"}, {"ampersand", "&"}, {"asterisk", "*"}, {"numbersign", "#"},
    {"asciitilde", "~"}, {"asciicircum", "^"},
    {"parenleft", "("}, {"parenright", ")"}, {"braceleft", "{"}, {"braceright", "}"}, {"bracketleft", "["},
    {"bracketright", "]"},
    {"endash", "\u2013"}, {"emdash", "\u2014"}, {"bullet", "\u2022"}, {"ellipsis", "\u2026"},
    {"degree", "\u00B0"}, {"section", "\u00A7"}, {"paragraph", "\u00B6"}, {"copyright", "\u00A9"},
    {"registered", "\u00AE"}, {"trademark", "\u2122"},
    {"quoteleft", "\u2018"}, {"quoteright", "\u2019"}, {"quotedblleft", "\u201C"}, {"quotedblright", "\u201D"},
    {"quotesingle", "\u2019"}, {"quotedbl", "\u201D"},
}};

std::optional<std::string> fixed_name_text(std::string_view name) {
  // One character, whatever it is, stands for itself.
  size_t i = 0;
  if (!name.empty()) {
    utf8::decode_next(name, i);
    // decode_next has moved i past the first character, so i at the end means the name holds just
    // one, whatever its length in bytes.
    if (i == name.size()) return std::string(name);
  }
  for (const auto& f : kFixedNames)
    if (f.name == name) return std::string(f.text);
  return std::nullopt;
}

// "uni" followed by groups of four hex digits; a surrogate group makes the name mean nothing.
std::optional<std::optional<std::string>> uni_form(std::string_view name) {
  // The minimum of 7 bytes demands at least one group. "uni00410042" has 11 bytes, 8 after the
  // prefix, so two groups, and gives "AB".
  if (name.size() < 7 || name.substr(0, 3) != "uni" || (name.size() - 3) % 4 != 0 || !all_hex(name.substr(3)))
    return std::nullopt;
  std::string out;
  for (size_t p = 3; p < name.size(); p += 4) {
    uint32_t v = hex_number(name.substr(p, 4));
    // The outer optional is set and the inner one empty: the form was recognised but has no text,
    // so the caller stops instead of trying the other forms.
    if (is_surrogate(v)) return std::optional<std::string>{};
    append_glyph_char(out, char32_t(v));
  }
  return std::optional<std::string>{std::move(out)};
}

std::optional<std::string> u_form(std::string_view name) {
  // Sizes 5 to 7 mean four to six digits after the "u": "u1F600" has 6 bytes and gives U+1F600.
  if (name.size() < 5 || name.size() > 7 || name[0] != 'u' || !all_hex(name.substr(1))) return std::nullopt;
  uint32_t v = hex_number(name.substr(1));
  if (is_surrogate(v) || v > 0x10FFFF) return std::nullopt;
  std::string out;
  append_glyph_char(out, char32_t(v));
  return out;
}

// Declared ahead because the two functions call each other.
std::optional<std::string> glyph_text_of_trimmed(std::string_view name);

std::optional<std::string> glyph_text_of(std::string_view name) {
  if (!utf8::is_valid(name)) return std::nullopt;
  std::string_view trimmed = utf8::trim_white_space(name);
  if (trimmed.empty()) return std::nullopt;
  return glyph_text_of_trimmed(trimmed);
}

std::optional<std::string> glyph_text_of_trimmed(std::string_view name) {
  // Cutting at the first dot leaves a base without dots, so the recursion goes one level deep. A
  // leading dot gives an empty base and no text, and the whole name is tried instead; "." then
  // stands for itself.
  if (size_t dot = name.find('.'); dot != std::string_view::npos) {
    if (auto base = glyph_text_of(name.substr(0, dot))) {
      // Small capitals are extracted as capitals: "f.sc" gives "F" and "fi.sc" gives "FI". Letters
      // outside ASCII stay as they are, so "ae.sc" keeps its lower-case form.
      if (name.size() >= 3 && name.substr(name.size() - 3) == ".sc")
        for (char& c : *base)
          if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
      return base;
    }
  }
  if (auto uni = uni_form(name)) return *uni;
  if (auto u = u_form(name)) return u;
  return fixed_name_text(name);
}

}  // namespace

std::string name_bytes_to_string(std::string_view bytes) { return utf8::sanitize(bytes); }

std::vector<std::string> extract_hex_tokens(std::string_view line) {
  std::vector<std::string> tokens;
  size_t pos = 0;
  while (pos < line.size()) {
    size_t open = line.find('<', pos);
    if (open == std::string_view::npos) break;
    size_t close = line.find('>', open + 1);
    std::string_view body = line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos
                                                                                   : close - open - 1);
    std::string bytes;
    bool kept = true;
    // Holds the high digit of an unfinished byte, or -1 between bytes. "<00 4>" gives the byte 00,
    // then leaves 4 pending, which is padded to 40 below.
    int pending = -1;
    for (size_t i = 0; i < body.size();) {
      char32_t c = utf8::decode_next(body, i);
      if (utf8::is_white_space(c)) continue;
      int v = hex_value(c);
      if (v < 0) {
        kept = false;
        break;
      }
      if (pending < 0) {
        pending = v;
      } else {
        bytes.push_back(char(pending * 16 + v));
        pending = -1;
      }
    }
    if (kept) {
      if (pending >= 0) bytes.push_back(char(pending * 16));
      // An empty "<>" is kept as an empty string, while "<<" is dropped because the second "<" is
      // no hex digit.
      tokens.push_back(std::move(bytes));
    }
    if (close == std::string_view::npos) break;
    pos = close + 1;
  }
  return tokens;
}

std::string hex_bytes_to_unicode(std::string_view bytes) {
  if (bytes.size() % 2 != 0) return utf8::sanitize(bytes);
  std::string out;
  auto unit = [&](size_t i) {
    return uint32_t(uint8_t(bytes[i])) << 8 | uint32_t(uint8_t(bytes[i + 1]));
  };
  for (size_t i = 0; i < bytes.size(); i += 2) {
    uint32_t u = unit(i);
    // The bound makes sure a whole second unit follows, as unit(i + 2) reads bytes i + 2 and i +
    // 3.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      uint32_t lo = unit(i + 2);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        utf8::append(out, char32_t(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00)));
        // Skips the low half here; the loop's own step skips the high half.
        i += 2;
        continue;
      }
    }
    // A high surrogate without its partner is replaced alone, and the unit after it is read afresh
    // in the next round.
    utf8::append(out, is_surrogate(u) ? utf8::kReplacement : char32_t(u));
  }
  return out;
}

std::optional<std::string> glyph_name_to_unicode(std::string_view name) { return glyph_text_of(name); }

}  // namespace vellumdex::finalize
