#include "layout/text/text_font_access.h"

#include "core/font.h"

namespace vellumdex::flowable {

bool registry_knows(const font::FontRegistry& registry, std::string_view name) {
  return registry.resolve(name) != nullptr;
}

std::optional<TextFontMetrics> registry_metrics(const font::FontRegistry& registry, std::string_view name) {
  const font::RegisteredFont* f = registry.resolve(name);
  if (!f) return std::nullopt;
  const font::FontMetrics& m = f->metrics;
  return TextFontMetrics{m.ascent, m.descent, m.line_gap, m.cap_height, m.underline, m.strikeout};
}

Pt registry_measure(const font::FontRegistry& registry, std::string_view name, Pt size, std::string_view text) {
  return registry.measure_text_width(name, size, text);
}

Pt registry_measure_with_fallbacks(const font::FontRegistry& registry, const SharedString& primary,
                                   std::span<const SharedString> fallbacks, Pt size, std::string_view text) {
  return registry.measure_text_width_with_fallbacks(primary, fallbacks, size, text);
}

namespace {

// Looked up once per split: each access to a thread-local in a shared library is a call.
[[gnu::noinline]] std::vector<font::FontRunView>& scratch_views() {
  thread_local std::vector<font::FontRunView> views;
  return views;
}

}  // namespace

void registry_split_runs(const font::FontRegistry& registry, const SharedString& primary,
                         std::span<const SharedString> fallbacks, std::string_view text,
                         std::vector<TextFontRun>& out) {
  // Drawing splits every word: the views go through a per-thread buffer rather than a new vector each time.
  std::vector<font::FontRunView>& runs = scratch_views();
  runs.clear();
  registry.split_text_views(primary, fallbacks, text, runs);
  out.clear();
  for (const font::FontRunView& r : runs) out.push_back(TextFontRun{r.text, r.font_name->get()});
}

}  // namespace vellumdex::flowable
