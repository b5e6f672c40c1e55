/*
 * Builds the plan of a document and writes it as JSON for the debug log.
 * plan_document_with_overlay goes page by page and turns each non-empty list of content,
 * background and overlay commands into a paintable with a box and an id; the commands themselves
 * go into one array shared by all the pages. With a logger two records follow, a summary with the
 * bounds of each page and a full listing of the placements. Both are written from the finished
 * plan, so they come after the page data has been moved in.
 */
#include "engine/jit_plan.h"

#include <algorithm>
#include <cmath>

#include "core/json_text.h"
#include "layout/pagination/doc_template.h"

namespace vellumdex::jit {

namespace {

// Page-data "every" lists longer than this are cut in the docplan line, which would otherwise grow without
// bound with the document.
constexpr size_t kMaxEveryTexts = 200;

// The text goes in without quotes, so it has to be a valid JSON number.
void append_length(std::string& out, Pt v) { out += doc_template::format_error_length(v); }

void append_box(std::string& out, const CommandBox& b) {
  out += R"({"x":)";
  append_length(out, b.x);
  out += R"(,"y":)";
  append_length(out, b.y);
  out += R"(,"w":)";
  append_length(out, b.width);
  out += R"(,"h":)";
  append_length(out, b.height);
  out += '}';
}

void append_string(std::string& out, std::string_view s) {
  out += '"';
  json_text::append_json_escaped(out, s);
  out += '"';
}

void append_page_data_value(std::string& out, const page_data::PageDataValue& v) {
  if (const auto* every = std::get_if<page_data::EveryValues>(&v)) {
    out += R"({"every":[)";
    // A list of 250 values shows the first 200, followed by "truncated":true and "total":250. A
    // list of exactly 200 is written whole and unmarked.
    const size_t shown = std::min(every->values.size(), kMaxEveryTexts);
    for (size_t i = 0; i < shown; ++i) {
      if (i > 0) out += ',';
      append_string(out, every->values[i]);
    }
    out += ']';
    if (every->values.size() > kMaxEveryTexts) {
      out += R"(,"truncated":true,"total":)" + std::to_string(every->values.size());
    }
    out += '}';
  } else if (const auto* count = std::get_if<page_data::CountValue>(&v)) {
    out += R"({"count":)" + std::to_string(count->count) + "}";
  } else {
    // The remaining case is taken to be a sum without a test: std::get throws
    // std::bad_variant_access if the variant gains another alternative that is not handled above.
    // The scale is written beside the value, not applied to it.
    const auto& sum = std::get<page_data::SumValue>(v);
    out += R"({"sum":)" + std::to_string(sum.value) + R"(,"scale":)" + std::to_string(sum.scale) + "}";
  }
}

// The union of the page's paintable boxes; none for a page without paintables.
std::optional<CommandBox> page_bounds(const PagePlan& page) {
  // Marks whether a box was seen, so that the zero starting corners do not count as one. Boxes
  // from x = 10 to 60 and from 40 to 100 give x 10 and width 90.
  bool any = false;
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  for (const Paintable& p : page.paintables) {
    if (!p.bbox) continue;
    const float x0 = p.bbox->x.to_f32(), y0 = p.bbox->y.to_f32();
    const float x1 = x0 + p.bbox->width.to_f32(), y1 = y0 + p.bbox->height.to_f32();
    if (!any) {
      min_x = x0, min_y = y0, max_x = x1, max_y = y1;
      any = true;
      continue;
    }
    min_x = std::fmin(min_x, x0);
    min_y = std::fmin(min_y, y0);
    max_x = std::fmax(max_x, x1);
    max_y = std::fmax(max_y, y1);
  }
  if (!any) return std::nullopt;
  return CommandBox{Pt::from_f32(min_x), Pt::from_f32(min_y), Pt::from_f32(std::fmax(max_x - min_x, 0.0f)),
                    Pt::from_f32(std::fmax(max_y - min_y, 0.0f))};
}

}  // namespace

const char* paint_layer_name(PaintLayer layer) {
  switch (layer) {
    case PaintLayer::Bg: return "bg";
    case PaintLayer::Content: return "content";
    case PaintLayer::Overlay: return "overlay";
  }
  return "content";
}

DocPlan plan_document_with_overlay(size_t doc_id, const canvas::Document& document,
                                   const canvas::Document* background, const canvas::Document* overlay,
                                   std::optional<page_data::PageDataContext> page_data,
                                   std::optional<debug::DebugLogger> debug, const font::FontRegistry* fonts) {
  DocPlan plan;
  plan.doc_id = doc_id;
  plan.page_size = document.page_size;
  plan.page_count = document.pages.size();
  const CommandBox whole_page{Pt::zero(), Pt::zero(), document.page_size.width, document.page_size.height};

  // Stores one layer of a page. An empty list gets neither a paintable nor an id.
  const auto add_list = [&](PagePlan& page, const std::vector<canvas::Command>& commands, PaintLayer layer) {
    if (commands.empty()) return;
    std::optional<CommandBox> box = commands_bbox(commands, fonts);
    // Commands without an extent, such as colour settings alone, still get a paintable, with the
    // whole page as its box, because replay reaches command lists only through paintables.
    if (!box) box = whole_page;
    // The id is the place the list is about to take in command_lists, so size() has to be read
    // before the push below; the other order would make each id one too high.
    page.paintables.push_back({box, plan.command_lists.size(), std::nullopt, layer});
    plan.command_lists.push_back(commands);
  };

  for (size_t i = 0; i < document.pages.size(); ++i) {
    PagePlan page;
    page.n = i + 1;
    page.page_count = document.pages.size();
    add_list(page, document.pages[i].commands, PaintLayer::Content);
    // A layer with fewer pages than the document covers just the leading ones, and surplus pages
    // of a longer layer are not visited.
    if (background && i < background->pages.size()) add_list(page, background->pages[i].commands, PaintLayer::Bg);
    if (overlay && i < overlay->pages.size()) add_list(page, overlay->pages[i].commands, PaintLayer::Overlay);
    // Ids are handed out in the order content, background, overlay, so a first page with all three
    // layers holds the ids 1, 0, 2 after this sort.
    std::stable_sort(page.paintables.begin(), page.paintables.end(),
                     [](const Paintable& a, const Paintable& b) { return a.layer < b.layer; });
    // Copied, not moved, because the complete context goes into the plan as well.
    if (page_data && i < page_data->pages.size()) page.data = page_data->pages[i];
    plan.pages.push_back(std::move(page));
  }
  // This has to wait until the loop is done: after the move the context's page list can no longer
  // be relied on.
  plan.page_data = std::move(page_data);

  if (debug) {
    debug->log_json(plan_summary_json(plan, overlay ? overlay->pages.size() : 0,
                                      background ? background->pages.size() : 0));
    debug->log_json(docplan_json(plan));
  }
  return plan;
}

std::string plan_summary_json(const DocPlan& plan, size_t overlay_pages, size_t background_pages) {
  size_t paintables = 0;
  for (const PagePlan& p : plan.pages) paintables += p.paintables.size();
  std::string out = R"({"type":"jit.plan","doc_id":)" + std::to_string(plan.doc_id) +
                    R"(,"pages":)" + std::to_string(plan.page_count) + R"(,"paintables":)" +
                    std::to_string(paintables) + R"(,"overlay_pages":)" + std::to_string(overlay_pages) +
                    R"(,"background_pages":)" + std::to_string(background_pages) + R"(,"page_data":)" +
                    (plan.page_data ? "true" : "false") + R"(,"page_bounds":[)";
  for (size_t i = 0; i < plan.pages.size(); ++i) {
    if (i > 0) out += ',';
    // A page without bounds is written as null, which keeps the array position equal to the page
    // index.
    const auto bounds = page_bounds(plan.pages[i]);
    if (bounds) {
      append_box(out, *bounds);
    } else {
      out += "null";
    }
  }
  out += "]}";
  return out;
}

std::string docplan_json(const DocPlan& plan) {
  std::string out = R"({"type":"jit.docplan","doc_id":)" + std::to_string(plan.doc_id) + R"(,"page_size":{"w":)";
  append_length(out, plan.page_size.width);
  out += R"(,"h":)";
  append_length(out, plan.page_size.height);
  // Only the number of font_use entries is logged, not the entries.
  out += R"(},"page_count":)" + std::to_string(plan.page_count) + R"(,"font_use":)" +
         std::to_string(plan.font_use.size()) + R"(,"pages":[)";
  for (size_t i = 0; i < plan.pages.size(); ++i) {
    const PagePlan& page = plan.pages[i];
    if (i > 0) out += ',';
    out += R"({"n":)" + std::to_string(page.n) + R"(,"page_count":)" + std::to_string(page.page_count) +
           R"(,"placements":[)";
    for (size_t j = 0; j < page.paintables.size(); ++j) {
      const Paintable& p = page.paintables[j];
      if (j > 0) out += ',';
      out += R"({"id":)" + std::to_string(p.id) + R"(,"layer":")" + paint_layer_name(p.layer) + '"';
      // An unset box or transform leaves its key out instead of writing null. Plans built by
      // plan_document_with_overlay have a box on each paintable and no transform.
      if (p.bbox) {
        out += R"(,"bbox":)";
        append_box(out, *p.bbox);
      }
      if (p.tx) {
        out += R"(,"tx":[)";
        for (size_t k = 0; k < 6; ++k) {
          if (k > 0) out += ',';
          json_text::append_json_f32(out, (*p.tx)[k]);
        }
        out += ']';
      }
      out += '}';
    }
    out += ']';
    // Without page data the key is left out, while an empty map is written as "data":{}.
    if (page.data) {
      out += R"(,"data":{)";
      bool first = true;
      for (const auto& [key, value] : *page.data) {  // std::map: ascending byte order
        if (!first) out += ',';
        first = false;
        append_string(out, key);
        out += ':';
        append_page_data_value(out, value);
      }
      out += '}';
    }
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace vellumdex::jit
