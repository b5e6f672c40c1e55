// The inline-block row's split between lines. A row taller than any page would otherwise be placed whole with
// its later lines past the bottom edge; like text, it gives the lines that fit and carries the rest on.
#include <utility>

#include "layout/pagination/frame.h"
#include "layout/inline/inline_block_flowable.h"
#include "layout/boxes/spacer_flowable.h"

namespace vellumdex::flowable {

InlineBlockLayoutFlowable InlineBlockLayoutFlowable::make_part(const InlineLayoutCache& layout, size_t from,
                                                               size_t to) const {
  const size_t first_child = layout.lines[from].items.front().child_index;
  const size_t end_child = to < layout.lines.size() ? layout.lines[to].items.front().child_index : children.size();

  InlineBlockLayoutFlowable part;
  part.children.assign(children.begin() + static_cast<std::ptrdiff_t>(first_child),
                       children.begin() + static_cast<std::ptrdiff_t>(end_child));
  part.gap = gap;
  part.min_line_height = min_line_height;
  part.align_share = align_share;
  part.pagination_record = pagination_record;

  // Setting lines from a line start gives the same lines again, so the part's layout at this width is known:
  // its cache starts with it and the children are not measured again for the next page.
  auto seeded = std::make_shared<InlineLayoutCache>();
  seeded->width_key = layout.width_key;
  for (size_t l = from; l < to; ++l) {
    InlineLineLayout line = layout.lines[l];
    for (InlineItemLayout& item : line.items) {
      item.child_index -= first_child;
      seeded->width = types::pt_max(seeded->width, item.x + item.width);
    }
    seeded->height += line.height;
    seeded->lines.push_back(std::move(line));
  }
  part.layout_cache->store(std::move(seeded));
  return part;
}

std::optional<SplitParts> InlineBlockLayoutFlowable::cut_first_line(const InlineLayoutCache& layout, Pt W,
                                                                   Pt H) const {
  const InlineLineLayout& line = layout.lines.front();
  if (!frame::row_cut_where_it_stands(line.height)) return std::nullopt;
  std::vector<InlineChild> first;
  std::vector<InlineChild> rest;
  bool progress = false;
  auto blank = [](const InlineItemLayout& item) {
    return std::make_shared<const BlankBox>(Size{item.width, Pt{}});
  };
  for (const InlineItemLayout& item : line.items) {
    const InlineChild& whole = children[item.child_index];
    const std::shared_ptr<const Flowable>& child = whole.flowable;
    // Both parts keep the child's alignment and where the line may break (the rest's first line ends where this
    // one did); only the box changes.
    const auto as_child = [&](std::shared_ptr<const Flowable> box) {
      InlineChild part = whole;
      part.flowable = std::move(box);
      return part;
    };
    // A box stands whole on this page when it ends above the cut where it is drawn: one on the baseline beside a
    // taller box stands as low as that box's last line, so it goes on with that line.
    if (item_top_in_line(line, item) + item.height <= H) {
      first.push_back(as_child(child));
      rest.push_back(as_child(blank(item)));
      if (item.height > Pt{}) progress = true;
      continue;
    }
    // Cut at the width the box has in this row; both parts keep it.
    const Pt slot = child ? slot_width(whole, W) : W;
    std::optional<SplitParts> parts = child ? child->split(slot, H) : std::nullopt;
    if (parts && parts->first && parts->rest) {
      const Pt first_h = parts->first->wrap(slot, H).height;
      // On an empty frame's last resort a box may hand back a first part taller than the room (a line taller
      // than the page), drawn past the page edge with the rest of the box on the next page.
      if (first_h <= H || frame::oversized_first_part_allowed()) {
        if (first_h > Pt{}) progress = true;
        InlineChild head = as_child(std::shared_ptr<const Flowable>(std::move(parts->first)));
        InlineChild tail = as_child(std::shared_ptr<const Flowable>(std::move(parts->rest)));
        head.kept_for_row_width = tail.kept_for_row_width = W.to_millis();
        head.kept_width = tail.kept_width = slot;
        first.push_back(std::move(head));
        rest.push_back(std::move(tail));
        continue;
      }
    }
    // A box that cannot be cut here moves whole to the next part.
    first.push_back(as_child(blank(item)));
    rest.push_back(as_child(child));
  }
  if (!progress) return std::nullopt;
  const size_t next = layout.lines.size() > 1 ? layout.lines[1].items.front().child_index : children.size();
  rest.insert(rest.end(), children.begin() + static_cast<std::ptrdiff_t>(next), children.end());
  auto part = [&](std::vector<InlineChild> kids) {
    InlineBlockLayoutFlowable p = new_pt(std::move(kids), gap, min_line_height);
    p.pagination_record = pagination_record;
    p.align_share = align_share;
    return std::make_unique<InlineBlockLayoutFlowable>(std::move(p));
  };
  return SplitParts{part(std::move(first)), part(std::move(rest))};
}

bool InlineBlockLayoutFlowable::shows_content() const {
  for (const InlineChild& child : children) {
    if (child.flowable->shows_content()) return true;
  }
  return false;
}

std::optional<SplitParts> InlineBlockLayoutFlowable::split(Pt avail_w, Pt avail_h) const {
  if (!(avail_h > Pt{})) return std::nullopt;
  const std::shared_ptr<const InlineLayoutCache> layout = shared_layout(avail_w);
  const size_t count = layout->lines.size();
  if (count == 0) return std::nullopt;
  Pt used;
  size_t fit = 0;
  while (fit < count && used + layout->lines[fit].height <= avail_h) used += layout->lines[fit++].height;
  // A first line that can never fit a page, or that no content stands above, is cut inside itself, every box at
  // the same height.
  if (fit == 0) return cut_first_line(*layout, avail_w, avail_h);
  if (fit == count) return std::nullopt;
  return SplitParts{std::make_unique<InlineBlockLayoutFlowable>(make_part(*layout, 0, fit)),
                    std::make_unique<InlineBlockLayoutFlowable>(make_part(*layout, fit, count))};
}

}  // namespace vellumdex::flowable
