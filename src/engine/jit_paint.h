#pragma once
// Replaying a JIT plan: each page's command lists concatenated in layer order (background, content, overlay),
// then the pages gathered into the final document. Boxes, transforms and page data of the plan are not applied.
#include <optional>
#include <vector>

#include "core/command.h"
#include "core/debug.h"
#include "engine/jit_plan.h"

namespace vellumdex::jit {

// The painted commands of one page.
struct PageOps {
  std::vector<canvas::Command> commands;
  bool operator==(const PageOps&) const = default;
};

// One PageOps per page plan, painted in page order on the calling thread; with a logger one "jit.paint" line
// per page.
std::vector<PageOps> paint_plan(const DocPlan& plan, const std::optional<debug::DebugLogger>& debug);
// The same result, the pages painted as tasks of the worker pool. The tasks run isolated, so a caller that is
// itself a pool task waiting on other work cannot deadlock the pool; the "jit.paint" lines come in any order.
std::vector<PageOps> paint_plan_parallel(const DocPlan& plan, const std::optional<debug::DebugLogger>& debug);

// A document of the page size with one page per PageOps, the lists moved in.
canvas::Document ops_to_document(types::Size page_size, std::vector<PageOps> ops);

}  // namespace vellumdex::jit
