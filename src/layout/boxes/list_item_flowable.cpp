/*
 * Lays out a marker column and a body column side by side, leaving most answers about the item to
 * the body. The methods that take an available width first wrap the marker, since its width and
 * the gap decide the body's width, and then ask the body. Splitting, removing margins and
 * stretching build a new item around the changed body, and whether the marker shows travels with
 * it. Measuring and drawing agree only when given the same available width and height.
 */
#include "layout/boxes/list_item_flowable.h"

#include "layout/boxes/container_layout.h"
#include "layout/intrinsic_widths_memo.h"
#include "layout/pagination/frame.h"
#include "layout/text/paragraph.h"

namespace vellumdex::flowable {

namespace {
// However narrow the line, the body gets at least this width.
const Pt kMinBodyWidth = Pt::new_pt(1);

// The marker's width and the gap beside the body's widths; none when either has none.
std::optional<IntrinsicWidths> beside_marker(std::optional<Pt> marker, Pt gap, std::optional<IntrinsicWidths> body) {
  if (!marker || !body) return std::nullopt;
  const Pt side = *marker + gap;
  // The marker does not shrink, so both widths grow alike: a marker of 12 and a gap of 6 turn a
  // body of 40 to 200 into 58 to 218.
  return IntrinsicWidths{side + body->min_content, side + body->max_content};
}

}  // namespace

ListItemFlowable::ListItemFlowable(FlowableBox marker_flowable, FlowableBox body_flowable, Pt gap_pt)
    : marker(std::move(marker_flowable)), body(std::move(body_flowable)), gap(gap_pt) {}

ListItemFlowable::ListItemFlowable(Paragraph marker_paragraph, FlowableBox body_flowable, Pt gap_pt)
    : ListItemFlowable(std::make_unique<Paragraph>(std::move(marker_paragraph)), std::move(body_flowable), gap_pt) {}

// The width memo is left out, so a copy starts with an empty one and measures its own marker when
// asked.
ListItemFlowable::ListItemFlowable(const ListItemFlowable& o)
    : marker(o.marker->clone_box()), body(o.body->clone_box()), gap(o.gap), pagination_record(o.pagination_record),
      marker_shown(o.marker_shown) {}

Size ListItemFlowable::marker_size(Pt avail_w) const { return marker->wrap(avail_w, kUnboundedHeight); }

Pt ListItemFlowable::body_width(Pt avail_w, Pt marker_w) const {
  // With 100 available, a marker of 12 and a gap of 6 leave 82; with 15 available the result would
  // be -3, so the minimum applies and the body runs past the item's width.
  return types::pt_max(avail_w - marker_w - gap, kMinBodyWidth);
}

Pt ListItemFlowable::marker_offset(Pt avail_w, Pt avail_h, Size m) const {
  const std::optional<FirstLine> line = body->first_line(body_width(avail_w, m.width), avail_h);
  if (!line || line->top == Pt{}) return Pt{};
  const std::optional<FirstLine> own = marker->first_line(m.width, kUnboundedHeight);
  // Lines up the baselines when both are known: a body baseline at 30 and a marker baseline at 10
  // move the marker down 20. Without one of them the marker's top goes to the line's top.
  const Pt offset = line->baseline && own && own->baseline ? *line->baseline - *own->baseline : line->top;
  // A marker whose baseline lies deeper than the body's would rise above the item, so it stays at
  // the top edge.
  return types::pt_max(offset, Pt{});
}

Size ListItemFlowable::wrap(Pt avail_w, Pt avail_h) const {
  const Size m = marker_size(avail_w);
  const Size b = body->wrap(body_width(avail_w, m.width), avail_h);
  const Pt marker_h = marker_shown ? marker_offset(avail_w, avail_h, m) + m.height : Pt{};
  return Size{avail_w, types::pt_max(marker_h, b.height)};
}

std::optional<FirstLine> ListItemFlowable::first_line(Pt avail_w, Pt avail_h) const {
  const Size m = marker_size(avail_w);
  // Needs no shift, because the body is drawn at the item's own top edge.
  if (std::optional<FirstLine> line = body->first_line(body_width(avail_w, m.width), avail_h)) return line;
  if (!marker_shown) return std::nullopt;
  // Also unshifted: without a body line the marker's offset is zero.
  return marker->first_line(m.width, kUnboundedHeight);
}

std::optional<SplitParts> ListItemFlowable::split(Pt avail_w, Pt avail_h) const {
  const Size m = marker_size(avail_w);
  const Pt offset = marker_shown ? marker_offset(avail_w, avail_h, m) : Pt{};
  // With 50 available, a marker 12 high at offset 45 would end at 57 and does not fit; its offset
  // is not zero, so the split goes on and the marker moves to the rest.
  const bool marker_fits = !marker_shown || offset + m.height <= avail_h;
  // A marker taller than the room moves the item on whole, except past the edge of an empty frame, where it goes with
  // the body's first part; one set on a first line that lies past the room goes with the part that holds that line.
  const bool forced = offset == Pt{} && frame::oversized_first_part_allowed();
  if (!marker_fits && offset == Pt{} && !forced) return std::nullopt;
  const bool marker_first = marker_shown && (marker_fits || forced);
  auto parts = body->split(body_width(avail_w, m.width), avail_h);
  if (!parts) return std::nullopt;
  // A shown marker goes to exactly one of the two parts; one already hidden stays hidden in both.
  return SplitParts{with_body(std::move(parts->first), marker_first),
                    with_body(std::move(parts->rest), marker_shown && !marker_first)};
}

FlowableBox ListItemFlowable::with_body(FlowableBox content, bool shown) const {
  // The marker is cloned because this item stays unchanged and keeps its own.
  auto item = std::make_unique<ListItemFlowable>(marker->clone_box(), std::move(content), gap);
  item->pagination_record = pagination_record;
  item->marker_shown = shown;
  return item;
}

Pt ListItemFlowable::leading_margin(Pt avail_w) const {
  return body->leading_margin(body_width(avail_w, marker_size(avail_w).width));
}

FlowableBox ListItemFlowable::without_leading_margin(Pt avail_w) const {
  FlowableBox stripped = body->without_leading_margin(body_width(avail_w, marker_size(avail_w).width));
  // Null from the body is passed on as null, so no item is rebuilt when the body gives nothing
  // back.
  return stripped ? with_body(std::move(stripped), marker_shown) : nullptr;
}

Pt ListItemFlowable::trailing_margin(Pt avail_w) const {
  const Size m = marker_size(avail_w);
  const Pt width = body_width(avail_w, m.width);
  const Pt margin = body->trailing_margin(width);
  if (!(margin > Pt{})) return Pt{};
  const Pt b = body->wrap(width, kUnboundedHeight).height;
  const Pt marker_h = marker_shown ? marker_offset(avail_w, kUnboundedHeight, m) + m.height : Pt{};
  // The height the item would lose without the margin. A body of 100 with a margin of 10 beside a
  // marker reaching 95 gives 100 - 95 = 5, as the marker still holds the item open.
  return types::pt_max(b, marker_h) - types::pt_max(b - margin, marker_h);
}

FlowableBox ListItemFlowable::without_trailing_margin(Pt avail_w) const {
  FlowableBox stripped = body->without_trailing_margin(body_width(avail_w, marker_size(avail_w).width));
  return stripped ? with_body(std::move(stripped), marker_shown) : nullptr;
}

FlowableBox ListItemFlowable::stretched_to(Pt avail_w, Pt outer_height) const {
  // The outer height goes to the body unreduced, since the body starts at the item's top edge.
  FlowableBox stretched = body->stretched_to(body_width(avail_w, marker_size(avail_w).width), outer_height);
  return stretched ? with_body(std::move(stretched), marker_shown) : nullptr;
}

// The width the marker takes beside the body when it has all the room it asks for: its line as drawn, so the
// space that ends a "• " marker counts no more here than where it is drawn (it hangs at the line's end).
std::optional<Pt> ListItemFlowable::marker_width_as_drawn() const {
  return max_content_of(marker_width_memo.get([&]() -> std::optional<IntrinsicWidths> {
    const std::optional<Pt> asked = marker->intrinsic_width();
    if (!asked) return std::nullopt;
    // Wrapping at the width asked for can give a narrower line: 14 asked and 11 laid out counts as
    // 11.
    const Pt drawn = types::pt_min(*asked, marker_size(*asked).width);
    return IntrinsicWidths{drawn, drawn};
  }));
}

std::optional<IntrinsicWidths> ListItemFlowable::intrinsic_widths() const {
  return beside_marker(marker_width_as_drawn(), gap, body->intrinsic_widths());
}

std::optional<IntrinsicWidths> ListItemFlowable::contribution_widths() const {
  return beside_marker(marker_width_as_drawn(), gap, body->contribution_widths());
}

std::optional<Pt> ListItemFlowable::intrinsic_width() const { return max_content_of(intrinsic_widths()); }

void ListItemFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  const Size m = marker_size(avail_w);
  // The offset must come from the same width and height as in wrap, or the marker could end below
  // the height reported there.
  if (marker_shown) marker->draw(canvas, x, y + marker_offset(avail_w, avail_h, m), m.width, avail_h);
  body->draw(canvas, x + m.width + gap, y, body_width(avail_w, m.width), avail_h);
}

}  // namespace vellumdex::flowable
