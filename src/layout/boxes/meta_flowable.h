#pragma once
// MetaFlowable: attaches diagnostic (key, value) pairs to another flowable. Its drawing is bracketed by the
// scope markers "__vd_diag_scope_begin" and "__vd_diag_scope_end" with one Meta record per pair inside, so
// page data and traces can tell which commands belong to the wrapped flowable. Everything else is forwarded.
#include <memory>

#include "layout/flowable.h"

namespace vellumdex::flowable {

inline constexpr std::string_view kDiagScopeBeginKey = "__vd_diag_scope_begin";
inline constexpr std::string_view kDiagScopeEndKey = "__vd_diag_scope_end";
inline constexpr std::string_view kDiagScopeValue = "flowable";

class MetaFlowable final : public FlowableClone<MetaFlowable> {
 public:
  static constexpr std::string_view kDebugName = "vellumdex::flowable::MetaFlowable";

  MetaFlowable(FlowableBox inner_flowable, DiagnosticMetadata pairs);
  MetaFlowable(const MetaFlowable& other) : inner(other.inner->clone_box()), pairs(other.pairs) {}
  MetaFlowable(MetaFlowable&&) = default;
  MetaFlowable& operator=(const MetaFlowable&) = delete;

  // The inner size; an empty inner height becomes 0.01 pt when there are pairs, so that the markers are placed.
  Size wrap(Pt avail_w, Pt avail_h) const override;
  // The inner split, each part wrapped again with the same pairs.
  std::optional<SplitParts> split(Pt avail_w, Pt avail_h) const override;
  void draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const override;
  std::optional<Pt> intrinsic_width() const override { return inner->intrinsic_width(); }
  std::optional<IntrinsicWidths> intrinsic_widths() const override { return inner->intrinsic_widths(); }
  std::optional<IntrinsicWidths> contribution_widths() const override { return inner->contribution_widths(); }
  std::optional<Pt> min_content_width() const override { return inner->min_content_width(); }
  bool out_of_flow() const override { return inner->out_of_flow(); }
  int32_t z_index() const override { return inner->z_index(); }
  bool is_positioned() const override { return inner->is_positioned(); }
  Pagination pagination() const override { return inner->pagination(); }
  bool prefers_containing_block_draw_space() const override { return inner->prefers_containing_block_draw_space(); }
  bool is_fixed_positioned() const override { return inner->is_fixed_positioned(); }
  bool width_relative_to_available() const override { return inner->width_relative_to_available(); }
  std::optional<FirstLine> first_line(Pt avail_w, Pt avail_h) const override {
    return inner->first_line(avail_w, avail_h);
  }
  std::optional<Pt> last_line_bottom(Pt avail_w, Pt avail_h) const override {
    return inner->last_line_bottom(avail_w, avail_h);
  }
  bool uses_static_y() const override { return inner->uses_static_y(); }
  bool placed_from_bottom() const override { return inner->placed_from_bottom(); }
  bool shows_content() const override { return inner->shows_content(); }
  std::optional<SourcePlace> source_place() const override { return inner->source_place(); }
  void set_source_place(SourcePlace place) override { inner->set_source_place(place); }
  Pt leading_margin(Pt avail_w) const override { return inner->leading_margin(avail_w); }
  // The inner's copy, wrapped again with the same pairs.
  FlowableBox without_leading_margin(Pt avail_w) const override;
  Pt trailing_margin(Pt avail_w) const override { return inner->trailing_margin(avail_w); }
  FlowableBox without_trailing_margin(Pt avail_w) const override;
  FlowableBox stretched_to(Pt avail_w, Pt outer_height) const override;
  // The inner's metadata with the own pairs laid over it: an own pair replaces the first entry of its key,
  // new keys follow.
  DiagnosticMetadata diagnostic_metadata() const override;

  FlowableBox inner;
  std::shared_ptr<const DiagnosticMetadata> pairs;  // immutable, shared by copies and split parts
  // The element's selector among the pairs, when it has one.
  const std::string* selector() const;

 private:
  // A part of the inner flowable wrapped with these pairs.
  FlowableBox with_own_pairs(FlowableBox part) const;
};

}  // namespace vellumdex::flowable
