// The block container's painting order: structure tag, transforms, clip path, clip rectangle, outer shadows,
// background colour and layers, inset shadows, border, outline, overflow clip, containing block, then the children
// in stacking order at their static positions.
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "core/canvas.h"
#include "layout/paint/background_painter.h"
#include "layout/paint/border_painter.h"
#include "layout/paint/box_shadow_painter.h"
#include "layout/paint/clip_path_painter.h"
#include "layout/boxes/container_flowable.h"
#include "layout/boxes/landing_page.h"
#include "layout/boxes/page_area_reach.h"
#include "layout/boxes/place_note_flowable.h"
#include "layout/boxes/positioned_past_clips.h"
#include "layout/paint/outer_shadow_painter.h"
#include "layout/paint/outline_painter.h"
#include "layout/paint/rounded_corners.h"
#include "layout/paint/transform_commands.h"
#include "layout/pagination/frame.h"
#include "layout/pagination/page_continuations.h"

namespace vellumdex::flowable {

namespace {

// The padding box `p` as a box clipping one axis alone cuts it: along the other axis it reaches a page beyond the
// page's edges on both sides, in the current user space, so that nothing drawn there is cut.
Rect one_axis_clip(const canvas::Canvas& canvas, const Rect& p, OverflowClipAxes axes) {
  Rect page = p;
  if (const std::optional<canvas::PageMatrix> back = canvas.to_page().inverted()) {
    const Size size = canvas.page_size();
    page = back->bounds_of(Rect{Pt{}, Pt{}, size.width, size.height});
  }
  if (axes == OverflowClipAxes::X) {
    const Pt top = types::pt_min(page.y, p.y), bottom = types::pt_max(page.y + page.height, p.y + p.height);
    const Pt reach = bottom - top;
    return Rect{p.x, top - reach, p.width, reach * 3};
  }
  const Pt left = types::pt_min(page.x, p.x), right = types::pt_max(page.x + page.width, p.x + p.width);
  const Pt reach = right - left;
  return Rect{left - reach, p.y, reach * 3, p.height};
}

}  // namespace

void ContainerFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  const auto draw_box = [&](canvas::Canvas& c) {
    if (!draw_into_form(c, x, y, avail_w, avail_h)) paint_box(c, x, y, avail_w, avail_h);
  };
  if (!transforms.empty()) {
    if (const std::optional<PastBottom> below = transformed_out_of_page_area(canvas, x, y, avail_w, avail_h)) {
      // Something it draws may still reach in: a child moved back by its offsets, text running out of it.
      const std::optional<Rect> drawn = drawn_by_box(canvas, drawn_extent_memo, Rect{x, y, avail_w, avail_h}, draw_box);
      if (!drawn) return;
      if (reaches_into(*drawn, canvas.page_area(), *below)) {
        draw_box_let_in(canvas, *drawn, draw_box);
      } else {
        // Left out here, it still sends on what its children's offsets land on a later page.
        carry_from_box_left_out(canvas, *drawn, draw_box);
      }
      return;
    }
  }
  draw_box(canvas);
}

canvas::PageMatrix ContainerFlowable::own_transform_map(Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  const ContainerLayout layout = cached_layout(avail_w, avail_h);
  const Rect b{x + layout.margin.left, y + layout.margin.top, layout.border_box_width, layout.border_box_height};
  // Read off a scratch canvas, so that nothing is recorded on the page.
  canvas::Canvas scratch(Size{});
  open_transform_bracket(scratch, transforms, b, transform_origin_x, transform_origin_y, font_size, root_font_size);
  return scratch.to_page();
}

std::optional<PastBottom> ContainerFlowable::transformed_out_of_page_area(const canvas::Canvas& canvas, Pt x, Pt y,
                                                                         Pt avail_w, Pt avail_h) const {
  const ContainerLayout layout = cached_layout(avail_w, avail_h);
  const Rect b{x + layout.margin.left, y + layout.margin.top, layout.border_box_width, layout.border_box_height};
  const Rect area = canvas.page_area();
  const Rect moved = canvas.to_page().then_inside(own_transform_map(x, y, avail_w, avail_h)).bounds_of(b);
  // A transform moves what the box paints, not where the pages are cut: what it moves wholly below the area no
  // later page shows. A box already standing there was put there by the flow, which draws it on.
  const PastBottom below =
      outside_page_area(on_page(canvas, b), area, PastBottom::Outside) ? PastBottom::GoesOn : PastBottom::Outside;
  if (!outside_page_area(moved, area, below)) return std::nullopt;
  return below;
}

void ContainerFlowable::paint_box(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  const Pt zero{};
  // What the box's clips (its overflow, its clip path) hide wholly is not written at all: no ink, no text a reader
  // would find where nothing shows, no structure element left holding nothing (the box's own included).
  std::optional<canvas::Canvas::ClipRun> clip_run;
  if (overflow_clip || clip_path || clip_rect) clip_run = canvas.begin_clip_run();
  // Positioned boxes inside whose containing block lies outside this box show past its overflow clip.
  std::optional<PositionedPastClips> past_clips;
  if ((overflow_clip || clip_path) && !containing_block) {
    past_clips.emplace(canvas, overflow_clip, clip_path.has_value());
  }
  const bool tagged = tag_role != nullptr;
  // A box named for readers (an icon link's picture drawn with CSS) marks its decorations as its own content.
  const bool named = tagged && alt != nullptr && !table_part;
  if (named) {
    canvas.begin_tag(*tag_role, *alt, std::nullopt, std::nullopt, std::nullopt, false);
  } else if (tagged && table_part) {
    canvas.begin_tag(table_part_begin_tag(*tag_role, *table_part));
  } else if (tagged) {
    canvas.begin_tag(*tag_role, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
  }

  const ContainerLayout layout = cached_layout(avail_w, avail_h);
  const Rect b{x + layout.margin.left, y + layout.margin.top, layout.border_box_width, layout.border_box_height};
  const ResolvedBorderRadii radii = border_radius.resolve(b.width, b.height, font_size, root_font_size);
  const Pt r_min = radii.smallest();
  const Rect p{b.x + layout.border.left, b.y + layout.border.top,
               types::pt_max(b.width - layout.border.left - layout.border.right, zero),
               types::pt_max(b.height - layout.border.top - layout.border.bottom, zero)};

  const bool transformed = !transforms.empty();
  if (transformed) {
    open_transform_bracket(canvas, transforms, b, transform_origin_x, transform_origin_y, font_size, root_font_size);
  }
  // Measured where it is drawn: after its own transform and those of the boxes around it. A hidden box paints
  // nothing of its own, so only what it holds and shows is noted, by that content's own drawing.
  if (const Pt right = visible ? right_on_page(canvas, b) : Pt{}; visible && past_right_edge(right)) {
    // Named by its width when no element with a selector holds it.
    char what[64];
    std::snprintf(what, sizeof what, "a box %.1fpt wide", static_cast<double>(b.width.to_f32()));
    // A box of a given width is wide by itself; one that fills its container is wide by that container.
    const LengthKind kind = width.kind();
    const bool own = kind == LengthKind::Points || kind == LengthKind::Em || kind == LengthKind::Rem;
    note_drawn_right_edge(right, what, own);
  }
  const bool clipped = clip_path.has_value();
  if (clipped) {
    // A part of a box split over pages is clipped as the whole box would be, standing at the part's top.
    const Rect clip_box = whole_clip_height ? Rect{b.x, b.y, b.width, *whole_clip_height} : b;
    const Pt content_height =
        whole_clip_height ? types::pt_max(clip_box.height - layout.border.top - layout.padding.top -
                                              layout.padding.bottom - layout.border.bottom,
                                          zero)
                          : layout.content_height;
    const ResolvedBorderRadii clip_radii =
        whole_clip_height ? border_radius.resolve(clip_box.width, clip_box.height, font_size, root_font_size) : radii;
    const ClipBoxGeometry geometry{x,      y,      layout.margin, layout.border, layout.padding, layout.content_width,
                                   content_height, clip_box};
    apply_clip_path(canvas, *clip_path, clip_path_box, geometry, clip_radii, font_size, root_font_size);
  }
  if (clip_rect) {
    // Its edges from the border box's top left corner; auto ones are the border box's own.
    const auto edge = [&](const LengthSpec& l, Pt automatic) {
      return l.kind() == LengthKind::Auto ? automatic : l.resolve_width(zero, font_size, root_font_size);
    };
    const Pt top = edge(clip_rect->top, zero), right = edge(clip_rect->right, b.width);
    const Pt bottom = edge(clip_rect->bottom, b.height), left = edge(clip_rect->left, zero);
    canvas.save_state();
    canvas.clip_rect(b.x + left, b.y + top, types::pt_max(right - left, zero), types::pt_max(bottom - top, zero));
  }

  if (visible) {
    // Decorations carry no content: tagged output marks them as artifacts, outside the structure tree.
    const size_t decoration = named ? 0 : canvas.begin_decoration();
    draw_outer_box_shadows(canvas, *this, b, r_min, radii);
    const BackgroundGeometry background{b.x,
                                        b.y,
                                        b.width,
                                        b.height,
                                        layout.border,
                                        layout.padding.top,
                                        layout.padding.left,
                                        layout.content_width,
                                        layout.content_height,
                                        radii};
    draw_background_color(canvas, *this, background);
    draw_background_layers(canvas, *this, background);

    // Inset shadows lie inside the padding box: the border is drawn around them, not over them.
    // (The inner radii only for a box that has shadows: most boxes have none.)
    if (!box_shadows.empty()) {
      draw_inset_box_shadows(canvas, *this, p.x, p.y, p.width, p.height, inset_clip_radii_edges(radii, layout.border));
    }
    std::array<Color, 4> colors;
    for (size_t i = 0; i < 4; ++i) colors[i] = apply_paint_filter_color(border_color[i]);
    // A transparent side keeps its place in the layout; it is only left out of the painting.
    Edges painted = layout.border;
    if (border_transparent[0]) painted.top = Pt{};
    if (border_transparent[1]) painted.right = Pt{};
    if (border_transparent[2]) painted.bottom = Pt{};
    if (border_transparent[3]) painted.left = Pt{};
    draw_box_border(canvas, b.x, b.y, b.width, b.height, painted, colors, border_style, radii);
    if (outline_visible) {
      const Pt w = outline_width.resolve_width(b.width, font_size, root_font_size);
      if (w > zero) {
        const Pt offset = outline_offset.resolve_width(b.width, font_size, root_font_size);
        draw_outline(canvas, b.x, b.y, b.width, b.height, w, offset, outline_style,
                     apply_paint_filter_color(outline_color), radii);
      }
    }
    if (!named) canvas.end_decoration(decoration);
  }

  // The first part of a box of given height split over pages places its children in the whole box: the padding
  // box they stand in, and are clipped to, reaches down to the whole box's bottom edge.
  const Pt placing_h = draws_whole_positioned() ? types::pt_max(*whole_padding_height, p.height) : p.height;
  if (overflow_clip) {
    canvas.save_state();
    // The box's outer smallest radius, not reduced by the border widths.
    if (overflow_clip_axes != OverflowClipAxes::Both) {
      const Rect c = one_axis_clip(canvas, Rect{p.x, p.y, p.width, placing_h}, overflow_clip_axes);
      canvas.clip_rect(c.x, c.y, c.width, c.height);
    } else if (r_min > zero) {
      rounded_rect_path(canvas, p.x, p.y, p.width, placing_h, r_min);
      canvas.clip_path(false);
    } else {
      canvas.clip_rect(p.x, p.y, p.width, placing_h);
    }
  }
  if (containing_block) canvas.push_containing_block(p.x, p.y, p.width, placing_h);

  {
    // What the clip cuts at the padding box's right edge is not drawn past the page.
    std::optional<ScopedClipRight> clip_right;
    // One clipping the y axis alone cuts nothing at the right, but still clips what it holds.
    if (clips_x()) {
      clip_right.emplace(right_on_page(canvas, p));
    } else if (overflow_clip) {
      clip_right.emplace(Pt::max());
    }
    // A box that clips holds what its flow moves onto later pages only where it is the first part of a box of
    // given height split over pages: its parts there hold it.
    PageContinuations* const pages = overflow_clip ? current_page_continuations() : nullptr;
    std::optional<WholeBoxPlacing> outer_flow_placing;
    if (pages) {
      outer_flow_placing = std::exchange(pages->flow_placing, std::nullopt);
      if (draws_whole_positioned() && clips_y() && canvas.to_page().is_translation()) {
        const canvas::PageMatrix& m = canvas.to_page();
        pages->flow_placing =
            WholeBoxPlacing{Rect{p.x + Pt::from_f64(m.e), p.y + Pt::from_f64(m.f), p.width, placing_h}};
      }
    }
    draw_children(canvas, layout, x, y);
    if (pages) pages->flow_placing = outer_flow_placing;
  }

  if (containing_block) canvas.pop_containing_block();
  if (overflow_clip) canvas.restore_state();
  if (clip_rect) canvas.restore_state();
  if (past_clips) past_clips->draw_held(canvas);
  if (clipped) canvas.restore_state();
  if (transformed) canvas.restore_state();
  if (tagged) canvas.end_tag();
  if (clip_run) canvas.end_clip_run(*clip_run);
}

void ContainerFlowable::draw_children(canvas::Canvas& canvas, const ContainerLayout& layout, Pt x, Pt y) const {
  const Pt zero{};
  // Border box, padding box and content origin.
  const Pt bx = x + layout.margin.left;
  const Pt by = y + layout.margin.top;
  const Pt px = bx + layout.border.left;
  const Pt py = by + layout.border.top;
  const Pt pw = types::pt_max(layout.border_box_width - layout.border.left - layout.border.right, zero);
  const Pt ph = types::pt_max(layout.border_box_height - layout.border.top - layout.border.bottom, zero);
  const Pt cx = px + layout.padding.left;
  const Pt cy = py + layout.padding.top;

  auto measured_height = [&](size_t i) {
    return children.child_height(i, layout.content_width, layout.child_available_height);
  };

  // Out-of-flow children keep their static position: the content left edge, below the in-flow children
  // before them. In-flow children with a z-index (relatively positioned) stack with them, at their place in the flow.
  struct Positioned {
    size_t index;  // SIZE_MAX for a child handed over from another part, which `moved` names
    Pt y;
    int32_t z;
    const Flowable* moved = nullptr;
  };
  std::vector<Positioned> below, at_zero, above;
  // A relatively positioned child of z-index 0 after an absolutely positioned one of the same level paints after
  // it, in document order; before any such box the flow's order is that order already.
  const auto stacks_at_zero = [&](const Flowable& child) { return !at_zero.empty() && child.is_positioned(); };
  std::vector<size_t> in_flow_at_zero;
  // Children handed over from other parts of a split box: those from the parts before come before this part's
  // own children, those from the parts after it after them.
  auto add_moved = [&](bool from_before) {
    if (!moved_positioned) return;
    for (const auto& f : *moved_positioned) {
      // The first part of a box that places them as a whole draws those of the parts after it.
      if ((!whole_padding_height && f->placed_from_bottom()) != from_before) continue;
      const int32_t z = f->z_index();
      (z < 0 ? below : z == 0 ? at_zero : above).push_back(Positioned{SIZE_MAX, cy, z, f.get()});
    }
  };
  add_moved(true);
  Pt cursor = cy;
  for (size_t i = 0; i < children.size(); ++i) {
    const Flowable& child = children[i];
    const int32_t z = child.z_index();
    if (child.out_of_flow()) {
      if (positioned_drawn_elsewhere(child)) continue;
      (z < 0 ? below : z == 0 ? at_zero : above).push_back(Positioned{i, cursor, z});
    } else {
      if (z != 0) {
        (z < 0 ? below : above).push_back(Positioned{i, cursor, z});
      } else if (stacks_at_zero(child)) {
        at_zero.push_back(Positioned{i, cursor, z});
        in_flow_at_zero.push_back(i);
      }
      cursor += measured_height(i);
    }
  }
  add_moved(false);
  // Entries are made in child order, so a stable sort by z-index keeps child order among equals.
  auto by_z = [](const Positioned& a, const Positioned& b) { return a.z < b.z; };
  std::stable_sort(below.begin(), below.end(), by_z);
  std::stable_sort(above.begin(), above.end(), by_z);

  // A space of this size or more counts as unbounded for children that draw with the containing block's space.
  const Pt unbounded_draw_space = Pt::new_pt(100'000'000);
  auto draw_in_flow = [&](const Flowable& child, size_t i, Pt at) {
    const Pt h = measured_height(i);
    Pt draw_h = h;
    if (child.prefers_containing_block_draw_space() && layout.child_available_height < unbounded_draw_space) {
      draw_h = layout.child_available_height;
    }
    child.draw(canvas, cx, at, layout.content_width, draw_h);
    return h;
  };
  // Children this part places as the whole box: those landing on a later page go there, inside this box's clip.
  PageContinuations* const placing_pages = draws_whole_positioned() ? current_page_continuations() : nullptr;
  std::optional<WholeBoxPlacing> placing;
  if (placing_pages) {
    placing.emplace();
    if (clips_y() && canvas.to_page().is_translation()) {
      const canvas::PageMatrix& m = canvas.to_page();
      placing->clip = Rect{px + Pt::from_f64(m.e), py + Pt::from_f64(m.f), pw,
                           types::pt_max(*whole_padding_height, ph)};
    }
  }
  auto draw_out_of_flow = [&](const Flowable& child, Pt at) {
    const bool placed = placing_pages && !child.is_fixed_positioned() && !child.uses_static_y();
    if (placed) placing_pages->placing = placing;
    child.draw(canvas, cx, at, pw, ph);
    if (placed) placing_pages->placing.reset();
  };
  auto draw_positioned = [&](const std::vector<Positioned>& list) {
    for (const auto& e : list) {
      if (e.moved) {
        draw_out_of_flow(*e.moved, e.y);
        continue;
      }
      const Flowable& child = children[e.index];
      // Drawn before its place is met (below the flow, or noted by a box drawn after this one) or after it: its
      // place is given here.
      const std::optional<SourcePlace> place = child.source_place();
      const canvas::TagSlotScope at_place(canvas, place ? std::optional<uint32_t>(place->number) : std::nullopt);
      if (child.out_of_flow()) {
        draw_out_of_flow(child, e.y);
      } else {
        draw_in_flow(child, e.index, e.y);
      }
    }
  };

  // Children overflowing a given height (or a maximum) are visible; where they would run past the page's bottom
  // edge they continue on the next pages instead, as the flow would.
  const PageContinuations* pages = nullptr;
  if (!clips_y() && layout.flow_height > layout.content_height) {
    pages = current_page_continuations();
    if (pages && (pages->drawing_fixed || !(cy < pages->content_bottom &&
                                             cy + layout.flow_height > pages->content_bottom))) {
      pages = nullptr;
    }
  }

  draw_positioned(below);
  cursor = cy;
  for (size_t i = 0; i < children.size(); ++i) {
    const Flowable& child = children[i];
    // The children are met here in source order: a positioned one notes its place, where its elements stand
    // however it is drawn (below the flow, above it, past a clip, on another page; in the flow, right here).
    if (const std::optional<SourcePlace> place = child.source_place(); place && !place->noted_apart) {
      canvas.note_tag_slot(place->number);
    }
    if (child.out_of_flow()) continue;
    if (child.z_index() != 0 ||
        std::binary_search(in_flow_at_zero.begin(), in_flow_at_zero.end(), i)) {
      cursor += measured_height(i);
      continue;
    }
    if (pages && cursor + measured_height(i) > pages->content_bottom) {
      continue_overflow(canvas, layout, i, cursor, cx, pages->content_bottom);
      break;
    }
    const canvas::TagSlotScope given(canvas, child_slots && i < child_slots->size()
                                                 ? std::optional<uint32_t>((*child_slots)[i])
                                                 : std::nullopt);
    cursor += draw_in_flow(child, i, cursor);
  }
  draw_positioned(at_zero);
  draw_positioned(above);
}

void ContainerFlowable::continue_overflow(canvas::Canvas& canvas, const ContainerLayout& layout, size_t first,
                                          Pt cursor, Pt cx, Pt bottom) const {
  const Pt cw = layout.content_width;
  const Flowable& child = children[first];
  const Pt room = bottom - cursor;
  FlowableBox child_rest;
  if (room > Pt{}) {
    const PageContinuations& pages = *current_page_continuations();
    const frame::FrameHeightScope asking(pages.content_bottom - pages.content_top);
    if (auto parts = child.split(cw, room); parts && parts->first && parts->rest) {
      const Pt h = parts->first->wrap(cw, room).height;
      if (h > Pt{} && h <= room) {
        parts->first->draw(canvas, cx, cursor, cw, h);
        child_rest = std::move(parts->rest);
      }
    }
  }
  // What goes on: the rest of this child (or all of it) and the in-flow children after it. Positioned children
  // were drawn here at their places; a run without them is shared, not copied.
  const size_t n = children.size();
  bool plain = true;
  for (size_t i = first + 1; i < n && plain; ++i) plain = !children[i].out_of_flow() && children[i].z_index() == 0;
  FlowableList rest;
  if (plain) {
    rest = child_rest ? children.slice(first + 1, n, std::move(child_rest), nullptr) : children.slice(first, n, nullptr, nullptr);
  } else {
    std::vector<FlowableBox> kept;
    kept.push_back(child_rest ? std::move(child_rest) : child.clone_box());
    for (size_t i = first + 1; i < n; ++i) {
      if (!children[i].out_of_flow() && children[i].z_index() == 0) {
        kept.push_back(children[i].clone_box());
      } else if (const std::optional<SourcePlace> place = children[i].source_place(); place && !place->noted_apart) {
        // Drawn here already; its place goes on with the children around it.
        kept.push_back(std::make_unique<PlaceNote>(*place));
      }
    }
    rest = FlowableList(std::move(kept));
  }
  ContainerFields bare;
  bare.font_size = font_size;
  bare.root_font_size = root_font_size;
  bare.tag_role = tag_role;
  bare.table_part = table_part;
  // A child carried whole whose height is a share of this box's (a full-height section below a full-height one)
  // keeps that share on the next page: its content then goes on past it there, page after page, as here. Without
  // this box around it, it would measure as tall as its content and be cut at the page edge.
  if (!child_rest && child.prefers_containing_block_draw_space() && layout.child_available_height < kUnboundedHeight) {
    bare.height = LengthSpec::Points(layout.child_available_height);
  }
  auto box = std::make_unique<ContainerFlowable>(ContainerFlowable(bare, std::move(rest)));
  current_page_continuations()->pending.push_back(
      Continuation{std::move(box), cx, cw, Pt{}, std::nullopt, false, canvas.innermost_tag_slot()});
}

}  // namespace vellumdex::flowable
