// PdfEngine's constructor: the 66 options converted, applied to a builder in a fixed order of steps (the first
// failing step decides the error), and the engine built once.
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>

#include "core/utf8.h"
#include "engine/render_context.h"
#include "layout/pagination/page_data.h"
#include "pdf/icc_header.h"
#include "python/option_text.h"
#include "python/pdf_engine.h"
#include "python/py_option_values.h"
#include "python/template_binding_py.h"
#include "python/watermark_spec.h"

namespace vellumdex::python {

namespace {

using engine::Margins;
using engine::VellumDexBuilder;
using types::Color;
using types::Pt;

// Positions in the argument vector that convert and make_pdf_engine read. The order must match the
// parameter list in pdf_engine_signature entry by entry: an option added in only one of the two
// places would shift the later ones onto their neighbours' values, and the compiler would not
// notice.
enum Arg : size_t {
  kPageWidth, kPageHeight, kMargin, kPageMargins, kFontDirs, kFontFiles, kReuseXobjects, kSvgFormXobjects,
  kSvgRasterFallback, kUnicodeSupport, kShapeText, kUnicodeMetrics, kPdfVersion, kPdfProfile, kOutputIntentIcc,
  kOutputIntentIdentifier, kOutputIntentInfo, kOutputIntentComponents, kColorSpace, kDocumentLang,
  kDocumentTitle, kHeaderFirst, kHeaderEach, kHeaderLast, kHeaderX, kHeaderYFromTop, kHeaderFontName,
  kHeaderFontSize, kHeaderColor, kHeaderHtmlFirst, kHeaderHtmlEach, kHeaderHtmlLast, kHeaderHtmlX,
  kHeaderHtmlYFromTop, kHeaderHtmlWidth, kHeaderHtmlHeight, kFooterFirst, kFooterEach, kFooterLast, kFooterX,
  kFooterYFromBottom, kFooterFontName, kFooterFontSize, kFooterColor, kWatermark, kWatermarkText, kWatermarkHtml,
  kWatermarkImage, kWatermarkLayer, kWatermarkSemantics, kWatermarkOpacity, kWatermarkRotation,
  kWatermarkFontName, kWatermarkFontSize, kWatermarkColor, kPaginatedContext, kTemplateBinding, kLayoutStrategy,
  kAcceptLazyLayoutCost, kLazyMaxPasses, kLazyBudgetMs, kJitMode, kDebug, kDebugOut, kPerf, kPerfOut, kArgCount
};

// The arguments after their kind's conversion; object arguments stay Python objects until their step.
struct Options {
  // In this struct an empty optional means that the option was left out or given as None, which
  // lets the later steps keep the builder's own default or choose a fallback.
  std::optional<std::vector<std::string>> font_dirs, font_files;
  bool reuse_xobjects, svg_form_xobjects, svg_raster_fallback, unicode_support, shape_text, unicode_metrics;
  std::optional<std::string> icc, identifier, info;
  std::optional<uint8_t> components;
  std::optional<std::string> color_space, document_lang, document_title;
  std::optional<std::string> header_first, header_each, header_last, header_font_name, header_color;
  std::optional<float> header_font_size;
  std::optional<std::string> header_html_first, header_html_each, header_html_last;
  std::optional<std::string> footer_first, footer_each, footer_last, footer_font_name, footer_color;
  std::optional<float> footer_font_size;
  std::optional<PyWatermarkSpec> watermark;
  std::optional<std::string> watermark_text, watermark_html, watermark_image;
  // Plain strings, as these two options have text defaults in the signature. They stay unparsed
  // until step 12, so a mistyped word is reported in its turn among the steps.
  std::string watermark_layer, watermark_semantics;
  float watermark_opacity, watermark_rotation;
  std::optional<std::string> watermark_font_name, watermark_color;
  std::optional<float> watermark_font_size;
  // A std::map, so apply_paginated_context goes through the keys in sorted order and not in the
  // order of the Python dict.
  std::optional<std::map<std::string, std::string>> paginated_context;
  std::optional<std::string> layout_strategy, jit_mode, debug_out, perf_out;
  bool accept_lazy_layout_cost, debug, perf;
  uint64_t lazy_max_passes;
  double lazy_budget_ms;
};

// Runs before the first step, so an argument that fails its conversion here is reported ahead of
// any bad value found by the steps. Conversions follow the signature's order, which decides the
// error when several arguments are wrong. Page size, margins, header and footer positions,
// pdf_version, pdf_profile and template_binding are not converted here; their steps read the
// Python objects directly.
Options convert(const std::vector<py::object>& a) {
  auto n = [](const char* p) { return ArgName{"PdfEngine", p}; };
  Options o;
  o.font_dirs = to_optional_path_text_list(a[kFontDirs], n("font_dirs"));
  o.font_files = to_optional_path_text_list(a[kFontFiles], n("font_files"));
  o.reuse_xobjects = to_bool(a[kReuseXobjects], n("reuse_xobjects"));
  o.svg_form_xobjects = to_bool(a[kSvgFormXobjects], n("svg_form_xobjects"));
  o.svg_raster_fallback = to_bool(a[kSvgRasterFallback], n("svg_raster_fallback"));
  o.unicode_support = to_bool(a[kUnicodeSupport], n("unicode_support"));
  o.shape_text = to_bool(a[kShapeText], n("shape_text"));
  o.unicode_metrics = to_bool(a[kUnicodeMetrics], n("unicode_metrics"));
  o.icc = to_optional_text(a[kOutputIntentIcc], n("output_intent_icc"));
  // A file path unless it is a data URI, whose payload may carry any byte, NUL included.
  if (o.icc && o.icc->rfind("data:", 0) != 0) refuse_nul_in_path(*o.icc, n("output_intent_icc"));
  o.identifier = to_optional_text(a[kOutputIntentIdentifier], n("output_intent_identifier"));
  o.info = to_optional_text(a[kOutputIntentInfo], n("output_intent_info"));
  // Held in a uint8_t, so it can still be a number such as 2; apply_output_intent narrows it to 1,
  // 3 or 4.
  o.components = to_optional_byte(a[kOutputIntentComponents], n("output_intent_components"));
  o.color_space = to_optional_text(a[kColorSpace], n("color_space"));
  o.document_lang = to_optional_text(a[kDocumentLang], n("document_lang"));
  o.document_title = to_optional_text(a[kDocumentTitle], n("document_title"));
  o.header_first = to_optional_text(a[kHeaderFirst], n("header_first"));
  o.header_each = to_optional_text(a[kHeaderEach], n("header_each"));
  o.header_last = to_optional_text(a[kHeaderLast], n("header_last"));
  o.header_font_name = to_optional_text(a[kHeaderFontName], n("header_font_name"));
  o.header_font_size = to_optional_size(a[kHeaderFontSize], n("header_font_size"));
  o.header_color = to_optional_text(a[kHeaderColor], n("header_color"));
  o.header_html_first = to_optional_text(a[kHeaderHtmlFirst], n("header_html_first"));
  o.header_html_each = to_optional_text(a[kHeaderHtmlEach], n("header_html_each"));
  o.header_html_last = to_optional_text(a[kHeaderHtmlLast], n("header_html_last"));
  o.footer_first = to_optional_text(a[kFooterFirst], n("footer_first"));
  o.footer_each = to_optional_text(a[kFooterEach], n("footer_each"));
  o.footer_last = to_optional_text(a[kFooterLast], n("footer_last"));
  o.footer_font_name = to_optional_text(a[kFooterFontName], n("footer_font_name"));
  o.footer_font_size = to_optional_size(a[kFooterFontSize], n("footer_font_size"));
  o.footer_color = to_optional_text(a[kFooterColor], n("footer_color"));
  // The type is checked by hand so that the message names the argument and the type received; a
  // failed pybind11 cast would raise its own, more general error.
  if (!a[kWatermark].is_none()) {
    if (!py::isinstance<PyWatermarkSpec>(a[kWatermark])) {
      raise_type_error(std::string("PdfEngine(): argument 'watermark' must be WatermarkSpec, not ") +
                       Py_TYPE(a[kWatermark].ptr())->tp_name);
    }
    o.watermark = a[kWatermark].cast<const PyWatermarkSpec&>();
  }
  o.watermark_text = to_optional_text(a[kWatermarkText], n("watermark_text"));
  o.watermark_html = to_optional_text(a[kWatermarkHtml], n("watermark_html"));
  o.watermark_image = to_optional_text(a[kWatermarkImage], n("watermark_image"));
  o.watermark_layer = to_text(a[kWatermarkLayer], n("watermark_layer"));
  o.watermark_semantics = to_text(a[kWatermarkSemantics], n("watermark_semantics"));
  // Narrowed to 32 bits here, which is why refuse_watermark_options_beside_spec compares with
  // 0.15f and not with the double 0.15.
  o.watermark_opacity = to_real32(a[kWatermarkOpacity], n("watermark_opacity"));
  o.watermark_rotation = to_real32(a[kWatermarkRotation], n("watermark_rotation"));
  o.watermark_font_name = to_optional_text(a[kWatermarkFontName], n("watermark_font_name"));
  o.watermark_font_size = to_optional_size(a[kWatermarkFontSize], n("watermark_font_size"));
  o.watermark_color = to_optional_text(a[kWatermarkColor], n("watermark_color"));
  o.paginated_context = to_optional_text_map(a[kPaginatedContext], n("paginated_context"));
  o.layout_strategy = to_optional_text(a[kLayoutStrategy], n("layout_strategy"));
  o.accept_lazy_layout_cost = to_bool(a[kAcceptLazyLayoutCost], n("accept_lazy_layout_cost"));
  o.lazy_max_passes = to_count(a[kLazyMaxPasses], n("lazy_max_passes"));
  o.lazy_budget_ms = to_real64(a[kLazyBudgetMs], n("lazy_budget_ms"));
  o.jit_mode = to_optional_text(a[kJitMode], n("jit_mode"));
  o.debug = to_bool(a[kDebug], n("debug"));
  o.debug_out = to_optional_path_text(a[kDebugOut], n("debug_out"));
  o.perf = to_bool(a[kPerf], n("perf"));
  o.perf_out = to_optional_path_text(a[kPerfOut], n("perf_out"));
  return o;
}

// Bridges the parsers, which return either a value or an error text, to Python exceptions.
// raise_value_error does not come back, so the value is only read when there is one. T may itself
// be an optional, as for the PDF version.
template <typename T>
T value_or_raise(Parsed<T> p) {
  if (!p) raise_value_error(p.error);
  return std::move(*p.value);
}

// The running elements' places and sizes are measured inward from the sheet's edges: none is negative.
float length_or(const py::handle& v, const char* option, float fallback) {
  // An option without a length takes the fallback; a length of 0 is a value of its own and is
  // kept.
  auto len = parse_py_inward_length(v, option);
  return len ? *len : fallback;
}

constexpr Color kRunningTextGrey{0.333f, 0.333f, 0.333f};

// Checked whether or not the header or footer has text, as every option is checked when the engine is built.
Color running_text_color(const std::optional<std::string>& text, std::string_view option) {
  if (!text) return kRunningTextGrey;
  auto c = parse_option_color(*text, option);
  if (!c) raise_value_error(c.error);
  return *c.value;
}

// A page side that is not a number of points a page can have (NaN, infinite, zero, negative, or far past the
// maximum, where the value would be clamped before the size check saw it) is refused by name, as given.
void check_page_side(const char* option, const py::handle& given, std::optional<float> points) {
  // A missing side is no error here, since apply_page_size decides afterwards whether the two
  // sides were given together.
  if (!points) return;
  constexpr float kFarPastTheMaximum = 1e6f;
  const float v = *points;
  // The comparison as Pt catches a positive float so small that it becomes zero once converted. A
  // side above the page maximum but within 1e6 passes on purpose: apply_page_size refuses it after
  // conversion, with the exact size in the message.
  if (std::isfinite(v) && v > 0 && Pt::from_f32(v) > Pt::from_millis(0) && v <= kFarPastTheMaximum) return;
  raise_value_error(std::string(option) + ": must be a length above 0 and at most " +
                    std::to_string(engine::kMaxPageSidePt) + " pt, got " + py::repr(given).cast<std::string>());
}

void apply_page_size(VellumDexBuilder& b, const py::handle& width, const py::handle& height) {
  // Unbounded here: check_page_side refuses a side no page can have in its own words.
  const auto w = parse_py_length(width, "page_width", false);
  const auto h = parse_py_length(height, "page_height", false);
  // Both sides are checked before the pairing rule, so a width of -5 without a height is reported
  // as a bad width and not as a missing height.
  check_page_side("page_width", width, w);
  check_page_side("page_height", height, h);
  // One side alone would leave the page A4 (and a CSS @page size in force) while the caller asked for a size.
  if (w && !h) raise_value_error("page_width: given without page_height (give both sides of the page, or neither)");
  if (h && !w) raise_value_error("page_height: given without page_width (give both sides of the page, or neither)");
  // After the two checks above this is reached only when neither side was given, and the builder
  // keeps its own page size.
  if (!w || !h) return;
  b.page_size = {Pt::from_f32(*w), Pt::from_f32(*h)};
  b.page_size_explicit = true;
  // A page the render would refuse is refused here already, naming the side.
  const Pt limit = Pt::new_pt(engine::kMaxPageSidePt);
  for (const auto& [option, side] : {std::pair{"page_width", b.page_size.width}, {"page_height", b.page_size.height}}) {
    // A side exactly at the limit is accepted.
    if (side <= limit) continue;
    // 160 characters are ample: the names are short, and check_page_side has already held the
    // number to 1e6. snprintf would cut a longer text and not overrun the buffer.
    char text[160];
    std::snprintf(text, sizeof text, "%s: %.3f pt exceeds the maximum of %lld pt per side", option, side.to_f64(),
                  static_cast<long long>(engine::kMaxPageSidePt));
    raise_value_error(text);
  }
}

// A key of `page_margins` as an unsigned 64-bit integer (True is 1); none for anything else.
std::optional<uint64_t> unsigned_key(const py::handle& key) {
  // bool is a subclass of int in Python, so True and False pass this check as well.
  if (!PyLong_Check(key.ptr())) return std::nullopt;
  const unsigned long long v = PyLong_AsUnsignedLongLong(key.ptr());
  // The value -1 cast to unsigned is both the error mark and the valid number
  // 18446744073709551615, so only a pending Python error tells them apart. That error, raised for
  // a negative or too large int, must be cleared, or it would surface later in an unrelated call.
  if (v == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
    PyErr_Clear();
    return std::nullopt;
  }
  return v;
}

// Digits as a message shows them: a number too long to read whole keeps its first digits and says how many it has.
std::string bounded_digits(std::string_view digits) {
  // A number of 24 digits is shown whole; one of 30 digits shows its first 24, followed by "...
  // (30 digits)".
  constexpr size_t kShown = 24;
  if (digits.size() <= kShown) return std::string(digits);
  return std::string(digits.substr(0, kShown)) + "... (" + std::to_string(digits.size()) + " digits)";
}

// An int in decimal, bounded as bounded_digits bounds it. Python refuses to write an int of more than a few thousand
// digits in decimal: such a one is said by its size.
std::string decimal_form(const py::int_& number) {
  try {
    const std::string text = py::str(number).cast<std::string>();
    // The sign is taken off first, so that it neither counts as a digit nor uses up one of the
    // places shown.
    const bool negative = !text.empty() && text[0] == '-';
    return (negative ? "-" : "") + bounded_digits(std::string_view(text).substr(negative ? 1 : 0));
  } catch (const py::error_already_set&) {
    PyErr_Clear();
    // bit_length works without writing the number in decimal, so it succeeds where str failed.
    // Each bit is worth about 0.30103 decimal digits: 20000 bits give 6020 after cutting the
    // fraction, plus 1 makes 6021. The result can be slightly off, hence "about" in the text.
    // bit_length ignores the sign, which is therefore tested separately below.
    const auto bits = number.attr("bit_length")().cast<uint64_t>();
    const std::string digits = std::to_string(static_cast<uint64_t>(static_cast<double>(bits) * 0.30103) + 1);
    // "page number of about N digits exceeds ...", "page numbers start at 1, got a negative number of about N digits"
    return (number < py::int_(0) ? "a negative number of about " : "of about ") + digits + " digits";
  }
}

// Expects text already shortened by decimal_form or bounded_digits, so that a huge key cannot
// flood the message.
[[noreturn]] void raise_page_past_maximum(const std::string& number) {
  raise_value_error("page_margins: page number " + number + " exceeds the maximum of " +
                    std::to_string(engine::kMaxPageMarginsPage));
}

// Goes through the dict three times: first to refuse page numbers out of range, then to find the
// highest page named, and last to parse the margins and store them. The second pass has to finish
// before the third, because 'n' means the page after the highest one, wherever it stands in the
// dict: {'n': ..., 3: ...} puts the 'n' margins on page 4.
void apply_page_margins(VellumDexBuilder& b, const py::handle& value) {
  if (value.is_none()) return;
  if (!PyDict_Check(value.ptr())) {
    raise_value_error("page_margins: must be a dict like {1: {'top':'30mm',...}, 2: 24, 'n': {'top':'20mm',...}}");
  }
  const auto dict = py::reinterpret_borrow<py::dict>(value);
  // Page numbers start at 1: a key of 0 or below names no page (and no longer stands for the first). A number past
  // the largest page is told so however large it is, as an int or in digits.
  for (auto [key, _] : dict) {
    if (PyLong_Check(key.ptr())) {
      // The comparisons below are made between Python ints, so a key beyond 64 bits is judged
      // correctly and does not overflow.
      const py::int_ number(py::reinterpret_borrow<py::object>(key));  // False reads as 0
      if (number < py::int_(1)) {
        raise_value_error("page_margins: page numbers start at 1, got " + decimal_form(number));
      }
      if (number > py::int_(engine::kMaxPageMarginsPage)) raise_page_past_maximum(decimal_form(number));
    } else if (auto given = PyUnicode_Check(key.ptr()) ? as_str(key, "page_margins") : std::nullopt) {
      const std::string text = keyword_text(*given);
      const auto k = parse_page_margins_text_key(text);
      // A minus sign before text that is itself a key, such as '-3', is treated as a number below
      // 1, which gives a clearer message than calling it an unknown key.
      const bool negative = text.size() > 1 && text[0] == '-' && parse_page_margins_text_key(text.substr(1));
      if ((k && !k->is_next && k->page == 0) || negative) {
        raise_value_error("page_margins: page numbers start at 1, got " + quoted_form(text));
      }
      // One leading plus sign is skipped, so '+7' is examined as '7'. A lone '+' leaves no digits
      // and is left to the last pass.
      const std::string_view digits = std::string_view(text).substr(!text.empty() && text[0] == '+' ? 1 : 0);
      const bool all_digits = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
      // Text made only of digits that the key parser still could not read is taken as a number too
      // large for it, and so gets the same message as a page past the maximum.
      if (all_digits && (!k || k->page > engine::kMaxPageMarginsPage)) {
        // For '00120000' the text shown starts at index 2. If there were only zeros the search
        // would return npos, and the minimum then keeps the last digit. The digits are known not
        // to be empty here, so the subtraction cannot wrap.
        const size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);  // leading zeros say nothing
        raise_page_past_maximum(bounded_digits(digits.substr(first)));
      }
    }
  }
  // Starting at 1 means that a dict holding only 'n' applies it from page 2, just as one holding 1
  // and 'n' does.
  uint64_t highest = 1;
  for (auto [key, _] : dict) {
    if (auto n = unsigned_key(key)) {
      highest = std::max(highest, *n);
    } else if (auto s = as_str(key, "page_margins")) {
      auto k = parse_page_margins_text_key(keyword_text(*s));
      // An 'n' key must not count towards the highest page, since its own page is derived from it.
      if (k && !k->is_next) highest = std::max(highest, k->page);
    }
  }
  // The largest 64-bit value is kept as it is, because adding 1 would wrap round to page 0.
  const uint64_t next = highest == std::numeric_limits<uint64_t>::max() ? highest : highest + 1;
  for (auto [key, margins] : dict) {
    uint64_t page;
    // Int and text keys lead to the same page numbers, so 2 and '2' in one dict share an entry and
    // the one later in dict order wins. The same holds for 'n' beside 'each'. Neither can collide
    // with a numbered key, because `next` lies above them.
    if (auto n = unsigned_key(key)) {
      page = *n;
    } else if (auto s = as_str(key, "page_margins")) {
      const std::string lowered = keyword_text(*s);
      auto k = parse_page_margins_text_key(lowered);
      if (!k) {
        raise_value_error("page_margins: a key must be an int page number or 'n'/'each', got " +
                          quoted_form(lowered));
      }
      page = k->is_next ? next : k->page;
    } else {
      // Keys that are neither int nor text, such as a float or a tuple, passed the two earlier
      // loops without a word and are refused here.
      raise_value_error("page_margins: keys must be integers (1, 2, ...) or strings ('n'/'each')");
    }
    // The error prefix shows the key as Python writes it, for example page_margins['n'], so the
    // caller can find the entry at fault.
    b.page_margins[page] = parse_py_margins(margins, "page_margins[" + py::repr(key).cast<std::string>() + "]");
    // Set inside the loop, so an empty dict does not mark the margins as explicit.
    b.margins_explicit = true;
  }
}

void apply_output_intent(VellumDexBuilder& b, const Options& o) {
  // With none of the four options there is no output intent at all; with any of the other three
  // but no profile, the next check refuses the call.
  if (!o.icc && !o.identifier && !o.info && !o.components) return;
  if (!o.icc) {
    raise_value_error("output_intent_icc: needed by output_intent_identifier, output_intent_info and "
                      "output_intent_components (give an ICC profile's path or data URI)");
  }
  std::string bytes = value_or_raise(resolve_icc_bytes(*o.icc));
  if (bytes.empty()) raise_value_error("output_intent_icc resolved to empty bytes");
  // Without a count the profile's own colour space gives it (a CMYK profile means 4); 3 when it cannot be read.
  const auto header = pdf::read_icc_header(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  const uint8_t fallback = header && header->components ? *header->components : 3;
  // A count given by the caller goes before the one read from the profile.
  const uint8_t components = o.components.value_or(fallback);
  // Applied to the final number whichever source it came from, so a profile whose header reports 2
  // components is refused too, unless the caller gives an accepted count.
  if (components != 1 && components != 3 && components != 4) {
    raise_value_error("output_intent_components: must be one of 1, 3 or 4 (got " + std::to_string(components) + ")");
  }
  // "Custom" stands in only for a missing identifier. One given as blanks is trimmed to nothing
  // and refused, not replaced by the default.
  const std::string identifier(utf8::trim_white_space(o.identifier.value_or("Custom")));
  if (identifier.empty()) raise_value_error("output_intent_identifier: cannot be empty");
  b.set_output_intent({std::vector<uint8_t>(bytes.begin(), bytes.end()), identifier, o.info, components});
}

// A font size at or below 0 (or not a number) would draw the text mirrored or not at all.
void check_font_size(const char* option, const py::handle& given, std::optional<float> size) {
  if (!size || (std::isfinite(*size) && *size > 0)) return;
  raise_value_error(std::string(option) + ": must be a size above 0 pt, got " + py::repr(given).cast<std::string>());
}

void apply_running_header(VellumDexBuilder& b, const Options& o, const std::vector<py::object>& a) {
  // Done ahead of the branch below, so a bad size is refused even when an HTML header is used,
  // which has no font size argument.
  check_font_size("header_font_size", a[kHeaderFontSize], o.header_font_size);
  // Any one of the three HTML parts is enough to select the HTML header. It takes the place of the
  // text header: the function returns before set_page_header can be reached.
  if (o.header_html_first || o.header_html_each || o.header_html_last) {
    const float x = length_or(a[kHeaderHtmlX], "header_html_x", 36);
    const float y = length_or(a[kHeaderHtmlYFromTop], "header_html_y_from_top", 18);
    const float w = length_or(a[kHeaderHtmlWidth], "header_html_width", 540);
    const float h = length_or(a[kHeaderHtmlHeight], "header_html_height", 42);
    b.set_page_header_html(o.header_html_first, o.header_html_each, o.header_html_last, x, y, w, h);
    return;
  }
  const float x = length_or(a[kHeaderX], "header_x", 36);
  const float y = length_or(a[kHeaderYFromTop], "header_y_from_top", 18);
  const Color color = running_text_color(o.header_color, "header_color");
  // Position and colour were read above, so a wrong header_x is reported even when there is no
  // header text to place.
  if (o.header_first || o.header_each || o.header_last) {
    b.set_page_header(o.header_first, o.header_each, o.header_last, o.header_font_name.value_or("Helvetica"), x, y,
                      o.header_font_size.value_or(9.0f), color);
  }
}

// The counterpart of the text header, with y counted from the bottom edge and a fallback of 24
// where the header has 18. There is no HTML form of the footer here.
void apply_footer(VellumDexBuilder& b, const Options& o, const std::vector<py::object>& a) {
  check_font_size("footer_font_size", a[kFooterFontSize], o.footer_font_size);
  const float x = length_or(a[kFooterX], "footer_x", 36);
  const float y = length_or(a[kFooterYFromBottom], "footer_y_from_bottom", 24);
  const Color color = running_text_color(o.footer_color, "footer_color");
  if (o.footer_first || o.footer_each || o.footer_last) {
    b.set_page_footer(o.footer_first, o.footer_each, o.footer_last, o.footer_font_name.value_or("Helvetica"), x, y,
                      o.footer_font_size.value_or(9.0f), color);
  }
}

// A WatermarkSpec sets the whole watermark: an engine watermark option given beside it would be dropped without a
// word, so it is refused, naming the WatermarkSpec field that says the same. Options at their defaults are not told apart
// from options left out.
void refuse_watermark_options_beside_spec(const Options& o, engine::WatermarkSemantics semantics,
                                          engine::WatermarkLayer layer) {
  // Each row pairs a test for "was given" with the option's name and the WatermarkSpec field that
  // replaces it. Options with a default count as given when they differ from it, so Overlay,
  // Artifact, 0.15f and 0.0f must stay equal to the defaults in pdf_engine_signature; otherwise a
  // plain call with a WatermarkSpec would be refused.
  const std::pair<bool, std::pair<const char*, const char*>> given[] = {
      {o.watermark_text.has_value(), {"watermark_text", "kind='text' and value"}},
      {o.watermark_html.has_value(), {"watermark_html", "kind='html' and value"}},
      {o.watermark_image.has_value(), {"watermark_image", "kind='image' and value"}},
      {layer != engine::WatermarkLayer::Overlay, {"watermark_layer", "layer"}},
      {semantics != engine::WatermarkSemantics::Artifact, {"watermark_semantics", "semantics"}},
      {o.watermark_opacity != 0.15f, {"watermark_opacity", "opacity"}},
      {o.watermark_rotation != 0.0f, {"watermark_rotation", "rotation_deg"}},
      {o.watermark_font_name.has_value(), {"watermark_font_name", "font_name"}},
      {o.watermark_font_size.has_value(), {"watermark_font_size", "font_size"}},
      {o.watermark_color.has_value(), {"watermark_color", "color"}},
  };
  // Stops at the first row that applies, so with several options in conflict the table order
  // decides which one is named.
  for (const auto& [is_given, names] : given) {
    if (!is_given) continue;
    raise_value_error(std::string(names.first) + ": cannot be given beside watermark, a WatermarkSpec that sets " +
                      "the whole watermark: give it as the WatermarkSpec's " + names.second + " instead");
  }
}

void apply_watermark(VellumDexBuilder& b, const Options& o, engine::WatermarkSemantics semantics,
                     engine::WatermarkLayer layer, const std::vector<py::object>& a) {
  check_font_size("watermark_font_size", a[kWatermarkFontSize], o.watermark_font_size);
  // Checked before looking at which watermark was given, so an unusable opacity is reported as
  // such even beside a WatermarkSpec or with no watermark at all.
  refuse_unusable_watermark_numbers(o.watermark_opacity, o.watermark_rotation, "watermark_opacity",
                                    "watermark_rotation");
  if (o.watermark) {
    refuse_watermark_options_beside_spec(o, semantics, layer);
    b.set_watermark(watermark_spec_from_py(*o.watermark));
    return;
  }
  // Layer, opacity or font options alone do not make a watermark; without text, HTML or an image
  // the builder is left without one.
  if (!o.watermark_text && !o.watermark_html && !o.watermark_image) return;
  // The image is examined only when it is the one that will be used, as text goes before HTML and
  // HTML before an image in the choice below.
  if (!o.watermark_text && !o.watermark_html) refuse_undrawable_watermark_image(*o.watermark_image, "watermark_image");
  engine::WatermarkSpec spec = o.watermark_text   ? engine::WatermarkSpec::text(*o.watermark_text)
                               : o.watermark_html ? engine::WatermarkSpec::html(*o.watermark_html)
                                                  : engine::WatermarkSpec::image(*o.watermark_image);
  spec.layer = layer;
  spec.semantics = semantics;
  spec.opacity = o.watermark_opacity;
  spec.rotation_deg = o.watermark_rotation;
  // Font name, size and colour are set only when given, so otherwise the spec keeps the values its
  // factory function gave it.
  if (o.watermark_font_name) spec.font_name = *o.watermark_font_name;
  if (o.watermark_font_size) spec.font_size = Pt::from_f32(*o.watermark_font_size);
  if (o.watermark_color) {
    auto c = parse_option_color(*o.watermark_color, "watermark_color");
    if (!c) raise_value_error(c.error);
    spec.color = *c.value;
  }
  b.set_watermark(std::move(spec));
}

void apply_paginated_context(VellumDexBuilder& b, const Options& o) {
  if (!o.paginated_context) return;
  page_data::PaginatedContextSpec spec;
  // Since the map is sorted by key, the bad op reported is the one whose key comes first in that
  // order.
  for (const auto& [key, op_text] : *o.paginated_context) {
    auto op = page_data::PaginatedContextSpec::parse_op(op_text);
    if (!op) {
      raise_value_error("paginated_context: the op " + quoted_form(op_text) + " of key " + quoted_form(key) +
                        " is not one of 'every', 'count', 'sum', 'sum:<scale>'");
    }
    // Nothing can be dropped by emplace, because the keys come from a map and are unique.
    spec.ops.emplace(key, std::move(*op));
  }
  // The builder gets the context only after all ops have parsed. An empty dict still sets one,
  // with no ops, unlike None.
  b.set_paginated_context(std::move(spec));
}

}  // namespace

// The parameter names, order and defaults of the constructor. Its order is the one the Arg
// positions rely on.
const Signature& pdf_engine_signature() {
  // Never destroyed: its default values are Python objects, which must not be released after the interpreter.
  static const Signature* sig = [] {
    auto N = [](const char* name) { return Param{name, none()}; };
    auto B = [](const char* name, bool v) { return Param{name, py::bool_(v)}; };
    // The defaults for watermark layer, semantics, opacity and rotation are repeated in
    // refuse_watermark_options_beside_spec, so the two places have to change together.
    return new Signature(
        "PdfEngine",
        {N("page_width"), N("page_height"), N("margin"), N("page_margins"), N("font_dirs"), N("font_files"),
         B("reuse_xobjects", true), B("svg_form_xobjects", false), B("svg_raster_fallback", false),
         B("unicode_support", true), B("shape_text", true), B("unicode_metrics", true), N("pdf_version"),
         N("pdf_profile"), N("output_intent_icc"), N("output_intent_identifier"), N("output_intent_info"),
         N("output_intent_components"), N("color_space"), N("document_lang"), N("document_title"),
         N("header_first"), N("header_each"), N("header_last"), N("header_x"), N("header_y_from_top"),
         N("header_font_name"), N("header_font_size"), N("header_color"), N("header_html_first"),
         N("header_html_each"), N("header_html_last"), N("header_html_x"), N("header_html_y_from_top"),
         N("header_html_width"), N("header_html_height"), N("footer_first"), N("footer_each"), N("footer_last"),
         N("footer_x"), N("footer_y_from_bottom"), N("footer_font_name"), N("footer_font_size"), N("footer_color"),
         N("watermark"), N("watermark_text"), N("watermark_html"), N("watermark_image"),
         Param{"watermark_layer", py::str("overlay")}, Param{"watermark_semantics", py::str("artifact")},
         Param{"watermark_opacity", py::float_(0.15)}, Param{"watermark_rotation", py::float_(0.0)},
         N("watermark_font_name"), N("watermark_font_size"), N("watermark_color"), N("paginated_context"),
         N("template_binding"), N("layout_strategy"), B("accept_lazy_layout_cost", false),
         Param{"lazy_max_passes", py::int_(4)}, Param{"lazy_budget_ms", py::float_(50.0)}, N("jit_mode"),
         B("debug", false), N("debug_out"), B("perf", false), N("perf_out")});
  }();
  return *sig;
}

// Expects one entry per Arg position, with defaults already filled in. All work is done on local
// objects, so an exception from any step leaves no half-configured engine behind. Reordering the
// steps changes which error a caller sees when several options are wrong.
PdfEngine make_pdf_engine(const std::vector<py::object>& a) {
  const Options o = convert(a);
  VellumDexBuilder b;

  apply_page_size(b, a[kPageWidth], a[kPageHeight]);                        // step 1
  // margin and page_margins go to separate builder fields, so the per-page values of step 3 do not
  // overwrite the general ones.
  if (!a[kMargin].is_none()) {                                              // step 2
    b.margins = parse_py_margins(a[kMargin], "margin");
    b.margins_explicit = true;
  }
  apply_page_margins(b, a[kPageMargins]);                                   // step 3
  b.pdf_options.reuse_xobjects = o.reuse_xobjects;                          // step 4
  b.svg_form_xobjects = o.svg_form_xobjects;
  b.svg_raster_fallback = o.svg_raster_fallback;
  b.pdf_options.unicode_support = o.unicode_support;
  b.pdf_options.shape_text = o.shape_text;
  b.unicode_metrics = o.unicode_metrics;
  if (!a[kPdfVersion].is_none()) {                                          // step 5
    auto s = as_str(a[kPdfVersion], "pdf_version");
    if (!s) raise_value_error("pdf_version: must be a string like '1.7' or '2.0'");
    // The parser can succeed without yielding a version; the builder's version then stays as it
    // was and is not marked explicit.
    if (auto v = value_or_raise(parse_pdf_version(*s))) {
      b.pdf_options.pdf_version = *v;
      b.pdf_version_explicit = true;
    }
  }
  if (!a[kPdfProfile].is_none()) {                                          // step 6
    auto s = as_str(a[kPdfProfile], "pdf_profile");
    if (!s) {
      raise_value_error(
          "pdf_profile: must be a string like 'pdfua1', 'pdfua2', 'pdfa2a', 'pdfa2u', 'pdfa4', 'pdfa4e', 'pdfa4f', "
          "'pdfvt1', 'wtpdf1r', 'wtpdf1a', 'tagged', or 'pdfx4'");
    }
    b.pdf_options.pdf_profile = value_or_raise(parse_pdf_profile(*s));
  }
  apply_output_intent(b, o);                                                // step 7
  if (o.color_space) b.pdf_options.color_space = value_or_raise(parse_color_space(*o.color_space));  // step 8
  if (o.document_lang) b.pdf_options.document_lang = o.document_lang;     // step 9
  if (o.document_title) b.pdf_options.document_title = o.document_title;
  apply_running_header(b, o, a);                                            // step 10
  apply_footer(b, o, a);                                                    // step 11
  // step 12; the layer is read with it, so a mistyped layer is refused also before a watermark is given
  const auto semantics = value_or_raise(parse_watermark_semantics(o.watermark_semantics, "watermark_semantics"));
  // Both words are parsed here and handed on, because refuse_watermark_options_beside_spec needs
  // the enum values to tell a default from a choice.
  const auto layer = value_or_raise(parse_watermark_layer(o.watermark_layer, "watermark_layer"));
  apply_watermark(b, o, semantics, layer, a);                               // step 13
  apply_paginated_context(b, o);                                            // step 14
  // Step 15. The binding is parsed straight from the Python object, as convert leaves it alone.
  if (!a[kTemplateBinding].is_none()) b.set_template_binding_spec(parse_template_binding_spec(a[kTemplateBinding]));
  if (o.layout_strategy) b.layout_strategy = value_or_raise(parse_layout_strategy(*o.layout_strategy));  // 16
  b.accept_lazy_layout_cost = o.accept_lazy_layout_cost;                    // step 17
  b.lazy_max_passes = o.lazy_max_passes;
  b.lazy_budget_ms = o.lazy_budget_ms;
  if (o.jit_mode) b.jit_mode = value_or_raise(parse_jit_mode(*o.jit_mode));  // step 18
  // debug_out only names the file: without debug it has no effect, and debug without it writes to
  // the default name.
  if (o.debug) b.debug_log_path = o.debug_out.value_or("vellumdex_jit.log");  // step 19
  // Here the path alone is enough to switch the log on, unlike debug_out above.
  if (o.perf || o.perf_out) {                                               // step 20
    b.perf_log_path = o.perf_out.value_or(engine::kDefaultPerfLogPath);
    b.perf_enabled = true;
  }
  // Directories are registered before single files, each in the order of the caller's list.
  if (o.font_dirs)                                                          // step 21
    for (const auto& d : *o.font_dirs) b.register_font_dir(d);
  if (o.font_files)                                                         // step 22
    for (const auto& f : *o.font_files) b.register_font_file(f);

  // The copy is used up by build(), while `b` stays whole and is stored in the object. Later
  // setters such as document_title start from that builder, so they keep the options given here.
  VellumDexBuilder copy = b;                                                // step 23
  auto built = std::move(copy).build();
  // The build's checks name the option they refuse first, as the steps above do.
  if (!built) raise_option_build_error(built.error(), true);

  // Filled only after the build has succeeded, so an engine is returned together with the builder
  // it was made from. The CSS link settings are not constructor options and keep their initial
  // values.
  PdfEngine out;                                                            // step 24
  out.engine = std::make_shared<const engine::VellumDex>(std::move(*built));
  out.builder = std::move(b);
  return out;
}

}  // namespace vellumdex::python
