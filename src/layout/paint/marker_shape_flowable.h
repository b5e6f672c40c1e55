#pragma once
// MarkerShapeFlowable: a list marker whose glyph (the disc, circle, square or a disclosure triangle) no font of the
// item can draw, drawn as that shape instead of as a "?". It takes the size of the text marker it stands for and
// draws the shape where a bullet glyph sits on the marker's line.
#include <cstdint>
#include <optional>
#include <string_view>

#include "layout/flowable.h"
#include "layout/text/paragraph.h"

namespace vellumdex::flowable {

enum class MarkerShape : uint8_t { Disc, Circle, Square, TriangleDown, TriangleRight };

class MarkerShapeFlowable final : public FlowableClone<MarkerShapeFlowable> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::MarkerShapeFlowable";

  // `sizing` is the marker as text (a bullet and a space, in the item's style and role); `glyph_width` the advance
  // of the bullet alone, over which the shape is centred.
  MarkerShapeFlowable(MarkerShape shape_kind, Paragraph sizing_paragraph, Pt glyph_width_pt)
      : shape(shape_kind), sizing(std::move(sizing_paragraph)), glyph_width(glyph_width_pt) {}

  Size wrap(Pt avail_w, Pt avail_h) const override { return sizing.wrap(avail_w, avail_h); }
  std::optional<SplitParts> split(Pt, Pt) const override { return std::nullopt; }
  // The shape in the text's colour, inside the paragraph's tag; nothing when the text is hidden.
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  std::optional<Pt> intrinsic_width() const override { return sizing.intrinsic_width(); }
  // The line of the text it stands for: the shape sits where that text's bullet would.
  std::optional<FirstLine> first_line(Pt avail_w, Pt avail_h) const override {
    return sizing.first_line(avail_w, avail_h);
  }
  Pagination pagination() const override { return sizing.pagination(); }

  MarkerShape shape;
  Paragraph sizing;  // its text is never drawn
  Pt glyph_width;
};

}  // namespace vellumdex::flowable
