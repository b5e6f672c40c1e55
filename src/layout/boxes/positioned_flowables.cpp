#include "layout/boxes/positioned_flowables.h"

#include <optional>
#include <utility>

#include "core/canvas.h"
#include "layout/boxes/container_flowable.h"
#include "layout/boxes/landing_page.h"
#include "layout/boxes/page_area_reach.h"
#include "layout/boxes/positioned_past_clips.h"
#include "layout/paint/ancestor_groups.h"
#include "layout/paint_log.h"
#include "layout/pagination/element_names.h"
#include "layout/pagination/frame.h"
#include "layout/pagination/page_continuations.h"
#include "layout/pagination/wide_content.h"

namespace vellumdex::flowable {

using types::pt_max;
using types::pt_min;

namespace {

// Only the Auto tag means "not set" for offsets and sizes.
bool is_set(const LengthSpec& l) { return l.kind() != LengthKind::Auto; }

// Clips what follows to the page area's left and top edges, taken on the page whatever transform is current:
// nothing is cut at the right and bottom edges, past which content stays drawn as flow content does. Drawn aside
// to be measured, content below the sheet is not cut either: there it goes on over the next pages.
void clip_at_area_left_and_top(canvas::Canvas& canvas) {
  const Rect area = canvas.page_area();
  const Size page = canvas.page_size();
  const Pt w = pt_max(page.width - area.x, Pt{});
  const Pt h = measuring_aside() ? kUnboundedHeight : pt_max(page.height - area.y, Pt{});
  const canvas::PageMatrix& m = canvas.to_page();
  if (m.is_translation()) {
    canvas.clip_rect(area.x - Pt::from_f64(m.e), area.y - Pt::from_f64(m.f), w, h);
    return;
  }
  // A map that flattens the plane shows nothing: there is nothing to clip.
  const std::optional<canvas::PageMatrix> back = m.inverted();
  if (!back) return;
  const double x0 = area.x.to_f64(), y0 = area.y.to_f64(), x1 = x0 + w.to_f64(), y1 = y0 + h.to_f64();
  auto corner = [&](double x, double y) {
    return std::pair{Pt::from_f64(back->x_of(x, y)), Pt::from_f64(back->y_of(x, y))};
  };
  const auto [ax, ay] = corner(x0, y0);
  const auto [bx, by] = corner(x1, y0);
  const auto [cx, cy] = corner(x1, y1);
  const auto [dx, dy] = corner(x0, y1);
  canvas.push_command(canvas::cmd::MoveTo{ax, ay});
  canvas.push_command(canvas::cmd::LineTo{bx, by});
  canvas.push_command(canvas::cmd::LineTo{cx, cy});
  canvas.push_command(canvas::cmd::LineTo{dx, dy});
  canvas.push_command(canvas::cmd::ClosePath{});
  canvas.clip_path(false);
}

// A box's painted rectangle `r` (drawn at px, py with width w and height h) on the page, after the ancestors'
// transforms and the box's own: a box its own transform moves (an off-canvas menu translated out of view) is taken
// where it is drawn.
Rect painted_on_page(const canvas::Canvas& canvas, const Flowable& content, Pt px, Pt py, Pt w, Pt h, const Rect& r) {
  const auto* box = dynamic_cast<const ContainerFlowable*>(&content);
  if (box == nullptr || box->transforms.empty()) return on_page(canvas, r);
  return canvas.to_page().then_inside(box->own_transform_map(px, py, w, h)).bounds_of(r);
}

// Percentages of a positioned box's margins, padding and width and height limits are of its containing block, as
// its width's and height's are, not of the room it is offered (a drawer 40% wide pulled back by margin-left: -50%
// moves by half the page area; a modal 50% wide with max-width: 40% is 40% of the page area wide): a copy of the
// box with them resolved there. None for content that is no block box or has no such percentage.
FlowableBox with_percentages_of_containing_block(const Flowable& inner, Pt cb_w, Pt cb_h) {
  const auto* box = dynamic_cast<const ContainerFlowable*>(&inner);
  if (box == nullptr) return nullptr;
  auto percent = [](const EdgeSpecs& e) {
    return e.top.depends_on_reference() || e.right.depends_on_reference() || e.bottom.depends_on_reference() ||
           e.left.depends_on_reference();
  };
  auto limit = [](const LengthSpec& l) { return !l.is_unset() && l.depends_on_reference(); };
  const bool limits = limit(box->min_width) || limit(box->max_width) || limit(box->min_height) ||
                      limit(box->max_height);
  if (!percent(box->margin) && !percent(box->padding) && !limits) return nullptr;
  ContainerFlowable copy = *box;
  const Pt fs = copy.font_size, rfs = copy.root_font_size;
  for (EdgeSpecs* edges : {&copy.margin, &copy.padding}) {
    for (LengthSpec* l : {&edges->top, &edges->right, &edges->bottom, &edges->left}) {
      if (l->depends_on_reference()) *l = LengthSpec::Points(l->resolve_width(cb_w, fs, rfs));
    }
  }
  for (LengthSpec* l : {&copy.min_width, &copy.max_width}) {
    if (limit(*l)) *l = LengthSpec::Points(l->resolve_width(cb_w, fs, rfs));
  }
  for (LengthSpec* l : {&copy.min_height, &copy.max_height}) {
    if (limit(*l)) *l = LengthSpec::Points(l->resolve_height(cb_h, fs, rfs));
  }
  // Copies share their layout cache, which holds the layout of the box as it was.
  copy.layout_cache = std::make_shared<ContainerLayoutCache>();
  return std::make_unique<ContainerFlowable>(std::move(copy));
}

// The margin box of content drawn with width w and height h: a block box's own, which its margins, padding and
// limits make other than the room it was handed; that room for other content.
Size margin_box_of(const Flowable& content, Pt w, Pt h) {
  const auto* box = dynamic_cast<const ContainerFlowable*>(&content);
  if (box == nullptr) return Size{w, h};
  const ContainerLayout layout = box->cached_layout(w, h);
  return Size{layout.outer_width, layout.outer_height};
}

// A box of auto height between a top and a bottom offset fills the room between them with its margin box,
// whatever its content's height: a copy of the box with that height given (its own limits still apply). None
// for content that is no block box or has a height of its own.
FlowableBox stretched_to_height(const Flowable& inner, Pt width, Pt height) {
  const auto* box = dynamic_cast<const ContainerFlowable*>(&inner);
  if (box == nullptr || is_set(box->height)) return nullptr;
  ContainerFlowable copy = *box;
  const ResolvedBox edges = copy.resolve_box(width);
  Pt around = edges.margin.top + edges.margin.bottom;
  if (copy.box_sizing != types::BoxSizingMode::BorderBox) {
    around += edges.border.top + edges.padding.top + edges.padding.bottom + edges.border.bottom;
  }
  copy.height = LengthSpec::Points(pt_max(height - around, Pt{}));
  // Copies share their layout cache, which holds the layout of the unstretched box.
  copy.layout_cache = std::make_shared<ContainerLayoutCache>();
  return std::make_unique<ContainerFlowable>(std::move(copy));
}

// The rectangle a box drawn at (px, py) with width w and height h paints itself: a block box's border box, which
// negative margins may carry away from (px, py) (a drawer pulled out by margin-left: -75%); for other content, the
// room it takes.
Rect own_box(const Flowable& content, Pt px, Pt py, Pt w, Pt h, Size wrapped) {
  if (const auto* box = dynamic_cast<const ContainerFlowable*>(&content)) {
    const ContainerLayout layout = box->cached_layout(w, h);
    return Rect{px + layout.margin.left, py + layout.margin.top, layout.border_box_width, layout.border_box_height};
  }
  return Rect{px, py, pt_max(w, wrapped.width), pt_max(h, wrapped.height)};
}

// How far a box's outer shadows and outline paint left of and above its corner: a box standing at the page
// area's edge (a bar at left 0, top 0) still spills them into the margins.
Size paint_reach(const Flowable& inner, Pt width, Pt height) {
  const auto* box = dynamic_cast<const ContainerFlowable*>(&inner);
  if (box == nullptr) return {};
  const Pt fs = box->font_size, rfs = box->root_font_size;
  Pt left, top;
  for (const BoxShadowSpec& s : box->box_shadows) {
    if (s.inset || !(s.alpha > 0.0f)) continue;
    const Pt around = pt_max(s.blur.resolve_width(width, fs, rfs), Pt{}) + s.spread.resolve_width(width, fs, rfs);
    left = pt_max(left, around - s.offset_x.resolve_width(width, fs, rfs));
    top = pt_max(top, around - s.offset_y.resolve_height(height, fs, rfs));
  }
  if (box->outline_visible) {
    const Pt outline = box->outline_width.resolve_width(width, fs, rfs) + box->outline_offset.resolve_width(width, fs, rfs);
    left = pt_max(left, outline);
    top = pt_max(top, outline);
  }
  return Size{left, top};
}

}  // namespace

AbsolutePositionedFlowable::AbsolutePositionedFlowable(const AbsolutePositionedFlowable& o)
    : left(o.left), top(o.top), right(o.right), bottom(o.bottom), width(o.width), height(o.height),
      pagination_record(o.pagination_record), inner(o.inner->clone_box()), font_size(o.font_size),
      root_font_size(o.root_font_size), z(o.z), fixed(o.fixed), ancestor_groups(o.ancestor_groups),
      structure_place(o.structure_place), drawn_extent_memo_(o.drawn_extent_memo_) {}

bool AbsolutePositionedFlowable::uses_static_y() const { return !is_set(top) && !is_set(bottom); }

bool AbsolutePositionedFlowable::placed_from_bottom() const { return !is_set(top) && is_set(bottom); }

struct AbsolutePositionedFlowable::Placement {
  FlowableBox edged;      // the content with its percentages taken of the containing block, when it has some
  FlowableBox stretched;  // ... stretched between a top and a bottom offset, when it is
  const Flowable* content = nullptr;
  Pt px, py, w, h;
  Size wrapped;
  bool height_from_content = false;
};

AbsolutePositionedFlowable::Placement AbsolutePositionedFlowable::place(const canvas::Canvas& canvas, Pt x,
                                                                       Pt y) const {
  Placement out;
  // A fixed box stands in the page area even inside a positioned ancestor.
  const Rect cb = fixed ? canvas.page_area() : canvas.containing_block();
  const Pt cb_w = pt_max(cb.width, Pt{});
  const Pt cb_h = pt_max(cb.height, Pt{});
  const bool has_left = is_set(left), has_right = is_set(right);
  const bool has_top = is_set(top), has_bottom = is_set(bottom);
  const Pt l = has_left ? left.resolve_width(cb_w, font_size, root_font_size) : Pt{};
  const Pt r = has_right ? right.resolve_width(cb_w, font_size, root_font_size) : Pt{};
  const Pt t = has_top ? top.resolve_height(cb_h, font_size, root_font_size) : Pt{};
  const Pt b = has_bottom ? bottom.resolve_height(cb_h, font_size, root_font_size) : Pt{};

  out.edged = with_percentages_of_containing_block(*inner, cb_w, cb_h);
  const Flowable& placed = out.edged ? *out.edged : *inner;

  Pt offered_w;
  bool width_from_content = false;
  if (is_set(width)) {
    offered_w = pt_max(width.resolve_width(cb_w, font_size, root_font_size), Pt{});
  } else if (has_left && has_right) {
    offered_w = pt_max(cb_w - l - r, Pt{});
  } else {
    // Shrink to fit the content in the room the offsets leave; without either, the box starts where it would
    // stand in the flow, and the room is what the containing block leaves right of that.
    const Pt from_static = has_left || has_right ? Pt{} : pt_max(x - cb.x, Pt{});
    offered_w = shrink_to_fit_width(placed, pt_max(cb_w - l - r - from_static, Pt{}));
    width_from_content = true;
  }

  Pt offered_h;
  if (is_set(height)) {
    offered_h = pt_max(height.resolve_height(cb_h, font_size, root_font_size), Pt{});
  } else if (has_top && has_bottom) {
    offered_h = pt_max(cb_h - t - b, Pt{});
    out.stretched = stretched_to_height(placed, offered_w, offered_h);
  } else {
    offered_h = pt_max(cb_h - t - b, Pt{});
    out.height_from_content = true;
  }
  out.content = out.stretched ? out.stretched.get() : &placed;
  out.wrapped = out.content->wrap(offered_w, offered_h);
  out.w = width_from_content ? pt_min(out.wrapped.width, offered_w) : offered_w;
  out.h = out.height_from_content ? pt_min(out.wrapped.height, offered_h) : offered_h;

  // Placed from its right or bottom offset, the box's margin box ends there: a box of given size whose margins,
  // padding or limits make it other than that size (a drawer pushed out by a negative margin, a toast narrowed by
  // its max-width) is measured as laid out.
  const bool from_right = !width_from_content && has_right && !has_left;
  const bool from_bottom = !out.height_from_content && has_bottom && !has_top;
  const Size outer = from_right || from_bottom ? margin_box_of(*out.content, out.w, out.h) : Size{out.w, out.h};
  out.px = has_left ? cb.x + l : has_right ? cb.x + cb_w - r - (width_from_content ? out.w : outer.width) : x;
  out.py = has_top ? cb.y + t : has_bottom ? cb.y + cb_h - b - (out.height_from_content ? out.h : outer.height) : y;
  return out;
}

void AbsolutePositionedFlowable::draw_if_landing_earlier(canvas::Canvas& aside, Pt x, Pt y, Pt avail_w, Pt avail_h,
                                                         const EarlierLanding& landing) const {
  // Drawn on the page's canvas in the same user space, in the containing block the box inside found for it.
  const canvas::PageMatrix& a = aside.to_page();
  const canvas::PageMatrix& m = landing.canvas->to_page();
  if (!(a.a == m.a && a.b == m.b && a.c == m.c && a.d == m.d && a.e == m.e && a.f == m.f) || !m.is_translation()) {
    return;
  }
  const Placement at = place(aside, x, y);
  if (!(at.py + Pt::from_f64(m.f) < landing.before)) return;
  const Rect cb = aside.containing_block();
  canvas::Canvas& canvas = *landing.canvas;
  canvas.push_containing_block(cb.x, cb.y, cb.width, cb.height);
  {
    const ScopedPageContinuations page(landing.pages);
    const ScopedPaintLog log(landing.log.logger, landing.log.doc_index);
    draw(canvas, x, y, avail_w, avail_h);
  }
  canvas.pop_containing_block();
}

void AbsolutePositionedFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  PageContinuations* pages = current_page_continuations();
  if (pages && pages->earlier_landing) {
    draw_if_landing_earlier(canvas, x, y, avail_w, avail_h, *pages->earlier_landing);
    return;
  }
  // Inside a box that clips its overflow but is not its containing block: drawn once that clip is undone.
  if (PositionedPastClips::hold(canvas, *this, x, y, avail_w, avail_h)) return;
  // Wherever and whenever it is drawn, its elements stand at its place.
  const canvas::TagSlotScope at_place(
      canvas, structure_place ? std::optional<uint32_t>(structure_place->number) : std::nullopt, true);
  // Placed by a box split over pages for this child alone: the boxes inside it place their own children.
  const std::optional<WholeBoxPlacing> placing = pages ? std::exchange(pages->placing, std::nullopt) : std::nullopt;
  const Placement at = place(canvas, x, y);
  const Flowable& content = *at.content;
  const Pt px = at.px, py = at.py, w = at.w, h = at.h;
  const Size wrapped = at.wrapped;
  const bool height_from_content = at.height_from_content;
  // Carried here from an earlier page, inside a box that landed here: landing above this page, it was drawn on
  // the page where it lands before that box went on.
  if (pages && pages->landed_above_drawn) {
    if (const std::optional<Pt> page_y = page_y_of(canvas, py); page_y && *page_y < pages->content_top) return;
  }

  // Nothing of a box placed left of or above the page area is drawn in the margins there (an off-canvas menu
  // waiting to slide in, the shadow of a bar at the area's corner): a box nothing of which reaches the area is not
  // drawn, one reaching in is clipped to the area's left and top edges. A box wholly right of the area (a drawer
  // waiting to slide in from the right) is not drawn either; past the right and bottom edges, content reaching out
  // of the area stays drawn, as flow content does. A fixed box, repeated on every page, has no later page to go on
  // to: it is drawn where it lies on the sheet (a footer band in the bottom margin), and wholly below the sheet it
  // is not drawn.
  // All is judged on the page, after the ancestors' transforms and the box's own.
  const Rect page_area = canvas.page_area();
  const Rect area = fixed ? Rect{page_area.x, page_area.y, page_area.width,
                                 pt_max(canvas.page_size().height - page_area.y, page_area.height)}
                          : page_area;
  const PastBottom below = fixed ? PastBottom::Outside : PastBottom::GoesOn;
  const Size reach = paint_reach(content, w, h);
  const Rect own = own_box(content, px, py, w, h, wrapped);
  const Rect painted = painted_on_page(canvas, content, px, py, w, h,
                                       Rect{own.x - reach.width, own.y - reach.height, own.width + reach.width,
                                            own.height + reach.height});
  bool off_left = painted.x < area.x, off_top = painted.y < area.y;
  bool own_box_out = !(painted.x < area.x + area.width) || (fixed && !(painted.y < area.y + area.height));
  if (!own_box_out && (off_left || off_top)) {
    const Rect box = painted_on_page(canvas, content, px, py, w, h, own);
    own_box_out = (off_left && !(box.x + box.width > area.x)) || (off_top && !(box.y + box.height > area.y));
  }
  std::optional<Rect> let_in;
  if (own_box_out) {
    // What the box draws may still reach in past its own rectangle (its content moved back by a negative margin,
    // a positioned child, text running out of a narrow box): it is left out only when nothing of it does.
    let_in = reach_of_box_out_of_area(canvas, *drawn_extent_memo_, Rect{px, py, w, h}, area, below,
                                      [&](canvas::Canvas& c) { content.draw(c, px, py, w, h); });
    if (!let_in) return;
    off_left = let_in->x < area.x;
    off_top = let_in->y < area.y;
  }
  if (off_left || off_top) {
    canvas.save_state();
    clip_at_area_left_and_top(canvas);
    draw_placed(canvas, content, px, py, w, h, wrapped, height_from_content, placing, let_in, off_left);
    canvas.restore_state();
    return;
  }
  draw_placed(canvas, content, px, py, w, h, wrapped, height_from_content, placing, let_in, false);
}

void AbsolutePositionedFlowable::draw_placed(canvas::Canvas& canvas, const Flowable& content, Pt px, Pt py, Pt w,
                                             Pt h, Size wrapped, bool height_from_content,
                                             const std::optional<WholeBoxPlacing>& placing,
                                             const std::optional<Rect>& let_in, bool clip_left) const {
  // Content taller than the room below its top on this page continues on the next pages; a fixed box, drawn on
  // every page, is cut at the edge instead, and the cut is noted.
  PageContinuations* pages = current_page_continuations();
  // The clip of a box split over pages that placed this child, from the page point (x, y) where a part of the
  // child goes on.
  auto placing_clip = [&](Pt x, Pt y) -> std::optional<Rect> {
    if (!placing || !placing->clip) return std::nullopt;
    return Rect{placing->clip->x - x, placing->clip->y - y, placing->clip->width, placing->clip->height};
  };
  if (pages && !fixed && !pages->drawing_fixed && (!inside_clipping_box() || placing)) {
    // Placed past the bottom edge (the text of a certificate whose box the page break cut, below its heading):
    // drawn on the page where the offset lands, not lost below this one. A clipping box around it would hide it,
    // unless it is the box split over pages that placed it: its parts there hold it.
    if (const std::optional<Pt> page_y = page_y_of(canvas, py); page_y && *page_y >= pages->content_bottom) {
      const Pt page_x = px + Pt::from_f64(canvas.to_page().e);
      carry_to_landing_page(canvas, *pages, content, px, py, w, h, placing_clip(page_x, *page_y),
                            Carrier{*this, py - canvas.containing_block().y, clip_left});
      return;
    }
  }
  // (The height drawn is capped by the containing block's, but the content is drawn whole.)
  const Pt content_h = pt_max(wrapped.height, h);
  // One of given height goes on past the bottom edge too when a box split over pages placed it there: that box's
  // part on the next page holds the rest of it.
  if (pages && (height_from_content || placing) && py + content_h > pages->content_bottom &&
      py < pages->content_bottom) {
    const Pt room = pages->content_bottom - py;
    // Inside a fixed box too, nothing goes on: the box is drawn again on the next page, and so would the rest be,
    // once more on every page after, without end.
    const bool repeats = fixed || pages->drawing_fixed;
    if (!repeats) {
      // The box cannot move to the next page as the flow would: what would move whole (a row that fits a page)
      // is cut here too, as on an empty page, rather than drawn past the bottom edge.
      const frame::FrameHeightScope asking(pages->content_bottom - pages->content_top);
      for (const bool last_resort : {false, true}) {
        std::optional<frame::OversizedFirstPartScope> allow;
        if (last_resort) allow.emplace();
        if (auto parts = content.split(w, room); parts && parts->first && parts->rest) {
          const Pt first_h = parts->first->wrap(w, room).height;
          if (first_h > Pt{} && first_h <= room) {
            parts->first->draw(canvas, px, py, w, room);
            pages->pending.push_back(Continuation{std::move(parts->rest), px, w, Pt{},
                                                  placing_clip(px, pages->content_bottom), false,
                                                  canvas.innermost_tag_slot()});
            return;
          }
        }
      }
      // Not even its first line or row fits below its top: the box starts on the next page, as a block of the flow
      // would, rather than being cut at this page's bottom edge. On a page with no more room than this, moving gains
      // nothing: it is cut here.
      if (room < pages->content_bottom - pages->content_top) {
        pages->pending.push_back(Continuation{content.clone_box(), px, w, Pt{},
                                              placing_clip(px, pages->content_bottom), false,
                                              canvas.innermost_tag_slot()});
        return;
      }
    }
    pages->clipped.push_back(
        ClippedNote{std::string(inner->debug_name()), element_name(*inner), content_h, room, repeats});
  }
  const bool was_fixed = pages && pages->drawing_fixed;
  if (pages && fixed) pages->drawing_fixed = true;
  draw_in_ancestor_groups(canvas, ancestor_groups, [&](canvas::Canvas& c) {
    const auto draw = [&](canvas::Canvas& on) { content.draw(on, px, py, w, h); };
    if (let_in) {
      draw_box_let_in(c, *let_in, draw);
    } else {
      draw(c);
    }
  });
  if (pages) pages->drawing_fixed = was_fixed;
}

RelativePositionedFlowable::RelativePositionedFlowable(const RelativePositionedFlowable& o)
    : left(o.left), top(o.top), right(o.right), bottom(o.bottom), pagination_record(o.pagination_record), z(o.z),
      structure_place(o.structure_place), inner(o.inner->clone_box()), font_size(o.font_size),
      root_font_size(o.root_font_size) {}

RelativePositionedFlowable RelativePositionedFlowable::with_inner(FlowableBox content) const {
  RelativePositionedFlowable out(std::move(content));
  out.left = left;
  out.top = top;
  out.right = right;
  out.bottom = bottom;
  out.pagination_record = pagination_record;
  out.z = z;
  out.structure_place = structure_place;
  out.font_size = font_size;
  out.root_font_size = root_font_size;
  return out;
}

std::optional<SplitParts> RelativePositionedFlowable::split(Pt avail_w, Pt avail_h) const {
  auto parts = inner->split(avail_w, avail_h);
  if (!parts) return std::nullopt;
  return SplitParts{std::make_unique<RelativePositionedFlowable>(with_inner(std::move(parts->first))),
                    std::make_unique<RelativePositionedFlowable>(with_inner(std::move(parts->rest)))};
}

FlowableBox RelativePositionedFlowable::without_leading_margin(Pt avail_w) const {
  FlowableBox stripped = inner->without_leading_margin(avail_w);
  if (!stripped) return nullptr;
  return std::make_unique<RelativePositionedFlowable>(with_inner(std::move(stripped)));
}

FlowableBox RelativePositionedFlowable::without_trailing_margin(Pt avail_w) const {
  FlowableBox stripped = inner->without_trailing_margin(avail_w);
  if (!stripped) return nullptr;
  return std::make_unique<RelativePositionedFlowable>(with_inner(std::move(stripped)));
}

FlowableBox RelativePositionedFlowable::stretched_to(Pt avail_w, Pt outer_height) const {
  FlowableBox stretched = inner->stretched_to(avail_w, outer_height);
  if (!stretched) return nullptr;
  return std::make_unique<RelativePositionedFlowable>(with_inner(std::move(stretched)));
}

void RelativePositionedFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  draw_in_line(canvas, x, y, avail_w, avail_h, avail_w);
}

void RelativePositionedFlowable::draw_in_line(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h,
                                              Pt line_width) const {
  const canvas::TagSlotScope at_place(
      canvas, structure_place ? std::optional<uint32_t>(structure_place->number) : std::nullopt, true);
  const Pt ref_w = pt_max(line_width, Pt{});
  const Pt ref_h = pt_max(avail_h, Pt{});
  Pt dx, dy;
  if (is_set(left)) {
    dx = left.resolve_width(ref_w, font_size, root_font_size);
  } else if (is_set(right)) {
    dx = -right.resolve_width(ref_w, font_size, root_font_size);
  }
  if (is_set(top)) {
    dy = top.resolve_height(ref_h, font_size, root_font_size);
  } else if (is_set(bottom)) {
    dy = -bottom.resolve_height(ref_h, font_size, root_font_size);
  }
  const auto* moved_again = dynamic_cast<const RelativePositionedFlowable*>(inner.get());
  const auto draw_inner = [&](canvas::Canvas& c, Pt at_x, Pt at_y) {
    if (moved_again != nullptr) {
      moved_again->draw_in_line(c, at_x, at_y, avail_w, avail_h, line_width);
    } else {
      inner->draw(c, at_x, at_y, avail_w, avail_h);
    }
  };
  if (dx == Pt{} && dy == Pt{}) {
    draw_inner(canvas, x, y);
    return;
  }
  const Pt sx = x + dx, sy = y + dy;
  const auto draw_shifted = [&](canvas::Canvas& c) { draw_inner(c, sx, sy); };
  // Shifted wholly left of, right of or above the page area, it is left out unless something it draws (a
  // positioned child, text running out of it) still reaches in; so too when the shift also carries it past the
  // bottom edge.
  const Rect area = canvas.page_area();
  const Size size = inner->wrap(avail_w, avail_h);
  std::optional<Rect> let_in;
  if (outside_page_area(on_page(canvas, Rect{sx, sy, size.width, size.height}), area)) {
    let_in = reach_of_box_out_of_area(canvas, drawn_extent_memo_, Rect{sx, sy, avail_w, avail_h}, area,
                                      PastBottom::GoesOn, draw_shifted);
    if (!let_in) return;
  }
  // Shifted left of or above the page area, it is clipped to the area's left and top edges, as absolutely
  // positioned boxes are: where the shift moves it on the page, after the ancestors' transforms.
  const Rect from = on_page(canvas, Rect{x, y, Pt{}, Pt{}});
  const Rect to = on_page(canvas, Rect{sx, sy, Pt{}, Pt{}});
  const bool clip = (to.x < from.x && to.x < area.x) || (to.y < from.y && to.y < area.y);
  // Shifted down past the page's bottom edge: drawn on the page where it lands, as an absolutely positioned box
  // placed there is. Not from a box that repeats on every page, nor while drawn aside for what lands earlier (there
  // it stands where its shift puts it), nor from inside a box that clips, unless that box is split over pages and
  // its part on the landing page holds it: there it is clipped to the whole box.
  if (PageContinuations* pages = current_page_continuations();
      dy > Pt{} && pages && !pages->drawing_fixed && !pages->earlier_landing &&
      (!inside_clipping_box() || (pages->flow_placing && pages->flow_placing->clip))) {
    if (const std::optional<Pt> page_y = page_y_of(canvas, sy); page_y && *page_y >= pages->content_bottom) {
      std::optional<Rect> whole;
      if (inside_clipping_box()) {
        const Rect& c = *pages->flow_placing->clip;
        const Pt page_x = sx + Pt::from_f64(canvas.to_page().e);
        whole = Rect{c.x - page_x, c.y - *page_y, c.width, c.height};
      }
      carry_to_landing_page(canvas, *pages, *inner, sx, sy, avail_w, avail_h, whole, Carrier{*this, dy, clip});
      return;
    }
  }
  if (clip) {
    canvas.save_state();
    clip_at_area_left_and_top(canvas);
  }
  if (let_in) {
    draw_box_let_in(canvas, *let_in, draw_shifted);
  } else {
    draw_shifted(canvas);
  }
  if (clip) canvas.restore_state();
}

}  // namespace vellumdex::flowable
