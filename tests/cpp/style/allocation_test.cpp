// The empty delta costs no heap: creating, copying, moving and testing it allocate nothing; a theme's custom
// properties are shared, not copied, by elements whose rules repeat the values they inherit. Counted by
// replacing the global allocation functions of this test program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <optional>
#include <string>
#include <vector>

#include "style/cascade/style_resolver.h"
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

// A theme of a thousand custom properties on the root, and a rule that gives every element and pseudo-element
// the same few (as utility frameworks write `*, ::before, ::after { --x: 0 }`).
std::string theme_sheet(std::string_view extra) {
  std::string css = ":root {";
  for (int i = 0; i < 1000; ++i) css += " --v" + std::to_string(i) + ": " + std::to_string(i) + "px;";
  css += " } *, ::before, ::after { --tw-a: 0; --tw-b: var(--v1); box-sizing: border-box } ";
  return css + std::string(extra);
}

ElementInfo element(std::string tag, bool root = false) {
  ElementInfo e;
  e.tag = std::move(tag);
  e.is_root = root;
  return e;
}

TEST(CustomPropertySharing, RulesRepeatingInheritedValuesCopyNoMaps) {
  const StyleResolver r = StyleResolver::new_with_debug_and_viewport(theme_sheet("p::after { content: 'x' }"),
                                                                     std::nullopt, std::nullopt);
  const ElementInfo html = element("html", true), body = element("body"), p = element("p"), span = element("span");
  const std::vector<ElementInfo> above_body{html}, above_p{html, body};
  const ComputedStyle root = r.compute_style(html, r.default_style(), std::nullopt, {});
  ASSERT_EQ(root.custom_raw_values().size(), 1002u);
  const ComputedStyle b = r.compute_style(body, root, std::nullopt, above_body);
  EXPECT_TRUE(b.custom_properties.shares_storage_with(root.custom_properties));
  EXPECT_EQ(b.box_sizing, types::BoxSizingMode::BorderBox);

  std::optional<ComputedStyle> para;
  const long styled = allocations_during([&] { para = r.compute_style(p, b, std::nullopt, above_p); });
  EXPECT_TRUE(para->custom_properties.shares_storage_with(root.custom_properties));
  EXPECT_LT(styled, 100);  // a copy of the maps would allocate for each of their thousand entries

  // A pseudo-element that no rule gives content is not generated: it is not styled either.
  std::optional<ComputedStyle> before;
  const long pseudo = allocations_during([&] {
    before = r.compute_pseudo_style(span, *para, above_p, PseudoElement::Before);
  });
  EXPECT_FALSE(before);
  EXPECT_FALSE(r.may_generate_content(span));
  EXPECT_LT(pseudo, 10);
  // One that has content is styled, over the same shared maps.
  const std::optional<ComputedStyle> after = r.compute_pseudo_style(p, *para, above_p, PseudoElement::After);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->content_text, "x");
  EXPECT_EQ(after->box_sizing, types::BoxSizingMode::BorderBox);
  EXPECT_TRUE(after->custom_properties.shares_storage_with(root.custom_properties));
  EXPECT_TRUE(r.may_generate_content(p));
}

// A rule that changes a value still gives the element its own maps, and the parent keeps its value.
TEST(CustomPropertySharing, ChangedValuesAreTheElementsOwn) {
  const StyleResolver r = StyleResolver::new_with_debug_and_viewport(theme_sheet("p { --tw-a: 1; --v5: red }"),
                                                                     std::nullopt, std::nullopt);
  const ElementInfo html = element("html", true), p = element("p");
  const std::vector<ElementInfo> above_p{html};
  const ComputedStyle root = r.compute_style(html, r.default_style(), std::nullopt, {});
  const ComputedStyle para = r.compute_style(p, root, std::nullopt, above_p);
  EXPECT_FALSE(para.custom_properties.shares_storage_with(root.custom_properties));
  EXPECT_EQ(para.custom_raw_values().at("--tw-a"), "1");
  EXPECT_EQ(root.custom_raw_values().at("--tw-a"), "0");
  EXPECT_TRUE(para.custom_colors().contains("--v5"));
  EXPECT_FALSE(para.custom_lengths().contains("--v5"));
  EXPECT_TRUE(root.custom_lengths().contains("--v5"));
}

// Registered properties over the same theme: one that does not inherit with an initial value of each reading
// (percentage, length, colour, font list), one that inherits, one with no initial value.
constexpr std::string_view kRegistrations =
    "@property --alpha { syntax: '<percentage>'; inherits: false; initial-value: 100% } "
    "@property --size { syntax: '<length>'; inherits: false; initial-value: 4pt } "
    "@property --shade { syntax: '<color>'; inherits: false; initial-value: #0000ff80 } "
    "@property --face { syntax: '*'; inherits: false; initial-value: Georgia, serif } "
    "@property --tint { syntax: '<color>'; inherits: true; initial-value: red } "
    "@property --bare { syntax: '*'; inherits: false } ";

void expect_initial_values(const ComputedStyle& s) {
  EXPECT_EQ(s.custom_raw_values().at("--alpha"), "100%");
  EXPECT_EQ(s.custom_lengths().at("--alpha"), flowable::LengthSpec::Percent(1.0f));
  EXPECT_EQ(s.custom_lengths().at("--size"), flowable::LengthSpec::Points(Pt::new_pt(4)));
  EXPECT_EQ(s.custom_colors().at("--shade"), (Color{0, 0, 1}));
  EXPECT_NEAR(s.custom_color_alphas().at("--shade"), 0.5f, 0.01f);
  EXPECT_TRUE(s.custom_font_stacks().contains("--face"));
  EXPECT_EQ(s.custom_colors().at("--tint"), (Color{1, 0, 0}));
  EXPECT_FALSE(s.custom_properties.maps().contains("--bare"));
}

// Each element starts from its registered initial values; where its parent holds them already (every element
// below the root), its maps stay the parent's instead of a copy of the whole theme per element.
TEST(CustomPropertySharing, RegisteredInitialValuesCopyNoMaps) {
  for (const std::string_view extra : {"", "* { --alpha: 100% }"}) {
    SCOPED_TRACE(extra);
    const StyleResolver r = StyleResolver::new_with_debug_and_viewport(
        std::string(kRegistrations) + theme_sheet(extra), std::nullopt, std::nullopt);
    const ElementInfo html = element("html", true), body = element("body"), p = element("p");
    const std::vector<ElementInfo> above_body{html}, above_p{html, body};
    const ComputedStyle root = r.compute_style(html, r.default_style(), std::nullopt, {});
    expect_initial_values(root);
    const ComputedStyle b = r.compute_style(body, root, std::nullopt, above_body);
    EXPECT_TRUE(b.custom_properties.shares_storage_with(root.custom_properties));
    std::optional<ComputedStyle> para;
    const long styled = allocations_during([&] { para = r.compute_style(p, b, std::nullopt, above_p); });
    EXPECT_TRUE(para->custom_properties.shares_storage_with(root.custom_properties));
    EXPECT_LT(styled, 100);  // a copy of the maps would allocate for each of their thousand entries
    expect_initial_values(*para);
  }
}

// A non-inheriting property that the parent sets otherwise goes back to its initial value in the child (which
// then needs maps of its own), and the child's children share those.
TEST(CustomPropertySharing, NonInheritedValuesGoBackToTheInitialOne) {
  const StyleResolver r = StyleResolver::new_with_debug_and_viewport(
      std::string(kRegistrations) +
          theme_sheet("div { --alpha: 50%; --size: 1em; --shade: green; --face: serif; --tint: blue; --bare: 1 }"),
      std::nullopt, std::nullopt);
  const ElementInfo html = element("html", true), div = element("div"), p = element("p"), span = element("span");
  const ComputedStyle root = r.compute_style(html, r.default_style(), std::nullopt, {});
  const ComputedStyle d = r.compute_style(div, root, std::nullopt, {html});
  EXPECT_EQ(d.custom_raw_values().at("--alpha"), "50%");
  EXPECT_EQ(d.custom_raw_values().at("--bare"), "1");
  const ComputedStyle para = r.compute_style(p, d, std::nullopt, {html, div});
  EXPECT_FALSE(para.custom_properties.shares_storage_with(d.custom_properties));
  EXPECT_EQ(para.custom_raw_values().at("--alpha"), "100%");
  EXPECT_EQ(para.custom_raw_values().at("--size"), "4pt");
  EXPECT_EQ(para.custom_raw_values().at("--shade"), "#0000ff80");
  EXPECT_EQ(para.custom_colors().at("--tint"), (Color{0, 0, 1}));  // inherited
  EXPECT_FALSE(para.custom_properties.maps().contains("--bare"));
  const ComputedStyle s = r.compute_style(span, para, std::nullopt, {html, div, p});
  EXPECT_TRUE(s.custom_properties.shares_storage_with(para.custom_properties));
}

}  // namespace
}  // namespace vellumdex::style
