// CSS-wide keywords read from token lists, and the revert-layer requests of the 111 properties that have one.
#include <gtest/gtest.h>

#include <string>

#include "decl_harness.h"
#include "style/declarations/decl_keywords.h"
#include "style/declarations/declaration_arms.h"

namespace vellumdex::style {
namespace {

using testing::dump_css;
using testing::tokens_of;

// Runs one reader on the tokens of a value with a fresh delta and returns the dump, so an empty
// string means the reader stored nothing.
template <typename Reader>
std::string read(Reader reader, std::string_view value) {
  StyleDelta d;
  reader(tokens_of(value), d);
  return dump_style_delta(d);
}

TEST(Keywords, FirstIdentifierOnly) {
  // The search passes over the dimension and returns the identifier in lower case, which is why
  // the readers accept INHERIT as well.
  EXPECT_EQ(first_ident(tokens_of("1px SOLID red")), "solid");
  EXPECT_EQ(first_ident(tokens_of("1px")), std::nullopt);
  EXPECT_EQ(read(apply_inherit_initial_color, "INHERIT"), "color: inherit\n");
  // The first identifier decides. "solid" is no keyword for this reader, and the "inherit" after
  // it is not looked at.
  EXPECT_EQ(read(apply_inherit_initial_color, "solid inherit"), "");
  EXPECT_EQ(read(apply_inherit_initial_color, "var(--x)"), "");
}

// The rows show where the readers differ. unset and revert become inherit for inherited properties
// such as color, and initial for others such as background-color. Some readers also take the
// property's own keywords: "RTL" stores Rtl, and "normal" letter spacing stores 0.000pt, as
// initial does. A lone revert-layer raises a request for direction and hyphens.
TEST(Keywords, ReaderTable) {
  using Fn = void (*)(const css::TokenList&, StyleDelta&);
  const struct {
    // A plain function pointer is enough, since the lambda in the last row captures nothing and
    // converts to it.
    Fn reader;
    const char* value;
    // An empty string is expected where the reader must store nothing, as for "bogus".
    const char* dump;
  } cases[] = {
      {apply_inherit_initial_color, "unset", "color: inherit\n"},
      {apply_inherit_initial_color, "revert-layer var(--x)", "color: inherit\n"},
      {apply_inherit_initial_color, "currentColor", "color: currentcolor\n"},
      {apply_inherit_initial_background_color, "unset", "background_color: initial\n"},
      {apply_inherit_initial_letter_spacing, "initial", "letter_spacing: 0.000pt\n"},
      {apply_inherit_initial_letter_spacing, "normal", "letter_spacing: 0.000pt\n"},
      {apply_inherit_initial_word_spacing, "unset", "word_spacing: inherit\n"},
      {apply_inherit_initial_text_transform, "none", "text_transform: initial\n"},
      {apply_inherit_initial_text_transform, "revert", "text_transform: inherit\n"},
      {apply_inherit_initial_direction, "unset", "direction: initial\n"},
      {apply_inherit_initial_direction, "RTL", "direction: Rtl\n"},
      {apply_inherit_initial_direction, "revert-layer", "revert_layer: direction\n"},
      {apply_inherit_initial_text_overflow, "ellipsis", "text_overflow: Ellipsis\n"},
      {apply_inherit_initial_line_break, "unset", "line_break: inherit\n"},
      {apply_inherit_initial_tab_size, "initial", "tab_size: <value>\n"},
      {apply_inherit_initial_transform_origin, "revert", "transform_origin: initial\n"},
      {apply_inherit_initial_hyphens, "auto var(--x)", "hyphens: Auto\n"},
      {apply_inherit_initial_hyphens, "unset", "hyphens: inherit\n"},
      {apply_inherit_initial_hyphens, "revert-layer", "revert_layer: hyphens\n"},
      {apply_inherit_initial_text_justify, "none", "text_justify: None\n"},
      {apply_inherit_initial_text_align_last, "center", "text_align_last: Center\n"},
      {apply_inherit_initial_text_align_last, "bogus", ""},
      {apply_inherit_initial_text_decoration, "none", "text_decoration_line: <value>\n"},
      {apply_inherit_initial_text_decoration, "unset", "text_decoration_line: initial\n"},
      {[](const css::TokenList& t, StyleDelta& d) { apply_inherit_initial_text_decoration_style(t, d); }, "wavy",
       "text_decoration_style: 4\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.reader, c.value), c.dump) << c.value;
}

// A field can hold a value, a deferred var() text and a revert-layer request side by side. Storing
// a keyword has to remove what it replaces, or an older deferred text or request would survive
// next to the new value.
TEST(Keywords, StoredKeywordDropsDeferredTextAndRequest) {
  StyleDelta d;
  // The two leftovers are set by hand on two different properties, so each check below shows one
  // kind being dropped.
  d.set_line_break_var("var(--lb)");
  d.revert_layer_mut().set(RevertFlag::tab_size, true);
  apply_inherit_initial_line_break(tokens_of("inherit"), d);
  apply_inherit_initial_tab_size(tokens_of("inherit"), d);
  EXPECT_FALSE(d.line_break_var());
  EXPECT_FALSE(d.revert_layer().get(RevertFlag::tab_size));
  StyleDelta t;
  t.set_transform_var("var(--t)");
  apply_inherit_initial_transform<StyleDeltaField::transform>(tokens_of("none"), t);
  // "none" is stored as a real value holding an empty list, not as the initial marker.
  EXPECT_TRUE(t.transform() && t.transform()->is_value() && t.transform()->value.empty());
  EXPECT_TRUE(t.transform_var());  // the transform lists keep their deferred text
}

// The flag says whether auto is accepted, so the same text "auto 10px" gives a pair with true and
// nothing with false.
TEST(Keywords, LogicalPairComponents) {
  const auto p = parse_logical_edge_pair_components("auto 10px", true);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->first, LengthSpec::Auto());
  // 10px is 7.5pt at 0.75pt per px.
  EXPECT_EQ(p->second, LengthSpec::Points(Pt::from_f32(7.5f)));
  EXPECT_EQ(parse_logical_edge_pair_components("auto 10px", false), std::nullopt);
  // Three components are refused outright; the extra one is not dropped.
  EXPECT_EQ(parse_logical_edge_pair_components("1px 2px 3px", true), std::nullopt);
  // A single component serves for both ends of the pair.
  const auto one = parse_logical_edge_pair_components("4px", false);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->first, one->second);
}

TEST(Keywords, ClearingOperations) {
  // The three shorthands leave different lengths in the fields, 0.75pt for the physical sides,
  // 1.5pt for inline and 2.25pt for block, so the dumps show which fields are gone.
  StyleDelta d = testing::apply_css("inset: 1px; inset-inline: 2px; inset-block: 3px");
  // Edge 1 removes the inline start together with its physical counterpart, left; the other six
  // fields stay.
  clear_delta_logical_inset_edge(d, 1);
  EXPECT_EQ(dump_style_delta(d),
            "inset_top: 0.750pt\ninset_right: 0.750pt\ninset_bottom: 0.750pt\ninset_inline_end: 1.500pt\n"
            "inset_block_start: 2.250pt\ninset_block_end: 2.250pt\n");
  // Edge 3 covers the whole block axis: top, bottom and both block fields go at once.
  clear_delta_logical_inset_edge(d, 3);
  EXPECT_EQ(dump_style_delta(d), "inset_right: 0.750pt\ninset_inline_end: 1.500pt\n");
  // Only right and the inline end were left, and edge 0 removes both, so the delta is empty again.
  clear_delta_logical_inset_edge(d, 0);
  EXPECT_TRUE(d.is_empty());

  // Here requests are lowered, not values. The flag picks margin (true) or padding (false), and a
  // shorthand kind such as Padding also lowers the request of its single side padding-top. Of the
  // five requests raised, three margin sides remain.
  StyleDelta r = testing::apply_css("margin: revert-layer; padding-top: revert-layer");
  clear_revert_layer_box_edge(r, true, css::PropertyKind::MarginLeft);
  clear_revert_layer_box_edge(r, false, css::PropertyKind::Padding);
  clear_revert_layer_box_edge(r, true, css::PropertyKind::MarginInlineStart);  // not a physical side: no change
  EXPECT_EQ(dump_style_delta(r), "revert_layer: margin_top margin_right margin_bottom\n");
}

// Each property with a revert-layer operation: the requests it raises (the fields it empties are checked with a
// delta that held a value first, where the dump shows them).
TEST(RevertLayer, AllPropertiesWithAnOperation) {
  // The second string lists the requests in the order the dump prints them, separated by spaces.
  // Shorthands name each longhand they raise, and several properties may share one request, as the
  // four mask properties and the two overflow-wrap names do.
  const std::pair<const char*, const char*> table[] = {
      {"color", "color"}, {"background-color", "background_color"}, {"width", "width"}, {"height", "height"},
      {"box-sizing", "box_sizing"}, {"display", "display"}, {"visibility", "visibility"}, {"position", "position"},
      {"z-index", "z_index"}, {"direction", "direction"}, {"opacity", "opacity"},
      {"mask-image", "mask_backdrop_root"}, {"mask", "mask_backdrop_root"},
      {"mask-border-source", "mask_backdrop_root"}, {"mask-border", "mask_backdrop_root"},
      {"clip-path", "clip_path"}, {"box-shadow", "box_shadow"}, {"text-shadow", "text_shadow"},
      {"filter", "filter"}, {"backdrop-filter", "backdrop_filter"},
      {"text-decoration-line", "text_decoration_line"}, {"text-decoration-color", "text_decoration_color"},
      {"text-decoration-thickness", "text_decoration_thickness"},
      {"text-decoration-style", "text_decoration_style"},
      {"text-decoration",
       "text_decoration_line text_decoration_color text_decoration_thickness text_decoration_style"},
      {"text-overflow", "text_overflow"}, {"text-indent", "text_indent"}, {"letter-spacing", "letter_spacing"},
      {"word-spacing", "word_spacing"}, {"tab-size", "tab_size"}, {"text-align", "text_align"},
      {"text-align-last", "text_align_last"}, {"text-justify", "text_justify"},
      {"text-transform", "text_transform"}, {"white-space", "white_space_collapse text_wrap_mode"},
      {"vertical-align", "vertical_align"}, {"list-style-type", "list_style_type"},
      {"list-style-image", "list_style_image"}, {"list-style-position", "list_style_position"},
      {"word-break", "word_break"}, {"overflow-wrap", "overflow_wrap"}, {"word-wrap", "overflow_wrap"},
      {"line-break", "line_break"}, {"hyphens", "hyphens"}, {"overflow", "overflow_x overflow_y"},
      {"overflow-x", "overflow_x"}, {"overflow-y", "overflow_y"},
      {"outline", "outline_width outline_style outline_color"}, {"outline-width", "outline_width"},
      {"outline-style", "outline_style"}, {"outline-color", "outline_color"},
      {"margin-top", "margin_top"}, {"margin-right", "margin_right"}, {"margin-bottom", "margin_bottom"},
      {"margin-left", "margin_left"}, {"margin", "margin_top margin_right margin_bottom margin_left"},
      {"padding-top", "padding_top"}, {"padding-right", "padding_right"}, {"padding-bottom", "padding_bottom"},
      {"padding-left", "padding_left"}, {"padding", "padding_top padding_right padding_bottom padding_left"},
      {"margin-block-start", "margin_block_start"}, {"margin-block-end", "margin_block_end"},
      {"margin-inline-start", "margin_inline_start"}, {"margin-inline-end", "margin_inline_end"},
      {"margin-block", "margin_block_start margin_block_end"},
      {"margin-inline", "margin_inline_start margin_inline_end"},
      {"padding-block-start", "padding_block_start"}, {"padding-block-end", "padding_block_end"},
      {"padding-inline-start", "padding_inline_start"}, {"padding-inline-end", "padding_inline_end"},
      {"padding-block", "padding_block_start padding_block_end"},
      {"padding-inline", "padding_inline_start padding_inline_end"},
      {"top", "inset_top"}, {"right", "inset_right"}, {"bottom", "inset_bottom"}, {"left", "inset_left"},
      {"inset", "inset_top inset_right inset_bottom inset_left"},
      {"inset-block-start", "inset_block_start"}, {"inset-block-end", "inset_block_end"},
      {"inset-inline-start", "inset_inline_start"}, {"inset-inline-end", "inset_inline_end"},
      {"inset-block", "inset_block_start inset_block_end"},
      {"inset-inline", "inset_inline_start inset_inline_end"},
      {"border-top-color", "border_top_color"}, {"border-right-color", "border_right_color"},
      {"border-bottom-color", "border_bottom_color"}, {"border-left-color", "border_left_color"},
      {"border-color", "border_top_color border_right_color border_bottom_color border_left_color"},
      {"border-block-start-color", "border_block_start_color"}, {"border-block-end-color", "border_block_end_color"},
      {"border-inline-start-color", "border_inline_start_color"},
      {"border-inline-end-color", "border_inline_end_color"},
      {"border-top-style", "border_top_style"}, {"border-right-style", "border_right_style"},
      {"border-bottom-style", "border_bottom_style"}, {"border-left-style", "border_left_style"},
      {"border-style", "border_top_style border_right_style border_bottom_style border_left_style"},
      {"border-block-start-style", "border_block_start_style"}, {"border-block-end-style", "border_block_end_style"},
      {"border-inline-start-style", "border_inline_start_style"},
      {"border-inline-end-style", "border_inline_end_style"},
      {"border-top-width", "border_top_width"}, {"border-right-width", "border_right_width"},
      {"border-bottom-width", "border_bottom_width"}, {"border-left-width", "border_left_width"},
      {"border-width", "border_top_width border_right_width border_bottom_width border_left_width"},
      {"border-block-start-width", "border_block_start_width"}, {"border-block-end-width", "border_block_end_width"},
      {"border-inline-start-width", "border_inline_start_width"},
      {"border-inline-end-width", "border_inline_end_width"},
  };
  // This count and the one taken from the arms below must agree. A property that gains an
  // operation without a row here changes the second count and fails the test.
  ASSERT_EQ(std::size(table), 111u);
  size_t with_operation = 0;
  for (size_t k = 0; k < css::kPropertyKindCount; ++k) {
    // The comparison adds 1 for each kind that has an operation and 0 for the others.
    with_operation += declaration_arms().revert_layer[k] != nullptr;
  }
  EXPECT_EQ(with_operation, 111u);
  for (const auto& [name, flags] : table) {
    // The dump must hold the request line and nothing else, so an operation that also stored a
    // value would fail.
    EXPECT_EQ(dump_css(std::string(name) + ": revert-layer"), std::string("revert_layer: ") + flags + "\n") << name;
  }
  // Without an operation the keyword reaches the token-list arm instead.
  EXPECT_EQ(dump_css("min-height: revert-layer"), "min_height: initial\n");
}

TEST(RevertLayer, EmptiesTheFieldsItNames) {
  // A revert-layer request also drops a deferred text waiting for the same field, not just a
  // stored value.
  EXPECT_EQ(dump_css("width: var(--w); width: revert-layer"), "revert_layer: width\n");
  EXPECT_EQ(dump_css("margin: 1px; margin: revert-layer"),
            "revert_layer: margin_top margin_right margin_bottom margin_left\n");
  // Reverting the inline pair also empties left and right, although they were set by their own
  // declarations. The top side is not on that axis and keeps its 4px, dumped as 3.000pt.
  EXPECT_EQ(dump_css("inset-inline: 1px; left: 2px; right: 3px; top: 4px; inset-inline: revert-layer"),
            "inset_top: 3.000pt\nrevert_layer: inset_inline_start inset_inline_end\n");
}

}  // namespace
}  // namespace vellumdex::style

namespace vellumdex::style {
namespace {

// These functions do not test the keyword themselves: calling one raises the request at once. The
// box-edge functions report whether they accept the property kind, and a refused kind must leave
// the delta unchanged.
TEST(RevertLayer, OperationsForCallersThatTestTheKeyword) {
  StyleDelta d = testing::apply_css("margin: 1px; padding-inline: 2px; text-decoration-line: underline");
  EXPECT_FALSE(set_revert_layer_box_edge(d, true, css::PropertyKind::PaddingTop));  // not a margin kind
  // A logical kind is refused by the physical-side function even when the flag matches; the
  // logical variant used below takes such kinds.
  EXPECT_FALSE(set_revert_layer_box_edge(d, true, css::PropertyKind::MarginInline));
  EXPECT_TRUE(set_revert_layer_box_edge(d, true, css::PropertyKind::MarginLeft));
  EXPECT_TRUE(set_revert_layer_logical_box_edge(d, false, css::PropertyKind::PaddingInline));
  set_revert_layer_text_decoration_shorthand(d);
  // Only the left margin is gone, and the padding and underline values have been replaced by
  // requests. The requests appear in the dump's own order, so text decoration comes first although
  // it was raised last.
  EXPECT_EQ(dump_style_delta(d),
            "margin.top: 0.750pt\nmargin.right: 0.750pt\nmargin.bottom: 0.750pt\n"
            "revert_layer: text_decoration_line text_decoration_color text_decoration_thickness "
            "text_decoration_style margin_left padding_inline_start padding_inline_end\n");
}

}  // namespace
}  // namespace vellumdex::style
