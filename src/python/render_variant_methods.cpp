#include "python/render_variant_methods.h"

#include <limits>

#include "audit/reading_order_trace.h"
#include "core/utf8.h"
#include "engine/render_calls.h"
#include "python/pdf_engine.h"
#include "python/render_results_py.h"
#include "python/template_binding_py.h"
#include "python/value_tree_py.h"

namespace vellumdex::python {

namespace {

// The default raster resolution, also used by the engine for a dpi of 0.
constexpr int kDefaultDpi = 150;

uint32_t to_dpi(const py::handle& v, ArgName n) {
  const uint64_t x = to_count(v, n);
  if (x > std::numeric_limits<uint32_t>::max()) {
    raise_overflow_error(std::string(n.who) + "(): argument '" + n.param +
                         "' is out of range for an unsigned 32-bit integer");
  }
  return static_cast<uint32_t>(x);
}

// Never destroyed: default values are Python objects, which must not be released after the interpreter.
const Signature& image_pages_sig() {
  static const Signature* s =
      new Signature("render_image_pages", {{"html", {}}, {"css", {}}, {"dpi", py::int_(kDefaultDpi)}});
  return *s;
}
const Signature& image_pages_to_dir_sig() {
  static const Signature* s = new Signature(
      "render_image_pages_to_dir",
      {{"html", {}}, {"css", {}}, {"out_dir", {}}, {"dpi", py::int_(kDefaultDpi)}, {"stem", none()}});
  return *s;
}

py::list render_image_pages(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = image_pages_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string html = to_text(v[0], {"render_image_pages", "html"});
  const std::string css = to_text(v[1], {"render_image_pages", "css"});
  const uint32_t dpi = to_dpi(v[2], {"render_image_pages", "dpi"});
  auto pngs = run_engine_released(self, [&](const engine::VellumDex& e) {
    return engine::render_image_pages(e, html, css, dpi);
  });
  if (!pngs) raise_engine_error(pngs.error());
  py::list out;
  for (const auto& png : *pngs) out.append(py::bytes(png));
  return out;
}

py::list render_image_pages_to_dir(PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
  const auto v = image_pages_to_dir_sig().bind(args, kwargs);
  SharedAccess access(self);
  const std::string html = to_text(v[0], {"render_image_pages_to_dir", "html"});
  const std::string css = to_text(v[1], {"render_image_pages_to_dir", "css"});
  const std::string out_dir = to_text(v[2], {"render_image_pages_to_dir", "out_dir"});
  const uint32_t dpi = to_dpi(v[3], {"render_image_pages_to_dir", "dpi"});
  // The engine itself replaces an empty or blank stem; an absent one is "render" here.
  const std::string stem = to_optional_text(v[4], {"render_image_pages_to_dir", "stem"}).value_or("render");
  auto paths = run_engine_released(self, [&](const engine::VellumDex& e) {
    return engine::render_image_pages_to_dir(e, html, css, out_dir, dpi, stem);
  });
  if (!paths) raise_engine_error(paths.error());
  py::list out;
  for (const auto& p : *paths) out.append(py::str(utf8::sanitize(p.string())));
  return out;
}

py::object page_data_or_none(const std::optional<page_data::PageDataContext>& context) {
  return context ? py::object(page_data_context_to_py(*context)) : py::object(py::none());
}

py::object decisions_or_none(const std::optional<std::vector<finalize::PageBindingDecision>>& decisions) {
  return decisions ? py::object(template_binding_decisions_to_py(*decisions)) : py::object(py::none());
}

// The (html, css) variants: one signature each, the engine call, and the result converted with the lock held.
template <typename Call, typename Convert>
py::tuple render_variant(PdfEngine& self, const char* name, const py::args& args, const py::kwargs& kwargs,
                         Call&& call, Convert&& convert) {
  const Signature sig(name, {{"html", {}}, {"css", {}}});
  const auto v = sig.bind(args, kwargs);
  SharedAccess access(self);
  const std::string html = to_text(v[0], {name, "html"});
  const std::string css = to_text(v[1], {name, "css"});
  auto result = run_engine_released(self, [&](const engine::VellumDex& e) { return call(e, html, css); });
  if (!result) raise_engine_error(result.error());
  return convert(*result);
}

std::string html_css_doc(const char* name) { return Signature(name, {{"html", {}}, {"css", {}}}).doc(true); }

}  // namespace

void bind_image_page_methods(py::class_<PdfEngine>& cls) {
  cls.def("render_image_pages", &render_image_pages, image_pages_sig().doc(true).c_str());
  cls.def("render_image_pages_to_dir", &render_image_pages_to_dir, image_pages_to_dir_sig().doc(true).c_str());
}

void bind_render_variant_methods(py::class_<PdfEngine>& cls) {
  static const char* const kWithPageData = "render_pdf_with_page_data";
  static const char* const kWithPageDataAndGlyphs = "render_pdf_with_page_data_and_glyph_report";
  static const char* const kWithBindings = "render_pdf_with_page_data_and_template_bindings";
  static const char* const kWithBindingsAndGlyphs =
      "render_pdf_with_page_data_and_template_bindings_and_glyph_report";
  static const char* const kWithGlyphs = "render_pdf_with_glyph_report";
  static const char* const kWithGlyphsAndReadingOrder =
      "render_pdf_with_glyph_report_and_render_time_reading_order_trace";

  cls.def(
      kWithPageData,
      [](PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
        return render_variant(
            self, kWithPageData, args, kwargs,
            [](const engine::VellumDex& e, const std::string& h, const std::string& c) {
              return engine::render_with_page_data(e, h, c);
            },
            [](const engine::PdfWithPageData& r) {
              py::object pd = page_data_or_none(r.page_data);
              return py::make_tuple(py::bytes(r.pdf), pd);
            });
      },
      html_css_doc(kWithPageData).c_str());
  cls.def(
      kWithPageDataAndGlyphs,
      [](PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
        return render_variant(
            self, kWithPageDataAndGlyphs, args, kwargs,
            [](const engine::VellumDex& e, const std::string& h, const std::string& c) {
              return engine::render_with_page_data_and_glyph_report(e, h, c);
            },
            [](const engine::PdfWithPageDataAndReport& r) {
              py::object pd = page_data_or_none(r.page_data);
              py::list glyphs = glyph_report_to_py(r.report);
              return py::make_tuple(py::bytes(r.pdf), pd, glyphs);
            });
      },
      html_css_doc(kWithPageDataAndGlyphs).c_str());
  cls.def(
      kWithBindings,
      [](PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
        return render_variant(
            self, kWithBindings, args, kwargs,
            [](const engine::VellumDex& e, const std::string& h, const std::string& c) {
              return engine::render_with_page_data_and_template_bindings(e, h, c);
            },
            [](const engine::PdfWithPageDataAndBindings& r) {
              py::object pd = page_data_or_none(r.page_data);
              py::object decisions = decisions_or_none(r.decisions);
              return py::make_tuple(py::bytes(r.pdf), pd, decisions);
            });
      },
      html_css_doc(kWithBindings).c_str());
  cls.def(
      kWithBindingsAndGlyphs,
      [](PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
        return render_variant(
            self, kWithBindingsAndGlyphs, args, kwargs,
            [](const engine::VellumDex& e, const std::string& h, const std::string& c) {
              return engine::render_with_page_data_and_template_bindings_and_glyph_report(e, h, c);
            },
            [](const engine::PdfWithPageDataAndBindings& r) {
              py::object pd = page_data_or_none(r.page_data);
              py::object decisions = decisions_or_none(r.decisions);
              py::list glyphs = glyph_report_to_py(r.report);
              return py::make_tuple(py::bytes(r.pdf), pd, decisions, glyphs);
            });
      },
      html_css_doc(kWithBindingsAndGlyphs).c_str());
  cls.def(
      kWithGlyphs,
      [](PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
        return render_variant(
            self, kWithGlyphs, args, kwargs,
            [](const engine::VellumDex& e, const std::string& h, const std::string& c) {
              return engine::render_with_glyph_report(e, h, c);
            },
            [](const engine::PdfWithReport& r) {
              py::list glyphs = glyph_report_to_py(r.report);
              return py::make_tuple(py::bytes(r.pdf), glyphs);
            });
      },
      html_css_doc(kWithGlyphs).c_str());
  cls.def(
      kWithGlyphsAndReadingOrder,
      [](PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
        // The trace reads the engine's font registry after the render; this copy keeps that engine alive.
        const std::shared_ptr<const engine::VellumDex> engine = self.engine;
        return render_variant(
            self, kWithGlyphsAndReadingOrder, args, kwargs,
            [](const engine::VellumDex& e, const std::string& h, const std::string& c) {
              return engine::render_with_glyph_report_and_document(e, h, c);
            },
            [&engine](const engine::PdfWithReportAndDocument& r) {
              py::list glyphs = glyph_report_to_py(r.report);
              py::object trace =
                  value_tree_to_py(audit::build_render_time_reading_order_trace(r.document, *engine->font_registry));
              return py::make_tuple(py::bytes(r.pdf), glyphs, trace);
            });
      },
      html_css_doc(kWithGlyphsAndReadingOrder).c_str());
}

}  // namespace vellumdex::python
