#include "audit/traces/trace_overlaps.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vellumdex::audit {

namespace {

struct Edges {
  float x_lo, y_lo, x_hi, y_hi;
};

struct Intersection {
  float x_lo, y_lo, w, h;
};

// In f32; a NaN operand of a min or max gives way to the other one.
Intersection intersect(const Edges& a, const Edges& b) {
  const float x_lo = std::fmax(a.x_lo, b.x_lo), y_lo = std::fmax(a.y_lo, b.y_lo);
  const float x_hi = std::fmin(a.x_hi, b.x_hi), y_hi = std::fmin(a.y_hi, b.y_hi);
  return {x_lo, y_lo, x_hi - x_lo, y_hi - y_lo};
}

bool counts_as_overlap(const Intersection& i) { return i.w >= 1.0f && i.h >= 1.0f && i.w * i.h >= 4.0f; }

// Pairs can only overlap when their y ranges share at least 1 pt, so a sweep over boxes sorted by their top edge
// visits only candidate pairs; the count equals that of the plain pair walk. The sweep runs down the page, the
// way content flows, so a box meets only the boxes beside it (a table row's cells, not the whole column). Boxes
// with a non-finite vertical edge are tested against everything, as the pair walk does.
// `on_pair(i, j)` is called for every overlapping pair (i < j are indices into `edges`), in no particular order.
template <typename OnPair>
std::uint64_t count_pairs(const std::vector<Edges>& edges, OnPair&& on_pair) {
  std::vector<std::size_t> finite, odd;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const auto& e = edges[i];
    (std::isfinite(e.y_lo) && std::isfinite(e.y_hi) ? finite : odd).push_back(i);
  }
  std::sort(finite.begin(), finite.end(), [&](std::size_t a, std::size_t b) { return edges[a].y_lo < edges[b].y_lo; });
  std::uint64_t count = 0;
  for (std::size_t p = 0; p < finite.size(); ++p) {
    const Edges& a = edges[finite[p]];
    for (std::size_t q = p + 1; q < finite.size(); ++q) {
      const Edges& b = edges[finite[q]];
      // b.y_lo only grows from here: once it passes a.y_hi no later box shares 1 pt of height with a.
      if (b.y_lo > a.y_hi) break;
      if (counts_as_overlap(intersect(a, b))) {
        saturating_increment(count);
        on_pair(std::min(finite[p], finite[q]), std::max(finite[p], finite[q]));
      }
    }
  }
  for (std::size_t p = 0; p < odd.size(); ++p) {
    for (std::size_t i = 0; i < edges.size(); ++i) {
      if (i == odd[p]) continue;
      // A pair of two odd boxes is met twice; count it from its first member only.
      const bool other_odd = std::binary_search(odd.begin(), odd.end(), i);
      if (other_odd && i < odd[p]) continue;
      if (counts_as_overlap(intersect(edges[odd[p]], edges[i]))) {
        saturating_increment(count);
        on_pair(std::min(odd[p], i), std::max(odd[p], i));
      }
    }
  }
  return count;
}

}  // namespace

std::uint64_t count_rect_overlaps(const std::vector<std::array<float, 4>>& boxes) {
  std::vector<Edges> edges;
  edges.reserve(boxes.size());
  for (const auto& [x, y, w, h] : boxes) {
    if (w > 0 && h > 0) edges.push_back({x, y, x + w, y + h});
  }
  return count_pairs(edges, [](std::size_t, std::size_t) {});
}

TextOverlapResult collect_text_overlap_samples(const std::vector<TraceTextBlockRow>& blocks) {
  constexpr std::size_t kMaxSamples = 4;
  TextOverlapResult r;
  std::vector<Edges> edges;
  edges.reserve(blocks.size());
  for (const auto& b : blocks) edges.push_back({b.x0, b.y0, b.x1, b.y1});
  // The samples are the first colliding pairs in (i, j) order: the sweep meets pairs in another order, so keep
  // the four smallest (i, j) seen. The count equals the pair walk's because the test is symmetric.
  std::vector<std::pair<std::size_t, std::size_t>> first;
  r.count = count_pairs(edges, [&](std::size_t i, std::size_t j) {
    const std::pair<std::size_t, std::size_t> pair{i, j};
    if (first.size() == kMaxSamples && !(pair < first.back())) return;
    first.insert(std::upper_bound(first.begin(), first.end(), pair), pair);
    if (first.size() > kMaxSamples) first.pop_back();
  });
  for (const auto& [i, j] : first) {
    const Intersection in = intersect(edges[i], edges[j]);
    const auto& a = blocks[i];
    const auto& b = blocks[j];
    r.samples.push_back({trace_text_sample(a.text), trace_text_sample(b.text), a.top_role, b.top_role, in.x_lo, in.y_lo,
                         in.w, in.h, a.block_index, a.command_index, b.block_index, b.command_index});
  }
  return r;
}

Value text_overlap_sample_value(const TraceTextOverlapSample& s, std::uint64_t page) {
  auto side = [](std::uint64_t index, std::uint64_t command_index, const std::optional<std::string>& role,
                 const std::string& text) {
    Value v = Value::object();
    v.set("index", Value::unsigned_integer(index));
    v.set("command_index", Value::unsigned_integer(command_index));
    v.set("top_role", role ? Value::text(*role) : Value::none());
    v.set("text", Value::text(text));
    return v;
  };
  Value v = Value::object();
  v.set("page", Value::unsigned_integer(page));
  Value box = Value::object();
  box.set("x", Value::real(s.x));
  box.set("y", Value::real(s.y));
  box.set("w", Value::real(s.w));
  box.set("h", Value::real(s.h));
  v.set("overlap_bbox", std::move(box));
  v.set("a", side(s.a_block_index, s.a_command_index, s.a_top_role, s.a_text));
  v.set("b", side(s.b_block_index, s.b_command_index, s.b_top_role, s.b_text));
  return v;
}

}  // namespace vellumdex::audit
