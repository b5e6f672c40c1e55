/*
 * Builds the starting style of an element and turns a finished style into what text layout reads.
 * A root style takes one size for both its font and its rem base, while a child copies the
 * inherited members of its parent. Once declarations are applied, the clip-path check can raise
 * the fully_transparent flag, the opacity step turns that flag into hidden visibility, and
 * to_text_style passes the result on as not visible. Line heights from a number or from normal are
 * computed in milli-points and clamped to the 64-bit range.
 */
#include "style/computed_style.h"

#include <cmath>
#include <limits>

#include "layout/clip_path_leaves_nothing.h"
#include "layout/text/text_style.h"

namespace vellumdex::style {

const FontName& default_font_family_name() { return flowable::default_font_name(); }

// The root is its own rem base, so both sizes get the same value; inherit_from then hands
// root_font_size down unchanged.
ComputedStyle ComputedStyle::root_default(Pt base_font_size) {
  ComputedStyle style;
  style.font_size = base_font_size;
  style.root_font_size = base_font_size;
  return style;
}

// A newly added inherited member must also be listed in the tagged constructor, or children start
// from its initial value instead of the parent's.
ComputedStyle ComputedStyle::inherit_from(const ComputedStyle& parent) { return ComputedStyle(InheritTag{}, parent); }

// Inherited members are initialized from the parent here (in declaration order); every other member keeps its
// default initializer, which is its initial value.
ComputedStyle::ComputedStyle(InheritTag, const ComputedStyle& p)
    : visibility(p.visibility),
      fully_transparent(p.fully_transparent),
      object_position(p.object_position),
      font_family(p.font_family),
      font_name(p.font_name),
      font_size(p.font_size),
      root_font_size(p.root_font_size),
      line_height(p.line_height),
      font_weight(p.font_weight),
      font_style(p.font_style),
      text_transform(p.text_transform),
      letter_spacing(p.letter_spacing),
      word_spacing(p.word_spacing),
      tab_size(p.tab_size),
      // Inherited lengths are the parent's computed ones: its em, not the child's.
      text_indent(p.text_indent.computed(p.font_size, p.root_font_size)),
      text_indent_hanging(p.text_indent_hanging),
      text_indent_each_line(p.text_indent_each_line),
      text_shadow(p.text_shadow),
      word_break(p.word_break),
      overflow_wrap(p.overflow_wrap),
      line_break(p.line_break),
      text_align(p.text_align),
      text_align_last(p.text_align_last),
      text_justify(p.text_justify),
      hyphens(p.hyphens),
      hyphenate_character(p.hyphenate_character),
      direction(p.direction),
      writing_mode(p.writing_mode),
      vertical_align(p.vertical_align),
      white_space(p.white_space),
      text_wrap_mode(p.text_wrap_mode),
      text_wrap_style(p.text_wrap_style),
      text_decoration_underline(p.text_decoration_underline),
      text_decoration_overline(p.text_decoration_overline),
      text_decoration_line_through(p.text_decoration_line_through),
      text_decoration_color(p.color),
      text_underline_offset(p.text_underline_offset
                                ? std::optional(p.text_underline_offset->computed(p.font_size, p.root_font_size))
                                : std::nullopt),
      text_underline_position(p.text_underline_position),
      list_style_type(p.list_style_type),
      list_style_marker(p.list_style_marker),
      list_style_symbols(p.list_style_symbols),
      list_style_image(p.list_style_image),
      list_style_image_paint(p.list_style_image_paint),
      list_style_position(p.list_style_position),
      quotes(p.quotes),
      color(p.color),
      caption_side(p.caption_side),
      empty_cells(p.empty_cells),
      orphans(p.orphans),
      widows(p.widows),
      custom_properties(p.custom_properties) {}

namespace {

// Casting a double outside the int64_t range is undefined, so NaN becomes 0 and both ends are
// clamped before the cast.
int64_t saturate_to_i64(double v) {
  if (std::isnan(v)) return 0;
  // As a double this literal rounds up to 2^63, one past the largest int64_t, so the test must be
  // >= to keep 2^63 itself from the cast.
  if (v >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

// 1.2 x size at milli-point grain: (6m + 2) / 5 for m >= 0, mirrored for negative m.
Pt normal_line_height(Pt font_size) {
  // 128 bits leave room for six times any 64-bit value and for negating the smallest one.
  const __int128 m = font_size.to_millis();
  const __int128 magnitude = m < 0 ? -m : m;
  // Adding 2 makes the truncating division round to nearest: 12 pt is 12000, giving 72002 / 5 =
  // 14400, and 3 milli-points give 20 / 5 = 4 for an exact 3.6.
  const __int128 scaled = (6 * magnitude + 2) / 5;
  const __int128 v = m < 0 ? -scaled : scaled;
  // Near the 64-bit limits 1.2 times the size no longer fits, so the result is clamped before it
  // is narrowed.
  const __int128 lo = std::numeric_limits<int64_t>::min();
  const __int128 hi = std::numeric_limits<int64_t>::max();
  return Pt::from_millis(static_cast<int64_t>(v < lo ? lo : v > hi ? hi : v));
}

}  // namespace

// Number, length, percent and calc values return from inside the switch with normal false. Normal
// falls out of it to the 1.2 rule, and so does an inherit or initial still present in the value.
Pt used_line_height(const LineHeightSpec& lh, Pt font_size, Pt root_font_size, bool& normal) {
  normal = false;
  switch (lh.kind) {
    case LineHeightSpec::Kind::Number: {
      const float product = lh.number * font_size.to_f32();
      // A finite number can still overflow the float product, so the product is tested as well;
      // either case gives a zero line height.
      if (!std::isfinite(lh.number) || !std::isfinite(product)) return Pt{};
      // Rounded to whole milli-points: 1.5 times 12 pt is 18, stored as 18000.
      return Pt::from_millis(saturate_to_i64(std::round(static_cast<double>(product) * 1000.0)));
    }
    case LineHeightSpec::Kind::Length:
      return lh.length;
    case LineHeightSpec::Kind::Percent:
      return lh.percent.times(font_size);
    case LineHeightSpec::Kind::Calc:
      // No viewport here: viewport-relative terms contribute nothing.
      return lh.calc.resolve(font_size, root_font_size, Pt{}, Pt{});
    case LineHeightSpec::Kind::Normal:
    case LineHeightSpec::Kind::Inherit:
    case LineHeightSpec::Kind::Initial:
      break;
  }
  normal = true;
  return normal_line_height(font_size);
}

flowable::TextStyle ComputedStyle::to_text_style() const {
  flowable::TextStyle ts;
  if (font_family.empty()) {
    // An empty stack has no front() to read, so a built-in name stands in and the fallback list
    // stays empty.
    ts.font_name = flowable::make_shared_string("Helvetica");
  } else {
    ts.font_name = font_family.front();
    // The remaining names keep their order as fallbacks; a stack of one name gives none.
    ts.font_fallbacks.assign(font_family.begin() + 1, font_family.end());
  }
  ts.font_size = font_size;
  // The call also fills line_height_normal through its reference parameter, so the text style
  // knows whether the height came from normal.
  ts.line_height = used_line_height(line_height, font_size, root_font_size, ts.line_height_normal);
  ts.font_weight = font_weight;
  ts.font_style = font_style;
  ts.color = color;
  ts.letter_spacing = letter_spacing;
  ts.word_spacing = word_spacing;
  ts.root_font_size = root_font_size;
  ts.tab_size = tab_size;
  ts.text_indent = text_indent;
  ts.text_indent_hanging = text_indent_hanging;
  ts.text_indent_each_line = text_indent_each_line;
  ts.underline = text_decoration_underline;
  ts.overline = text_decoration_overline;
  ts.line_through = text_decoration_line_through;
  ts.text_decoration_color = text_decoration_color;
  ts.text_decoration_style = text_decoration_style;
  ts.text_decoration_thickness = text_decoration_thickness;
  ts.text_underline_offset = text_underline_offset;
  ts.text_underline_position = text_underline_position;
  ts.text_shadow = text_shadow;
  ts.text_overflow = text_overflow;
  ts.hyphens = hyphens;
  ts.hyphenate_character = hyphenate_character;
  ts.text_justify = text_justify;
  ts.word_break = word_break;
  ts.overflow_wrap = overflow_wrap;
  ts.line_break = line_break;
  ts.writing_mode = writing_mode;
  ts.right_to_left = direction == DirectionMode::Rtl;
  // Any visibility other than visible, collapse included, counts as not visible. Opacity is not
  // looked at here, so hide_fully_transparent must have run on the style first.
  ts.visible = visibility == VisibilityMode::Visible;
  return ts;
}

// The flag is only raised here, not cleared, so a child of opacity 1 inside a transparent parent
// stays transparent through the inherited flag.
void hide_fully_transparent(ComputedStyle& style) {
  // Opacity is clamped to 0..1 when applied; 0 is exactly fully transparent.
  if (style.opacity == 0.0f) style.fully_transparent = true;
  // Testing the flag rather than the opacity hides a descendant again even when it declares
  // visibility visible itself.
  if (style.fully_transparent && style.visibility == VisibilityMode::Visible) style.visibility = VisibilityMode::Hidden;
}

void hide_inline_clipped_to_nothing(ComputedStyle& style, const ComputedStyle& parent) {
  if (!style.clip_path || !flowable::clip_path_leaves_nothing(*style.clip_path)) return;
  using D = DisplayMode;
  const D d = style.display;
  const bool inline_level = d == D::Inline || d == D::InlineBlock || d == D::InlineTable || d == D::InlineFlex ||
                            d == D::InlineGrid;
  // Taken out of the flow, or made a flex or grid item, the box is block-level and its painting clips it.
  const bool blockified = style.position == PositionMode::Absolute || style.position == PositionMode::Fixed ||
                          parent.display == D::Flex || parent.display == D::InlineFlex || parent.display == D::Grid ||
                          parent.display == D::InlineGrid;
  // Only the flag is set: visibility changes when hide_fully_transparent reads it, and styles
  // inherited from this one carry the flag on.
  if (inline_level && !blockified) style.fully_transparent = true;
}

// With only the top colour set to red, no border_color and a black current colour, the result is
// red, black, black, black.
std::array<Color, 4> ComputedStyle::resolved_border_colors(Color current) const {
  const Color fallback = border_color.value_or(current);
  return {border_top_color.value_or(fallback), border_right_color.value_or(fallback),
          border_bottom_color.value_or(fallback), border_left_color.value_or(fallback)};
}

// Entries follow the same side order as resolved_border_colors, so the two arrays can be paired by
// index.
std::array<OutlineLineStyle, 4> ComputedStyle::resolved_border_styles() const {
  return {to_outline_line_style(border_style[0]), to_outline_line_style(border_style[1]),
          to_outline_line_style(border_style[2]), to_outline_line_style(border_style[3])};
}

}  // namespace vellumdex::style
