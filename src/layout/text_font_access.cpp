#include "layout/text_font_access.h"

// Placeholder until the registry lands on this branch: no registry object can exist yet, so these are never
// reached.
namespace vellumdex::flowable {

bool registry_knows(const font::FontRegistry&, std::string_view) { return false; }
std::optional<TextFontMetrics> registry_metrics(const font::FontRegistry&, std::string_view) { return std::nullopt; }
Pt registry_measure(const font::FontRegistry&, std::string_view, Pt, std::string_view) { return Pt{}; }
Pt registry_measure_with_fallbacks(const font::FontRegistry&, const SharedString&, std::span<const SharedString>, Pt,
                                   std::string_view) {
  return Pt{};
}
std::vector<TextFontRun> registry_split_runs(const font::FontRegistry&, const SharedString&,
                                             std::span<const SharedString>, std::string_view) {
  return {};
}

}  // namespace vellumdex::flowable
