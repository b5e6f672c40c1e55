// The empty delta costs no heap: creating, copying, moving and testing it allocate nothing. Counted by
// replacing the global allocation functions of this test program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "style/computed/apply_delta.h"
#include "style/style_delta.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Out of line: inlined into a delete expression, GCC would see free() of what a new expression returned.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vellumdex::style {
namespace {

long allocations_during(auto&& fn) {
  const long before = g_allocations.load();
  fn();
  return g_allocations.load() - before;
}

TEST(StyleDeltaAllocation, EmptyDeltaAllocatesNothing) {
  EXPECT_EQ(allocations_during([] {
              StyleDelta d;
              EXPECT_TRUE(d.is_empty());
              StyleDelta copy = d.clone();
              StyleDelta moved = std::move(copy);
              EXPECT_TRUE(moved == d);
              EXPECT_EQ(d.color(), nullptr);
            }),
            0);
}

TEST(StyleDeltaAllocation, SmallValuesLiveInTheirSlots) {
  StyleDelta d;
  // One allocation for the slot list; enumerations, flags and numbers need none of their own.
  EXPECT_EQ(allocations_during([&] {
              d.set_display(DeclaredKeyword<DisplayMode>::of(DisplayMode::Block));
            }),
            1);
  // Eight more small values: only the slot list's growth allocates, never a value.
  EXPECT_LT(allocations_during([&] {
              d.set_z_index(3);
              d.set_flex_grow(DeclaredKeyword<float>::of(1.0f));
              d.set_overflow_x(OverflowMode::Hidden);
              d.set_order(DeclaredKeyword<int32_t>::of(2));
              d.set_empty_cells(true);
              d.set_mix_blend_mode(MixBlendMode::Multiply);
              d.set_opacity(OpacitySpec::of(0.5f));
              d.set_grid_rows(DeclaredKeyword<uint32_t>::of(4));
              d.request_revert_layer(RevertFlag::visibility);
            }),
            8);
}

TEST(StyleDeltaAllocation, ApplyingAnEmptyDeltaAllocatesNothing) {
  ComputedStyle parent;
  parent.set_custom_property_raw_value("--a", "1pt");
  ComputedStyle style = ComputedStyle::inherit_from(parent);
  style.translate.assign(1, flowable::TransformOp{});
  style.transform = style.translate;
  const ComputedStyle before = style;
  const StyleDelta empty;
  const RegisteredProperties registrations;
  const ElementInfo element;
  EXPECT_EQ(allocations_during([&] {
              apply_delta(style, empty, registrations, parent, parent.font_size, parent.line_height,
                          parent.root_font_size, element, Pt{}, Pt{});
            }),
            0);
  EXPECT_EQ(style.transform, before.transform);
  EXPECT_EQ(style.margin, before.margin);
  EXPECT_EQ(style.color, before.color);
  EXPECT_TRUE(style.custom_properties.shares_storage_with(parent.custom_properties));
}

}  // namespace
}  // namespace vellumdex::style
