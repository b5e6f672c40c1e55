// The var() references of margins, paddings and border widths, resolved at the end of each declaration block
// against the element's custom properties as they then stand.
#include "style/computed/box_edges.h"
#include "style/computed/custom_lengths.h"

namespace vellumdex::style {

void apply_edge_var_to_side(SideLengths& group, BoxSide side, const LengthVarExpr& expr, const ParentSides& parent,
                            const StringMap<LengthSpec>& custom_lengths,
                            const StringMap<std::string>& custom_unresolved) {
  const auto value = resolve_custom_length_from_maps(custom_lengths, custom_unresolved, expr.text);
  if (!value) return;
  LengthSpec& target = side_of(group, side);
  // The custom property may itself hold an inherit or initial marker, so both are settled here as
  // for a directly declared edge; a marker must not stay on a computed style. The factor plays no
  // part in these two cases.
  switch (value->kind()) {
    case flowable::LengthKind::Inherit: target = parent.inherited(side); break;
    case flowable::LengthKind::Initial: target = LengthSpec::Points(Pt{}); break;
    // The factor belongs to the reference: a custom length of 8pt used with factor -1 gives -8pt
    // on this side, while the stored 8pt stays unchanged for other references.
    default: target = scale_length_spec(*value, expr.factor); break;
  }
}

void apply_edge_var_delta(SideLengths& group, const EdgeDelta& delta, const ParentSides& parent,
                          const StringMap<LengthSpec>& custom_lengths,
                          const StringMap<std::string>& custom_unresolved) {
  // The index is both the slot in the delta and the BoxSide value, so the two orders must agree:
  // slot 1 is the right side.
  for (unsigned i = 0; i < 4; ++i) {
    if (const auto& expr = delta.var_at(i)) {
      apply_edge_var_to_side(group, static_cast<BoxSide>(i), *expr, parent, custom_lengths, custom_unresolved);
    }
  }
}

void apply_logical_box_edge_var_delta(SideLengths& group, const ParentSides& parent,
                                      const std::array<const LengthVarExpr*, 4>& logical,
                                      WritingModeMode writing_mode, DirectionMode direction,
                                      const StringMap<LengthSpec>& custom_lengths,
                                      const StringMap<std::string>& custom_unresolved) {
  for (unsigned i = 0; i < 4; ++i) {
    // A null entry means no reference for that logical side, and its physical side keeps its
    // value.
    if (!logical[i]) continue;
    const BoxSide side = physical_side(static_cast<LogicalSide>(i), writing_mode, direction);
    apply_edge_var_to_side(group, side, *logical[i], parent, custom_lengths, custom_unresolved);
  }
}

}  // namespace vellumdex::style
