// The flex container's drawing: main-axis distribution by justify-content, line distribution by align-content
// and cross-axis alignment. The container records nothing of its own; every command comes from its items.
#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

#include "core/canvas.h"
#include "layout/flex/flex_flowable.h"
#include "layout/flex/flex_item_ops.h"
#include "layout/perf_context.h"

namespace vellumdex::flowable {

using namespace flex_ops;

FlexDistribution distribute_flex_space(flowable::AlignContentMode mode, Pt free, size_t count) {
  const Pt f = types::pt_max(free, Pt{});
  const int32_t n = count_i32(count);
  switch (mode) {
    case flowable::AlignContentMode::FlexStart:
      return {};
    case flowable::AlignContentMode::FlexEnd:
      return {f, Pt{}};
    case flowable::AlignContentMode::Center:
      return {f / 2, Pt{}};
    case flowable::AlignContentMode::SpaceBetween:
      return {Pt{}, n > 1 ? f / (n - 1) : Pt{}};
    case flowable::AlignContentMode::SpaceAround: {
      const Pt each = f / n;
      return {each / 2, each};
    }
    case flowable::AlignContentMode::SpaceEvenly: {
      const Pt each = n < INT32_MAX ? f / (n + 1) : Pt{};
      return {each, each};
    }
  }
  return {};
}

Pt flex_cross_offset(AlignItems align, Pt space, Pt size) {
  switch (align) {
    case AlignItems::FlexEnd:
      return types::pt_max(space - size, Pt{});
    case AlignItems::Center:
      return types::pt_max((space - size) / 2, Pt{});
    case AlignItems::FlexStart:
    case AlignItems::Stretch:
      break;
  }
  return Pt{};
}

// The structure places of the items and of the positioned children among them, noted in source order. Items drawn
// in that order note what stands before each as it comes (an item with a place of its own notes it, and is drawn
// right there); items laid out in another order (`order`, a grid's placement) note every place at once, in source
// order, before any is drawn, and each item is drawn in a slot of its own.
class FlexFlowable::ItemPlaces {
 public:
  ItemPlaces(canvas::Canvas& canvas, const FlexFlowable& flex) : canvas_(canvas), items_(flex.items) {
    if (flex.sibling_places) siblings_ = *flex.sibling_places;
    bool ranked = !siblings_.empty();
    std::optional<uint32_t> last;
    for (const FlexItem& item : items_) {
      // An item holding several children (a shared grid cell) cannot stand at one place among the others.
      if (item.entry_places) reordered_ = true;
      if (!item.source_rank) continue;
      ranked = true;
      if (last && *item.source_rank < *last) reordered_ = true;
      last = item.source_rank;
    }
    if (!ranked) return;
    std::stable_sort(siblings_.begin(), siblings_.end(),
                     [](const FlexSiblingPlace& a, const FlexSiblingPlace& b) { return a.rank < b.rank; });
    if (!reordered_) return;
    // Every place in source order: items (each in a slot of its own), the children sharing an item, the
    // positioned children.
    struct Unit {
      uint32_t rank;
      size_t item;     // SIZE_MAX: `place` alone
      uint32_t place;
    };
    std::vector<Unit> units;
    for (size_t k = 0; k < items_.size(); ++k) {
      const FlexItem& item = items_[k];
      if (item.entry_places) {
        for (const FlexSiblingPlace& e : *item.entry_places) units.push_back(Unit{e.rank, SIZE_MAX, e.place});
      } else if (item.source_rank) {
        units.push_back(Unit{*item.source_rank, k, 0});
      }
    }
    for (const FlexSiblingPlace& p : siblings_) units.push_back(Unit{p.rank, SIZE_MAX, p.place});
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) { return a.rank < b.rank; });
    slots_.resize(items_.size());
    for (const Unit& unit : units) {
      if (unit.item == SIZE_MAX) {
        canvas_.note_tag_slot(unit.place);
        continue;
      }
      const Flowable* f = items_[unit.item].flowable.get();
      const std::optional<SourcePlace> own = f ? f->source_place() : std::nullopt;
      slots_[unit.item] = own && !own->noted_apart ? own->number : canvas_.new_tag_slot();
      canvas_.note_tag_slot(*slots_[unit.item]);
    }
    next_sibling_ = siblings_.size();
  }
  ItemPlaces(const ItemPlaces&) = delete;
  ItemPlaces& operator=(const ItemPlaces&) = delete;

  // Before item k is drawn: the slot it is drawn in, if any.
  std::optional<uint32_t> before(size_t k) {
    if (reordered_) return k < slots_.size() ? slots_[k] : std::nullopt;
    const FlexItem& item = items_[k];
    if (!item.source_rank) return std::nullopt;
    note_siblings_before(*item.source_rank);
    if (item.flowable) {
      if (const std::optional<SourcePlace> own = item.flowable->source_place(); own && !own->noted_apart) {
        canvas_.note_tag_slot(own->number);
      }
    }
    return std::nullopt;
  }
  // After the items: the places of the positioned children after the last of them.
  void finish() {
    for (; next_sibling_ < siblings_.size(); ++next_sibling_) canvas_.note_tag_slot(siblings_[next_sibling_].place);
  }

 private:
  void note_siblings_before(uint32_t rank) {
    for (; next_sibling_ < siblings_.size() && siblings_[next_sibling_].rank < rank; ++next_sibling_) {
      canvas_.note_tag_slot(siblings_[next_sibling_].place);
    }
  }

  canvas::Canvas& canvas_;
  const FlexItemList& items_;
  std::vector<FlexSiblingPlace> siblings_;
  size_t next_sibling_ = 0;
  bool reordered_ = false;
  std::vector<std::optional<uint32_t>> slots_;  // by item, when reordered
};

void FlexFlowable::draw_line(canvas::Canvas& canvas, const FlexLineLayout& line, std::span<const size_t> idx, Pt x,
                             Pt top, Pt avail_w, Pt gap_pt, flowable::AlignContentMode justify,
                             ItemPlaces& places) const {
  const size_t n = idx.size();
  Pt used;
  for (const Pt m : line.main_sizes) used += m;
  if (n > 0) used += gap_times(gap_pt, n - 1);
  const FlexDistribution d = distribute_flex_space(justify, avail_w - used, n);
  bool any_last = false;
  for (size_t k = 0; k < n; ++k) any_last = any_last || items[idx[k]].drawn_last;
  // The items drawn last go over the line a second time, where they stand.
  for (const bool last : {false, true}) {
    if (last && !any_last) break;
    Pt cursor = x + d.start;
    size_t in_flow = n;  // the last item before this one not drawn last, and where it starts
    Pt in_flow_x = cursor;
    for (size_t k = 0; k < n && k < line.main_sizes.size(); ++k) {
      const FlexItem& item = items[idx[k]];
      if (!item.drawn_last) {
        in_flow = k;
        in_flow_x = cursor;
      }
      if (item.flowable && item.drawn_last == last) {
        Pt at = cursor;
        if (item.after_last_content && in_flow < n && items[idx[in_flow]].flowable) {
          const std::optional<IntrinsicWidths> widths = items[idx[in_flow]].flowable->intrinsic_widths();
          if (widths) at = in_flow_x + types::pt_min(widths->max_content, line.main_sizes[in_flow]);
        }
        const AlignItems align = item.align_self.value_or(align_items);
        const Pt offset = flex_cross_offset(align, line.cross_size, line.measured_sizes[k].height);
        // A stretched item shorter than its line is drawn through a copy as tall as the line; the line's height,
        // measured from the items as they are, does not change.
        const FlowableBox stretched = item.stretch && line.measured_sizes[k].height < line.cross_size
                                          ? item.flowable->stretched_to(line.main_sizes[k], line.cross_size)
                                          : nullptr;
        const canvas::TagSlotScope in_place(canvas, places.before(idx[k]));
        if (stretched) stretched->draw(canvas, at, top, line.main_sizes[k], line.cross_size);
        else item.flowable->draw(canvas, at, top + offset, line.main_sizes[k], line.cross_size);
      }
      cursor += line.main_sizes[k];
      if (k + 1 < n) cursor += gap_pt + d.spacing;
    }
  }
}

void FlexFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  const PerfSpan span;
  if (!items.empty()) {
    ItemPlaces places(canvas, *this);
    const FlexLayoutCache entry = cached_layout(avail_w, avail_h);
    const Pt gap_pt = resolved_gap(avail_w);
    const size_t n = items.size();

    if (const auto* single = std::get_if<FlexSingleLine>(&entry.layout)) {
      // A line its growing items fill leaves only rounding to distribute: the spacing values then place the
      // items as FlexStart does.
      flowable::AlignContentMode justify = justify_content;
      const bool spacing_value = justify == flowable::AlignContentMode::SpaceBetween ||
                                 justify == flowable::AlignContentMode::SpaceAround ||
                                 justify == flowable::AlignContentMode::SpaceEvenly;
      if (spacing_value && single->line.grown_to_fill) justify = flowable::AlignContentMode::FlexStart;
      std::vector<size_t> idx(n);
      std::iota(idx.begin(), idx.end(), size_t{0});
      draw_line(canvas, single->line, idx, x, y, avail_w, gap_pt, justify, places);
    } else if (const auto* wrapped = std::get_if<FlexWrappedLines>(&entry.layout)) {
      Pt total;
      for (const FlexWrappedLine& line : wrapped->lines) total += types::pt_max(line.layout.cross_size, Pt{});
      const FlexDistribution d = distribute_flex_space(align_content, wrapped->height - total, wrapped->lines.size());
      Pt top = y + d.start;
      for (const FlexWrappedLine& line : wrapped->lines) {
        draw_line(canvas, line.layout, line.indices, x, top, avail_w, gap_pt, justify_content, places);
        top += line.layout.cross_size + d.spacing;
      }
    } else {
      const auto& stack = std::get<FlexColumnStack>(entry.layout);
      Pt used;
      for (const Size& s : stack.sizes) used += s.height;
      used += gap_times(gap_pt, n - 1);
      const FlexDistribution d = distribute_flex_space(justify_content, stack.height - used, n);
      Pt cursor = y + d.start;
      for (size_t i = 0; i < n && i < stack.sizes.size(); ++i) {
        const FlexItem& item = items[i];
        const Size s = stack.sizes[i];
        const Pt offset = flex_cross_offset(item.align_self.value_or(align_items), avail_w, s.width);
        const canvas::TagSlotScope in_place(canvas, places.before(i));
        if (item.flowable) item.flowable->draw(canvas, x + offset, cursor, column_item_width(item, avail_w), s.height);
        cursor += s.height;
        if (i + 1 < n) cursor += gap_pt + d.spacing;
      }
    }
    places.finish();
  }
  span.log("layout.flex.draw");
}

}  // namespace vellumdex::flowable
