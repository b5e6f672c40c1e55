/*
 * Builds the page marks that sit above or below a finished layout: watermark, header and footer.
 * The builder first decides which side the watermark goes on, then fills one command list per
 * laid-out page in drawing order, watermark first, then header, then footer. For each page a
 * choice helper picks the first, each or last text, placeholders are filled in, and the result is
 * drawn as a text line or, for an HTML header, as a form. Missing characters are gathered in the
 * caller's report along the way.
 */
#include "engine/overlays.h"

#include <cinttypes>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "core/siphash.h"
#include "engine/watermark.h"
#include "engine/running_fonts.h"
#include "engine/running_text_line.h"

namespace vellumdex::engine {

namespace {

using namespace canvas;

// Which of first / each / last a page gets; none when the choice is absent.
const std::optional<std::string>* header_choice(const std::optional<std::string>& first,
                                                const std::optional<std::string>& each,
                                                const std::optional<std::string>& last, uint64_t n, uint64_t count) {
  // The result is never a null pointer, but the optional it points to may be empty, which means no
  // header on that page. Page 1 does not fall back to `each`: with `each` alone set, a three-page
  // document has headers on pages 2 and 3, and a one-page document has none.
  if (count == 1) return first ? &first : &last;
  if (n == 1) return &first;
  if (n < count) return &each;
  return last ? &last : &each;
}

const std::optional<std::string>* footer_choice(const std::optional<std::string>& first,
                                                const std::optional<std::string>& each,
                                                const std::optional<std::string>& last, uint64_t n, uint64_t count) {
  // Unlike the header, the footer falls back to `each` on page 1 as well, so `each` alone covers
  // every page. On a single page `last` wins over `first`.
  if (count == 1) return last ? &last : first ? &first : &each;
  if (n == 1) return first ? &first : &each;
  if (n < count) return &each;
  return last ? &last : &each;
}

// Checks the text against the configured font name, while the callers draw with the name that
// drawn_running_font returns. The option name goes along so that the report can say which setting
// chose the font.
void report_text(const VellumDex& engine, glyph_report::MissingGlyphReport* report, const std::string& font_name,
                 std::string_view font_option, std::string_view text) {
  if (report == nullptr || !engine.font_registry) return;
  engine.font_registry->report_missing_glyphs(font::make_font_name(font_name), {}, text, *report, font_option);
}

// Headers and footers are artifacts of the page on tagged pages (typed /Pagination); elsewhere the bracket
// writes nothing.
cmd::BeginArtifact running_element(const char* subtype) { return cmd::BeginArtifact{subtype, true, true}; }

// The artifact opened here is closed by the last command pushed, so anything added for the running
// text belongs between the two. Colour, font and size are set anew each time because the line
// relies on no earlier state in the page's list.
void append_text(std::vector<Command>& out, const font::FontRegistry* fonts, const char* subtype,
                 const std::string& font_name, Pt font_size, types::Color color, Pt x, Pt y, std::string text) {
  out.push_back(running_element(subtype));
  out.push_back(cmd::SetFillColor{color});
  out.push_back(cmd::SetFontName{font_name});
  out.push_back(cmd::SetFontSize{font_size});
  draw_running_text_line(out, set_running_text_line(fonts, font_name, font_size, std::move(text)), x, y);
  out.push_back(cmd::EndMarkedContent{});
}

}  // namespace

bool has_full_page_background(const Document& document) {
  const float w = document.page_size.width.to_f32(), h = document.page_size.height.to_f32();
  for (const Page& p : document.pages) {
    for (const Command& c : p.commands) {
      // Only rectangles count, whatever their colour. On a 600 by 800 page one of 520 by 700 at
      // the origin passes, while one 500 wide fails because the width must reach about 510.
      const auto* r = c.get_if<cmd::DrawRect>();
      if (r == nullptr) continue;
      // Written so that a NaN anywhere makes the test false.
      if (r->width.to_f32() >= 0.85f * w && r->height.to_f32() >= 0.85f * h && r->x.to_f32() <= 20.0f &&
          r->y.to_f32() <= 20.0f) {
        return true;
      }
    }
  }
  return false;
}

std::string header_form_name(std::string_view html) {
  // The prefix, 16 hex digits and the closing NUL take 21 bytes, so the name fits without being
  // cut.
  char name[24];
  std::snprintf(name, sizeof name, "hdr-%016" PRIx64, siphash::siphash13_prefixed(html));
  return name;
}

OverlayDocuments build_overlay_documents(const VellumDex& engine, const Document& document,
                                         const page_data::PageDataContext* page_data,
                                         glyph_report::MissingGlyphReport* report,
                                         const HtmlSnippetRenderer& render_snippet) {
  OverlayDocuments out;
  const Size page = document.page_size;
  const uint64_t count = document.pages.size();
  const auto& wm = engine.watermark;
  // A rectangle covering the page would hide a watermark drawn below it, so such a document gets
  // its background watermark on top instead.
  const bool full_background = wm && wm->layer == WatermarkLayer::Background && has_full_page_background(document);
  const bool watermark_on_top = wm && (wm->layer == WatermarkLayer::Overlay || full_background);
  // With nothing to draw, both optionals stay empty and no blank pages are made.
  if (!wm && !engine.page_header_html && !engine.page_header && !engine.page_footer) return out;

  // The watermark snippet uses one size for both page and frame and asks for a transparent body.
  // An empty renderer gives no commands rather than a failed call.
  const WatermarkSnippetRenderer watermark_snippet = [&](std::string_view html, Size size) {
    return render_snippet ? render_snippet(html, size, size, true, report) : std::vector<Command>{};
  };
  // Runs at most once per call, either for the top layer or for the background at the end, so the
  // watermark's missing characters are not reported twice.
  const auto build_watermark = [&] {
    return build_watermark_document(document, *wm, engine.font_registry.get(), engine.bundle.get(), page_data, report,
                                    watermark_snippet);
  };

  std::vector<Page> overlay(count);
  if (watermark_on_top) {
    const Document marks = build_watermark();
    // Needs a watermark document with at least as many pages as the layout. The commands go in
    // before any header or footer, which are therefore drawn over the watermark.
    for (uint64_t i = 0; i < count; ++i) overlay[i].commands = marks.pages[i].commands;
    if (full_background && engine.debug_log() != nullptr) {
      engine.debug_log()->log_json(
          R"({"type":"jit.watermark","layer":"background","fallback":"overlay","reason":"body_background"})");
    }
  }

  if (const auto& spec = engine.page_header_html) {
    // Each distinct substituted text is laid out once: placeholders are filled before layout, so spacing and
    // text transforms apply to the page numbers as to any other text. Its missing characters are kept with it
    // and counted again for every page that shows it, as if that page had been laid out.
    struct Rendered {
      std::vector<Command> commands;
      glyph_report::MissingGlyphReport missing;
    };
    std::unordered_map<std::string, Rendered> rendered;
    const Size frame{spec->width, spec->height};
    for (uint64_t n = 1; n <= count; ++n) {
      const auto* chosen = header_choice(spec->first, spec->each, spec->last, n, count);
      if (!chosen->has_value()) continue;
      // The filled-in text is the cache key: a header without placeholders is laid out once for
      // all the pages that use it, while one showing the page number is laid out for each page.
      const std::string html = page_data::substitute_placeholders(**chosen, n, count, page_data);
      auto found = rendered.find(html);
      if (found == rendered.end()) {
        found = rendered.emplace(html, Rendered{}).first;
        if (render_snippet) {
          found->second.commands =
              render_snippet(html, page, frame, false, report != nullptr ? &found->second.missing : nullptr);
        }
      }
      if (report != nullptr) glyph_report::add_report(*report, found->second.missing);
      // Copied, not moved, because a later page with the same text needs the cached commands
      // again.
      std::vector<Command> commands = found->second.commands;
      const std::string name = header_form_name(html);
      auto& cs = overlay[n - 1].commands;
      // Defined inside the running element's artifact: tagged output makes no structure of its content.
      cs.push_back(running_element("Header"));
      cs.push_back(cmd::DefineForm{name, spec->width, spec->height, std::move(commands)});
      // The translation comes before the clip, so the clip rectangle starts at the header's own
      // origin and not at the page corner. Saving and restoring the state keeps both from
      // affecting the footer, which is added to the same list later.
      cs.push_back(cmd::SaveState{});
      cs.push_back(cmd::Translate{spec->x, spec->y_from_top});
      cs.push_back(cmd::ClipRect{Pt::zero(), Pt::zero(), spec->width, spec->height});
      cs.push_back(cmd::DrawForm{Pt::zero(), Pt::zero(), spec->width, spec->height, name});
      cs.push_back(cmd::RestoreState{});
      cs.push_back(cmd::EndMarkedContent{});
    }
  } else if (const auto& spec = engine.page_header) {
    // Reached only when no HTML header is set, so the HTML header wins when both are given.
    for (uint64_t n = 1; n <= count; ++n) {
      const auto* chosen = header_choice(spec->first, spec->each, spec->last, n, count);
      if (!chosen->has_value()) continue;
      std::string text = page_data::substitute_placeholders(**chosen, n, count, page_data);
      report_text(engine, report, spec->font_name, "header_font_name", text);
      append_text(overlay[n - 1].commands, engine.font_registry.get(), "Header",
                  drawn_running_font(engine.font_registry.get(), spec->font_name),
                  spec->font_size, spec->color, spec->x, spec->y_from_top, std::move(text));
    }
  }

  if (const auto& spec = engine.page_footer) {
    // Turns a distance from the bottom into one from the top: on a page 800 high, 30 from the
    // bottom at size 10 gives 760.
    const Pt y = page.height - spec->y_from_bottom - spec->font_size;
    for (uint64_t n = 1; n <= count; ++n) {
      const auto* chosen = footer_choice(spec->first, spec->each, spec->last, n, count);
      if (!chosen->has_value()) continue;
      std::string text = page_data::substitute_placeholders(**chosen, n, count, page_data);
      report_text(engine, report, spec->font_name, "footer_font_name", text);
      append_text(overlay[n - 1].commands, engine.font_registry.get(), "Footer",
                  drawn_running_font(engine.font_registry.get(), spec->font_name),
                  spec->font_size, spec->color, spec->x, y, std::move(text));
    }
  }

  if (wm && wm->layer == WatermarkLayer::Background && !full_background) out.background = build_watermark();
  // Once some element is configured the overlay has a page for every laid-out page, with empty
  // command lists where nothing was chosen, so page indexes match the layout.
  if (watermark_on_top || engine.page_header_html || engine.page_header || engine.page_footer) {
    out.overlay = Document{page, std::move(overlay)};
  }
  return out;
}

}  // namespace vellumdex::engine
