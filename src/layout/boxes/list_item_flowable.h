#pragma once
// ListItemFlowable: a list marker (a paragraph, or any other flowable such as an image) beside a body. The marker
// sits on the body's first line: a text marker on its baseline, another marker at its top; when that line starts
// at the body's top edge the marker keeps the top edge. The body starts after the marker's width and the gap. A
// long item splits in its body: the marker stays with the first part, and the parts after it keep the marker's
// column empty.
#include "layout/flowable.h"
#include "layout/intrinsic_widths_memo.h"

namespace vellumdex::flowable {

class Paragraph;

class ListItemFlowable final : public FlowableClone<ListItemFlowable> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::ListItemFlowable";

  ListItemFlowable(FlowableBox marker_flowable, FlowableBox body_flowable, Pt gap_pt);
  ListItemFlowable(Paragraph marker_paragraph, FlowableBox body_flowable, Pt gap_pt);
  ListItemFlowable(const ListItemFlowable& other);
  ListItemFlowable(ListItemFlowable&&) = default;
  ListItemFlowable& operator=(const ListItemFlowable&) = delete;

  // (available width, the taller of marker and body); the marker is laid out with unbounded height.
  Size wrap(Pt avail_w, Pt avail_h) const override;
  // The body's split at the body width: the part that holds the first line keeps the marker, the other leaves its
  // column empty. None when the body does not split or the shown marker alone is taller than the available height.
  std::optional<SplitParts> split(Pt avail_w, Pt avail_h) const override;
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  // The marker's width and the gap beside the body's widths; none when either has none.
  std::optional<IntrinsicWidths> intrinsic_widths() const override;
  // The same beside the body's contribution.
  std::optional<IntrinsicWidths> contribution_widths() const override;
  std::optional<Pt> intrinsic_width() const override;
  Pagination pagination() const override { return pagination_record; }
  // The body's first line; the marker's when the body has none.
  std::optional<FirstLine> first_line(Pt avail_w, Pt avail_h) const override;
  // The body's top margins: the marker sits on the body's first line, below them.
  Pt leading_margin(Pt avail_w) const override;
  FlowableBox without_leading_margin(Pt avail_w) const override;
  // The body's bottom margins, as far as they reach below the marker.
  Pt trailing_margin(Pt avail_w) const override;
  FlowableBox without_trailing_margin(Pt avail_w) const override;
  FlowableBox stretched_to(Pt avail_w, Pt outer_height) const override;

  FlowableBox marker;
  FlowableBox body;
  Pt gap;
  Pagination pagination_record;  // orphans and widows 2, every break Auto
  // False in the parts after a split: the marker still sizes its column but is neither drawn nor counted in
  // the height.
  bool marker_shown = true;

 private:
  Size marker_size(Pt avail_w) const;
  std::optional<Pt> marker_width_as_drawn() const;
  // The marker's width as drawn (both widths alike), measured once: it lays the marker out.
  IntrinsicWidthsMemo marker_width_memo;
  Pt body_width(Pt avail_w, Pt marker_w) const;
  // How far below the item's top edge the marker is drawn.
  Pt marker_offset(Pt avail_w, Pt avail_h, Size m) const;
  // An item with this marker and gap around another body, the marker drawn or not.
  FlowableBox with_body(FlowableBox content, bool shown) const;
};

}  // namespace vellumdex::flowable
