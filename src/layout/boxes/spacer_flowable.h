#pragma once
// Spacer: fixed vertical space as wide as offered; never splits and draws nothing. BlankBox: a fixed size that
// draws nothing, holding the place of a box in a row after the box ended on an earlier page.
#include "layout/flowable.h"

namespace vellumdex::flowable {

class Spacer final : public FlowableClone<Spacer> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::Spacer";

  explicit Spacer(Pt height_pt) : height(height_pt) {}

  Size wrap(Pt avail_w, Pt) const override { return Size{avail_w, types::pt_max(height, Pt{})}; }
  std::optional<SplitParts> split(Pt, Pt) const override { return std::nullopt; }
  void draw(canvas::Canvas&, Pt, Pt, Pt, Pt) const override {}
  std::optional<Pt> intrinsic_width() const override { return Pt{}; }
  Pagination pagination() const override { return pagination_record; }
  std::optional<FirstLine> first_line(Pt, Pt) const override { return std::nullopt; }
  bool shows_content() const override { return false; }

  Pt height;
  Pagination pagination_record;
};

class BlankBox final : public FlowableClone<BlankBox> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::BlankBox";

  explicit BlankBox(Size box) : size(box) {}

  Size wrap(Pt, Pt) const override { return size; }
  std::optional<SplitParts> split(Pt, Pt) const override { return std::nullopt; }
  void draw(canvas::Canvas&, Pt, Pt, Pt, Pt) const override {}
  std::optional<Pt> intrinsic_width() const override { return size.width; }
  Pagination pagination() const override { return {}; }
  bool shows_content() const override { return false; }

  Size size;
};

}  // namespace vellumdex::flowable
