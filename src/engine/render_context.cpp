/*
 * Settles the page geometry and the CSS for a render and packs them as a resolver and page
 * templates. The engine's bundle and the call's CSS are merged once, and that one text feeds both
 * the @page lookup and the resolver, so the two see the same rules in the same order. Size and
 * margins are settled before they are checked, and the templates are built from the checked
 * values. The resolver comes last because its viewport and media area are read off the first
 * template.
 */
#include "engine/render_context.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "core/json_text.h"
#include "core/ms_since.h"
#include "core/utf8.h"
#include "engine/builder_checks.h"
#include "style/cascade/page_setup.h"

namespace vellumdex::engine {

namespace {

using Clock = std::chrono::steady_clock;

// A missing id is written as JSON null, so the record keeps its key.
std::string doc_id_json(std::optional<size_t> doc_id) { return doc_id ? std::to_string(*doc_id) : "null"; }

void append_pt(std::string& out, Pt v) { json_text::append_json_fixed(out, v.to_f32(), 3); }

void append_size(std::string& out, Pt w, Pt h) {
  out += R"({"w":)";
  append_pt(out, w);
  out += R"(,"h":)";
  append_pt(out, h);
  out += '}';
}

// The single frame is the page less its margins. Margins that overlap give a zero side, not a
// negative one: a 100 pt wide page with 60 pt left and right has width max(0, -20) = 0.
page_template::PageTemplate make_template(std::string name, Size page, const Margins& m) {
  const Pt width = std::max(Pt::zero(), page.width - m.left - m.right);
  const Pt height = std::max(Pt::zero(), page.height - m.top - m.bottom);
  return {std::move(name), {types::Rect{m.left, m.top, width, height}}, page, nullptr};
}

// The limit itself is allowed: a side of 14400 pt passes, 14401 pt does not.
bool too_large(Size s) {
  const Pt limit = Pt::new_pt(kMaxPageSidePt);
  return s.width > limit || s.height > limit;
}

}  // namespace

// The bundle goes first, so a rule of the call with equal weight comes later in the cascade and
// wins.
std::string merge_css(const VellumDex& engine, std::string_view css) {
  if (engine.bundle_css.empty()) return std::string(css);
  if (utf8::trim_white_space(css).empty()) return engine.bundle_css;
  std::string merged = engine.bundle_css;
  merged += "\n\n";
  merged.append(css);
  return merged;
}

Result<RenderContext> build_render_context(const VellumDex& engine, std::string_view css,
                                           std::optional<size_t> doc_id) {
  const auto start = Clock::now();
  const std::string merged = merge_css(engine, css);
  Size page = engine.page_size;
  Margins margins = engine.margins;
  std::map<uint64_t, Margins> page_margins = engine.page_margins;
  const debug::DebugLogger* log = engine.debug_log();

  // The engine's own size is passed because the final page size is not known until this lookup has
  // returned.
  const style::CssPageSetup setup = style::extract_css_page_setup(
      merged, log, std::make_optional(std::make_pair(engine.page_size.width, engine.page_size.height)));

  // A size set explicitly on the engine beats @page: 612 x 792 stays even if the CSS asks for 595
  // x 842. The record is written whenever both are present, equal or not.
  if (setup.size) {
    if (!engine.page_size_explicit) {
      page = {setup.size->first, setup.size->second};
    } else if (log != nullptr) {
      std::string line = R"({"type":"jit.known_loss","doc_id":)" + doc_id_json(doc_id) +
                         R"(,"code":"PAGE_SIZE_OVERRIDDEN","runtime":)";
      append_size(line, page.width, page.height);
      line += R"(,"css":)";
      append_size(line, setup.size->first, setup.size->second);
      line += '}';
      log->log_json(line);
      log->increment("jit.known_loss.page_size_overridden", 1);
    }
  }
  // Tested after the CSS has been applied, so it covers a size from either source.
  if (too_large(page)) {
    char text[160];
    std::snprintf(text, sizeof text, "page size %.3f x %.3f pt exceeds the maximum of %lld pt per side",
                  page.width.to_f64(), page.height.to_f64(), static_cast<long long>(kMaxPageSidePt));
    return VellumDexError::invalid_configuration(text);
  }

  const bool css_margins =
      setup.margin_top || setup.margin_right || setup.margin_bottom || setup.margin_left;
  if (css_margins) {
    if (!engine.margins_explicit) {
      // One side given in CSS is enough to drop all per-page margins; left in place, they would
      // override the CSS in the template loop below. Sides the CSS does not name keep the engine's
      // value: 36 pt all round with a CSS top of 72 gives 72, 36, 36, 36.
      page_margins.clear();
      if (setup.margin_top) margins.top = *setup.margin_top;
      if (setup.margin_right) margins.right = *setup.margin_right;
      if (setup.margin_bottom) margins.bottom = *setup.margin_bottom;
      if (setup.margin_left) margins.left = *setup.margin_left;
    } else if (log != nullptr) {
      log->increment("jit.page_margin.css_overridden", 1);
    }
  }

  if (auto r = check_page_geometry(page, margins, page_margins, engine.pdf_options.pdf_profile); !r)
    return std::move(r).error();

  if (log != nullptr) {
    std::string line = R"({"type":"jit.page_setup","doc_id":)" + doc_id_json(doc_id) + R"(,"page_size":)";
    append_size(line, page.width, page.height);
    line += R"(,"margins":{"top":)";
    append_pt(line, margins.top);
    line += R"(,"right":)";
    append_pt(line, margins.right);
    line += R"(,"bottom":)";
    append_pt(line, margins.bottom);
    line += R"(,"left":)";
    append_pt(line, margins.left);
    line += R"(},"css":{"size_present":)";
    line += setup.size ? "true" : "false";
    line += R"(,"margin_present":)";
    line += css_margins ? "true" : "false";
    line += "}}";
    log->log_json(line);
  }

  // The page numbers are bounded when the engine is built (kMaxPageMarginsPage).
  std::vector<page_template::PageTemplate> templates;
  if (page_margins.empty()) {
    templates.push_back(make_template("Page1", page, margins));
  } else {
    // The map is ordered, so its last key is the highest page. Pages without an entry get the base
    // margins: entries for 2 and 4 give four templates, with 1 and 3 on the base.
    const uint64_t last = page_margins.rbegin()->first;
    templates.reserve(last);
    for (uint64_t n = 1; n <= last; ++n) {
      const auto found = page_margins.find(n);
      templates.push_back(make_template("Page" + std::to_string(n), page,
                                        found != page_margins.end() ? found->second : margins));
    }
  }

  const Size viewport = templates.empty() ? Size{} : templates.front().page_size;
  // Media queries see the first page's page area, as printing browsers evaluate them.
  std::optional<std::pair<Pt, Pt>> area;
  // For a 612 x 792 page with 36 pt margins the viewport is 612 x 792 and this area 540 x 720.
  // Different margins on later pages do not change it.
  if (!templates.empty() && !templates.front().frames.empty()) {
    const auto& f = templates.front().frames.front();
    area = std::make_pair(f.width, f.height);
  }
  style::StyleResolver resolver = style::StyleResolver::new_with_debug_and_viewport(
      merged, engine.debug_logger, std::make_optional(std::make_pair(viewport.width, viewport.height)), area);

  // The time runs from the merge on, so it includes the page setup, the geometry check and the
  // templates as well as the resolver.
  const double css_ms = perf::ms_since(start);
  if (log != nullptr) {
    std::string line = R"({"type":"jit.css","doc_id":)" + doc_id_json(doc_id) + R"(,"css_ms":)";
    json_text::append_json_fixed(line, css_ms, 3);
    line += R"(,"bytes":)" + std::to_string(merged.size()) + "}";
    log->log_json(line);
  }
  if (const perf::PerfLogger* perf = engine.perf_log()) {
    perf->log_span_ms("css.parse", doc_id, css_ms);
    perf->log_counts("css.parse", doc_id, {{"bytes", merged.size()}});
  }
  return RenderContext{std::move(resolver), std::move(templates)};
}

}  // namespace vellumdex::engine
