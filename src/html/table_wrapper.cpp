#include "html/table_wrapper.h"

#include "html/block_container.h"

namespace vellumdex::html {

using flowable::CalcLength;
using flowable::LengthKind;
using flowable::LengthSpec;
using style::ComputedStyle;

namespace {

void add_to(CalcLength& sum, const LengthSpec& l) {
  switch (l.kind()) {
    case LengthKind::Points:
      sum.points = sum.points + l.points();
      break;
    case LengthKind::Percent:
      sum.percent += l.factor();
      break;
    case LengthKind::Em:
      sum.em += l.factor();
      break;
    case LengthKind::Rem:
      sum.rem += l.factor();
      break;
    case LengthKind::Calc:
      sum.points = sum.points + l.calc().points;
      sum.percent += l.calc().percent;
      sum.em += l.calc().em;
      sum.rem += l.calc().rem;
      break;
    case LengthKind::Auto:
    case LengthKind::Inherit:
    case LengthKind::Initial:
      break;
  }
}

// The table box's border-box width: the given width, plus padding and borders under content-box sizing.
LengthSpec border_box_width(const ComputedStyle& s) {
  if (s.width.is_unset() || s.box_sizing == types::BoxSizingMode::BorderBox) return s.width;
  CalcLength sum;
  for (const LengthSpec* l : {&s.width, &s.padding.left, &s.padding.right, &s.border_width.left,
                              &s.border_width.right}) {
    add_to(sum, *l);
  }
  return LengthSpec::Calc(sum);
}

// The wrapper keeps what places and treats the whole (margins, position, transforms, effects, breaks); the
// table box's own paint, edges and sizes go.
ComputedStyle wrapper_style(const ComputedStyle& s) {
  const ComputedStyle plain;
  ComputedStyle w = s;
  w.background = plain.background;
  w.background_paint = plain.background_paint;
  w.background_layers = plain.background_layers;
  w.box_shadow = plain.box_shadow;
  w.box_shadows = plain.box_shadows;
  w.border_width = plain.border_width;
  w.border_radius = plain.border_radius;
  w.outline_visible = false;
  w.padding = plain.padding;
  w.width = border_box_width(s);
  w.box_sizing = plain.box_sizing;
  w.height = plain.height;
  w.min_height = plain.min_height;
  w.max_height = plain.max_height;
  w.min_width = plain.min_width;
  w.max_width = plain.max_width;
  w.overflow = plain.overflow;
  return w;
}

// The table box: the element's box without what the wrapper took. It fills the wrapper, which has its border-box
// width (a percentage resolved against the wrapper would be one of a percentage).
ComputedStyle table_style(const ComputedStyle& s) {
  const ComputedStyle plain;
  ComputedStyle t = s;
  t.width = plain.width;
  t.margin = plain.margin;
  t.position = plain.position;
  t.transform = plain.transform;
  t.paint_filter = plain.paint_filter;
  t.backdrop_filter = plain.backdrop_filter;
  t.clip_path = plain.clip_path;
  t.will_change_backdrop_root = false;
  t.mask_backdrop_root = false;
  t.mix_blend_mode = plain.mix_blend_mode;
  t.isolation = false;
  t.opacity = plain.opacity;
  t.break_before = plain.break_before;
  t.break_after = plain.break_after;
  t.break_inside = plain.break_inside;
  return t;
}

// A table is never narrower than its columns need, whatever width it is given: one of a given length whose
// content's least width (its columns', its captions') is wider takes that as its minimum. A box sized by its
// content (a cell of given width around it) then asks for that, and the words beside it stay on the sheet.
std::optional<flowable::ContainerFlowable> at_least_its_content(std::optional<flowable::ContainerFlowable> box) {
  const auto length = [](const LengthSpec& l) { return !l.is_unset() && !l.depends_on_reference(); };
  if (!box || !length(box->width) || (!box->min_width.is_unset() && !length(box->min_width))) return box;
  Pt least;
  for (const flowable::Flowable& child : box->children) {
    if (child.out_of_flow()) continue;
    const std::optional<flowable::IntrinsicWidths> w = child.contribution_widths();
    if (!w) return box;
    least = types::pt_max(least, w->min_content);
  }
  const auto r = [&](const LengthSpec& l) { return l.resolve_width(least, box->font_size, box->root_font_size); };
  if (box->box_sizing == types::BoxSizingMode::BorderBox) {
    least = least + r(box->border_width.left) + r(box->border_width.right) + r(box->padding.left) +
            r(box->padding.right);
  }
  if (least > r(box->width) && (box->min_width.is_unset() || least > r(box->min_width))) {
    box->min_width = LengthSpec::Points(least);
  }
  return box;
}

}  // namespace

bool height_as_minimum(ComputedStyle& s) {
  if (s.height.is_unset()) return false;
  const LengthSpec height = s.height;
  s.height = LengthSpec::Auto();
  if (!s.min_height.is_unset() && !height.depends_on_reference() && !s.min_height.depends_on_reference()) {
    const auto points = [&](const LengthSpec& l) { return l.resolve_height(Pt{}, s.font_size, s.root_font_size); };
    if (points(s.min_height) >= points(height)) return true;
  }
  s.min_height = height;
  return true;
}

LengthSpec table_height_within_max(const ComputedStyle& s) {
  const auto length = [](const LengthSpec& l) { return !l.is_unset() && !l.depends_on_reference(); };
  if (!length(s.height) || !length(s.max_height)) return s.height;
  const auto points = [&](const LengthSpec& l) { return l.resolve_height(Pt{}, s.font_size, s.root_font_size); };
  return points(s.max_height) < points(s.height) ? LengthSpec::Points(points(s.max_height)) : s.height;
}

void table_height_as_minimum(ComputedStyle& s) {
  if (!s.max_height.is_unset()) {
    s.height = table_height_within_max(s);
    s.max_height = LengthSpec::Auto();
  }
  height_as_minimum(s);
}

std::optional<flowable::ContainerFlowable> table_box_with_captions(LayoutItems top, LayoutItems table,
                                                                   LayoutItems bottom, const ComputedStyle& given,
                                                                   std::optional<std::string_view> role,
                                                                   const assets::AssetBundle* bundle) {
  std::optional<ComputedStyle> grown;
  if (!given.height.is_unset() || !given.max_height.is_unset()) {
    grown = given;
    table_height_as_minimum(*grown);
  }
  const ComputedStyle& style = grown ? *grown : given;
  if (top.empty() && bottom.empty()) {
    return at_least_its_content(container_flowable_with_role(std::move(table), style, role, bundle));
  }
  LayoutItems children = std::move(top);
  if (std::optional<flowable::ContainerFlowable> box =
          container_flowable_with_role(std::move(table), table_style(style), std::nullopt, bundle)) {
    LayoutItem item;
    item.flowable = std::make_unique<flowable::ContainerFlowable>(std::move(*box));
    children.push_back(std::move(item));
  }
  for (LayoutItem& item : bottom) children.push_back(std::move(item));
  return at_least_its_content(container_flowable_with_role(std::move(children), wrapper_style(style), role, bundle));
}

}  // namespace vellumdex::html
