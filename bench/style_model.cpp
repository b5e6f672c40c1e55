// Costs of the style records on the cascade's main road: a child style started from its parent (once per
// element), a snapshot copy, and creating, testing and storing declaration-block deltas (two per rule).
#include <benchmark/benchmark.h>

#include <string>

#include "layout/text/text_style.h"
#include "style/computed_style.h"
#include "style/style_delta.h"

using namespace vellumdex;
using namespace vellumdex::style;

namespace {

ComputedStyle parent_with_custom_properties(int count) {
  ComputedStyle p = ComputedStyle::root_default();
  p.font_family = {make_font_name("DejaVu Serif"), make_font_name("Helvetica")};
  p.font_name = p.font_family[0];
  p.text_shadow.resize(1);
  p.quotes = {{"\u201c", "\u201d"}, {"\u2018", "\u2019"}};
  for (int i = 0; i < count; ++i) {
    const std::string name = "--token-" + std::to_string(i);
    CustomPropertyMaps& maps = p.custom_properties.edit();
    maps.raw_values[name] = std::to_string(i) + "pt";
    maps.lengths[name] = flowable::LengthSpec::Points(Pt::new_pt(i));
  }
  return p;
}

void BM_InheritFromParent(benchmark::State& state) {
  const ComputedStyle parent = parent_with_custom_properties(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ComputedStyle child = ComputedStyle::inherit_from(parent);
    benchmark::DoNotOptimize(child);
  }
}
BENCHMARK(BM_InheritFromParent)->Arg(0)->Arg(50);

// What every child would pay without the shared maps: a deep copy of its parent's custom properties.
void BM_DeepCopyCustomProperties(benchmark::State& state) {
  const ComputedStyle parent = parent_with_custom_properties(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CustomPropertyMaps copy = parent.custom_properties.maps();
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_DeepCopyCustomProperties)->Arg(50);

void BM_SnapshotCopy(benchmark::State& state) {
  const ComputedStyle style = parent_with_custom_properties(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ComputedStyle copy = style;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_SnapshotCopy)->Arg(0)->Arg(50);

void BM_ToTextStyle(benchmark::State& state) {
  const ComputedStyle style = parent_with_custom_properties(0);
  for (auto _ : state) {
    flowable::TextStyle ts = style.to_text_style();
    benchmark::DoNotOptimize(ts);
  }
}
BENCHMARK(BM_ToTextStyle);

// What the cascade does per rule: build the normal and the important delta, keep the non-empty ones.
void BM_RuleDeltas(benchmark::State& state) {
  const bool with_values = state.range(0) != 0;
  for (auto _ : state) {
    StyleDelta normal;
    StyleDelta important;
    if (with_values) {
      normal.set_color(DeclaredColor::Rgb(Color{0.2f, 0.2f, 0.2f}));
      normal.set_edge_side(EdgeGroup::margin, 0, flowable::LengthSpec::Points(Pt::new_pt(4)));
      normal.set_display(DeclaredKeyword<DisplayMode>::of(DisplayMode::Block));
      normal.set_font_size(FontSizeSpec::Absolute(Pt::new_pt(11)));
      normal.set_width_var("var(--w)");
    }
    StyleDelta stored[2];
    int kept = 0;
    if (!normal.is_empty()) stored[kept++] = normal.clone();
    if (!important.is_empty()) stored[kept++] = important.clone();
    benchmark::DoNotOptimize(stored);
    benchmark::DoNotOptimize(kept);
  }
}
BENCHMARK(BM_RuleDeltas)->Arg(0)->Arg(1);

}  // namespace
