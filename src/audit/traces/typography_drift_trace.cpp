/*
 * Measures the collected text blocks of each page, decides which risks apply to each block and
 * writes the flagged ones into a value tree with totals. Both public builders pass a collecting
 * function to build_trace and differ only in where text widths come from. A block goes through
 * measure and, if it carries a risk, through flagged_block_value, while the risk counters build up
 * over the whole document. Those counters feed both the summary and the warnings, which are
 * therefore written after the page loop.
 */
#include "audit/traces/typography_drift_trace.h"
#include "audit/traces/render_time_trace_head.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "audit/traces/pagination_trace.h"

namespace vellumdex::audit {

namespace {

Value u64(std::uint64_t v) { return Value::unsigned_integer(v); }
Value optional_text(const std::optional<std::string>& t) { return t ? Value::text(*t) : Value::none(); }

// A box extent: never negative, and 0 for a NaN.
float extent(float lo, float hi) {
  const float d = hi - lo;
  // A NaN fails this test and takes the 0 branch; the reverse test, `d < 0 ? 0 : d`, would let it
  // through.
  return d > 0.0f ? d : 0.0f;
}

// The enumerators index both tables below and the risk arrays, so all of them must keep one order,
// with kRiskCount last as their size. A new risk needs an entry in each table.
enum Risk { kFallback, kFragmentation, kWrapDrift, kShortLabel, kCharWidth, kRiskCount };
constexpr const char* kRiskCodes[kRiskCount] = {"fallback_sensitive", "token_fragmentation", "wrap_drift_risk",
                                                "short_label_lockup_risk", "suspicious_char_width"};
constexpr const char* kSummaryKeys[kRiskCount] = {
    "fallback_sensitive_block_count", "token_fragmentation_block_count", "wrap_drift_block_count",
    "short_label_lockup_block_count", "suspicious_char_width_block_count"};

// The 0 for an empty denominator means that a text without letters has an uppercase ratio of 0 and
// cannot become a short label.
float ratio(std::uint64_t n, std::uint64_t d) { return d > 0 ? static_cast<float>(n) / static_cast<float>(d) : 0.0f; }

struct BlockMeasures {
  TraceTextTokenStats stats;
  float width = 0, avg_char_width = 0, char_width_ratio = 0, uppercase_ratio = 0;
  bool risks[kRiskCount] = {};
  bool any() const { return std::any_of(std::begin(risks), std::end(risks), [](bool r) { return r; }); }
};

// Divides by page_width, so the caller has to pass a positive one; build_trace raises smaller
// widths to 1.
BlockMeasures measure(const TraceTextBlockRow& b, float page_width) {
  BlockMeasures m;
  const TraceTextTokenStats& s = m.stats = trace_text_token_stats(b.text);
  m.width = extent(b.x0, b.x1);
  // The whole box width is spread over the letters, or over all characters when there are no
  // letters. A box 60 wide with 10 letters gives 6, which at font size 12 is a char_width_ratio of
  // 0.5, inside the accepted band.
  if (s.alpha_char_count > 0) m.avg_char_width = m.width / static_cast<float>(s.alpha_char_count);
  else if (s.char_count > 0) m.avg_char_width = m.width / static_cast<float>(s.char_count);
  // Sizes between 0 and 1 divide by 1, so tiny fonts do not inflate the ratio. A size of 0 gives a
  // ratio of 0, which is below 0.18 and flags a block with three or more letters.
  m.char_width_ratio = b.font_size > 0.0f ? m.avg_char_width / std::max(b.font_size, 1.0f) : 0.0f;
  m.uppercase_ratio = ratio(s.uppercase_char_count, s.alpha_char_count);

  const bool fallback = b.requested_font_name.has_value() || b.fallback_reason.has_value();
  m.risks[kFallback] = fallback;
  // Doubling the count tests for "at least half" without the rounding of an integer division: of
  // five tokens, three single ones pass (6 >= 5) and two do not (4 < 5).
  m.risks[kFragmentation] = s.token_count >= 4 && 2 * s.single_char_token_count >= s.token_count;
  // On a page 600 wide the last condition holds from a width of about 432.
  m.risks[kWrapDrift] = s.token_count >= 8 && s.max_token_chars >= 6 && m.width / page_width >= 0.72f;
  // Needs a fallback, so a block with this risk also carries kFallback. Of 10 letters, 5 capitals
  // are enough (0.5) and 4 are not (0.4).
  m.risks[kShortLabel] = s.token_count >= 1 && s.token_count <= 6 && s.char_count < 43 && fallback &&
                         m.uppercase_ratio >= 0.45f;
  // A NaN ratio compares false both ways: such a block is not flagged for its width.
  m.risks[kCharWidth] = s.alpha_char_count >= 3 && (m.char_width_ratio < 0.18f || m.char_width_ratio > 0.95f);
  return m;
}

// Objects keep insertion order, so the order of the set calls is the order of the members in the
// output. A reversed box is reported with a w or h of 0, while x and y keep the block's own
// corner.
Value flagged_block_value(const TraceTextBlockRow& b, const BlockMeasures& m, std::size_t page_index) {
  const TraceTextTokenStats& s = m.stats;
  Value v = Value::object();
  v.set("page", u64(page_index + 1));
  v.set("index", u64(b.block_index));
  v.set("command_index", u64(b.command_index));
  v.set("kind", Value::text(b.kind));
  v.set("text", Value::text(trace_text_sample(b.text)));
  Value bbox = Value::object();
  bbox.set("x", Value::real(b.x0));
  bbox.set("y", Value::real(b.y0));
  bbox.set("w", Value::real(m.width));
  bbox.set("h", Value::real(extent(b.y0, b.y1)));
  v.set("bbox", std::move(bbox));
  v.set("font_size", Value::real(b.font_size));
  v.set("resolved_font_name", Value::text(b.font_name));
  v.set("requested_font_name", optional_text(b.requested_font_name));
  v.set("fallback_reason", optional_text(b.fallback_reason));
  v.set("owner", trace_owner_value(b.owner));
  v.set("token_count", u64(s.token_count));
  v.set("single_char_token_count", u64(s.single_char_token_count));
  v.set("char_count", u64(s.char_count));
  v.set("alpha_char_count", u64(s.alpha_char_count));
  v.set("uppercase_ratio", Value::real(m.uppercase_ratio));
  v.set("whitespace_ratio", Value::real(ratio(s.whitespace_char_count, s.char_count)));
  v.set("avg_char_width", Value::real(m.avg_char_width));
  v.set("char_width_ratio", Value::real(m.char_width_ratio));
  // Not empty in practice, because build_trace passes only blocks for which any() holds; several
  // codes follow in Risk order.
  Value codes = Value::array();
  for (int r = 0; r < kRiskCount; ++r)
    if (m.risks[r]) codes.push(Value::text(kRiskCodes[r]));
  v.set("risk_codes", std::move(codes));
  return v;
}

template <typename Collect>
Value build_trace(const canvas::Document& document, Collect&& collect) {
  // One page size serves all pages. The lower bound keeps the division in measure away from zero.
  const float page_width = std::max(document.page_size.width.to_f32(), 1.0f);
  std::uint64_t blocks_total = 0, flagged_total = 0;
  std::uint64_t risk_counts[kRiskCount] = {};

  Value pages = Value::array();
  for (std::size_t i = 0; i < document.pages.size(); ++i) {
    const TracePageTextCollection page = collect(document.pages[i].commands);
    std::uint64_t flagged = 0;
    Value flagged_blocks = Value::array();
    for (const TraceTextBlockRow& b : page.blocks) {
      const BlockMeasures m = measure(b, page_width);
      // Counted per risk, while the block itself is counted once below. A block with two risks
      // raises two counters, so the risk counts can add up to more than flagged_block_count.
      for (int r = 0; r < kRiskCount; ++r)
        if (m.risks[r]) saturating_increment(risk_counts[r]);
      if (!m.any()) continue;
      saturating_increment(flagged);
      flagged_blocks.push(flagged_block_value(b, m, i));
    }
    saturating_add(blocks_total, page.blocks.size());
    saturating_add(flagged_total, flagged);

    Value p = Value::object();
    p.set("page_index", u64(i));
    p.set("page", u64(i + 1));
    p.set("block_count", u64(page.blocks.size()));
    p.set("flagged_block_count", u64(flagged));
    p.set("flagged_blocks", std::move(flagged_blocks));
    pages.push(std::move(p));
  }

  Value summary = Value::object();
  summary.set("page_count", u64(document.pages.size()));
  summary.set("block_count", u64(blocks_total));
  summary.set("flagged_block_count", u64(flagged_total));
  for (int r = 0; r < kRiskCount; ++r) summary.set(kSummaryKeys[r], u64(risk_counts[r]));

  Value warnings = Value::array();
  // A count of 0 adds no entry, so the array stays empty when neither of the two risks below
  // occurred. The other three risks show up in the summary without a warning.
  const auto warn = [&](const char* code, std::uint64_t count) {
    if (count == 0) return;
    Value w = Value::object();
    w.set("code", Value::text(code));
    w.set("count", u64(count));
    warnings.push(std::move(w));
  };
  warn("TOKEN_FRAGMENTATION_DETECTED", risk_counts[kFragmentation]);
  warn("TYPOGRAPHY_WRAP_DRIFT_DETECTED", risk_counts[kWrapDrift]);

  Value trace = render_time_trace_head("vellumdex.typography_drift_trace.v1", false);
  trace.set("pages", std::move(pages));
  trace.set("summary", std::move(summary));
  trace.set("warnings", std::move(warnings));
  // Differs between runs; a comparison of whole traces can mask this key through to_json_text.
  trace.set("generated_at_unix_ms", Value::integer(trace_unix_ms_now()));
  return trace;
}

}  // namespace

Value build_render_time_typography_drift_trace(const canvas::Document& document, const font::FontRegistry& fonts) {
  // Capturing by reference is enough, since build_trace calls the function only before it returns.
  return build_trace(document, [&](const std::vector<canvas::Command>& commands) {
    return collect_render_time_text_blocks_for_page(commands, fonts);
  });
}

Value build_render_time_typography_drift_trace_with_width(const canvas::Document& document,
                                                          const TraceTextWidth& width) {
  return build_trace(document, [&](const std::vector<canvas::Command>& commands) {
    return collect_render_time_text_blocks_with_width(commands, width);
  });
}

}  // namespace vellumdex::audit
