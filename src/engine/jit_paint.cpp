/*
 * Flattens a plan into plain command lists, one per page. Both paint functions leave the work to
 * paint_page, which only reads the plan, so the pages do not depend on each other and can be
 * painted in sequence or in parallel. ops_to_document then takes over the lists without copying
 * the commands.
 */
#include "engine/jit_paint.h"

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <string>

namespace vellumdex::jit {

namespace {

PageOps paint_page(const DocPlan& plan, size_t index, const std::optional<debug::DebugLogger>& debug) {
  const PagePlan& page = plan.pages[index];
  // The plan is const, so pointers are sorted instead of the paintables. The order relies on
  // PaintLayer values rising from background to overlay; the stable sort keeps paintables of one
  // layer in plan order.
  std::vector<const Paintable*> order;
  order.reserve(page.paintables.size());
  for (const Paintable& p : page.paintables) order.push_back(&p);
  std::stable_sort(order.begin(), order.end(), [](const Paintable* a, const Paintable* b) { return a->layer < b->layer; });

  PageOps ops;
  // The sizes are added up first so that the appends need no reallocation.
  size_t total = 0;
  for (const Paintable* p : order) total += plan.command_lists[p->id].size();
  ops.commands.reserve(total);
  for (const Paintable* p : order) {
    // The id is an index into command_lists, shared by all the pages.
    const auto& list = plan.command_lists[p->id];
    ops.commands.insert(ops.commands.end(), list.begin(), list.end());
  }
  if (debug) {
    debug->log_json(R"({"type":"jit.paint","doc_id":)" + std::to_string(plan.doc_id) + R"(,"page":)" +
                    std::to_string(index + 1) + R"(,"commands":)" + std::to_string(ops.commands.size()) + "}");
  }
  return ops;
}

}  // namespace

std::vector<PageOps> paint_plan(const DocPlan& plan, const std::optional<debug::DebugLogger>& debug) {
  std::vector<PageOps> pages;
  pages.reserve(plan.pages.size());
  for (size_t i = 0; i < plan.pages.size(); ++i) pages.push_back(paint_page(plan, i, debug));
  return pages;
}

std::vector<PageOps> paint_plan_parallel(const DocPlan& plan, const std::optional<debug::DebugLogger>& debug) {
  // Each task writes only its own slot, so the result is in page order without a sort.
  std::vector<PageOps> pages(plan.pages.size());
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(size_t{0}, plan.pages.size(), [&](size_t i) { pages[i] = paint_page(plan, i, debug); });
  });
  return pages;
}

canvas::Document ops_to_document(types::Size page_size, std::vector<PageOps> ops) {
  canvas::Document d;
  d.page_size = page_size;
  d.pages.reserve(ops.size());
  for (PageOps& o : ops) d.pages.push_back(canvas::Page{std::move(o.commands)});
  return d;
}

}  // namespace vellumdex::jit
