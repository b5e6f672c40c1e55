// The flex container's split: a column between items, a wrapping row between lines, a line of a single item
// through the item's own split, and a line that can never fit a page, or that no content stands above on the page,
// inside itself, every item at the same height. An item that
// neither fits nor splits because its top margin fills what is left of the page, or keeps it off every page, breaks
// inside that margin (a line holding it is cut there). The parts share
// the items' flowables (and the measurement memo) with the container, so splitting a long container page after
// page copies handles, not content.
#include <utility>

#include "layout/boxes/container_layout.h"
#include "layout/pagination/frame.h"
#include "layout/boxes/spacer_flowable.h"
#include "layout/flex/flex_flowable.h"
#include "layout/flex/flex_item_ops.h"

namespace vellumdex::flowable {

using namespace flex_ops;

namespace {

FlexItem with_flowable(const FlexItem& item, FlowableBox part) {
  FlexItem out = item;
  out.flowable = std::shared_ptr<const Flowable>(std::move(part));
  return out;
}

FlexItem with_shared(const FlexItem& item, std::shared_ptr<const Flowable> part) {
  FlexItem out = item;
  out.flowable = std::move(part);
  return out;
}

bool has_both(const std::optional<SplitParts>& parts) { return parts && parts->first && parts->rest; }

// The item at the width its line gave it, showing `content`: a fixed basis without growth keeps every part of a
// cut line in the columns of the whole line, and the parts start at the top of their line.
FlexItem pinned(const FlexItem& item, Pt main, std::shared_ptr<const Flowable> content) {
  FlexItem out = item;
  out.basis = LengthSpec::Points(main);
  out.grow = 0;
  out.shrink = 0;
  out.main_sizes = FlexMainSizes{std::nullopt, LengthSpec::Points(Pt{}), std::nullopt};
  out.align_self = AlignItems::FlexStart;
  out.flowable = std::move(content);
  if (out.grid_cell) out.grid_cell->row.reset();
  return out;
}

// Its top margins at its start fill all of `room`: taller than what is left of the page, so the item cannot
// start there. Only inside a frame's request for a split.
bool leading_margin_fills(const FlexItem& item, Pt w, Pt room) {
  return item.flowable && room > Pt{} && frame::splitting_frame_height() &&
         !(item.flowable->leading_margin(w) < room);
}

// An item whose top margins fill what is left of the page, or keep it off every page: the margins fill `room` and
// end at the break, and the item goes on without them at the top of the next page, as a block's do (moving the
// item whole would carry a margin that spends the next page too). None when its margins do neither (it moves
// whole instead), or outside a frame's request for a split.
struct MarginBreak {
  std::shared_ptr<const Flowable> first;
  std::shared_ptr<const Flowable> rest;
};
std::optional<MarginBreak> break_in_leading_margin(const FlexItem& item, Pt w, Pt room, Pt whole_h) {
  if (!item.flowable || !(room > Pt{})) return std::nullopt;
  FlowableBox stripped = frame::without_blocking_leading_margin(*item.flowable, w, room, whole_h);
  if (!stripped && whole_h > room && leading_margin_fills(item, w, room)) {
    stripped = item.flowable->without_leading_margin(w);
  }
  if (!stripped) return std::nullopt;
  return MarginBreak{std::make_shared<const Spacer>(room), std::shared_ptr<const Flowable>(std::move(stripped))};
}

// A line that does not fit `room` and holds an item whose top margins fill it: the line is cut there, so that the
// margin ends at the break.
bool line_margin_fills(const FlexItemList& items, size_t begin, const FlexLineLayout& line, Pt room) {
  for (size_t k = 0; k < line.main_sizes.size(); ++k) {
    if (line.measured_sizes[k].height > room && leading_margin_fills(items[begin + k], line.main_sizes[k], room)) {
      return true;
    }
  }
  return false;
}

// Whether a line of several items that does not fit what is left is cut where it stands rather than moved on whole:
// as a table row, also inside a box whose parts are clipped by its size (see frame::inside_box_clipped_by_parts),
// where the lines a move pushed down would stand in what the clip hides. (The cut still needs some item's content
// above it.)
bool line_cut_where_it_stands(Pt line_h) {
  return frame::row_cut_where_it_stands(line_h) || frame::inside_box_clipped_by_parts();
}

// Whether content stands above item `at` on this page: above the container, or in the items before it here.
bool content_before_item(const FlexItemList& items, size_t at) {
  if (frame::content_above()) return true;
  for (size_t i = 0; i < at; ++i) {
    if (items[i].flowable && items[i].flowable->shows_content()) return true;
  }
  return false;
}

// An item alone on its line that avoids breaks inside, below content on this page: it moves on whole when it fits
// a page (or, unless it avoids only when fitting, even when it does not), as a block child does.
bool kept_whole(const FlexItem& item, Pt line_h) {
  if (!item.flowable || !frame::content_above()) return false;
  const Pagination p = item.flowable->pagination();
  if (!break_inside_avoids_page(p.break_inside) || frame::oversized_first_part_allowed()) return false;
  const std::optional<Pt> page = frame::splitting_frame_height();
  return !p.avoid_only_when_fitting || (page && line_h <= *page);
}

}  // namespace

std::optional<FlexFlowable::LineCut> FlexFlowable::cut_line(size_t begin, size_t end, const FlexLineLayout& line,
                                                            Pt H) const {
  LineCut cut;
  bool progress = false;
  const auto empty = std::make_shared<const Spacer>(Pt{});
  // A line that fits a page, cut only because it stands in a box clipped by its parts, is cut as browsers cut it:
  // each item keeping its orphans and widows, or the line moving on whole. One taller than a page is cut as it can.
  const bool kept_as_browsers_cut =
      frame::inside_box_clipped_by_parts() && !frame::row_never_fits(line.cross_size) && frame::content_above() &&
      !frame::oversized_first_part_allowed();
  for (size_t k = 0; k < end - begin && k < line.main_sizes.size(); ++k) {
    const FlexItem& item = items[begin + k];
    const Pt main = line.main_sizes[k];
    const Pt h = line.measured_sizes[k].height;
    if (h <= H) {
      cut.first.push_back(pinned(item, main, item.flowable));
      cut.rest.push_back(pinned(item, main, empty));
      if (h > Pt{}) progress = true;
      continue;
    }
    std::optional<SplitParts> parts;
    if (item.flowable) {
      std::optional<frame::OrphansAndWidowsHeldScope> held;
      if (kept_as_browsers_cut) held.emplace();
      parts = item.flowable->split(main, H);
    }
    if (has_both(parts)) {
      const Pt first_h = parts->first->wrap(main, H).height;
      if (first_h <= H) {
        if (first_h > Pt{}) progress = true;
        cut.first.push_back(pinned(item, main, std::shared_ptr<const Flowable>(std::move(parts->first))));
        cut.rest.push_back(pinned(item, main, std::shared_ptr<const Flowable>(std::move(parts->rest))));
        continue;
      }
    }
    if (std::optional<MarginBreak> margin = break_in_leading_margin(item, main, H, h)) {
      progress = true;
      cut.first.push_back(pinned(item, main, std::move(margin->first)));
      cut.rest.push_back(pinned(item, main, std::move(margin->rest)));
      continue;
    }
    // An item that cannot be cut here moves whole to the next part. One that shows content takes its line with it
    // when content stands above (a paragraph with fewer lines above the cut than its orphans), as browsers move a
    // line one of whose items would break before its first line: the line stays one line.
    if (kept_as_browsers_cut && item.flowable && item.flowable->shows_content()) return std::nullopt;
    cut.first.push_back(pinned(item, main, empty));
    cut.rest.push_back(pinned(item, main, item.flowable));
  }
  if (!progress) return std::nullopt;
  return cut;
}

bool FlexFlowable::shows_content() const {
  for (const FlexItem& item : items) {
    if (item.flowable && item.flowable->shows_content()) return true;
  }
  return false;
}

Pt FlexFlowable::leading_margin(Pt avail_w) const {
  if (direction != flowable::FlexDirectionMode::Column || items.empty() || !items[0].flowable) return Pt{};
  return items[0].flowable->leading_margin(column_item_width(items[0], avail_w));
}

FlowableBox FlexFlowable::without_leading_margin(Pt avail_w) const {
  if (direction != flowable::FlexDirectionMode::Column || items.empty() || !items[0].flowable) return nullptr;
  FlowableBox stripped = items[0].flowable->without_leading_margin(column_item_width(items[0], avail_w));
  if (!stripped) return nullptr;
  FlexFlowable copy = with_items(items.slice(1, items.size(), with_flowable(items[0], std::move(stripped))), false);
  copy.pagination_record = pagination_record;
  return std::make_unique<FlexFlowable>(std::move(copy));
}

std::optional<SplitParts> FlexFlowable::margin_parts(size_t end, Pt main, Pt H) const {
  const Pt whole_h = item_wrap(items[0], main, kUnboundedHeight).height;
  std::optional<MarginBreak> margin = break_in_leading_margin(items[0], main, H, whole_h);
  if (!margin) return std::nullopt;
  return parts_of(FlexItemList{with_shared(items[0], std::move(margin->first))},
                  items.slice(1, end, with_shared(items[0], std::move(margin->rest))));
}

SplitParts FlexFlowable::parts_of(FlexItemList first, FlexItemList rest) const {
  return SplitParts{std::make_unique<FlexFlowable>(make_part(std::move(first), true)),
                    std::make_unique<FlexFlowable>(make_part(std::move(rest), false))};
}

FlexFlowable FlexFlowable::make_part(FlexItemList part_items, bool first_part) const {
  FlexFlowable part;
  part.items = std::move(part_items);
  part.gap = gap;
  part.pagination_record = pagination_record;
  part.pagination_record.break_before = BreakAfter::Auto;
  if (first_part) part.pagination_record.break_after = BreakAfter::Auto;
  part.font_size = font_size;
  part.root_font_size = root_font_size;
  part.direction = direction;
  part.wrap_mode = wrap_mode;
  part.align_items = align_items;
  part.justify_content = justify_content;
  part.align_content = align_content;
  part.grid = grid;
  part.sibling_places = sibling_places;
  part.memo_ = memo_;
  return part;
}

FlexFlowable FlexFlowable::with_items(FlexItemList new_items, bool first_part) const {
  FlexFlowable made = make_part(std::move(new_items), first_part);
  made.memo_ = std::make_shared<FlexMeasureMemo>();
  return made;
}

std::optional<SplitParts> FlexFlowable::split(Pt avail_w, Pt avail_h) const {
  if (!(avail_h > Pt{}) || items.empty()) return std::nullopt;
  if (direction == flowable::FlexDirectionMode::Column) return split_column(avail_w, avail_h);
  if (wrap_mode == flowable::FlexWrapMode::NoWrap) return split_single_line(avail_w, avail_h);
  return split_wrapped(avail_w, avail_h);
}

std::optional<SplitParts> FlexFlowable::split_column(Pt W, Pt H) const {
  const size_t n = items.size();
  const Pt gap_pt = resolved_gap(W);
  Pt remaining = H;
  size_t cut = n;  // the first item not wholly in the first part
  for (size_t i = 0; i < n; ++i) {
    const Pt h = item_wrap(items[i], column_item_width(items[i], W), remaining).height;
    if (h > remaining) {
      cut = i;
      break;
    }
    remaining = types::pt_max(Pt{}, remaining - h);
    if (i + 1 < n) remaining = types::pt_max(Pt{}, remaining - gap_pt);
  }
  if (cut == n) return std::nullopt;  // everything fits

  const FlexItem& item = items[cut];
  std::optional<SplitParts> parts;
  if (item.flowable) {
    const frame::ContentAboveScope above(content_before_item(items, cut));
    parts = item.flowable->split(column_item_width(item, W), remaining);
  }
  FlexItemList first;
  FlexItemList second;
  std::optional<MarginBreak> margin;
  if (!has_both(parts)) {
    const Pt w = column_item_width(item, W);
    margin = break_in_leading_margin(item, w, remaining, item_wrap(item, w, remaining).height);
  }
  if (has_both(parts)) {
    first = items.slice(0, cut, std::nullopt, with_flowable(item, std::move(parts->first)));
    second = items.slice(cut + 1, n, with_flowable(item, std::move(parts->rest)));
  } else if (margin) {
    first = items.slice(0, cut, std::nullopt, with_shared(item, std::move(margin->first)));
    second = items.slice(cut + 1, n, with_shared(item, std::move(margin->rest)));
  } else {
    if (cut == 0) {
      // Nothing fits and the first item cannot split. At the top of an empty page (the last resort) it can never
      // fit: it goes alone, cut at the page edge, and the items after it continue on the next page.
      if (!frame::oversized_first_part_allowed() || n < 2) return std::nullopt;
      cut = 1;
    }
    first = items.slice(0, cut);
    second = items.slice(cut, n);
  }
  return SplitParts{std::make_unique<FlexFlowable>(make_part(std::move(first), true)),
                    std::make_unique<FlexFlowable>(make_part(std::move(second), false))};
}

std::optional<SplitParts> FlexFlowable::split_single_line(Pt W, Pt H) const {
  if (items.size() > 1) {
    std::vector<size_t> idx(items.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    const FlexLineLayout line = layout_line(idx, W, kUnboundedHeight, resolved_gap(W), {});
    if (line.cross_size <= H) return std::nullopt;
    if (!line_cut_where_it_stands(line.cross_size) && !line_margin_fills(items, 0, line, H)) {
      return std::nullopt;
    }
    std::optional<LineCut> cut = cut_line(0, items.size(), line, H);
    if (!cut) return std::nullopt;
    return parts_of(FlexItemList(std::move(cut->first)), FlexItemList(std::move(cut->rest)));
  }
  if (items.size() != 1 || !items[0].flowable) return std::nullopt;
  // The item is cut at the width its line gives it.
  const size_t only[] = {0};
  const Pt main = line_main_sizes(only, W, kUnboundedHeight, resolved_gap(W), {}).main.front();
  std::optional<SplitParts> parts = items[0].flowable->split(main, H);
  if (!has_both(parts)) return margin_parts(items.size(), main, H);
  FlexItemList first{with_flowable(items[0], std::move(parts->first))};
  FlexItemList second{with_flowable(items[0], std::move(parts->rest))};
  return SplitParts{std::make_unique<FlexFlowable>(make_part(std::move(first), true)),
                    std::make_unique<FlexFlowable>(make_part(std::move(second), false))};
}

std::optional<SplitParts> FlexFlowable::split_wrapped(Pt W, Pt H) const {
  const size_t n = items.size();
  const Pt gap_pt = resolved_gap(W);
  // Lines are measured with the unbounded height, as they are stacked when nothing limits the container.
  FlexRowCursor cursor(*this, W, kUnboundedHeight);
  const std::optional<FlexRowLine> first_line = cursor.next();
  if (!first_line) return std::nullopt;
  const Pt c0 = first_line->layout().cross_size;

  if (H < c0) {
    // The first line does not fit: a line of one item is cut through the item's own split; a line of several
    // items that can never fit a page, that no content stands above, or holding an item whose top margins fill
    // H, is cut inside itself, every item at the same height.
    if (first_line->end - first_line->begin > 1) {
      if (!line_cut_where_it_stands(c0) &&
          !line_margin_fills(items, first_line->begin, first_line->layout(), H)) {
        return std::nullopt;
      }
      std::optional<LineCut> cut = cut_line(first_line->begin, first_line->end, first_line->layout(), H);
      if (!cut) return std::nullopt;
      return parts_of(FlexItemList(std::move(cut->first)),
                      items.slice(first_line->end, n).with_front(std::move(cut->rest)));
    }
    if (!items[0].flowable) return std::nullopt;
    const Pt main = first_line->layout().main_sizes.front();
    std::optional<SplitParts> parts = items[0].flowable->split(main, H);
    if (!has_both(parts)) return margin_parts(n, main, H);
    FlexItemList first{with_flowable(items[0], std::move(parts->first))};
    FlexItemList second = items.slice(1, n, with_flowable(items[0], std::move(parts->rest)));
    return SplitParts{std::make_unique<FlexFlowable>(make_part(std::move(first), true)),
                      std::make_unique<FlexFlowable>(make_part(std::move(second), false))};
  }

  // The fitting test reserves a gap between lines that the layout does not place, so a part may end one line
  // earlier than its height alone would require.
  Pt remaining = types::pt_max(Pt{}, H - c0);
  if (first_line->end < n) remaining = types::pt_max(Pt{}, remaining - gap_pt);
  size_t p = first_line->end;
  while (p < n) {
    const std::optional<FlexRowLine> line = cursor.next();
    if (!line) break;
    const Pt ck = line->layout().cross_size;
    if (remaining < ck) {
      // A later line of one item is cut through the item's own split, as a block would be, unless the item avoids
      // breaks inside. One of several items that can never fit a page or that no content stands above (the lines
      // before it hold none, so moving it on would leave the page blank), or one whose item's top margins fill
      // what is left of this one, is cut where it stands rather than on the next page.
      if (remaining > Pt{}) {
        const frame::ContentAboveScope above(content_before_item(items, line->begin));
        const bool cut_here = line->end - line->begin == 1 ? !kept_whole(items[line->begin], ck)
                                                           : line_cut_where_it_stands(ck);
        if (cut_here || line_margin_fills(items, line->begin, line->layout(), remaining)) {
          if (std::optional<LineCut> cut = cut_line(line->begin, line->end, line->layout(), remaining)) {
            FlexItemList first = items.slice(0, line->begin);
            for (FlexItem& it : cut->first) first.push_back(std::move(it));
            return parts_of(std::move(first), items.slice(line->end, n).with_front(std::move(cut->rest)));
          }
        }
      }
      break;
    }
    remaining = types::pt_max(Pt{}, remaining - ck);
    if (line->end < n) remaining = types::pt_max(Pt{}, remaining - gap_pt);
    p = line->end;
  }
  if (p >= n) return std::nullopt;
  return SplitParts{std::make_unique<FlexFlowable>(make_part(items.slice(0, p), true)),
                    std::make_unique<FlexFlowable>(make_part(items.slice(p, n), false))};
}

}  // namespace vellumdex::flowable
