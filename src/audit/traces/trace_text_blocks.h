#pragma once
// Text as the renderer drew it: every text drawing of a page outside artifacts becomes a block with its font,
// its box in page coordinates, the structure tags around it, its owner and the font-fallback notes left just
// before it. The render-time traces build on these blocks.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audit/traces/trace_owner.h"
#include "core/command.h"

namespace vellumdex::font { class FontRegistry; }

namespace vellumdex::audit {

struct TraceTextState {
  std::string font_name = "Helvetica";
  std::array<float, 6> matrix{1, 0, 0, 1, 0, 0};  // a, b, c, d, e, f
  types::Pt font_size = types::Pt::new_pt(12);
};

struct TraceTextBlockRow {
  std::string text;
  std::string font_name;
  std::vector<std::string> tag_path;  // outermost first
  std::optional<std::string> top_role;
  std::optional<std::string> requested_font_name;
  std::optional<std::string> fallback_reason;
  TraceOwnerContext owner;
  const char* kind = "draw_string";  // or "draw_string_transformed"
  std::uint64_t block_index = 0;
  std::uint64_t command_index = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // page coordinates, y down
  float font_size = 0;
};

struct TracePageTextCollection {
  std::vector<TraceTextBlockRow> blocks;
  std::uint64_t artifact_text_blocks_excluded = 0;
  std::uint64_t draw_form_count = 0;
  std::uint64_t define_form_count = 0;
  std::uint64_t untagged_text_blocks = 0;
};

struct TraceTextTokenStats {
  std::uint64_t token_count = 0;
  std::uint64_t single_char_token_count = 0;
  std::uint64_t max_token_chars = 0;
  std::uint64_t char_count = 0;
  std::uint64_t alpha_char_count = 0;
  std::uint64_t whitespace_char_count = 0;
  std::uint64_t uppercase_char_count = 0;
  bool operator==(const TraceTextTokenStats&) const = default;
};

// The width of a text in a font name and size.
using TraceTextWidth = std::function<types::Pt(std::string_view font_name, types::Pt size, std::string_view text)>;

// Walks one page's commands; measures each text with the registry's width cache. Never fails.
TracePageTextCollection collect_render_time_text_blocks_for_page(const std::vector<canvas::Command>& commands,
                                                                 const font::FontRegistry& fonts);
// The same walk with any width measure.
TracePageTextCollection collect_render_time_text_blocks_with_width(const std::vector<canvas::Command>& commands,
                                                                   const TraceTextWidth& width);

// At most 48 characters, control characters as blanks, "..." appended when the text is longer.
std::string trace_text_sample(std::string_view text);
TraceTextTokenStats trace_text_token_stats(std::string_view text);

// Adds one, stopping at the largest value.
inline void saturating_increment(std::uint64_t& n) {
  if (n != UINT64_MAX) ++n;
}
inline void saturating_add(std::uint64_t& n, std::uint64_t k) { n = (UINT64_MAX - n < k) ? UINT64_MAX : n + k; }

}  // namespace vellumdex::audit
