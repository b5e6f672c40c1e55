#pragma once
// The font resolution trace of one render: which fonts the drawn text asked for, which font each text draw
// used, and how the PDF output (registered program, standard font or viewer substitution) and the raster
// preview (registered font, host system font or nothing) resolve it. Resolutions that depend on the viewer or
// the machine are marked nondeterministic, counted and warned about.
#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audit/value_tree.h"
#include "core/command.h"
#include "raster/system_fonts.h"

namespace vellumdex::font { class FontRegistry; }

namespace vellumdex::audit {

// One distinct font request; ordered field by field (bytes; an absent reason first).
struct RenderTimeFontUsageKey {
  std::string requested_name;
  std::string resolved_name;
  std::optional<std::string> fallback_reason;
  auto operator<=>(const RenderTimeFontUsageKey&) const = default;
  bool operator==(const RenderTimeFontUsageKey&) const = default;
};

struct RenderTimeFontUsage {
  std::optional<std::string> sample_text;
  std::uint64_t text_draw_count = 0;
  std::uint64_t transformed_text_draw_count = 0;
  std::uint64_t glyph_run_count = 0;
  bool operator==(const RenderTimeFontUsage&) const = default;
};

using RenderTimeFontUsageMap = std::map<RenderTimeFontUsageKey, RenderTimeFontUsage>;
// Form id -> the form's commands, pointing into the page (the page outlives the table).
using TraceFormTable = std::map<std::string, const std::vector<canvas::Command>*, std::less<>>;

struct FontUsageWalkState {
  std::string current_font_name = "Helvetica";
  std::optional<std::string> pending_requested_name;
  std::optional<std::string> pending_fallback_reason;
  std::set<std::string, std::less<>> forms_being_walked;
};

// Adds every form definition in the commands, at any nesting depth, to the table; the first definition of an id
// wins.
void collect_form_definitions(const std::vector<canvas::Command>& commands, TraceFormTable& table);
// Walks the commands in order, following drawn forms of the table; updates the state and the usage map.
void collect_font_usage_in_commands(const std::vector<canvas::Command>& commands, const TraceFormTable& forms,
                                    FontUsageWalkState& state, RenderTimeFontUsageMap& usage);

// Font-name normalisation for resolving: Unicode white space, then double quotes, then apostrophes stripped
// from both ends (three passes in that order).
std::string normalize_traced_font_name(std::string_view name);

// Which host system font the raster preview would use for a name.
using SystemFontLookup = std::function<std::optional<raster::SystemFontResolutionTrace>(std::string_view)>;

// Builds the trace ("vellumdex.font_resolution_trace.v1") from the pages of a document; never fails.
Value build_render_time_font_resolution_trace(std::span<const canvas::Page> pages, const font::FontRegistry& fonts);
// The same with any system font lookup (the rasterizer's is the one renders use).
Value build_render_time_font_resolution_trace_with_lookup(std::span<const canvas::Page> pages,
                                                          const font::FontRegistry& fonts,
                                                          const SystemFontLookup& system_lookup);

}  // namespace vellumdex::audit
