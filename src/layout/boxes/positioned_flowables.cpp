#include "layout/boxes/positioned_flowables.h"

#include <optional>
#include <utility>

#include "core/canvas.h"
#include "core/drawn_extent.h"
#include "layout/boxes/container_flowable.h"
#include "layout/paint/ancestor_groups.h"
#include "layout/paint_log.h"
#include "layout/pagination/element_names.h"
#include "layout/pagination/frame.h"
#include "layout/pagination/page_continuations.h"
#include "layout/pagination/wide_content.h"
#include "layout/paint/transform_commands.h"

namespace vellumdex::flowable {

using types::pt_max;
using types::pt_min;

namespace {

// Only the Auto tag means "not set" for offsets and sizes.
bool is_set(const LengthSpec& l) { return l.kind() != LengthKind::Auto; }

// Where a rectangle of the canvas's user space lies on the page: the ancestors' transforms move, turn and scale
// what a box draws, so edges of the page area are compared there.
Rect on_page(const canvas::Canvas& canvas, const Rect& r) {
  const canvas::PageMatrix& m = canvas.to_page();
  if (m.is_identity()) return r;
  return m.bounds_of(r);
}

// Clips what follows to the page area's left and top edges, taken on the page whatever transform is current:
// nothing is cut at the right and bottom edges, past which content stays drawn as flow content does.
void clip_at_area_left_and_top(canvas::Canvas& canvas) {
  const Rect area = canvas.page_area();
  const Size page = canvas.page_size();
  const Pt w = pt_max(page.width - area.x, Pt{}), h = pt_max(page.height - area.y, Pt{});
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
  const ContainerLayout layout = box->cached_layout(w, h);
  const Rect border_box{px + layout.margin.left, py + layout.margin.top, layout.border_box_width,
                        layout.border_box_height};
  // The own transform's map, read off a scratch canvas so that nothing is recorded on the page.
  canvas::Canvas scratch(canvas.page_size());
  open_transform_bracket(scratch, box->transforms, border_box, box->transform_origin_x, box->transform_origin_y,
                         box->font_size, box->root_font_size);
  return canvas.to_page().then_inside(scratch.to_page()).bounds_of(r);
}

// Where on the page what `content` draws at px, py (with width w and height h) lies, worked out from a drawing
// made aside: its children wherever their margins and offsets put them, its text wherever it runs. Nothing of the
// drawing reaches the pages' records (continuations, notes, logs). None when it draws nothing.
std::optional<Rect> drawn_aside(const canvas::Canvas& canvas, const Flowable& content, Pt px, Pt py, Pt w, Pt h) {
  canvas::Canvas aside(canvas.page_size());
  aside.copy_containing_blocks_from(canvas);
  {
    const ScopedPageContinuations no_pages(nullptr);
    const ScopedPaintLog no_log(nullptr, std::nullopt);
    const FirstDrawnElement unnamed;
    content.draw(aside, px, py, w, h);
  }
  return canvas::drawn_extent(aside.current_commands(), canvas.to_page(), aside.text_registry());
}

// Less than this inside the area is rounding (text set flush against a sidebar's edge, measured again), not
// content a reader sees.
const Pt kReachTolerance = Pt::from_millis(500);

// Whether something drawn at `drawn` on the page shows in the page area: it reaches right of the area's left
// edge, left of its right edge and below its top. Past the bottom edge it still goes on the next pages.
bool reaches_into(const Rect& drawn, const Rect& area) {
  return drawn.x + kReachTolerance < area.x + area.width && drawn.x + drawn.width > area.x + kReachTolerance &&
         drawn.y + drawn.height > area.y + kReachTolerance;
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
      drawn_extent_memo_(o.drawn_extent_memo_) {}

std::optional<Rect> AbsolutePositionedFlowable::drawn_on_page(const canvas::Canvas& canvas, const Flowable& content,
                                                              Pt px, Pt py, Pt w, Pt h) const {
  const DrawnExtentKey key{canvas.to_page(), Rect{px, py, w, h}, canvas.page_size(), canvas.page_area()};
  if (std::optional<std::optional<Rect>> kept = drawn_extent_memo_->find(key)) return *kept;
  const std::optional<Rect> drawn = drawn_aside(canvas, content, px, py, w, h);
  drawn_extent_memo_->store(key, drawn);
  return drawn;
}

bool AbsolutePositionedFlowable::uses_static_y() const { return !is_set(top) && !is_set(bottom); }

bool AbsolutePositionedFlowable::placed_from_bottom() const { return !is_set(top) && is_set(bottom); }

void AbsolutePositionedFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt, Pt) const {
  // Placed by a box split over pages for this child alone: the boxes inside it place their own children.
  PageContinuations* pages = current_page_continuations();
  const std::optional<WholeBoxPlacing> placing = pages ? std::exchange(pages->placing, std::nullopt) : std::nullopt;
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

  const FlowableBox edged = with_percentages_of_containing_block(*inner, cb_w, cb_h);
  const Flowable& placed = edged ? *edged : *inner;

  Pt offered_w;
  bool width_from_content = false;
  if (is_set(width)) {
    offered_w = pt_max(width.resolve_width(cb_w, font_size, root_font_size), Pt{});
  } else if (has_left && has_right) {
    offered_w = pt_max(cb_w - l - r, Pt{});
  } else {
    // Shrink to fit the content in the room the offsets leave.
    offered_w = shrink_to_fit_width(placed, pt_max(cb_w - l - r, Pt{}));
    width_from_content = true;
  }

  Pt offered_h;
  bool height_from_content = false;
  FlowableBox stretched;
  if (is_set(height)) {
    offered_h = pt_max(height.resolve_height(cb_h, font_size, root_font_size), Pt{});
  } else if (has_top && has_bottom) {
    offered_h = pt_max(cb_h - t - b, Pt{});
    stretched = stretched_to_height(placed, offered_w, offered_h);
  } else {
    offered_h = pt_max(cb_h - t - b, Pt{});
    height_from_content = true;
  }
  const Flowable& content = stretched ? *stretched : placed;
  const Size wrapped = content.wrap(offered_w, offered_h);
  const Pt w = width_from_content ? pt_min(wrapped.width, offered_w) : offered_w;
  const Pt h = height_from_content ? pt_min(wrapped.height, offered_h) : offered_h;

  // Placed from its right or bottom offset, the box's margin box ends there: a box of given size whose margins,
  // padding or limits make it other than that size (a drawer pushed out by a negative margin, a toast narrowed by
  // its max-width) is measured as laid out.
  const Size outer = (!width_from_content && has_right && !has_left) || (!height_from_content && has_bottom && !has_top)
                         ? margin_box_of(content, w, h)
                         : Size{w, h};
  const Pt px = has_left ? cb.x + l : has_right ? cb.x + cb_w - r - (width_from_content ? w : outer.width) : x;
  const Pt py = has_top ? cb.y + t : has_bottom ? cb.y + cb_h - b - (height_from_content ? h : outer.height) : y;

  // Nothing of a box placed left of or above the page area is drawn in the margins there (an off-canvas menu
  // waiting to slide in, the shadow of a bar at the area's corner): a box nothing of which reaches the area is not
  // drawn, one reaching in is clipped to the area's left and top edges. A box wholly right of the area (a drawer
  // waiting to slide in from the right) is not drawn either; past the right and bottom edges, content reaching out
  // of the area stays drawn, as flow content does.
  // All is judged on the page, after the ancestors' transforms and the box's own.
  const Rect area = canvas.page_area();
  const Size reach = paint_reach(content, w, h);
  const Pt drawn_w = pt_max(w, wrapped.width), drawn_h = pt_max(h, wrapped.height);
  const Rect painted = painted_on_page(canvas, content, px, py, w, h,
                                       Rect{px - reach.width, py - reach.height, drawn_w + reach.width,
                                            drawn_h + reach.height});
  bool off_left = painted.x < area.x, off_top = painted.y < area.y;
  bool own_box_out = !(painted.x < area.x + area.width);
  if (!own_box_out && (off_left || off_top)) {
    const Rect box = painted_on_page(canvas, content, px, py, w, h, Rect{px, py, drawn_w, drawn_h});
    own_box_out = (off_left && !(box.x + box.width > area.x)) || (off_top && !(box.y + box.height > area.y));
  }
  if (own_box_out) {
    // What the box draws may still reach in past its own rectangle (its content moved back by a negative margin,
    // a positioned child, text running out of a narrow box): it is left out only when nothing of it does.
    const std::optional<Rect> drawn = drawn_on_page(canvas, content, px, py, w, h);
    if (!drawn || !reaches_into(*drawn, area)) return;
    off_left = drawn->x < area.x;
    off_top = drawn->y < area.y;
  }
  if (off_left || off_top) {
    canvas.save_state();
    clip_at_area_left_and_top(canvas);
    draw_placed(canvas, content, px, py, w, h, wrapped, height_from_content, placing);
    canvas.restore_state();
    return;
  }
  draw_placed(canvas, content, px, py, w, h, wrapped, height_from_content, placing);
}

void AbsolutePositionedFlowable::draw_placed(canvas::Canvas& canvas, const Flowable& content, Pt px, Pt py, Pt w,
                                             Pt h, Size wrapped, bool height_from_content,
                                             const std::optional<WholeBoxPlacing>& placing) const {
  // Content taller than the room below its top on this page continues on the next pages; a fixed box, drawn on
  // every page, is cut at the edge instead, and the cut is noted.
  PageContinuations* pages = current_page_continuations();
  // The clip of a box split over pages that placed this child, from the page point (x, y) where a part of the
  // child goes on.
  auto placing_clip = [&](Pt x, Pt y) -> std::optional<Rect> {
    if (!placing || !placing->clip) return std::nullopt;
    return Rect{placing->clip->x - x, placing->clip->y - y, placing->clip->width, placing->clip->height};
  };
  if (pages && !fixed && !pages->drawing_fixed && (!inside_clipping_box() || placing) &&
      canvas.to_page().is_translation()) {
    // Placed past the bottom edge (the text of a certificate whose box the page break cut, below its heading):
    // drawn on the page where the offset lands, not lost below this one. A clipping box around it would hide it,
    // unless it is the box split over pages that placed it: its parts there hold it.
    const canvas::PageMatrix& m = canvas.to_page();
    const Pt page_x = px + Pt::from_f64(m.e), page_y = py + Pt::from_f64(m.f);
    if (page_y >= pages->content_bottom) {
      pages->pending.push_back(Continuation{content.clone_box(), page_x, w, page_y - pages->content_bottom,
                                            placing_clip(page_x, page_y)});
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
    if (!fixed) {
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
                                                  placing_clip(px, pages->content_bottom)});
            return;
          }
        }
      }
    }
    pages->clipped.push_back(
        ClippedNote{std::string(inner->debug_name()), element_name(*inner), content_h, room, fixed});
  }
  const bool was_fixed = pages && pages->drawing_fixed;
  if (pages && fixed) pages->drawing_fixed = true;
  draw_in_ancestor_groups(canvas, ancestor_groups, [&](canvas::Canvas& c) { content.draw(c, px, py, w, h); });
  if (pages) pages->drawing_fixed = was_fixed;
}

RelativePositionedFlowable::RelativePositionedFlowable(const RelativePositionedFlowable& o)
    : left(o.left), top(o.top), right(o.right), bottom(o.bottom), pagination_record(o.pagination_record), z(o.z),
      inner(o.inner->clone_box()), font_size(o.font_size), root_font_size(o.root_font_size) {}

RelativePositionedFlowable RelativePositionedFlowable::with_inner(FlowableBox content) const {
  RelativePositionedFlowable out(std::move(content));
  out.left = left;
  out.top = top;
  out.right = right;
  out.bottom = bottom;
  out.pagination_record = pagination_record;
  out.z = z;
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

void RelativePositionedFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  const Pt ref_w = pt_max(avail_w, Pt{});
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
  // Shifted left of or above the page area, it is clipped to the area's left and top edges, as absolutely
  // positioned boxes are: where the shift moves it on the page, after the ancestors' transforms.
  const Rect area = canvas.page_area();
  const Rect from = on_page(canvas, Rect{x, y, Pt{}, Pt{}});
  const Rect to = on_page(canvas, Rect{x + dx, y + dy, Pt{}, Pt{}});
  if ((to.x < from.x && to.x < area.x) || (to.y < from.y && to.y < area.y)) {
    canvas.save_state();
    clip_at_area_left_and_top(canvas);
    inner->draw(canvas, x + dx, y + dy, avail_w, avail_h);
    canvas.restore_state();
    return;
  }
  inner->draw(canvas, x + dx, y + dy, avail_w, avail_h);
}

}  // namespace vellumdex::flowable
