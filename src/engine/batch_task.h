#pragma once
// One document of a parallel batch as a pool task runs it: the per-document pipeline, with anything thrown
// turned into an error result so that no exception leaves the task; and the collection of such results.
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "engine/render_context.h"
#include "engine/render_pipeline.h"
#include "engine/vellum_dex.h"

namespace vellumdex::engine {

// The error a task reports when its work threw (memory exhausted, a failed library call).
error::VellumDexError task_failure(size_t index, const char* what);

// The missing-glyph lines go to the batch's lines.
Result<PipelineResult> run_document_task(const VellumDex& engine, size_t index, std::string_view html,
                                         const RenderContext& context, BatchWarningLines& warning_lines) noexcept;

// `render(i)` for every index as tasks of the current pool, each result in its own slot, so the list is in
// input order whatever order the tasks ended in. `render` must not throw. The isolation keeps a caller that is
// itself a pool task from picking up unrelated work while it waits.
template <typename T, typename Render>
std::vector<std::optional<Result<T>>> render_all_in_pool(size_t count, const Render& render) {
  std::vector<std::optional<Result<T>>> results(count);
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(size_t{0}, count, [&](size_t i) { results[i].emplace(render(i)); });
  });
  return results;
}

// The error of the lowest failing index, if any document failed.
template <typename T>
const error::VellumDexError* lowest_failure(const std::vector<std::optional<Result<T>>>& results) {
  for (const auto& r : results) {
    if (!r->ok()) return &r->error();
  }
  return nullptr;
}

}  // namespace vellumdex::engine
