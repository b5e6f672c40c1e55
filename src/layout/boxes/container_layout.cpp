// The block container's layout: the one-entry layout cache, wrap, intrinsic width and split.
#include <cstdint>
#include <memory>
#include <utility>
#include <variant>

#include "layout/boxes/container_flowable.h"
#include "layout/boxes/spacer_flowable.h"
#include "layout/pagination/frame.h"
#include "layout/pagination/page_cap.h"

namespace vellumdex::flowable {

std::optional<ContainerLayout> ContainerLayoutCache::find(int64_t key_width, int64_t key_height) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (!entry_ || entry_->key_width != key_width) return std::nullopt;
  if (entry_->key_height == key_height) return entry_;
  if (!entry_->any_height) return std::nullopt;
  // Laid out at another height, which it did not depend on: the same layout, asked at this height.
  std::optional<ContainerLayout> same = entry_;
  same->key_height = key_height;
  return same;
}

void ContainerLayoutCache::store(ContainerLayout layout) {
  // The entry is built before the lock is taken; under it only a move happens, so a failure can never leave a
  // half-written entry behind.
  std::lock_guard<std::mutex> lock(mu_);
  entry_ = std::move(layout);
}

namespace {

// A height or height limit that is given at this available height: not Auto/Inherit/Initial, and not a
// percentage of an unbounded height.
bool height_is_given(const LengthSpec& l, Pt avail_h) {
  if (l.is_unset()) return false;
  return !(l.depends_on_reference() && avail_h >= kUnboundedHeight);
}

// How tall `rest`, the part of a clipped box after this page, stands over the next pages (each `page` tall), as a
// browser counts the parts of a box broken over pages: each part that breaks runs to the end of its page, the last
// is as tall as it is laid out. The parts carry a stand-in whole height, so cutting them here counts no pages twice.
// Without a page to cut at, the rest counts as laid out whole.
Pt height_over_next_pages(ContainerFlowable rest, Pt avail_w, std::optional<Pt> page) {
  rest.whole_clip_height = Pt{};
  FlowableBox part = std::make_unique<ContainerFlowable>(std::move(rest));
  Pt above;
  // Each part opens its page.
  const frame::ContentAboveScope opens_page(false);
  for (uint64_t pages = 0; page && *page > Pt{} && pages < doc_template::kMaxPagesPerRender; ++pages) {
    const auto* box = dynamic_cast<const ContainerFlowable*>(part.get());
    if (!box || !(box->cached_layout(avail_w, kUnboundedHeight).border_box_height > *page)) break;
    std::optional<SplitParts> parts = part->split(avail_w, *page);
    if (!parts || !parts->first || !parts->rest) break;
    above = above + *page;
    part = std::move(parts->rest);
  }
  const auto* last = dynamic_cast<const ContainerFlowable*>(part.get());
  return above + (last ? last->cached_layout(avail_w, kUnboundedHeight).border_box_height
                       : part->wrap(avail_w, kUnboundedHeight).height);
}

}  // namespace

bool ContainerFlowable::height_limited(Pt avail_h) const {
  return height_is_given(min_height, avail_h) || height_is_given(max_height, avail_h);
}

std::optional<Pt> ContainerFlowable::given_content_height(const ResolvedBox& box, Pt avail_w, Pt avail_h) const {
  const bool own = height_is_given(height, avail_h);
  if (height_limited(avail_h)) {
    // Only the layout tells whether a limit binds: one that does sizes the box as a height of that value would.
    const ContainerLayout layout = cached_layout(avail_w, avail_h);
    if (own || layout.content_height != layout.flow_height) return layout.content_height;
    return std::nullopt;
  }
  if (!own) return std::nullopt;
  const Pt h = types::pt_max(height.resolve_height(avail_h, font_size, root_font_size), Pt{});
  if (box_sizing != types::BoxSizingMode::BorderBox) return h;
  const Pt V = box.border.top + box.padding.top + box.padding.bottom + box.border.bottom;
  return types::pt_max(h - V, Pt{});
}

ContainerLayout ContainerFlowable::cached_layout(Pt avail_w, Pt avail_h) const {
  const int64_t kw = avail_w.to_millis();
  const int64_t kh = avail_h.to_millis();
  if (auto hit = layout_cache->find(kw, kh)) return std::move(*hit);
  ContainerLayout layout = compute_layout(avail_w, avail_h);
  layout.key_width = kw;
  layout.key_height = kh;
  layout_cache->store(layout);
  return layout;
}

ContainerLayout ContainerFlowable::compute_layout(Pt W, Pt H) const {
  const Pt zero{};
  const ResolvedBox box = resolve_box(W);
  ContainerLayout out;
  out.margin = box.margin;
  out.border = box.border;
  out.padding = box.padding;
  out.content_width = box.content_width;
  out.border_box_width = box.border_box_width;

  const bool border_box = box_sizing == types::BoxSizingMode::BorderBox;
  const Pt V = box.border.top + box.padding.top + box.padding.bottom + box.border.bottom;
  auto r = [&](const LengthSpec& l) { return l.resolve_height(H, font_size, root_font_size); };

  const bool given = height_is_given(height, H);
  if (given) {
    const Pt h = types::pt_max(r(height), zero);
    if (border_box) {
      out.border_box_height = h;
      out.content_height = types::pt_max(h - V, zero);
    } else {
      out.content_height = h;
      out.border_box_height = h + V;
    }
    out.child_available_height = out.content_height;
  } else {
    out.child_available_height = kUnboundedHeight;
  }

  // The in-flow children at the content width. Each forced break between them charges one page, so the box is
  // taller than any page by one page per break: the driver then splits it, and split cuts at the break.
  const FlowableList::Extent extent = children.measure(box.content_width, out.child_available_height);
  Pt sum = extent.height;
  if (extent.forced_breaks > 0) {
    const Pt page = H >= kUnboundedHeight ? kForcedBreakPageHeight : types::pt_max(H, kMinForcedBreakPageHeight);
    for (int64_t i = 0; i < extent.forced_breaks; ++i) sum += page;
  }

  out.flow_height = sum;
  if (!given) {
    out.content_height = sum;
    out.border_box_height = sum + V;
  }

  // Limits: the maximum first, then the minimum, so the minimum wins when they conflict.
  auto apply_limit = [&](const LengthSpec& limit, bool is_max) {
    if (!height_is_given(limit, H)) return;
    const Pt l = types::pt_max(r(limit), zero);
    if (border_box) {
      out.border_box_height = is_max ? types::pt_min(out.border_box_height, l) : types::pt_max(out.border_box_height, l);
      out.content_height = types::pt_max(out.border_box_height - V, zero);
    } else {
      out.content_height = is_max ? types::pt_min(out.content_height, l) : types::pt_max(out.content_height, l);
      out.border_box_height = out.content_height + V;
    }
  };
  apply_limit(max_height, true);
  apply_limit(min_height, false);

  out.outer_width = box.border_box_width + box.margin.left + box.margin.right;
  out.outer_height = out.border_box_height + box.margin.top + box.margin.bottom;
  // H entered only through a given height or limit that refers to it, and through the page charged per forced
  // break; a length that refers to nothing resolves the same against any H.
  const auto free_of_h = [](const LengthSpec& l) { return l.is_unset() || !l.depends_on_reference(); };
  out.any_height = extent.forced_breaks == 0 && free_of_h(height) && free_of_h(min_height) && free_of_h(max_height);
  return out;
}

FlowableBox ContainerFlowable::stretched_to(Pt avail_w, Pt outer_height) const {
  if (height_is_given(height, outer_height)) return nullptr;
  const ContainerLayout layout = cached_layout(avail_w, outer_height);
  if (!(layout.outer_height < outer_height)) return nullptr;
  const Pt V = layout.border.top + layout.padding.top + layout.padding.bottom + layout.border.bottom;
  const bool border_box = box_sizing == types::BoxSizingMode::BorderBox;
  // The height in the box's own sizing that makes its border box fill the row, no taller than its maximum.
  Pt h = outer_height - layout.margin.top - layout.margin.bottom - (border_box ? Pt{} : V);
  if (height_is_given(max_height, outer_height)) {
    h = types::pt_min(h, max_height.resolve_height(outer_height, font_size, root_font_size));
  }
  h = types::pt_max(h, border_box ? layout.border_box_height : layout.content_height);
  auto copy = std::make_unique<ContainerFlowable>(*this);
  copy->layout_cache = std::make_shared<ContainerLayoutCache>();
  copy->min_height = LengthSpec::Points(h);
  return copy;
}

Size ContainerFlowable::wrap(Pt avail_w, Pt avail_h) const {
  const ContainerLayout layout = cached_layout(avail_w, avail_h);
  return Size{layout.outer_width, layout.outer_height};
}

std::optional<Pt> ContainerFlowable::intrinsic_width() const { return max_content_of(intrinsic_widths()); }

std::optional<IntrinsicWidths> ContainerFlowable::intrinsic_widths() const {
  if (!width.is_unset() && width.depends_on_reference()) return std::nullopt;
  return contribution_widths();
}

std::optional<IntrinsicWidths> ContainerFlowable::contribution_widths() const {
  return layout_cache->intrinsic.get([&] { return measure_intrinsic_widths(); });
}

std::optional<IntrinsicWidths> ContainerFlowable::measure_intrinsic_widths() const {
  if (!natural_width.is_unset() && (width.depends_on_reference() || max_width.depends_on_reference())) {
    // At most its own width when that is a length, else the width it is made for.
    const bool own = !width.is_unset() && !width.depends_on_reference();
    return IntrinsicWidths{outer_width_around(Pt{}, LengthSpec::Auto()),
                           outer_width_around(Pt{}, own ? width : natural_width)};
  }
  IntrinsicWidths content;
  for (const Flowable& child : children) {
    if (child.out_of_flow()) continue;
    const std::optional<IntrinsicWidths> w = child.contribution_widths();
    if (!w) return std::nullopt;
    content.min_content = types::pt_max(content.min_content, w->min_content);
    content.max_content = types::pt_max(content.max_content, w->max_content);
  }
  return IntrinsicWidths{outer_width_around(content.min_content), outer_width_around(content.max_content)};
}

Pt ContainerFlowable::outer_width_around(Pt content, const LengthSpec& given) const {
  const Pt zero{};
  auto r = [&](const LengthSpec& l) { return l.resolve_width(content, font_size, root_font_size); };
  auto fixed = [](const LengthSpec& l) { return !l.is_unset() && !l.depends_on_reference(); };
  const Pt E = r(border_width.left) + r(border_width.right) + r(padding.left) + r(padding.right);
  const bool border_box = box_sizing == types::BoxSizingMode::BorderBox;
  // The width and limits in the box's own sizing, applied as resolve_box applies them: the maximum, then the
  // minimum.
  Pt w = border_box ? content + E : content;
  if (fixed(given)) w = types::pt_max(r(given), zero);
  if (fixed(max_width)) w = types::pt_min(w, r(max_width));
  if (fixed(min_width)) w = types::pt_max(w, r(min_width));
  const Pt border_box_width = border_box ? w : types::pt_max(w, zero) + E;
  return types::pt_max(border_box_width + r(margin.left) + r(margin.right), zero);
}

std::optional<FirstLine> ContainerFlowable::first_line(Pt avail_w, Pt avail_h) const {
  const ContainerLayout layout = cached_layout(avail_w, avail_h);
  Pt offset = layout.margin.top + layout.border.top + layout.padding.top;
  for (size_t i = 0; i < children.size(); ++i) {
    const Flowable& child = children[i];
    if (child.out_of_flow()) continue;
    if (const std::optional<FirstLine> line = child.first_line(layout.content_width, layout.child_available_height)) {
      return FirstLine{offset + line->top, line->baseline ? std::optional<Pt>(offset + *line->baseline) : std::nullopt};
    }
    offset += children.child_height(i, layout.content_width, layout.child_available_height);
  }
  return std::nullopt;
}

std::optional<Pt> ContainerFlowable::last_line_bottom(Pt avail_w, Pt avail_h) const {
  if (overflow_clip) return std::nullopt;
  const ContainerLayout layout = cached_layout(avail_w, avail_h);
  Pt offset = layout.margin.top + layout.border.top + layout.padding.top;
  std::optional<Pt> last;
  for (size_t i = 0; i < children.size(); ++i) {
    const Flowable& child = children[i];
    if (child.out_of_flow()) continue;
    if (const std::optional<Pt> bottom = child.last_line_bottom(layout.content_width, layout.child_available_height)) {
      last = offset + *bottom;
    }
    offset += children.child_height(i, layout.content_width, layout.child_available_height);
  }
  return last;
}

bool ContainerFlowable::shows_content() const {
  if (visible) {
    for (const BackgroundPaint& layer : background_layers) {
      if (std::holds_alternative<BackgroundPaint::Image>(layer.value)) return true;
    }
  }
  for (const Flowable& child : children) {
    if (child.shows_content()) return true;
  }
  return false;
}

bool ContainerFlowable::width_relative_to_available() const {
  for (const LengthSpec* l : {&width, &min_width, &max_width, &margin.left, &margin.right, &border_width.left,
                              &border_width.right, &padding.left, &padding.right}) {
    if (l->depends_on_reference()) return true;
  }
  return false;
}

bool ContainerFlowable::prefers_containing_block_draw_space() const {
  return height.depends_on_reference() || min_height.depends_on_reference() || max_height.depends_on_reference();
}

Pagination ContainerFlowable::pagination() const {
  Pagination p = pagination_record;
  const FlowableList::EdgeBreaks edges = children.edge_breaks();
  if (!break_forces_page(p.break_before) && edges.before != BreakAfter::Auto) p.break_before = edges.before;
  if (!break_forces_page(p.break_after) && edges.after != BreakAfter::Auto) p.break_after = edges.after;
  return p;
}

std::optional<SplitParts> ContainerFlowable::split(Pt avail_w, Pt avail_h) const {
  const ResolvedBox box = resolve_box(avail_w);
  const Pt cw = box.content_width;
  // The bottom edges belong to the last part: the first part takes room for its top edges only. Only the last
  // in-flow child must leave room for the bottom border and padding (the bottom margin ends at a break).
  const Pt top_edges = box.margin.top + box.border.top + box.padding.top;
  const Pt bottom_edges = box.border.bottom + box.padding.bottom;
  const Pt edges = top_edges + bottom_edges;
  const std::optional<Pt> page = frame::splitting_frame_height();
  const Pt room = avail_h - top_edges;
  if (!(room > Pt{})) return std::nullopt;

  // A given height goes on past the page like content does: the first half takes what is left of this page
  // (the box then ends its page), the second half the rest of the height. Refused past the page cap at once.
  const std::optional<Pt> given = given_content_height(box, avail_w, avail_h);
  const Pt first_room = room;
  const Pt given_first = given ? types::pt_min(*given, first_room) : Pt{};
  const Pt given_rest = given ? types::pt_max(*given - given_first, Pt{}) : Pt{};
  if (!doc_template::given_height_within_page_cap(given_rest, this, "a box")) return std::nullopt;

  // Whether content stands above child i on this page: above the box, or in the children before it here. Keeping
  // a child whole by moving it on is worth it only then; otherwise it would leave the page blank.
  const bool content_above_box = frame::content_above();
  auto content_before = [&](size_t i) {
    if (content_above_box) return true;
    for (size_t j = 0; j < i; ++j) {
      if (children[j].shows_content()) return true;
    }
    return false;
  };
  // A table kept whole by default is cut where it stands inside a box whose parts are clipped by its size (given
  // height and clipped overflow, or a clip path), as its rows are there (see inside_box_clipped_by_parts).
  const bool clipped_by_parts = (given && clips_y()) || clip_path.has_value();
  const bool clipped_height = clipped_by_parts || frame::inside_box_clipped_by_parts();
  auto split_child = [&](const Flowable& child, size_t i, Pt h) {
    const frame::ContentAboveScope above(content_before(i));
    const frame::ClippedByPartsScope clipped(clipped_by_parts);
    return child.split(cw, h);
  };

  // Walk the in-flow children until the first forced break or the first child that does not fit.
  const size_t n = children.size();
  auto next_in_flow = [&](size_t i) {
    size_t next = i + 1;
    while (next < n && children[next].out_of_flow()) ++next;
    return next;
  };
  std::optional<size_t> split_at;         // the first child of the second half
  std::optional<SplitParts> child_parts;  // when the child at split_at was itself split
  BreakAfter forced_by = BreakAfter::Auto;  // the forced break that made the split, if one did
  bool walked = false;                      // an in-flow child came before the current one
  Pt used;
  for (size_t i = 0; i < n; ++i) {
    const Flowable& child = children[i];
    if (child.out_of_flow()) continue;
    const Pagination p = child.pagination();
    if (walked && break_forces_page(p.break_before)) {
      split_at = i;
      forced_by = p.break_before;
      break;
    }
    const Pt left = room - used;
    const Size s = child.wrap(cw, left);
    // The last child ends with the bottom border and padding: when they do not fit after it, it is cut (or moves)
    // as if it filled their room, so that they go on the next page with what it leaves there. Under a given height
    // they follow that height, not the children.
    const bool last = !given && next_in_flow(i) >= n;
    const Pt last_left = last ? left - bottom_edges : left;
    if (last && s.height <= left && s.height > last_left) {
      const bool may_cut = last_left > Pt{} && (!break_inside_avoids_page(p.break_inside) ||
                                                frame::oversized_first_part_allowed() || !content_before(i));
      if (auto parts = may_cut ? split_child(child, i, last_left) : std::nullopt; parts && parts->first && parts->rest) {
        split_at = i;
        child_parts = std::move(parts);
        break;
      }
      if (!walked) return std::nullopt;
      split_at = i;
      break;
    }
    if (s.height <= last_left) {
      used += s.height;
      walked = true;
      if (break_forces_page(p.break_after)) {
        if (next_in_flow(i) < n) {
          split_at = i + 1;
          forced_by = p.break_after;
          break;
        }
      }
      continue;
    }
    // A child that avoids breaks inside starts on the next page: after what came before it here (even when it is
    // taller than a page: there it breaks only where it must), or with this box when nothing did and it fits a
    // page. An empty frame's last resort splits it all the same, and so does a page that no content stands on
    // above it.
    if (break_inside_avoids_page(p.break_inside) && !frame::oversized_first_part_allowed() && content_before(i) &&
        !(p.avoid_only_when_fitting && clipped_height)) {
      if (page && ((walked && !p.avoid_only_when_fitting) || s.height <= *page)) {
        if (!walked) return std::nullopt;
        split_at = i;
        break;
      }
    }
    if (auto parts = split_child(child, i, left); parts && parts->first && parts->rest) {
      // A first part that ends at a forced break inside the child carries that break outwards.
      if (const BreakAfter inner = parts->first->pagination().break_after; break_forces_page(inner)) forced_by = inner;
      split_at = i;
      child_parts = std::move(parts);
      break;
    }
    if (frame::fits_with_trailing_margin_truncated(child, cw, left, s.height)) {
      // Past the page only by the bottom margins at its end: it ends this page, and the break truncates them.
      // What follows it, or else the bottom border and padding, goes on the next page.
      if (next_in_flow(i) < n || bottom_edges > Pt{}) {
        split_at = i;
        child_parts = SplitParts{child.without_trailing_margin(cw), nullptr};
        if (!child_parts->first) child_parts->first = child.clone_box();
        break;
      }
      continue;
    }
    if (!walked && (box.border.top > Pt{} || box.padding.top > Pt{})) {
      // First in line behind a top border or padding and kept off every page by its top margins: they fill this
      // page and end at the break, and the child goes on without them.
      if (FlowableBox stripped = frame::without_blocking_leading_margin(child, cw, left, s.height)) {
        split_at = i;
        child_parts = SplitParts{std::make_unique<Spacer>(left), std::move(stripped)};
        break;
      }
    }
    if (!walked) {
      // First in line and it neither fits nor splits. Only an empty frame's last resort takes it: then it can
      // never fit any page, so it becomes the first part on its own (cut at the page edge) and the children
      // after it continue on the next page instead of being drawn past the edge with it.
      if (!frame::oversized_first_part_allowed()) return std::nullopt;
      if (next_in_flow(i) >= n) return std::nullopt;
      split_at = i + 1;
      break;
    }
    split_at = i;
    break;
  }
  // Every child fits: the box splits only when its given height, or the bottom border and padding under it, do
  // not, and it would not fit an empty page either; a box of given height that fits a page moves to the next one
  // whole, unless no content stands above it here (the move would leave the page blank) or it stands inside a box
  // whose parts are clipped by its size (the move would push what follows into what the clip hides: it is cut
  // where the page ends, as browsers cut it). Its bottom edges alone may make the second part.
  const bool past_room = given && (given_rest > Pt{} || *given + bottom_edges > first_room);
  const bool fits_a_page = given && page && !(*given + edges + box.margin.bottom > *page);
  const bool moves_whole = fits_a_page && content_above_box && !frame::inside_box_clipped_by_parts();
  if (!split_at && past_room && !moves_whole) split_at = n;
  if (!split_at) return std::nullopt;

  // Both halves share the children. Out-of-flow children are drawn once: those keeping their static place with
  // the half that holds it, those placed by an offset with the part that holds the edge they are placed from.
  auto half = [&](FlowableList kids) {
    ContainerFlowable h(static_cast<const ContainerFields&>(*this), std::move(kids));
    h.layout_cache = std::make_shared<ContainerLayoutCache>();
    return h;
  };
  const size_t at = *split_at;
  ContainerFlowable first =
      half(children.slice(0, at, nullptr, child_parts ? std::move(child_parts->first) : nullptr));
  ContainerFlowable rest =
      half(child_parts ? children.slice(at + 1, n, std::move(child_parts->rest), nullptr)
                       : children.slice(at, n, nullptr, nullptr));

  // A part of such a box has it already; a box of given height met whole finds it here. (A box first cut while
  // its content decided its height keeps placing its children by its parts.) One that clips its overflow holds
  // what its flow moves onto later pages there too, as the whole box, whether or not it places positioned boxes.
  std::optional<Pt> whole = whole_padding_height;
  if (!whole && given && (containing_block || clips_y()) && !part_before && !part_after) {
    whole = box.padding.top + *given + box.padding.bottom;
  }
  place_positioned_in_parts(first, rest, at, whole);

  first.margin.bottom = LengthSpec::Points(Pt{});
  first.border_width.bottom = LengthSpec::Points(Pt{});
  first.padding.bottom = LengthSpec::Points(Pt{});
  first.pagination_record.break_before = BreakAfter::Auto;
  // The first half says when a forced break ended it, so that placement accepts it even when nothing before
  // the break has height; otherwise it has no break of its own.
  first.pagination_record.break_after = forced_by;

  if (given) {
    const bool border_box = box_sizing == types::BoxSizingMode::BorderBox;
    first.height = LengthSpec::Points(border_box ? given_first + box.border.top + box.padding.top : given_first);
    rest.height = LengthSpec::Points(border_box ? given_rest + box.border.bottom + box.padding.bottom : given_rest);
  }
  // The limits bounded the whole box: they are in its given height now, or else its content decides. Kept on a
  // part, they would size that part again (a rest as tall as the whole maximum, a last slice raised to the
  // minimum).
  if (height_limited(avail_h)) {
    for (ContainerFlowable* part : {&first, &rest}) {
      part->min_height = LengthSpec::Auto();
      part->max_height = LengthSpec::Auto();
    }
  }

  rest.margin.top = LengthSpec::Points(Pt{});
  rest.border_width.top = LengthSpec::Points(Pt{});
  rest.padding.top = LengthSpec::Points(Pt{});
  rest.pagination_record.break_before = BreakAfter::Auto;
  // Each part is clipped as the whole box: a part hands on the height of the whole it was cut from. One met whole
  // is as tall as its parts stand, as a browser prints it: the first runs to the end of its page's room (where a
  // row or line moved on leaves room below it), and so does each later one that breaks; the last is as tall as it
  // is laid out.
  if (clip_path) {
    const Pt whole_height = whole_clip_height ? *whole_clip_height
                                              : types::pt_max(avail_h - box.margin.top, Pt{}) +
                                                    height_over_next_pages(rest, avail_w, page);
    first.whole_clip_height = rest.whole_clip_height = whole_height;
  }

  return SplitParts{std::make_unique<ContainerFlowable>(std::move(first)),
                    std::make_unique<ContainerFlowable>(std::move(rest))};
}

}  // namespace vellumdex::flowable
