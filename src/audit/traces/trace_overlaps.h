#pragma once
// Overprinting flowable boxes and colliding text blocks of one page.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audit/traces/trace_text_blocks.h"
#include "audit/value_tree.h"

namespace vellumdex::audit {

struct TraceTextOverlapSample {
  std::string a_text, b_text;  // trace_text_sample of each block
  std::optional<std::string> a_top_role, b_top_role;
  float x = 0, y = 0, w = 0, h = 0;
  std::uint64_t a_block_index = 0, a_command_index = 0;
  std::uint64_t b_block_index = 0, b_command_index = 0;
};

// Boxes are (x, y, w, h). Counts the unordered pairs of boxes with positive sides whose intersection is at
// least 1 x 1 pt and 4 square points.
std::uint64_t count_rect_overlaps(const std::vector<std::array<float, 4>>& boxes);

struct TextOverlapResult {
  std::uint64_t count = 0;
  std::vector<TraceTextOverlapSample> samples;  // the first four pairs in (i, j) order
};
TextOverlapResult collect_text_overlap_samples(const std::vector<TraceTextBlockRow>& blocks);

// "page", "overlap_bbox", "a", "b".
Value text_overlap_sample_value(const TraceTextOverlapSample& sample, std::uint64_t page);

}  // namespace vellumdex::audit
