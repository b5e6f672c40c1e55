#pragma once
// TaggedGroupFlowable: the box of an element that adds nothing around its one in-flow child but the element's
// structure tag (no edges, sizes, decorations, effects, clipping or positioning). It lays out, splits and draws
// exactly as a ContainerFlowable holding that child would, for a few dozen bytes where a container takes a few
// kilobytes: a list holds two such boxes per item.
#include <memory>
#include <cstdint>
#include <optional>
#include <string>

#include "layout/boxes/container_flowable.h"
#include "layout/flowable.h"

namespace vellumdex::flowable {

class TaggedGroupFlowable final : public FlowableClone<TaggedGroupFlowable> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::TaggedGroupFlowable";

  // `continues`: the tag goes on the element of its role closed just before it under the same parent (content
  // between list items, tagged into the item before it), where there is one.
  // `table_id`: the tag names that table's element of its role, so a caption drawn beside a table goes into it.
  // `table_part`: the tag is a table part's as a container's with that record is (a cell's column and span).
  TaggedGroupFlowable(std::shared_ptr<const Flowable> child, std::shared_ptr<const std::string> role,
                      Pagination pagination, bool continues = false, std::optional<uint32_t> table_id = std::nullopt,
                      std::shared_ptr<const TablePartTag> table_part = nullptr)
      : child_(std::move(child)),
        tag_role_(std::move(role)),
        table_part_(std::move(table_part)),
        pagination_record_(pagination),
        continues_(continues),
        table_id_(table_id) {}

  // (the available width, the child's height at an unbounded height).
  Size wrap(Pt avail_w, Pt avail_h) const override;
  // The child's split when it does not fit, each part in a group of its own: the first ends with the forced break
  // that ended the child's first part, if one did; the rest keeps the group's breaks after it.
  std::optional<SplitParts> split(Pt avail_w, Pt avail_h) const override;
  // The child at (x, y) inside the group-only structure element.
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  std::optional<Pt> intrinsic_width() const override;
  std::optional<IntrinsicWidths> intrinsic_widths() const override;
  std::optional<IntrinsicWidths> contribution_widths() const override;
  // The child's first line, as a container with no edges would find it.
  std::optional<FirstLine> first_line(Pt avail_w, Pt avail_h) const override;
  std::optional<Pt> last_line_bottom(Pt avail_w, Pt avail_h) const override;
  Pagination pagination() const override { return pagination_record_; }
  // The child's margins at the group's edges, which are the child's own.
  Pt leading_margin(Pt avail_w) const override;
  FlowableBox without_leading_margin(Pt avail_w) const override;
  Pt trailing_margin(Pt avail_w) const override;
  FlowableBox without_trailing_margin(Pt avail_w) const override;
  bool shows_content() const override { return child_->shows_content(); }

  const Flowable& child() const { return *child_; }
  const std::shared_ptr<const std::string>& tag_role() const { return tag_role_; }
  bool continues() const { return continues_; }
  std::optional<uint32_t> table_id() const { return table_id_; }
  const std::shared_ptr<const TablePartTag>& table_part() const { return table_part_; }

 private:
  // A group like this one around another child (a part or a copy of this one's).
  FlowableBox around(std::shared_ptr<const Flowable> child, Pagination pagination) const;

  std::shared_ptr<const Flowable> child_;  // immutable, shared by copies
  std::shared_ptr<const std::string> tag_role_;
  std::shared_ptr<const TablePartTag> table_part_;
  Pagination pagination_record_;
  bool continues_ = false;
  std::optional<uint32_t> table_id_;
};

// The box as it is, or as a TaggedGroupFlowable when it holds one in-flow child and adds nothing around it that
// would show in its layout or drawing (its tag and table part go on the group).
FlowableBox group_if_plain(ContainerFlowable box);

}  // namespace vellumdex::flowable
