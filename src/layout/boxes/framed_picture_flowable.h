#pragma once
// FramedPicture: a box of fixed size showing a picture at the picture's own size from the box's top left, cut at
// the box's edges, as a frame shows a file larger or smaller than itself. Like the picture it is a replaced box:
// it never splits, so a frame taller than the page is cut at the page's bottom edge (and said) as an img is.
#include "layout/flowable.h"

namespace vellumdex::flowable {

class FramedPicture final : public FlowableClone<FramedPicture> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::FramedPicture";

  FramedPicture(FlowableBox picture_box, Size frame_size) : picture(std::move(picture_box)), frame(frame_size) {}
  FramedPicture(const FramedPicture& other) : picture(other.picture->clone_box()), frame(other.frame) {}
  FramedPicture(FramedPicture&&) = default;
  FramedPicture& operator=(const FramedPicture&) = delete;

  Size wrap(Pt, Pt) const override { return frame; }
  std::optional<SplitParts> split(Pt, Pt) const override { return std::nullopt; }
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  std::optional<Pt> intrinsic_width() const override { return frame.width; }
  Pagination pagination() const override { return picture->pagination(); }
  std::optional<FirstLine> first_line(Pt, Pt) const override { return std::nullopt; }
  bool shows_content() const override { return picture->shows_content(); }

  FlowableBox picture;  // of a fixed size (an img's picture at its own size)
  Size frame;
};

}  // namespace vellumdex::flowable
