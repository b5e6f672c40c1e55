/*
 * Turns option texts into numbers, enum values, colours and ICC bytes, and reports bad input
 * through an empty optional or a Parsed message. The keyword readers share one path: keyword_text
 * normalises the text, lookup compares it with a table local to the reader, and a miss becomes a
 * message quoting the text. Lengths go through integer arithmetic instead: parse_length_to_points
 * builds a decimal mantissa with the saturating helpers and leaves the division to div_round_i128.
 * The functions share no mutable state, so they can be called in any order.
 */
#include "python/option_text.h"

#include <cstdio>
#include <limits>

#include "core/ascii_case.h"
#include "core/base64.h"
#include "core/file_read.h"
#include "core/quoted_form.h"
#include "core/utf8.h"
#include "css/color.h"

namespace vellumdex::python {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

// All 128 bits set, shifted right once as unsigned, leaves 127 ones: the largest signed value.
constexpr i128 kI128Max = static_cast<i128>(~u128{0} >> 1);
// Reached by way of -kI128Max because the magnitude of the minimum, 2^127, does not fit the signed
// type.
constexpr i128 kI128Min = -kI128Max - 1;

// Clamps to the nearer end of the range on overflow. A product that overflows has no zero operand,
// so comparing the signs of a and b is enough to choose the end.
i128 sat_mul(i128 a, i128 b) {
  i128 r;
  if (__builtin_mul_overflow(a, b, &r)) return ((a < 0) != (b < 0)) ? kI128Min : kI128Max;
  return r;
}

// A sum overflows only when both operands have the same sign, so the sign of b alone tells which
// end was passed.
i128 sat_add(i128 a, i128 b) {
  i128 r;
  if (__builtin_add_overflow(a, b, &r)) return b < 0 ? kI128Min : kI128Max;
  return r;
}

// True for an empty text as well. parse_length_to_points relies on that for "5." and ".5"; a
// caller that needs at least one digit must check for it separately.
bool is_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Digits to an integer; none past the signed 128-bit range.
std::optional<i128> read_digits(std::string_view s) {
  // Expects text that is_digits has accepted, since any other character would add a wrong amount;
  // an empty text gives 0.
  i128 v = 0;
  for (char c : s) {
    if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, c - '0', &v)) return std::nullopt;
  }
  return v;
}

// One accepted spelling and its value. Tables matched against keyword_text output must hold
// lower-case, trimmed spellings, or the entry can never match.
template <typename T>
struct Word {
  std::string_view text;
  T value;
};

// Compares whole texts, with no prefixes or partial matches, and the first equal entry wins. The
// value is returned by copy, so a key viewing a temporary string is fine.
template <typename T, size_t N>
std::optional<T> lookup(std::string_view key, const Word<T> (&table)[N]) {
  for (const auto& w : table)
    if (w.text == key) return w.value;
  return std::nullopt;
}

}  // namespace

std::string keyword_text(std::string_view text) {
  return ascii_case::lower(utf8::trim_white_space(text));
}

std::string quoted_form(std::string_view text) { return text_form::quoted_start(text); }

std::optional<int64_t> div_round_i128(i128 numerator, i128 denominator) {
  if (denominator == 0) return std::nullopt;
  // Negating after the conversion to unsigned keeps the magnitude of the smallest signed value,
  // 2^127, which a signed negation could not hold.
  const u128 d = denominator < 0 ? u128(0) - u128(denominator) : u128(denominator);
  const bool negative = (numerator < 0) != (denominator < 0);
  const u128 n = numerator < 0 ? u128(0) - u128(numerator) : u128(numerator);
  // Half away from zero on the magnitudes, without forming n + d/2 (which could overflow).
  u128 q = n / d;
  const u128 r = n % d;
  // d - d / 2 is half of d rounded up. For 7 / 2, q is 3, r is 1 and the threshold is 1, so the
  // result is 4; for 7 / 5, r is 2 and the threshold is 3, so it stays 1.
  if (r >= d - d / 2) ++q;
  if (!negative) {
    if (q > u128(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(q);
  }
  // The negative side reaches one further than the positive, so a magnitude of exactly 2^63 still
  // passes.
  if (q > u128(std::numeric_limits<int64_t>::max()) + 1) return std::nullopt;
  // Negated in 128 bits first, because 2^63 itself has no positive int64 form.
  return static_cast<int64_t>(-static_cast<i128>(q));
}

std::optional<float> parse_length_to_points(std::string_view text) {
  const std::string_view t = utf8::trim_white_space(text);
  if (t.empty()) return std::nullopt;
  size_t end = 0;
  // Takes the longest run of number characters without checking their order; the checks below
  // refuse runs such as "1-2" or "1.2.3". An exponent is not part of a number: "1e3" leaves "e3"
  // as the unit, which is refused.
  while (end < t.size() && ((t[end] >= '0' && t[end] <= '9') || t[end] == '+' || t[end] == '-' || t[end] == '.'))
    ++end;
  if (end == 0) return std::nullopt;
  std::string_view number = t.substr(0, end);
  const std::string_view unit_part = t.substr(end);
  bool negative = false;
  // Strips a single sign. A second one, as in "+-5", stays in int_part and fails the digit check.
  if (number[0] == '+' || number[0] == '-') {
    negative = number[0] == '-';
    number.remove_prefix(1);
  }
  const size_t dot = number.find('.');
  std::string_view int_part = number.substr(0, dot);
  std::string_view frac_part = dot == std::string_view::npos ? std::string_view{} : number.substr(dot + 1);
  // A lone sign or dot has no digits on either side; one empty side is allowed.
  if (int_part.empty() && frac_part.empty()) return std::nullopt;
  if (!is_digits(int_part) || !is_digits(frac_part)) return std::nullopt;
  i128 int_value = 0;
  if (!int_part.empty()) {
    auto v = read_digits(int_part);
    if (!v) return std::nullopt;
    int_value = *v;
  }
  bool round_up = false;
  // Keeps nine decimals and lets the tenth digit decide the rounding, so scale never exceeds 10^9
  // and the fraction always fits read_digits.
  if (frac_part.size() >= 10) {
    round_up = frac_part[9] >= '5';
    frac_part = frac_part.substr(0, 9);
  }
  i128 scale = 1;
  for (size_t k = 0; k < frac_part.size(); ++k) scale *= 10;
  // The number is mantissa / scale: "8.5" gives scale 10 and mantissa 85.
  i128 mantissa = sat_add(sat_mul(int_value, scale), frac_part.empty() ? 0 : *read_digits(frac_part));
  // Added to the whole mantissa so that a carry reaches the integer part: "0.9999999999" becomes
  // 999999999 + 1, which over 10^9 is exactly 1.
  if (round_up) mantissa = sat_add(mantissa, 1);
  if (negative) mantissa = -mantissa;  // mantissa >= 0 here, so this cannot overflow

  const std::string unit = keyword_text(unit_part);
  i128 factor, divisor;
  // factor / divisor is the number of milli-points in one unit, kept as a fraction of integers
  // because 72000 / 25.4 for a millimetre is not whole. A number without a unit counts as points.
  if (unit.empty() || unit == "pt") factor = 1000, divisor = 1;
  else if (unit == "in") factor = 72000, divisor = 1;
  else if (unit == "px") factor = 750, divisor = 1;
  else if (unit == "mm") factor = 720000, divisor = 254;
  else if (unit == "cm") factor = 7200000, divisor = 254;
  else return std::nullopt;

  // "210mm" gives 151200000 / 254, which rounds to 595276 and so to 595.276 points. A saturated
  // numerator cannot pass for a real length: the denominator is at most 254 * 10^9, so the
  // quotient still lies far outside int64 and the result is none.
  const auto millis = div_round_i128(sat_mul(mantissa, factor), sat_mul(scale, divisor));
  if (!millis) return std::nullopt;
  return static_cast<float>(*millis) / 1000.0f;
}

Parsed<types::Color> parse_option_color(std::string_view text, std::string_view option) {
  // Any CSS colour that stands on its own is taken; currentColor and system colours name the colour of an element,
  // which an option has not.
  if (auto css = css::parse_color(utf8::trim_white_space(text))) {
    if (const auto c = css->to_srgba()) {
      // An opaque colour keeps its channels exact: laying it over white would round them.
      if (c->a >= 1.0f) return Parsed<types::Color>::ok(types::Color{c->r, c->g, c->b});
      // Blends one channel with white, whose channels are 1: at alpha 0.5 a channel of 0 becomes
      // 0.5 and a channel of 1 stays 1. Alpha 0 gives plain white.
      const auto over_white = [&](float v) { return v * c->a + 1.0f - c->a; };
      return Parsed<types::Color>::ok(types::Color{over_white(c->r), over_white(c->g), over_white(c->b)});
    }
  }
  // Reached both when the text does not parse and when the parsed colour has no sRGB value of its
  // own.
  return Parsed<types::Color>::fail(std::string(option) + ": " + quoted_form(text) + " is not a colour " +
                                    kOptionColourForms);
}

Parsed<pdf::PdfColorSpace> parse_color_space(std::string_view text) {
  static constexpr Word<pdf::PdfColorSpace> kWords[] = {
      {"rgb", pdf::PdfColorSpace::Rgb}, {"srgb", pdf::PdfColorSpace::Rgb}, {"cmyk", pdf::PdfColorSpace::Cmyk}};
  if (auto v = lookup(keyword_text(text), kWords)) return Parsed<pdf::PdfColorSpace>::ok(*v);
  return Parsed<pdf::PdfColorSpace>::fail("color_space: " + quoted_form(text) +
                                          " is not a colour space (expected 'rgb' or 'cmyk')");
}

Parsed<engine::LayoutStrategy> parse_layout_strategy(std::string_view text) {
  static constexpr Word<engine::LayoutStrategy> kWords[] = {{"eager", engine::LayoutStrategy::Eager},
                                                            {"lazy", engine::LayoutStrategy::Lazy}};
  if (auto v = lookup(keyword_text(text), kWords)) return Parsed<engine::LayoutStrategy>::ok(*v);
  return Parsed<engine::LayoutStrategy>::fail("layout_strategy: " + quoted_form(text) +
                                              " is not a strategy (expected 'eager' or 'lazy')");
}

Parsed<engine::WatermarkLayer> parse_watermark_layer(std::string_view text, std::string_view option) {
  using L = engine::WatermarkLayer;
  // Several spellings share a value, while the message below offers only the main one for each
  // layer.
  static constexpr Word<L> kWords[] = {{"background", L::Background}, {"back", L::Background},
                                       {"bg", L::Background},         {"overlay", L::Overlay},
                                       {"front", L::Overlay},         {"fg", L::Overlay}};
  if (auto v = lookup(keyword_text(text), kWords)) return Parsed<L>::ok(*v);
  return Parsed<L>::fail(std::string(option) + ": " + quoted_form(text) +
                         " is not a layer (expected 'background' or 'overlay')");
}

Parsed<engine::WatermarkSemantics> parse_watermark_semantics(std::string_view text, std::string_view option) {
  using S = engine::WatermarkSemantics;
  static constexpr Word<S> kWords[] = {{"visual", S::Visual}, {"artifact", S::Artifact}, {"ocg", S::Ocg}};
  if (auto v = lookup(keyword_text(text), kWords)) return Parsed<S>::ok(*v);
  return Parsed<S>::fail(std::string(option) + ": " + quoted_form(text) +
                         " is not a choice (expected 'visual', 'artifact' or 'ocg')");
}

Parsed<assets::AssetKind> parse_asset_kind(std::string_view text) {
  static constexpr Word<assets::AssetKind> kWords[] = {
      {"css", assets::AssetKind::Css}, {"font", assets::AssetKind::Font}, {"image", assets::AssetKind::Image},
      {"pdf", assets::AssetKind::Pdf}, {"svg", assets::AssetKind::Svg},   {"other", assets::AssetKind::Other}};
  if (auto v = lookup(keyword_text(text), kWords)) return Parsed<assets::AssetKind>::ok(*v);
  return Parsed<assets::AssetKind>::fail("unknown asset kind: " + quoted_form(text) +
                                         " (expected css|font|image|pdf|svg|other)");
}

Parsed<engine::JitMode> parse_jit_mode(std::string_view text) {
  using J = engine::JitMode;
  static constexpr Word<J> kWords[] = {
      {"off", J::Off},      {"plan", J::PlanOnly},        {"plan-only", J::PlanOnly},
      {"plan_only", J::PlanOnly}, {"replay", J::PlanAndReplay}, {"plan-and-replay", J::PlanAndReplay},
      {"plan_and_replay", J::PlanAndReplay}};
  // Hyphen and underscore spellings are separate table entries, since keyword_text changes only
  // case and surrounding white space.
  const std::string key = keyword_text(text);
  if (auto v = lookup(key, kWords)) return Parsed<J>::ok(*v);
  return Parsed<J>::fail("jit_mode: " + quoted_form(text) + " is not a mode (expected off, plan or replay)");
}

// The result is optional twice over: a Parsed that tests true may still hold no version, so a
// caller must check the inner optional before using it.
Parsed<std::optional<pdf::PdfVersion>> parse_pdf_version(std::string_view text) {
  using R = Parsed<std::optional<pdf::PdfVersion>>;
  static constexpr Word<pdf::PdfVersion> kWords[] = {
      {"1", pdf::PdfVersion::Pdf17},  {"17", pdf::PdfVersion::Pdf17},     {"1.7", pdf::PdfVersion::Pdf17},
      {"pdf17", pdf::PdfVersion::Pdf17}, {"pdf1.7", pdf::PdfVersion::Pdf17}, {"2", pdf::PdfVersion::Pdf20},
      {"20", pdf::PdfVersion::Pdf20}, {"2.0", pdf::PdfVersion::Pdf20},     {"pdf20", pdf::PdfVersion::Pdf20},
      {"pdf2.0", pdf::PdfVersion::Pdf20}};
  const std::string key = keyword_text(text);
  // Tested before the lookup because the table has no empty entry; a text of white space alone
  // also ends up here after trimming.
  if (key.empty()) return R::ok(std::nullopt);
  if (auto v = lookup(key, kWords)) return R::ok(*v);
  return R::fail("pdf_version: " + quoted_form(text) + " is not a version (expected 1.7 or 2.0)");
}

Parsed<pdf::PdfProfile> parse_pdf_profile(std::string_view text) {
  using P = pdf::PdfProfile;
  // Matching is exact, so each accepted spelling needs its own entry. The short forms choose a
  // particular profile: "pdfa" means Pdfa2b, "ua" means Pdfua1 and "vt" means Pdfvt1. An empty
  // text selects None rather than failing.
  static constexpr Word<P> kWords[] = {
      {"", P::None}, {"none", P::None},
      {"pdfa1a", P::Pdfa1a}, {"pdfa-1a", P::Pdfa1a}, {"pdfa_1a", P::Pdfa1a}, {"pdf/a1a", P::Pdfa1a}, {"pdf/a-1a", P::Pdfa1a},
      {"pdfa1b", P::Pdfa1b}, {"pdfa-1b", P::Pdfa1b}, {"pdfa_1b", P::Pdfa1b}, {"pdf/a1b", P::Pdfa1b}, {"pdf/a-1b", P::Pdfa1b},
      {"pdfa2a", P::Pdfa2a}, {"pdfa-2a", P::Pdfa2a}, {"pdfa_2a", P::Pdfa2a}, {"pdf/a2a", P::Pdfa2a}, {"pdf/a-2a", P::Pdfa2a},
      {"a", P::Pdfa2b}, {"pdfa", P::Pdfa2b}, {"pdf/a", P::Pdfa2b}, {"pdfa2b", P::Pdfa2b}, {"pdfa-2b", P::Pdfa2b}, {"pdfa_2b", P::Pdfa2b},
      {"pdfa2u", P::Pdfa2u}, {"pdfa-2u", P::Pdfa2u}, {"pdfa_2u", P::Pdfa2u}, {"pdf/a2u", P::Pdfa2u}, {"pdf/a-2u", P::Pdfa2u},
      {"pdfa3a", P::Pdfa3a}, {"pdfa-3a", P::Pdfa3a}, {"pdfa_3a", P::Pdfa3a}, {"pdf/a3a", P::Pdfa3a}, {"pdf/a-3a", P::Pdfa3a},
      {"pdfa3b", P::Pdfa3b}, {"pdfa-3b", P::Pdfa3b}, {"pdfa_3b", P::Pdfa3b}, {"pdf/a3b", P::Pdfa3b}, {"pdf/a-3b", P::Pdfa3b},
      {"pdfa3u", P::Pdfa3u}, {"pdfa-3u", P::Pdfa3u}, {"pdfa_3u", P::Pdfa3u}, {"pdf/a3u", P::Pdfa3u}, {"pdf/a-3u", P::Pdfa3u},
      {"pdfa4", P::Pdfa4}, {"pdfa-4", P::Pdfa4}, {"pdfa_4", P::Pdfa4}, {"pdf/a4", P::Pdfa4}, {"pdf/a-4", P::Pdfa4},
      {"pdfa4e", P::Pdfa4e}, {"pdfa-4e", P::Pdfa4e}, {"pdfa_4e", P::Pdfa4e}, {"pdf/a4e", P::Pdfa4e}, {"pdf/a-4e", P::Pdfa4e},
      {"pdfa4f", P::Pdfa4f}, {"pdfa-4f", P::Pdfa4f}, {"pdfa_4f", P::Pdfa4f}, {"pdf/a4f", P::Pdfa4f}, {"pdf/a-4f", P::Pdfa4f},
      {"pdfx4", P::Pdfx4}, {"pdfx-4", P::Pdfx4}, {"pdfx_4", P::Pdfx4}, {"pdf/x4", P::Pdfx4}, {"pdf/x-4", P::Pdfx4},
      {"ua", P::Pdfua1}, {"pdfua", P::Pdfua1}, {"pdfua1", P::Pdfua1}, {"pdfua-1", P::Pdfua1}, {"pdf/ua", P::Pdfua1}, {"pdf/ua-1", P::Pdfua1},
      {"pdfua2", P::Pdfua2}, {"pdfua-2", P::Pdfua2}, {"pdf/ua-2", P::Pdfua2},
      {"vt", P::Pdfvt1}, {"pdfvt", P::Pdfvt1}, {"pdfvt1", P::Pdfvt1}, {"pdfvt-1", P::Pdfvt1}, {"pdf/vt", P::Pdfvt1}, {"pdf/vt-1", P::Pdfvt1},
      {"wt1r", P::Wtpdf1r}, {"wt-1r", P::Wtpdf1r}, {"wtpdf1r", P::Wtpdf1r}, {"wtpdf-1r", P::Wtpdf1r}, {"wtpdf_1r", P::Wtpdf1r},
      {"wt1a", P::Wtpdf1a}, {"wt-1a", P::Wtpdf1a}, {"wtpdf1a", P::Wtpdf1a}, {"wtpdf-1a", P::Wtpdf1a}, {"wtpdf_1a", P::Wtpdf1a},
      {"tagged", P::Tagged}};
  if (auto v = lookup(keyword_text(text), kWords)) return Parsed<P>::ok(*v);
  return Parsed<P>::fail("pdf_profile: " + quoted_form(text) +
                         " is not a profile (expected one of: none, pdfa1a, pdfa1b, pdfa2a, pdfa2b, pdfa2u, pdfa3a, "
                         "pdfa3b, pdfa3u, pdfa4, pdfa4e, pdfa4f, pdfx4, pdfua1, pdfua2, pdfvt1, wtpdf1r, wtpdf1a, "
                         "tagged)");
}

Parsed<std::string> resolve_icc_bytes(const std::string& source) {
  using R = Parsed<std::string>;
  // A prefix test that is case-sensitive: anything not starting with exactly "data:" is treated as
  // a file path.
  if (source.rfind("data:", 0) == 0) {
    // The first comma ends the header, so later commas belong to the payload.
    const size_t comma = source.find(',');
    if (comma == std::string::npos) return R::fail("output_intent_icc: the data URI has no payload (no comma)");
    const std::string_view head = std::string_view(source).substr(0, comma);
    const std::string_view payload = std::string_view(source).substr(comma + 1);
    // Without a base64 mark in the header, the payload is returned byte for byte.
    if (head.find("base64") == std::string_view::npos) return R::ok(std::string(payload));
    auto bytes = base64::decode_standard(payload);
    if (!bytes) return R::fail("output_intent_icc: the data URI's base64 payload is not valid base64");
    return R::ok(std::move(*bytes));
  }
  std::string bytes, error;
  if (!file_read::read_regular_file(source, bytes, error))
    return R::fail("output_intent_icc: cannot read " + quoted_form(source) + ": " + error);
  return R::ok(std::move(bytes));
}

// Does no trimming or lower-casing itself, so "N" or " 3" gives none; the caller must normalise
// the key first.
std::optional<PageMarginsKey> parse_page_margins_text_key(std::string_view key) {
  if (key == "n" || key == "each") return PageMarginsKey{true, 0};
  std::string_view digits = key;
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  // The empty check covers both an empty key and a lone "+", which is_digits would accept. A minus
  // sign is no digit, so negative pages are refused.
  if (digits.empty() || !is_digits(digits)) return std::nullopt;
  // Leading zeros are harmless, "007" being page 7, and a number past 64 bits gives none instead
  // of wrapping to another page. Page 0 is returned like any other number, so a caller that counts
  // from 1 must check for it.
  uint64_t v = 0;
  for (char c : digits) {
    if (__builtin_mul_overflow(v, uint64_t{10}, &v) || __builtin_add_overflow(v, uint64_t(c - '0'), &v))
      return std::nullopt;
  }
  return PageMarginsKey{false, v};
}

}  // namespace vellumdex::python
