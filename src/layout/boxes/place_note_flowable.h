#pragma once
// PlaceNote: the place of a box drawn elsewhere, left where the source puts it (a fixed box lifted out of the boxes
// around it, a positioned child whose part of a split box goes on to the next page without it). It takes no room
// and draws nothing; whatever walks the boxes beside it notes its place there (SourcePlace), so that the box's
// elements read at that point of the structure.
#include "layout/flowable.h"

namespace vellumdex::flowable {

class PlaceNote final : public FlowableClone<PlaceNote> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::PlaceNote";

  explicit PlaceNote(SourcePlace where) : place(where) {}

  Size wrap(Pt, Pt) const override { return Size{}; }
  std::optional<SplitParts> split(Pt, Pt) const override { return std::nullopt; }
  void draw(canvas::Canvas&, Pt, Pt, Pt, Pt) const override {}
  // Out of the flow, at its static place: nothing is laid out around it, and a split box keeps it where it stands.
  bool out_of_flow() const override { return true; }
  bool uses_static_y() const override { return true; }
  Pagination pagination() const override { return {}; }
  std::optional<FirstLine> first_line(Pt, Pt) const override { return std::nullopt; }
  bool shows_content() const override { return false; }
  std::optional<SourcePlace> source_place() const override { return place; }
  void set_source_place(SourcePlace p) override { place = p; }

  SourcePlace place;
};

}  // namespace vellumdex::flowable
