// The inline-block row's split between lines. A row taller than any page would otherwise be placed whole with
// its later lines past the bottom edge; like text, it gives the lines that fit and carries the rest on.
#include <utility>

#include "layout/inline_block_flowable.h"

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
  part.pagination_record = pagination_record;

  // Setting lines from a line start gives the same lines again, so the part's layout at this width is known:
  // its cache starts with it and the children are not measured again for the next page.
  auto seeded = std::make_shared<InlineLayoutCache>();
  seeded->width_key = layout.width_key;
  for (size_t l = from; l < to; ++l) {
    InlineLineLayout line = layout.lines[l];
    for (InlineItemLayout& item : line.items) item.child_index -= first_child;
    const InlineItemLayout& last = line.items.back();
    seeded->width = types::pt_max(seeded->width, last.x + last.width);
    seeded->height += line.height;
    seeded->lines.push_back(std::move(line));
  }
  part.layout_cache->store(std::move(seeded));
  return part;
}

std::optional<SplitParts> InlineBlockLayoutFlowable::split(Pt avail_w, Pt avail_h) const {
  if (!(avail_h > Pt{})) return std::nullopt;
  const std::shared_ptr<const InlineLayoutCache> layout = shared_layout(avail_w);
  const size_t count = layout->lines.size();
  if (count < 2) return std::nullopt;
  Pt used;
  size_t fit = 0;
  while (fit < count && used + layout->lines[fit].height <= avail_h) used += layout->lines[fit++].height;
  if (fit == 0 || fit == count) return std::nullopt;
  return SplitParts{std::make_unique<InlineBlockLayoutFlowable>(make_part(*layout, 0, fit)),
                    std::make_unique<InlineBlockLayoutFlowable>(make_part(*layout, fit, count))};
}

}  // namespace vellumdex::flowable
