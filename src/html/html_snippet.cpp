#include "html/html_snippet.h"

#include "core/canvas.h"
#include "html/story_builder.h"
#include "layout/pagination/frame.h"

namespace vellumdex::html {

std::vector<canvas::Command> render_html_snippet_to_commands(
    std::string_view snippet, const style::StyleResolver& resolver, Pt page_w, Pt page_h, Pt frame_w, Pt frame_h,
    std::shared_ptr<const font::FontRegistry> fonts, std::shared_ptr<const assets::AssetBundle> bundle,
    glyph_report::MissingGlyphReport* report, bool svg_form_xobjects, bool svg_raster_fallback,
    bool transparent_body, const perf::PerfLogger* perf) {
  std::string document = "<!doctype html><html><body";
  if (transparent_body) document += " style=\"background: transparent;\"";
  document += ">";
  document += snippet;
  document += "</body></html>";

  flowable::TableIdCounter table_ids;
  // Its html is as tall as the frame it is drawn in: a table of height 100% there fills the frame, not a page.
  std::vector<flowable::FlowableBox> story = html_to_story_with_resolver_and_fonts_and_report(
      document, resolver, std::move(fonts), std::move(bundle), report, svg_form_xobjects, svg_raster_fallback, perf,
      std::nullopt, table_ids, nullptr, frame_h);

  canvas::Canvas canvas(Size{page_w, page_h});
  // The snippet's one frame: a margin that could never fit it is dropped, so that what follows is still drawn.
  frame::Frame frame{Pt{}, Pt{}, frame_w, frame_h, Pt{}, true};
  for (flowable::FlowableBox& flowable : story) {
    if (!frame.add(std::move(flowable), canvas).placed()) break;
  }
  canvas::Document result = canvas.finish();
  if (result.pages.empty()) return {};
  return result.pages.front().commands;
}

std::string escape_html_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace vellumdex::html
