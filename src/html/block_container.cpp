/*
 * Decides whether an element's box matters and, if so, builds it as a ContainerFlowable from
 * computed style and layout items. Two groups of style tests serve this: some ask what an empty
 * box would still show or size, while a stricter one asks whether a box around content could go
 * unnoticed. The builder drops an empty element, reduces it to a bare box that carries its breaks,
 * or lays out the children and copies box model and paint across. The list form wraps that result
 * as a single layout item with flex values.
 */
#include "html/block_container.h"

#include <algorithm>
#include <cmath>

#include "core/image_source.h"

namespace vellumdex::html {

using flowable::ContainerFlowable;
using flowable::LengthKind;
using flowable::LengthSpec;

// Negative lengths count as zero width, and the negated comparisons make a NaN factor count so
// too. Relative lengths are judged by their factor alone, as no reference size is known here.
bool length_is_zero_width(const LengthSpec& length) {
  switch (length.kind()) {
    case LengthKind::Points:
      return length.points() <= Pt{};
    case LengthKind::Percent:
    case LengthKind::Em:
    case LengthKind::Rem:
      return !(length.factor() > 0.0f);
    case LengthKind::Calc: {
      // A calc is judged term by term, not by its sum: calc(1em - 20pt) counts as a width because
      // its em factor is 1, whatever the font size would make of it.
      const flowable::CalcLength& c = length.calc();
      return c.points <= Pt{} && !(c.percent > 0.0f) && !(c.em > 0.0f) && !(c.rem > 0.0f);
    }
    case LengthKind::Auto:
    case LengthKind::Inherit:
    case LengthKind::Initial:
      break;
  }
  return true;
}

namespace {

bool radius_is_zero(const flowable::BorderRadiusSpec& r) {
  const LengthSpec zero = LengthSpec::Points(Pt{});
  return r.top_left == zero && r.top_right == zero && r.bottom_right == zero && r.bottom_left == zero;
}

}  // namespace

bool paints_or_sizes_nothing(const style::ComputedStyle& s, bool besides_width) {
  // A width or height of any kind but auto counts as a size, even zero points. An opacity of 0.5
  // counts as an effect, while 1 passes, and so does NaN because the comparison is negated.
  return !s.paint_filter && !s.backdrop_filter && !s.clip_path && !s.background_paint && !s.background &&
         (besides_width || s.width.kind() == LengthKind::Auto) && s.height.kind() == LengthKind::Auto &&
         !s.box_shadow && !s.will_change_backdrop_root && !s.mask_backdrop_root && !s.isolation &&
         s.mix_blend_mode == MixBlendMode::Normal && !(s.opacity < 0.999999f) &&
         radius_is_zero(s.border_radius.horizontal) && radius_is_zero(s.border_radius.vertical) &&
         !s.outline_visible && length_is_zero_width(s.border_width.top) &&
         length_is_zero_width(s.border_width.right) && length_is_zero_width(s.border_width.bottom) &&
         length_is_zero_width(s.border_width.left);
}

bool box_paints_or_pads(const style::ComputedStyle& s) {
  const auto no_padding = [](const LengthSpec& l) { return l.is_unset() || length_is_zero_width(l); };
  const style::SideLengths& p = s.padding;
  return s.background || s.background_paint || !s.background_layers.empty() || !s.box_shadows.empty() ||
         !length_is_zero_width(s.border_width.top) || !length_is_zero_width(s.border_width.right) ||
         !length_is_zero_width(s.border_width.bottom) || !length_is_zero_width(s.border_width.left) ||
         !no_padding(p.top) || !no_padding(p.right) || !no_padding(p.bottom) || !no_padding(p.left);
}

namespace {

// Exactly no length: unset (auto), zero points, or a zero factor.
bool length_is_nothing(const LengthSpec& l) {
  switch (l.kind()) {
    case LengthKind::Points:
      // The match is exact because margins go through this test too: a margin of -4 points moves
      // content and must count, although length_is_zero_width would take it for nothing.
      return l.points() == Pt{};
    case LengthKind::Percent:
    case LengthKind::Em:
    case LengthKind::Rem:
      return l.factor() == 0.0f;
    case LengthKind::Calc:
      // The terms of a calc are not looked at, so even one that comes to zero counts as a length.
      return false;
    case LengthKind::Auto:
    case LengthKind::Inherit:
    case LengthKind::Initial:
      break;
  }
  return true;
}

bool sides_are_nothing(const style::SideLengths& s) {
  return length_is_nothing(s.top) && length_is_nothing(s.right) && length_is_nothing(s.bottom) &&
         length_is_nothing(s.left);
}

// Vertical padding or a minimum height: empty, the box still takes room (a spacer, an aspect-ratio box).
bool takes_height_when_empty(const style::ComputedStyle& s) {
  // Horizontal padding adds no height and is left out. Percent padding counts: 56.25% at the
  // bottom of a box 400 points wide takes 225 points of height with no content in it.
  return !length_is_nothing(s.padding.top) || !length_is_nothing(s.padding.bottom) || !length_is_nothing(s.min_height);
}

flowable::EdgeSpecs edges(const style::SideLengths& sides) {
  return {sides.top, sides.right, sides.bottom, sides.left};
}

// Rows, row groups and columns: overflow does not apply to them (what their cells hold shows past them, as in
// browsers); tables and cells clip theirs.
bool is_table_track(style::DisplayMode d) {
  using style::DisplayMode;
  return d == DisplayMode::TableRow || d == DisplayMode::TableRowGroup || d == DisplayMode::TableHeaderGroup ||
         d == DisplayMode::TableFooterGroup || d == DisplayMode::TableColumn || d == DisplayMode::TableColumnGroup;
}

// Both paths of container_flowable_with_role that give a box call this, so a box made only for its
// breaks still gets its transforms, visibility and pagination record.
void set_positioning(ContainerFlowable& box, const style::ComputedStyle& s) {
  box.containing_block = s.position != style::PositionMode::Static || !s.transform.empty();
  box.transforms = s.transform;
  box.transform_origin_x = s.transform_origin.x;
  box.transform_origin_y = s.transform_origin.y;
  box.visible = s.visibility == style::VisibilityMode::Visible;
  box.pagination_record = pagination_of(s);
}

// An image layer's source as the painter can read it (bundle bytes as a data URI, a file URI as a path).
flowable::BackgroundPaint renderable_layer(flowable::BackgroundPaint paint, const assets::AssetBundle* bundle) {
  if (auto* image = std::get_if<flowable::BackgroundPaint::Image>(&paint.value)) {
    // A source that cannot be resolved stays as written. The paint is the function's own copy, so
    // the computed style is not altered.
    if (auto resolved = assets::renderable_image_source(bundle, image->source)) image->source = std::move(*resolved);
  }
  return paint;
}

}  // namespace

// Stricter than the test for empty boxes, since here there is content to disturb: a margin, a
// relative position without offsets, a minimum size or a break rule is enough to fail it. A
// maximum size counts by being set at all, whatever its length.
bool box_adds_nothing(const style::ComputedStyle& s) {
  return paints_or_sizes_nothing(s) && s.background_layers.empty() && s.box_shadows.empty() &&
         sides_are_nothing(s.margin) && sides_are_nothing(s.padding) && s.transform.empty() &&
         s.visibility == style::VisibilityMode::Visible && s.overflow != style::OverflowMode::Hidden &&
         s.position == style::PositionMode::Static && length_is_nothing(s.min_width) &&
         length_is_nothing(s.min_height) && s.max_width.is_unset() && s.max_height.is_unset() &&
         s.break_before == flowable::BreakAfter::Auto && s.break_after == flowable::BreakAfter::Auto &&
         s.break_inside == flowable::BreakInside::Auto;
}

std::optional<ContainerFlowable> container_flowable_with_role(LayoutItems children, const style::ComputedStyle& s,
                                                              std::optional<std::string_view> role,
                                                              const assets::AssetBundle* bundle) {
  // This must run before the children are moved away below. An empty element with only a left
  // padding gives no full box, while one with a top padding of 5 points goes on to the whole
  // build.
  if (children.empty() && paints_or_sizes_nothing(s) && !takes_height_when_empty(s)) {
    if (s.break_before == flowable::BreakAfter::Auto && s.break_after == flowable::BreakAfter::Auto) {
      return std::nullopt;
    }
    // A break rule other than auto needs a box to hang on, even with nothing to show. Margins and
    // padding are not copied, so they stay at the box's defaults.
    ContainerFlowable box = ContainerFlowable::new_pt({}, s.font_size, s.root_font_size);
    set_positioning(box, s);
    if (role) box = std::move(box).with_tag_role(*role);
    return box;
  }

  // The box's height is no line height: a line of inline boxes is as tall as its content, and the blocks after it
  // follow it.
  ContainerFlowable box = ContainerFlowable::new_pt(
      layout_children_to_flowables(std::move(children), std::nullopt, line_align_share(s)), s.font_size,
      s.root_font_size);

  set_positioning(box, s);
  box.margin = edges(s.margin);
  box.border_color = s.resolved_border_colors(s.color);
  box.width = s.width;
  box.height = s.height;
  box.background_color = s.background;
  box.border_width = edges(s.border_width);
  box.border_transparent = s.border_transparent;
  box.border_style = s.resolved_border_styles();
  box.border_radius = s.border_radius;
  box.outline_width = s.outline_width;
  box.outline_offset = s.outline_offset;
  box.outline_style = s.outline_style;
  box.outline_color = s.outline_color.value_or(s.color);
  box.outline_visible = s.outline_visible;
  box.padding = edges(s.padding);
  box.box_sizing = s.box_sizing;
  box.max_width = s.max_width;
  box.min_width = s.min_width;
  box.min_height = s.min_height;
  box.max_height = s.max_height;

  // The builders copy the box; an unset value equals the default, so only set values go through them.
  if (s.background_paint) box = std::move(box).with_background_paint(renderable_layer(*s.background_paint, bundle));
  if (!s.background_layers.empty()) {
    std::vector<flowable::BackgroundPaint> layers;
    // One layer goes out for each layer in the style, in the same order, so the lists of sizes,
    // positions, repeats, origins and clips passed beside them keep their pairing.
    layers.reserve(s.background_layers.size());
    for (const auto& layer : s.background_layers) layers.push_back(renderable_layer(layer, bundle));
    box = std::move(box).with_background_layers(std::move(layers), s.background_sizes, s.background_positions,
                                                s.background_repeats, s.background_origins, s.background_clips);
  }
  box.background_blend_modes = s.background_blend_modes;
  if (s.clip_path) box = std::move(box).with_clip_path(s.clip_path);
  box.clip_path_box = s.clip_path_box;
  // clip cuts absolutely positioned boxes alone.
  if (s.position == style::PositionMode::Absolute || s.position == style::PositionMode::Fixed) box.clip_rect = s.clip_rect;
  if (!s.box_shadows.empty()) box = std::move(box).with_box_shadows(s.box_shadows);
  if (s.paint_filter) box = std::move(box).with_paint_filter(s.paint_filter);
  if (s.backdrop_filter) box = std::move(box).with_backdrop_filter(s.backdrop_filter);
  box.will_change_backdrop_root = s.will_change_backdrop_root;
  box.mask_backdrop_root = s.mask_backdrop_root;
  box.mix_blend_mode = s.mix_blend_mode;
  box.isolation = s.isolation;
  // NaN is caught first because comparisons with it are false and the clamp would let it through.
  // Other values are brought into range: 1.5 becomes 1 and -0.2 becomes 0.
  box.opacity = std::isnan(s.opacity) ? 1.0f : std::clamp(s.opacity, 0.0f, 1.0f);
  box.overflow_clip = s.overflow == style::OverflowMode::Hidden && !is_table_track(s.display);
  // An axis left visible limits the cut to the other one: visible in x means clipping in y alone,
  // and the reverse on the next line.
  if (s.overflow_x == style::OverflowMode::Visible) box.overflow_clip_axes = flowable::OverflowClipAxes::Y;
  if (s.overflow_y == style::OverflowMode::Visible) box.overflow_clip_axes = flowable::OverflowClipAxes::X;
  if (role) box = std::move(box).with_tag_role(*role);
  return box;
}

LayoutItems container_flowables_with_role(LayoutItems children, const style::ComputedStyle& style,
                                          std::optional<std::string_view> role, const assets::AssetBundle* bundle) {
  LayoutItems out;
  std::optional<ContainerFlowable> box = container_flowable_with_role(std::move(children), style, role, bundle);
  if (!box) return out;
  LayoutItem item;
  item.grow = style.flex_grow;
  item.shrink = style.flex_shrink;
  item.flowable = std::make_unique<ContainerFlowable>(std::move(*box));
  item.basis = given_length(style.flex_basis);
  out.push_back(std::move(item));
  return out;
}

}  // namespace vellumdex::html
