/*
 * Builds Python dicts and lists from page data and from the missing-glyph report. Engine texts and
 * keys pass through utf8::sanitize first, because making a Python str from invalid UTF-8 raises.
 * The code creates Python objects throughout, so it needs the Python lock.
 */
#include "python/render_results_py.h"

#include <string>
#include <variant>

#include "core/utf8.h"

namespace vellumdex::python {

py::dict page_data_value_to_py(const page_data::PageDataValue& value) {
  py::dict d;
  if (const auto* every = std::get_if<page_data::EveryValues>(&value)) {
    d["op"] = "every";
    py::list texts;
    for (const auto& t : every->values) texts.append(py::str(utf8::sanitize(t)));
    d["value"] = std::move(texts);
  } else if (const auto* count = std::get_if<page_data::CountValue>(&value)) {
    d["op"] = "count";
    d["value"] = count->count;
  } else {
    // The last alternative is assumed here: were the variant given a fourth one, std::get would
    // throw std::bad_variant_access.
    const auto& sum = std::get<page_data::SumValue>(value);
    d["op"] = "sum";
    d["scale"] = sum.scale;
    d["value"] = sum.value;
    d["formatted"] = page_data::format_scaled_int(sum.value, sum.scale);
  }
  return d;
}

namespace {

void set_values(py::dict& d, const std::map<std::string, page_data::PageDataValue>& values) {
  // Should two keys become equal once sanitized, the later one in map order replaces the earlier.
  for (const auto& [key, value] : values) d[py::str(utf8::sanitize(key))] = page_data_value_to_py(value);
}

}  // namespace

py::dict page_data_context_to_py(const page_data::PageDataContext& context) {
  py::dict d;
  d["page_count"] = context.page_count;
  py::list pages;
  for (size_t i = 0; i < context.pages.size(); ++i) {
    py::dict page;
    // Pages are numbered from 1, so index 0 is page 1.
    page["page"] = i + 1;
    set_values(page, context.pages[i]);  // a key named "page" replaces the number: keys come after it
    pages.append(std::move(page));
  }
  d["pages"] = std::move(pages);
  py::dict totals;
  set_values(totals, context.totals);
  d["totals"] = std::move(totals);
  return d;
}

py::list glyph_report_to_py(const glyph_report::MissingGlyphReport& report) {
  py::list out;
  for (const auto& [cp, glyph] : report) {
    py::dict d;
    // pybind11 turns character types such as char32_t into a str, so the cast makes sure this is
    // an int.
    d["codepoint"] = static_cast<uint32_t>(cp);
    std::string ch;
    utf8::append(ch, cp);
    d["char"] = py::str(utf8::sanitize(ch));
    py::list fonts;
    for (const auto& f : glyph.fonts_tried) fonts.append(py::str(utf8::sanitize(f)));
    d["fonts_tried"] = std::move(fonts);
    d["count"] = glyph.count;
    out.append(std::move(d));
  }
  return out;
}

}  // namespace vellumdex::python
