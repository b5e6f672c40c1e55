#include "html/text_stand_ins.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellumdex::html {

namespace {

constexpr uint32_t kDigitBase = 65534;  // U+F0000 + 65533 = U+FFFFD, the last private-use character of its plane
constexpr uint64_t kMaxRuns = uint64_t{kDigitBase} * kDigitBase;

bool is_ascii_letter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

enum ByteClass : uint8_t { kStop, kSpace, kPlain, kMultiByte };

constexpr std::array<ByteClass, 256> kByteClasses = [] {
  std::array<ByteClass, 256> t{};
  for (int c = 0x21; c < 0x7F; ++c) t[c] = kPlain;
  // What changes some text state of the tokenizer: tags and character references, script escapes, CDATA ends.
  for (unsigned char c : {'<', '>', '&', '-', ']'}) t[c] = kStop;
  for (unsigned char c : {' ', '\t', '\n', '\f'}) t[c] = kSpace;
  for (int c = 0xC2; c <= 0xF4; ++c) t[c] = kMultiByte;
  return t;
}();

// Past the bytes from `j` on that a run goes on over and that need no further look: printable ASCII other than
// the stops, and the space. Sixteen at a time where the machine allows it (SSE2 is part of x86-64).
size_t skip_plain_ascii(const unsigned char* s, size_t j, size_t n) {
  const auto plain = [](unsigned char c) { return kByteClasses[c] == kPlain || c == ' '; };
  // Most runs between tags are short: a look at a few bytes one by one settles them.
  for (const size_t first = std::min(n, j + 8); j < first; ++j) {
    if (!plain(s[j])) return j;
  }
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i stops[] = {_mm_set1_epi8('<'), _mm_set1_epi8('>'), _mm_set1_epi8('&'),
                           _mm_set1_epi8('-'), _mm_set1_epi8(']'), _mm_set1_epi8(0x7F)};
  for (; j + 16 <= n; j += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
    // Signed, so bytes from 0x80 on count as below the space too, with the controls.
    __m128i hit = _mm_cmplt_epi8(x, space);
    for (const __m128i& stop : stops) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, stop));
    if (const int mask = _mm_movemask_epi8(hit); mask != 0) return j + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  while (j < n && plain(s[j])) ++j;
  return j;
}

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 character at `p` if it may sit in a run, else 0. Refused besides malformed
// sequences: C1 controls and noncharacters, which gumbo's decoder replaces, and U+FEFF, which a decoder may drop.
size_t multi_byte_length(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = p[0];
  const size_t n = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  if (static_cast<size_t>(end - p) < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if (!is_continuation(p[i])) return 0;
  }
  uint32_t cp;
  if (n == 2) {
    cp = (uint32_t{c} & 0x1F) << 6 | (p[1] & 0x3F);
    return cp >= 0xA0 ? 2 : 0;
  }
  if (n == 3) {
    cp = (uint32_t{c} & 0x0F) << 12 | uint32_t{p[1] & 0x3Fu} << 6 | (p[2] & 0x3F);
    if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xFDD0 && cp <= 0xFDEF) || cp == 0xFEFF) return 0;
  } else {
    cp = (uint32_t{c} & 0x07) << 18 | uint32_t{p[1] & 0x3Fu} << 12 | uint32_t{p[2] & 0x3Fu} << 6 | (p[3] & 0x3F);
    if (cp < 0x10000 || cp > 0x10FFFF) return 0;
  }
  return (cp & 0xFFFE) == 0xFFFE ? 0 : n;
}

// Whether a numeric character reference starts at `amp` ('&') whose character's UTF-8 begins with the stand-ins'
// lead byte. Any number of digits; the value saturates.
bool is_lead_byte_reference(std::string_view s, size_t amp) {
  size_t i = amp + 1;
  if (i >= s.size() || s[i] != '#') return false;
  ++i;
  const bool hex = i < s.size() && (s[i] == 'x' || s[i] == 'X');
  if (hex) ++i;
  uint32_t value = 0;
  for (; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
      digit = (c | 0x20) - 'a' + 10;
    } else {
      break;
    }
    value = value * (hex ? 16 : 10) + digit;
    if (value > 0x10FFFF) value = 0x110000;
  }
  return value >= 0xC0000 && value <= 0xFFFFF;
}

bool may_yield_lead_byte(std::string_view s) {
  if (holds_stand_in_byte(s)) return true;
  for (size_t at = s.find('&'); at != std::string_view::npos; at = s.find('&', at + 1)) {
    if (is_lead_byte_reference(s, at)) return true;
  }
  return false;
}

// Just past the first `c` from `from` on, or the end of the text.
size_t past_byte(std::string_view s, size_t from, char c) {
  const size_t at = s.find(c, from);
  return at == std::string_view::npos ? s.size() : at + 1;
}

// What bytes mean inside a tag.
enum TagByte : uint8_t { kTagSpace = 1, kTagSlash = 2, kTagEnd = 4, kTagEquals = 8 };

constexpr std::array<uint8_t, 256> kTagBytes = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned char c : {' ', '\t', '\n', '\f', '\r'}) t[c] = kTagSpace;
  t['/'] = kTagSlash;
  t['>'] = kTagEnd;
  t['='] = kTagEquals;
  return t;
}();

// Past the '>' that ends the tag whose name starts at `i`, as the tokenizer reads tags: quoted attribute values
// may hold '>'. The end of the text when the tag does not end.
size_t skip_tag(std::string_view text, size_t i) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  const auto is = [&](size_t j, unsigned flags) { return (kTagBytes[s[j]] & flags) != 0; };
  while (i < n && !is(i, kTagSpace | kTagSlash | kTagEnd)) ++i;
  while (i < n) {
    if (s[i] == '>') return i + 1;
    if (is(i, kTagSpace | kTagSlash)) {
      ++i;
      continue;
    }
    ++i;  // an attribute name may begin with '='
    while (i < n && !is(i, kTagSpace | kTagSlash | kTagEnd | kTagEquals)) ++i;
    while (i < n && is(i, kTagSpace)) ++i;
    if (i >= n || s[i] != '=') continue;
    ++i;
    while (i < n && is(i, kTagSpace)) ++i;
    if (i < n && (s[i] == '"' || s[i] == '\'')) {
      i = past_byte(text, i + 1, static_cast<char>(s[i]));
    } else {
      while (i < n && !is(i, kTagSpace | kTagEnd)) ++i;
    }
  }
  return n;
}

// Past the markup that starts with the '<' at `i` (a tag, comment, doctype or bogus comment), or just past the
// '<' when it starts none. Only roughly the tokenizer's reading: where this is wrong, a stand-in lands in markup
// and the parse is checked and repeated, or a run is left out.
size_t skip_markup(std::string_view s, size_t i) {
  const size_t n = s.size();
  if (i + 1 >= n) return n;
  const auto next = static_cast<unsigned char>(s[i + 1]);
  if (is_ascii_letter(next)) return skip_tag(s, i + 2);
  if (next == '/' && i + 2 < n && is_ascii_letter(static_cast<unsigned char>(s[i + 2]))) return skip_tag(s, i + 3);
  if (next == '!' && s.substr(i + 2, 2) == "--") {
    // The comment ends at the first "-->", which may overlap its opening "<!--", or at the first "--!>" after it.
    for (size_t j = i + 2; j + 2 < n; ++j) {
      j = s.find('-', j);
      if (j == std::string_view::npos || j + 2 >= n) return n;
      if (s[j + 1] != '-') continue;
      if (s[j + 2] == '>') return j + 3;
      if (j >= i + 4 && s[j + 2] == '!' && j + 3 < n && s[j + 3] == '>') return j + 4;
    }
    return n;
  }
  if (next == '!' || next == '?' || next == '/') return past_byte(s, i + 2, '>');
  return i + 1;
}

void append_stand_in(std::string& out, uint64_t index) {
  const uint32_t digits[2] = {static_cast<uint32_t>(index / kDigitBase), static_cast<uint32_t>(index % kDigitBase)};
  for (uint32_t d : digits) {
    out += static_cast<char>(kStandInLeadByte);
    out += static_cast<char>(0xB0 + (d >> 12));
    out += static_cast<char>(0x80 | ((d >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (d & 0x3F));
  }
}

// The digit of the stand-in character at `p` (4 bytes), or kDigitBase when there is none.
uint32_t stand_in_digit(const unsigned char* p) {
  if (p[0] != kStandInLeadByte || p[1] < 0xB0 || p[1] > 0xBF || !is_continuation(p[2]) || !is_continuation(p[3])) {
    return kDigitBase;
  }
  const uint32_t d = uint32_t{p[1] - 0xB0u} << 12 | uint32_t{p[2] & 0x3Fu} << 6 | (p[3] & 0x3F);
  return d < kDigitBase ? d : kDigitBase;
}

}  // namespace

bool holds_stand_in_byte(std::string_view s) { return std::memchr(s.data(), kStandInLeadByte, s.size()) != nullptr; }

std::optional<StandInText> replace_text_runs(std::string_view source, const StandInLimits& limits) {
  if (limits.min_saved_chars > 0 && source.size() < static_cast<size_t>(limits.min_saved_chars)) return std::nullopt;
  if (may_yield_lead_byte(source)) return std::nullopt;
  const auto* s = reinterpret_cast<const unsigned char*>(source.data());
  const auto* const end = s + source.size();
  StandInText result;
  size_t run_bytes = 0;
  bool may_start = true;  // at the start, or after whitespace or '>'
  size_t i = 0;
  while (i < source.size()) {
    const unsigned char c = s[i];
    if (c == '<') {
      i = skip_markup(source, i);
      may_start = s[i - 1] == '>';
      continue;
    }
    const ByteClass cls = kByteClasses[c];
    if (!may_start || cls == kStop || cls == kSpace) {
      may_start = cls == kSpace || c == '>';
      ++i;
      continue;
    }
    // A run: from here up to its last non-whitespace character.
    size_t j = i;
    for (;;) {
      j = skip_plain_ascii(s, j, source.size());
      if (j == source.size()) break;
      const ByteClass k = kByteClasses[s[j]];
      if (k == kSpace || k == kPlain) {
        ++j;
      } else if (const size_t len = k == kMultiByte ? multi_byte_length(s + j, end) : 0; len > 0) {
        j += len;
      } else {
        break;
      }
    }
    size_t run_end = j;
    while (run_end > i && kByteClasses[s[run_end - 1]] == kSpace) --run_end;
    const size_t length = run_end - i;
    if (length >= std::max<size_t>(limits.min_run_bytes, 1) && result.runs.size() < kMaxRuns) {
      result.runs.push_back({i, length});
      run_bytes += length;
    }
    // The run ends with a character after which no run may start; a stop or malformed character is read next.
    may_start = false;
    i = run_end > i ? run_end : i + 1;
  }
  const auto saved_chars =
      static_cast<std::ptrdiff_t>(run_bytes) - 2 * static_cast<std::ptrdiff_t>(result.runs.size());
  if (result.runs.empty() || saved_chars < limits.min_saved_chars) return std::nullopt;
  result.text.reserve(source.size() - run_bytes + result.runs.size() * kStandInBytes);
  size_t from = 0;
  for (size_t r = 0; r < result.runs.size(); ++r) {
    result.text.append(source, from, result.runs[r].offset - from);
    append_stand_in(result.text, r);
    from = result.runs[r].offset + result.runs[r].length;
  }
  result.text.append(source, from);
  return result;
}

StandInRestorer::StandInRestorer(std::string_view source, std::span<const TextRun> runs)
    : source_(source), runs_(runs), met_(runs.size(), false) {}

bool StandInRestorer::append_restored(std::string_view text, std::string& out) {
  size_t from = 0;
  for (;;) {
    const void* hit = std::memchr(text.data() + from, kStandInLeadByte, text.size() - from);
    if (hit == nullptr) break;
    const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
    if (text.size() - at < kStandInBytes) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data() + at);
    const uint32_t hi = stand_in_digit(p);
    const uint32_t lo = stand_in_digit(p + 4);
    if (hi == kDigitBase || lo == kDigitBase) return false;
    const uint64_t index = uint64_t{hi} * kDigitBase + lo;
    if (index >= runs_.size() || met_[index]) return false;
    met_[index] = true;
    ++met_count_;
    out.append(text, from, at - from);
    out.append(source_, runs_[index].offset, runs_[index].length);
    from = at + kStandInBytes;
  }
  out.append(text, from);
  return true;
}

}  // namespace vellumdex::html
