#pragma once
// What text layout asks of the engine's font registry, in one narrow place so that the paragraph headers need
// only a forward declaration of the registry.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/types.h"
#include "layout/text/text_style.h"

namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::flowable {

// The vertical metrics of a registered font, in thousandths of the em; positions negative below the baseline.
struct TextFontMetrics {
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t line_gap = 0;
  int16_t cap_height = 0;
  std::optional<std::pair<int16_t, int16_t>> underline;  // position, thickness
  std::optional<std::pair<int16_t, int16_t>> strikeout;  // position, thickness
};

// One run of a text cut over a font chain, drawn by `font_name` (the chain entry as spelled in the chain). Both
// are views: of the text that was cut and of the chain's name, which outlive the runs.
struct TextFontRun {
  std::string_view text;
  const std::string* font_name;
};

bool registry_knows(const font::FontRegistry& registry, std::string_view name);
std::optional<TextFontMetrics> registry_metrics(const font::FontRegistry& registry, std::string_view name);
Pt registry_measure(const font::FontRegistry& registry, std::string_view name, Pt size, std::string_view text);
Pt registry_measure_with_fallbacks(const font::FontRegistry& registry, const SharedString& primary,
                                   std::span<const SharedString> fallbacks, Pt size, std::string_view text);
// Replaces the contents of `out` with the runs (its storage is reused from call to call).
void registry_split_runs(const font::FontRegistry& registry, const SharedString& primary,
                         std::span<const SharedString> fallbacks, std::string_view text,
                         std::vector<TextFontRun>& out);

}  // namespace vellumdex::flowable
