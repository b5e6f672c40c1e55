// Display, visibility, position, z-index and overflow declarations.
#include <gtest/gtest.h>

#include "style/declarations/decl_display.h"
#include "style/deferred_declaration.h"
#include "decl_harness.h"

namespace vellumdex::style {
namespace {

// Checks what display, visibility, position, z-index and overflow declarations leave behind in a
// StyleDelta. Values arrive by two routes: delta_of runs a whole CSS block through the harness,
// and the apply_*_from_raw functions read one value's text into a delta the test holds. A field
// that tests false has had nothing recorded, so a possible absence is checked directly or folded
// into std::optional. A value with var() is set aside as deferred and leaves the field itself
// alone.
StyleDelta delta_of(std::string_view css) { return testing::apply_css(css); }
using DisplaySpec = DeclaredKeyword<DisplayMode>;
using VisibilitySpec = DeclaredKeyword<VisibilityMode>;

// Several CSS values share one DisplayMode, so the table pins the mapping: inline flow-root
// becomes InlineBlock, and run-in becomes Block. Beside list-item, the word inline gives
// InlineListItem, while inline-table or inline-block gives plain ListItem.
TEST(DisplayDeclarations, TypedDisplay) {
  const struct {
    const char* value;
    DisplayMode mode;
  } cases[] = {
      {"inline flow-root", DisplayMode::InlineBlock}, {"run-in", DisplayMode::Block},
      {"inline list-item", DisplayMode::InlineListItem}, {"list-item", DisplayMode::ListItem},
      {"inline-table", DisplayMode::InlineTable}, {"-webkit-inline-flex", DisplayMode::InlineFlex},
      {"-webkit-box", DisplayMode::Block}, {"ruby", DisplayMode::Inline}, {"ruby-text", DisplayMode::Block},
      {"table-caption", DisplayMode::TableCaption}, {"none", DisplayMode::None}, {"grid", DisplayMode::Grid},
      {"contents", DisplayMode::Contents}, {"list-item inline-table", DisplayMode::ListItem},
      {"list-item inline-block", DisplayMode::ListItem},
  };
  for (const auto& c : cases) {
    const StyleDelta d = delta_of(std::string("display: ") + c.value);
    ASSERT_TRUE(d.display()) << c.value;
    EXPECT_EQ(*d.display(), DisplaySpec::of(c.mode)) << c.value;
  }
}

// The raw reader ignores case and outer spaces but takes fewer values than the block route: ruby
// is Inline above and nothing here, and list-item inline is refused when two spaces separate the
// words.
TEST(DisplayDeclarations, DisplayText) {
  const struct {
    const char* text;
    std::optional<DisplaySpec> spec;
  } cases[] = {
      {"INLINE-BLOCK", DisplaySpec::of(DisplayMode::InlineBlock)},
      {" list-item inline ", DisplaySpec::of(DisplayMode::InlineListItem)},
      {"flow-root", DisplaySpec::of(DisplayMode::Block)},
      {"unset", DisplaySpec::Initial()},
      {"inherit", DisplaySpec::Inherit()},
      {"inline-list-item", std::nullopt},
      {"list-item  inline", std::nullopt},
      {"ruby", std::nullopt},
      {"revert-layer", std::nullopt},
  };
  for (const auto& c : cases) {
    StyleDelta d;
    apply_display_from_raw(d, c.text);
    EXPECT_EQ(d.display() ? std::optional(*d.display()) : std::nullopt, c.spec) << c.text;
  }
  // A var() value waits for substitution, in block order with the declarations around it.
  const StyleDelta later = delta_of("display: var(--d); display: flex");
  // The flex after the reference is held in the deferred entry's after delta, not in the main one,
  // so it can still win once var() is substituted.
  ASSERT_TRUE(later.deferred());
  EXPECT_FALSE(later.display());
  EXPECT_EQ(*later.deferred()->front().after.display(), DisplaySpec::of(DisplayMode::Flex));
  const StyleDelta earlier = delta_of("display: flex; display: var(--d)");
  EXPECT_EQ(*earlier.display(), DisplaySpec::of(DisplayMode::Flex));
  ASSERT_TRUE(earlier.deferred());
  EXPECT_TRUE(earlier.deferred()->front().after.is_empty());
}

TEST(DisplayDeclarations, VisibilityAndPosition) {
  EXPECT_EQ(*delta_of("visibility: collapse").visibility(), VisibilitySpec::of(VisibilityMode::Collapse));
  // One delta runs through the following calls, so their order matters: revert-layer has to remove
  // the Inherit left by unset and raise the flag, and revert has to put a value back and lower the
  // flag.
  StyleDelta d;
  apply_visibility_from_raw(d, "force-hidden");
  EXPECT_EQ(*d.visibility(), VisibilitySpec::of(VisibilityMode::Hidden));
  apply_visibility_from_raw(d, "unset");
  EXPECT_EQ(*d.visibility(), VisibilitySpec::Inherit());
  apply_visibility_from_raw(d, "REVERT-LAYER");
  EXPECT_FALSE(d.visibility());
  EXPECT_TRUE(d.revert_layer().get(RevertFlag::visibility));
  apply_visibility_from_raw(d, "revert");
  EXPECT_EQ(*d.visibility(), VisibilitySpec::Initial());
  EXPECT_FALSE(d.revert_layer().get(RevertFlag::visibility));

  EXPECT_EQ(*delta_of("position: -webkit-sticky").position(), PositionMode::Relative);
  EXPECT_EQ(*delta_of("position: fixed").position(), PositionMode::Fixed);
  EXPECT_FALSE(delta_of("position: inherit").position());
  EXPECT_EQ(*delta_of("position: absolute; position: unset").position(), PositionMode::Static);
}

// auto is stored as 0, the same as an explicit 0. Numbers outside int32_t are refused, not
// clamped: 2147483647 is kept and 2147483648 gives nothing. The minimum is written as -2147483647
// - 1 because 2147483648 does not fit a 32-bit int before the minus is applied.
TEST(DisplayDeclarations, ZIndex) {
  EXPECT_EQ(*delta_of("z-index: auto").z_index(), 0);
  EXPECT_EQ(*delta_of("z-index: -7").z_index(), -7);
  const struct {
    const char* text;
    std::optional<int32_t> z;
  } cases[] = {
      {"+5", 5}, {"-0", 0}, {"-2147483648", -2147483647 - 1}, {"2147483647", 2147483647}, {"2147483648", {}},
      {"1.5", {}}, {"+", {}}, {" AUTO ", 0}, {"inherit", {}}, {"--5", {}}, {"", {}},
  };
  for (const auto& c : cases) {
    StyleDelta d;
    apply_z_index_from_raw(d, c.text);
    EXPECT_EQ(d.z_index() ? std::optional(*d.z_index()) : std::nullopt, c.z) << c.text;
  }
}

TEST(DisplayDeclarations, Overflow) {
  // clip is kept apart from hidden (beside visible it clips its own axis alone); scroll and auto are hidden.
  StyleDelta d = delta_of("overflow: clip");
  EXPECT_EQ(*d.overflow_x(), OverflowMode::Clip);
  EXPECT_EQ(*d.overflow_y(), OverflowMode::Clip);
  d = delta_of("overflow: scroll auto");
  EXPECT_EQ(*d.overflow_x(), OverflowMode::Hidden);
  EXPECT_EQ(*d.overflow_y(), OverflowMode::Hidden);
  // The shorthand first gives x Visible and y Hidden (from auto); the longhand then replaces y
  // alone.
  d = delta_of("overflow: visible auto; overflow-y: visible");
  EXPECT_EQ(*d.overflow_x(), OverflowMode::Visible);
  EXPECT_EQ(*d.overflow_y(), OverflowMode::Visible);
  d = delta_of("overflow: hidden; overflow: var(--o)");
  EXPECT_EQ(*d.overflow_x(), OverflowMode::Hidden);
  EXPECT_EQ(*delta_of("text-overflow: ellipsis").text_overflow(),
            DeclaredKeyword<TextOverflowMode>::of(TextOverflowMode::Ellipsis));
}

}  // namespace
}  // namespace vellumdex::style
