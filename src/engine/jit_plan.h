#pragma once
// The JIT document plan: page by page, the command lists that make up the final page (the laid-out content,
// the background and the overlay documents), each with its layer and bounding box, and the document's page
// data. The painter replays it into the final document; the debug log shows it as "jit.plan" and "jit.docplan".
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/debug.h"
#include "core/font.h"
#include "engine/jit_bounds.h"
#include "layout/pagination/page_data.h"

namespace vellumdex::jit {

// The painting order: background, content, overlay.
enum class PaintLayer : uint8_t { Bg = 0, Content = 1, Overlay = 2 };
// "bg", "content", "overlay".
const char* paint_layer_name(PaintLayer layer);

struct Paintable {
  std::optional<CommandBox> bbox;          // the planner always sets it
  size_t id = 0;                           // index into DocPlan::command_lists
  std::optional<std::array<float, 6>> tx;  // a transform; the planner never sets one
  PaintLayer layer = PaintLayer::Content;
  bool operator==(const Paintable&) const = default;
};

struct PagePlan {
  std::vector<Paintable> paintables;  // at most three, in layer order
  size_t n = 1;                       // page number from 1
  size_t page_count = 0;
  std::optional<std::map<std::string, page_data::PageDataValue>> data;  // this page's page data
  bool operator==(const PagePlan&) const = default;
};

struct DocPlan {
  std::vector<PagePlan> pages;
  std::vector<std::vector<canvas::Command>> command_lists;  // in creation order
  std::optional<page_data::PageDataContext> page_data;
  std::map<std::string, std::map<std::string, uint64_t>> font_use;  // never filled by the planner
  size_t doc_id = 0;
  types::Size page_size;
  size_t page_count = 0;
};

// Plans one laid-out document with its optional background and overlay documents (their pages beyond the
// document's are ignored). With a logger, writes "jit.plan" and then "jit.docplan". Never fails.
DocPlan plan_document_with_overlay(size_t doc_id, const canvas::Document& document,
                                   const canvas::Document* background, const canvas::Document* overlay,
                                   std::optional<page_data::PageDataContext> page_data,
                                   std::optional<debug::DebugLogger> debug, const font::FontRegistry* fonts);

// The two debug lines, as written.
std::string plan_summary_json(const DocPlan& plan, size_t overlay_pages, size_t background_pages);
std::string docplan_json(const DocPlan& plan);

}  // namespace vellumdex::jit
