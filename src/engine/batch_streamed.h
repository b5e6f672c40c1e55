#pragma once
// The streamed parallel batch: the documents of one CSS text rendered as tasks of the worker pool and written
// into one streaming PDF writer strictly in input order, each as soon as every document before it has been
// written. A producer thread drives the pool; every task sends (index, result) over a bounded channel; the
// calling thread receives, holds early arrivals and writes. With JIT replay, tasks plan and replay their
// document themselves and the writer may move early arrivals to a spill store to bound memory.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "engine/vellum_dex.h"

namespace vellumdex::engine {

// Documents that may wait in the channel: four per pool thread, at least 4, at most 256.
size_t batch_channel_capacity(size_t pool_threads);

// Where spill files go, from VELLUMDEX_JIT_SPILL and VELLUMDEX_JIT_SPILL_DIR (none: no spilling). The switch is
// on for exactly "1" or "true" in any ASCII case; a directory alone turns spilling on; with only the switch it
// is the system temporary directory itself, where each store makes its private directory (mkdtemp).
std::optional<std::filesystem::path> spill_root_from(std::optional<std::string_view> spill_switch,
                                                     std::optional<std::string_view> spill_dir);
std::optional<std::filesystem::path> spill_root_from_environment();

// A duration as the timing line shows it: two decimals (half up) and "s", "ms", "µs" or "ns" by size.
std::string short_duration_text(std::chrono::nanoseconds duration);

// Renders into the file and returns the bytes written. The file is created first; an empty list fails with
// EmptyDocumentSet after the header was written. The first error the writer receives ends writing and is
// returned; the call still waits for every task to end. The pool size is that of the calling thread's arena.
Result<uint64_t> render_many_to_file_parallel(const VellumDex& engine, const std::vector<std::string>& html_list,
                                              std::string_view css, const std::filesystem::path& path);

}  // namespace vellumdex::engine
