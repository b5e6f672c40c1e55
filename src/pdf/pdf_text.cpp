#include "pdf/pdf_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/utf8.h"

namespace vellumdex::pdf {
namespace {

// A magnitude past kMaxPdfRealMillis rounded to whole points, and at most kMaxPdfIntegerMillis. Kept out of line:
// only drawing far off the page gets here.
[[gnu::noinline]] uint64_t bounded_magnitude(uint64_t mag) {
  mag = (mag + 500) / 1000 * 1000;
  return mag < kMaxPdfIntegerMillis ? mag : kMaxPdfIntegerMillis;
}

// Writes millis as append_milli describes at `at` and returns the end; at most 22 bytes. Always inlined: text
// drawing writes every number through append_milli, and a call here showed in its cost.
[[gnu::always_inline]] inline char* write_milli(char* at, int64_t millis) {
  if (millis == 0) {
    *at++ = '0';
    return at;
  }
  // The magnitude as unsigned, so that the most negative value has one.
  uint64_t mag = millis < 0 ? uint64_t{0} - static_cast<uint64_t>(millis) : static_cast<uint64_t>(millis);
  if (mag > kMaxPdfRealMillis) [[unlikely]] mag = bounded_magnitude(mag);
  if (millis < 0) *at++ = '-';
  at = std::to_chars(at, at + 20, mag / 1000).ptr;
  uint64_t frac = mag % 1000;
  if (frac != 0) {
    *at++ = '.';
    *at++ = static_cast<char>('0' + frac / 100);
    frac %= 100;
    if (frac != 0) {
      *at++ = static_cast<char>('0' + frac / 10);
      frac %= 10;
      if (frac != 0) *at++ = static_cast<char>('0' + frac);
    }
  }
  return at;
}

// Writes v as append_fmt describes at `at` and returns the end; at most 22 bytes.
char* write_fmt(char* at, float v) {
  if (!std::isfinite(v)) {
    *at++ = '0';
    return at;
  }
  // Rounded to whole milli-points exactly as a Pt is; inside the Pt range the milli-point count comes back
  // unchanged from a Pt, so only values near the ends take the saturating road.
  const double m = std::round(static_cast<double>(v) * 1000.0);
  constexpr double kSafe = 2147483647.0 * 1000.0;
  return write_milli(at, (m > -kSafe && m < kSafe) ? static_cast<int64_t>(m) : Pt::from_f32(v).to_millis());
}

}  // namespace

void append_milli(std::string& out, int64_t millis) {
  char buf[32];
  out.append(buf, static_cast<size_t>(write_milli(buf, millis) - buf));
}

std::string format_milli(int64_t millis) {
  std::string out;
  append_milli(out, millis);
  return out;
}

void append_fmt(std::string& out, float v) {
  char buf[24];
  out.append(buf, static_cast<size_t>(write_fmt(buf, v) - buf));
}

std::string fmt(float v) {
  std::string out;
  append_fmt(out, v);
  return out;
}

void append_escaped_pdf_string(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

std::string escape_pdf_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  append_escaped_pdf_string(out, text);
  return out;
}

std::string pdf_text_string(std::string_view text) {
  const bool plain = std::all_of(text.begin(), text.end(), [](char ch) {
    auto c = static_cast<uint8_t>(ch);
    return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\n' || c == '\r';
  });
  std::string out;
  if (plain) {
    out += '(';
    append_escaped_pdf_string(out, text);
    out += ')';
    return out;
  }
  out.reserve(6 + 4 * text.size());
  out += "<FEFF";
  append_utf16be_hex(out, text);
  out += '>';
  return out;
}

void append_utf16be_hex(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const char32_t c = utf8::decode_next(text, i);
    if (c >= 0x10000) {
      const uint32_t v = c - 0x10000;
      append_hex4(out, static_cast<uint16_t>(0xD800 + (v >> 10)));
      append_hex4(out, static_cast<uint16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      append_hex4(out, static_cast<uint16_t>(c));
    }
  }
}

std::string escape_pdf_name(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::string utf8_form;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = utf8::decode_next(text, i);
    if (c == 0) continue;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-') {
      out += static_cast<char>(c);
      continue;
    }
    utf8_form.clear();
    utf8::append(utf8_form, c);
    for (char ch : utf8_form) {
      const auto b = static_cast<uint8_t>(ch);
      out += '#';
      out += kHexUpper[b >> 4];
      out += kHexUpper[b & 0xF];
    }
  }
  if (out.empty()) return "Span";
  return out;
}

std::string xml_safe_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = utf8::decode_next(text, i);
    const bool forbidden = (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF ||
                           (c >= 0xD800 && c <= 0xDFFF);
    if (forbidden) c = utf8::kReplacement;
    utf8::append(out, c);
  }
  return out;
}

std::string truncate_preview(std::string_view text) {
  constexpr size_t kPreviewChars = 80;
  size_t i = 0;
  size_t count = 0;
  while (i < text.size() && count < kPreviewChars) {
    utf8::decode_next(text, i);
    ++count;
  }
  if (i >= text.size()) return std::string(text);
  std::string out(text.substr(0, i));
  out += "...";
  return out;
}

CmykColor rgb_to_cmyk(const Color& color) {
  auto clamp01 = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
  const float r = clamp01(color.r), g = clamp01(color.g), b = clamp01(color.b);
  const float k = 1.0f - std::max({r, g, b});
  if (k >= 0.999999f) return {0, 0, 0, 1.0f};
  const float denom = 1.0f - k;
  return {clamp01((1.0f - r - k) / denom), clamp01((1.0f - g - k) / denom), clamp01((1.0f - b - k) / denom),
          clamp01(k)};
}

void append_color_operator(std::string& out, const Color& c, bool cmyk, bool stroke) {
  // The whole operator is written into one buffer and appended once: pages set colours thousands of times.
  char buf[4 * 23 + 4];
  char* at = buf;
  if (!cmyk) {
    at = write_fmt(at, c.r);
    *at++ = ' ';
    at = write_fmt(at, c.g);
    *at++ = ' ';
    at = write_fmt(at, c.b);
    std::memcpy(at, stroke ? " RG\n" : " rg\n", 4);
    out.append(buf, static_cast<size_t>(at + 4 - buf));
    return;
  }
  const CmykColor cmyk_color = rgb_to_cmyk(c);
  at = write_fmt(at, cmyk_color.c);
  *at++ = ' ';
  at = write_fmt(at, cmyk_color.m);
  *at++ = ' ';
  at = write_fmt(at, cmyk_color.y);
  *at++ = ' ';
  at = write_fmt(at, cmyk_color.k);
  std::memcpy(at, stroke ? " K\n" : " k\n", 3);
  out.append(buf, static_cast<size_t>(at + 3 - buf));
}

std::string color_to_pdf_fill(const Color& c, bool cmyk) {
  std::string out;
  append_color_operator(out, c, cmyk, false);
  return out;
}

std::string color_to_pdf_stroke(const Color& c, bool cmyk) {
  std::string out;
  append_color_operator(out, c, cmyk, true);
  return out;
}

}  // namespace vellumdex::pdf
