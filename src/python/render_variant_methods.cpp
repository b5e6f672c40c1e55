/*
 * Adds the render methods that return a tuple: the PDF bytes followed by side results such as page
 * data, binding decisions, missing glyphs or a reading order trace. The variants run through one
 * template, which handles arguments, access, the lock and errors, and takes two callables. The
 * first calls the engine without the Python lock, and the second turns the result into a tuple
 * once the lock is held again. The bind functions supply these pairs and are separate so that the
 * class can register them at different places.
 */
#include "python/render_variant_methods.h"

#include "audit/traces/reading_order_trace.h"
#include "engine/render_calls.h"
#include "python/pdf_engine.h"
#include "python/render_results_py.h"
#include "python/template_binding_py.h"
#include "python/value_tree_py.h"

namespace vellumdex::python {

namespace {

py::object page_data_or_none(const std::optional<page_data::PageDataContext>& context) {
  // Both branches are cast to py::object because a conditional expression needs one type, and
  // py::dict and py::none do not convert to each other.
  return context ? py::object(page_data_context_to_py(*context)) : py::object(py::none());
}

py::object decisions_or_none(const std::optional<std::vector<finalize::PageBindingDecision>>& decisions) {
  // Only an absent optional becomes None; a vector that is present but empty still goes through
  // the converter.
  return decisions ? py::object(template_binding_decisions_to_py(*decisions)) : py::object(py::none());
}

// The (html, css) variants: one signature each, the engine call, and the result converted with the lock held.
template <typename Call, typename Convert>
py::tuple render_variant(PdfEngine& self, const char* name, const py::args& args, const py::kwargs& kwargs,
                         Call&& call, Convert&& convert) {
  // Built anew on each call, unlike the static tables of the other render methods. It has no
  // default values, so it keeps no Python objects.
  const Signature sig(name, {{"html", {}}, {"css", {}}});
  const auto v = sig.bind(args, kwargs);
  // Lives until after convert returns, so the engine stays shared while the side results are being
  // built as well.
  SharedAccess access(self);
  const std::string html = to_text(v[0], {name, "html"});
  const std::string css = to_text(v[1], {name, "css"});
  // call runs with the Python lock released, so the lambdas passed for it may use only the engine
  // and the two strings. Work that creates Python objects belongs in convert.
  auto result = run_engine_released(self, [&](const engine::VellumDex& e) { return call(e, html, css); });
  if (!result) raise_engine_error(result.error());
  // The result is a local that ends with this call. Converters get it by reference and must not
  // return anything that points into it; py::bytes copies the PDF.
  return convert(*result);
}

// Repeats the parameter table of render_variant, so a parameter added in one place must be added
// in the other, or the docstring will no longer match what is accepted.
std::string html_css_doc(const char* name) { return Signature(name, {{"html", {}}, {"css", {}}}).doc(true); }

// Each name serves for the registration, the argument errors and the docstring. As constants at
// namespace scope they can be used in the lambdas without a capture, whereas a local pointer
// passed to a bind function would have to be captured.
constexpr const char* kWithPageData = "render_pdf_with_page_data";
constexpr const char* kWithPageDataAndGlyphs = "render_pdf_with_page_data_and_glyph_report";
constexpr const char* kWithBindings = "render_pdf_with_page_data_and_template_bindings";
constexpr const char* kWithBindingsAndGlyphs =
    "render_pdf_with_page_data_and_template_bindings_and_glyph_report";
constexpr const char* kWithGlyphs = "render_pdf_with_glyph_report";
constexpr const char* kWithGlyphsAndReadingOrder =
    "render_pdf_with_glyph_report_and_render_time_reading_order_trace";

}  // namespace

// The tuples are (pdf, page data) and (pdf, page data, glyphs). Page data is None when the engine
// returned none, so the tuple's length depends only on the method called.
void bind_page_data_variants(py::class_<PdfEngine>& cls) {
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
}

// The tuples are (pdf, page data, decisions) and the same with the glyph report added at the end.
// Page data and decisions are each None when absent, independently of each other.
void bind_template_binding_variants(py::class_<PdfEngine>& cls) {
  cls.def(
      kWithBindings,
      [](PdfEngine& self, const py::args& args, const py::kwargs& kwargs) {
        return render_variant(
            self, kWithBindings, args, kwargs,
            [](const engine::VellumDex& e, const std::string& h, const std::string& c) {
              return engine::render_with_page_data_and_template_bindings(e, h, c);
            },
            [](const engine::PdfWithPageDataAndBindings& r) {
              // Both converters here take the same result type. This one leaves r.report out, as
              // its method promises no glyph report by name.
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
}

void bind_glyph_report_variants(py::class_<PdfEngine>& cls) {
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
        // The converter captures engine by reference, which holds because render_variant calls it
        // before returning, while this local is still alive.
        return render_variant(
            self, kWithGlyphsAndReadingOrder, args, kwargs,
            [](const engine::VellumDex& e, const std::string& h, const std::string& c) {
              // This call also returns the document, which the converter needs to build the trace;
              // the plain glyph report variant has no use for it.
              return engine::render_with_glyph_report_and_document(e, h, c);
            },
            [&engine](const engine::PdfWithReportAndDocument& r) {
              py::list glyphs = glyph_report_to_py(r.report);
              // The trace is built inside the converter, so with the Python lock held: other
              // Python threads wait for it, unlike during the render itself.
              py::object trace =
                  value_tree_to_py(audit::build_render_time_reading_order_trace(r.document, *engine->font_registry));
              return py::make_tuple(py::bytes(r.pdf), glyphs, trace);
            });
      },
      html_css_doc(kWithGlyphsAndReadingOrder).c_str());
}

}  // namespace vellumdex::python
