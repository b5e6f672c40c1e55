// The block container's model: construction, copies, builders, horizontal box resolution and the colour filter.
#include "layout/boxes/container_flowable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace vellumdex::flowable {

// Supplies the values that layout and painting work from: it builds containers, resolves their
// horizontal box and runs a colour through their filter. Each builder works on an expiring
// container, changes it in place and moves it out, so calls chain. The builders leave the shared
// layout cache alone, which holds because layout computation reads none of the fields they set;
// the cache is keyed by available size only, so a builder for a sizing field would have to install
// a new one. resolve_box feeds both layout and split, and depends on nothing but the fields and
// the width passed in.
ContainerFlowable ContainerFlowable::new_pt(std::vector<FlowableBox> children, Pt font_size, Pt root_font_size) {
  ContainerFields fields;
  fields.font_size = font_size;
  fields.root_font_size = root_font_size;
  return ContainerFlowable(fields, FlowableList(std::move(children)));
}

ContainerFlowable ContainerFlowable::with_tag_role(std::string_view role) && {
  tag_role = std::make_shared<const std::string>(role);
  return std::move(*this);
}

ContainerFlowable ContainerFlowable::with_clip_path(std::optional<ClipPathShapeSpec> shape) && {
  clip_path = std::move(shape);
  return std::move(*this);
}

ContainerFlowable ContainerFlowable::with_box_shadows(std::vector<BoxShadowSpec> shadows) && {
  box_shadows = std::move(shadows);
  // Reads the member, because the parameter has already been moved from.
  box_shadow = box_shadows.empty() ? std::nullopt : std::optional<BoxShadowSpec>(box_shadows.front());
  return std::move(*this);
}

static std::optional<PaintFilterSpec> drop_identity(std::optional<PaintFilterSpec> filter) {
  if (filter && filter->is_identity()) return std::nullopt;
  return filter;
}

ContainerFlowable ContainerFlowable::with_paint_filter(std::optional<PaintFilterSpec> filter) && {
  paint_filter = drop_identity(std::move(filter));
  return std::move(*this);
}

ContainerFlowable ContainerFlowable::with_backdrop_filter(std::optional<PaintFilterSpec> filter) && {
  backdrop_filter = drop_identity(std::move(filter));
  return std::move(*this);
}

ContainerFlowable ContainerFlowable::with_background_paint(std::optional<BackgroundPaint> paint) && {
  background_layers.clear();
  // The copy into the list has to come before the move below, which empties the source.
  if (paint) background_layers.push_back(*paint);
  background_paint = std::move(paint);
  return std::move(*this);
}

ContainerFlowable ContainerFlowable::with_background_layers(
    std::vector<BackgroundPaint> layers, std::vector<BackgroundSizeSpec> sizes,
    std::vector<BackgroundPositionSpec> positions, std::vector<BackgroundRepeatSpec> repeats,
    std::vector<BackgroundBox> origins, std::vector<BackgroundBox> clips) && {
  background_layers = std::move(layers);
  background_sizes = std::move(sizes);
  background_positions = std::move(positions);
  background_repeats = std::move(repeats);
  background_origins = std::move(origins);
  background_clips = std::move(clips);
  background_paint =
      background_layers.empty() ? std::nullopt : std::optional<BackgroundPaint>(background_layers.front());
  return std::move(*this);
}

ResolvedBox ContainerFlowable::resolve_box(Pt avail_w) const {
  const Pt W = avail_w;
  auto r = [&](const LengthSpec& l) { return l.resolve_width(W, font_size, root_font_size); };
  auto edges = [&](const EdgeSpecs& e) { return Edges{r(e.top), r(e.right), r(e.bottom), r(e.left)}; };

  ResolvedBox box;
  box.margin = edges(margin);  // Auto margins resolve to 0 here
  box.border = edges(border_width);
  box.padding = edges(padding);
  const Pt zero{};
  const Pt E = box.border.left + box.border.right + box.padding.left + box.padding.right;
  const bool border_box = box_sizing == types::BoxSizingMode::BorderBox;

  Pt cw;
  Pt B;  // the border-box width under BorderBox, once a width or a limit fixed it
  bool border_box_from_b = false;
  if (width.kind() == LengthKind::Auto) {
    cw = types::pt_max(W - box.margin.left - box.margin.right - box.border.left - box.border.right -
                           box.padding.left - box.padding.right,
                       zero);
  } else {
    const Pt w = r(width);
    if (border_box) {
      // With a width of 200 and 24 of borders and padding, the content gets 176. With a width of
      // 20 the content stops at 0 while the border box stays 20, narrower than its own edges; that
      // is why B is kept apart from cw + E.
      B = types::pt_max(w, zero);
      cw = types::pt_max(B - E, zero);
      border_box_from_b = true;
    } else {
      cw = w;
    }
  }

  const bool has_max = !max_width.is_unset();
  const bool has_min = !min_width.is_unset();
  if (!border_box) {
    if (has_max) cw = types::pt_min(cw, r(max_width));
    if (has_min) cw = types::pt_max(cw, r(min_width));
  } else if (has_max || has_min) {
    // An auto width has fixed no border box yet, so it is rebuilt from the content before the
    // limits apply. With 500 available, no margins and 24 of edges, B is 500; a maximum of 300
    // then gives B 300 and content 276.
    if (!border_box_from_b) B = cw + E;
    if (has_max) B = types::pt_min(B, r(max_width));
    // Applied after the maximum so that the minimum wins: a maximum of 100 with a minimum of 150
    // gives 150.
    if (has_min) B = types::pt_max(B, r(min_width));
    cw = types::pt_max(B - E, zero);
    border_box_from_b = true;
  }
  // Catches a content-box width or maximum that resolves below zero; the other paths have clamped
  // already.
  cw = types::pt_max(cw, zero);
  box.content_width = cw;
  box.border_box_width = border_box_from_b ? B : cw + E;

  // Auto horizontal margins share what is left of the available width, never below zero.
  const bool auto_left = margin.left.kind() == LengthKind::Auto;
  const bool auto_right = margin.right.kind() == LengthKind::Auto;
  if (auto_left || auto_right) {
    // Auto margins counted as 0 when an auto width was resolved, so space is left here only if a
    // limit or a given width made the box narrower. A 300 border box in 500 with both margins auto
    // gets 100 on each side.
    Pt rest = W - box.border_box_width;
    if (!auto_left) rest = rest - box.margin.left;
    if (!auto_right) rest = rest - box.margin.right;
    rest = types::pt_max(rest, zero);
    if (auto_left && auto_right) {
      // The left margin takes the larger half when the milli-points do not divide evenly.
      const int64_t m = rest.to_millis();
      box.margin.left = Pt::from_millis(m - m / 2);
      // Subtracting, rather than halving again, keeps the sum exact: 5 milli-points split into 3
      // and 2.
      box.margin.right = rest - box.margin.left;
    } else if (auto_left) {
      box.margin.left = rest;
    } else {
      box.margin.right = rest;
    }
  }
  return box;
}

Color ContainerFlowable::apply_paint_filter_color(Color color) const {
  if (!paint_filter) return color;
  const PaintFilterSpec& f = *paint_filter;
  constexpr float kEps = 0.000001f;
  // NaN fails the comparison and becomes 0.
  auto positive_or_zero = [](float v) { return v > 0 ? v : 0.0f; };
  auto unit = [](float v) { return std::fmin(std::fmax(v, 0.0f), 1.0f); };  // NaN gives 0
  const float sat = positive_or_zero(f.saturate);
  const float bri = positive_or_zero(f.brightness);
  const float con = positive_or_zero(f.contrast);
  const float inv = unit(f.invert);
  const float sep = unit(f.sepia);
  const float hue = f.hue_rotate;

  // Returning early also skips the final clamp, so neutral settings hand back the input channels
  // exactly.
  if (std::fabs(sat - 1) <= kEps && std::fabs(bri - 1) <= kEps && std::fabs(con - 1) <= kEps &&
      std::fabs(hue) <= kEps && inv <= kEps && sep <= kEps) {
    return color;
  }

  float c[3] = {color.r, color.g, color.b};
  const float luma = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
  // Saturation scales the distance from luma, then contrast the distance from 0.5. Pure red at
  // saturation 0 becomes 0.2126 in each channel; contrast 2 takes that to -0.0748, which stays
  // negative for the steps below.
  for (float& x : c) x = (luma + sat * (x - luma) - 0.5f) * con + 0.5f;

  auto apply_matrix = [&](const float m[3][3]) {
    // The inputs are copied first because each row needs all three old channels while c is being
    // overwritten.
    float in[3] = {c[0], c[1], c[2]};
    for (int i = 0; i < 3; ++i) c[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
  };

  if (std::fabs(hue) > kEps) {
    // The hueRotate colour matrix of the filter-effects model.
    const float cs = std::cos(hue);
    const float sn = std::sin(hue);
    // Each row sums to 1 at every angle, so greys keep their value. The angle is in radians.
    const float m[3][3] = {
        {0.213f + cs * 0.787f - sn * 0.213f, 0.715f - cs * 0.715f - sn * 0.715f, 0.072f - cs * 0.072f + sn * 0.928f},
        {0.213f - cs * 0.213f + sn * 0.143f, 0.715f + cs * 0.285f + sn * 0.140f, 0.072f - cs * 0.072f - sn * 0.283f},
        {0.213f - cs * 0.213f - sn * 0.787f, 0.715f - cs * 0.715f + sn * 0.715f, 0.072f + cs * 0.928f + sn * 0.072f},
    };
    apply_matrix(m);
  }
  if (inv > kEps) {
    // An amount of 0.25 turns 0.8 into 0.65; an amount of 0.5 turns every channel into 0.5.
    for (float& x : c) x = (1 - x) * inv + x * (1 - inv);
  }
  if (sep > kEps) {
    // The full sepia matrix weighted by the amount, plus the unchanged channel weighted by the rest.
    const float k = 1 - sep;
    const float m[3][3] = {
        {0.393f + 0.607f * k, 0.769f - 0.769f * k, 0.189f - 0.189f * k},
        {0.349f - 0.349f * k, 0.686f + 0.314f * k, 0.168f - 0.168f * k},
        {0.272f - 0.272f * k, 0.534f - 0.534f * k, 0.131f + 0.869f * k},
    };
    apply_matrix(m);
  }
  // The only clamp on the channels comes after brightness, so 1.5 at brightness 0.5 ends as 0.75
  // rather than 0.5.
  for (float& x : c) x = unit(x * bri);
  return Color{c[0], c[1], c[2]};
}

canvas::cmd::BeginTag table_part_begin_tag(std::string_view role, const TablePartTag& part) {
  canvas::cmd::BeginTag tag;
  tag.role = std::string(role);
  tag.scope = part.scope;
  tag.table_id = part.table_id;
  tag.col_index = part.col_index;
  tag.group_only = true;
  const size_t first = part.col_index.value_or(0);
  // The count is read through the pointer now, so it must be filled in before the tag is made.
  const size_t end = part.span_to ? *part.span_to : 0;
  // Column 2 with a count of 5 spans 3. Without a count, or with one not past the column, the span
  // is 1, and the test keeps the unsigned subtraction from wrapping.
  tag.col_span = static_cast<uint32_t>(std::min<size_t>(end > first ? end - first : 1, UINT32_MAX));
  tag.row_index = part.row_index;
  return tag;
}

}  // namespace vellumdex::flowable
