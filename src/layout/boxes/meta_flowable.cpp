/*
 * Wraps a flowable so that measuring, splitting and drawing go through to it while a list of
 * diagnostic pairs travels along. Splits and the stripped or stretched copies put whatever the
 * inner box returns back around the same shared list, so each fragment still carries its element's
 * pairs. While the inner box is split or drawn, the selector found among the pairs names the
 * element through scope objects, which have to stay alive across the inner call.
 */
#include "layout/boxes/meta_flowable.h"

#include "core/canvas.h"
#include "layout/pagination/element_names.h"
#include "layout/pagination/wide_content.h"

namespace vellumdex::flowable {

namespace {
// The least height that still places a wrapper with pairs around empty content.
const Pt kMarkerHeight = Pt::from_millis(10);
}  // namespace

MetaFlowable::MetaFlowable(FlowableBox inner_flowable, DiagnosticMetadata list)
    : inner(std::move(inner_flowable)), pairs(std::make_shared<const DiagnosticMetadata>(std::move(list))) {}

Size MetaFlowable::wrap(Pt avail_w, Pt avail_h) const {
  Size s = inner->wrap(avail_w, avail_h);
  // Only the height is raised; the inner width is returned as it is, and without pairs a zero
  // height stays zero.
  if (!pairs->empty() && s.height <= Pt{}) s.height = kMarkerHeight;
  return s;
}

FlowableBox MetaFlowable::with_own_pairs(FlowableBox part) const {
  // The empty list is a placeholder: the next line swaps in the shared pointer, so no pair is
  // copied however often a box is split.
  auto m = std::make_unique<MetaFlowable>(std::move(part), DiagnosticMetadata{});
  m->pairs = pairs;
  return m;
}

const std::string* MetaFlowable::selector() const {
  for (const auto& [key, value] : *pairs) {
    // The pointer leads into the shared list, so it is valid only while some holder of these pairs
    // lives.
    if (key == "vd.owner.selector") return &value;
  }
  return nullptr;
}

std::optional<SplitParts> MetaFlowable::split(Pt avail_w, Pt avail_h) const {
  // A box cut inside this element (a given height past the page cap) is named by its selector.
  const ScopedElementBox named(selector(), inner.get());
  auto parts = inner->split(avail_w, avail_h);
  if (!parts) return std::nullopt;
  return SplitParts{with_own_pairs(std::move(parts->first)), with_own_pairs(std::move(parts->rest))};
}

FlowableBox MetaFlowable::without_leading_margin(Pt avail_w) const {
  FlowableBox stripped = inner->without_leading_margin(avail_w);
  // Null from the inner box is handed on as null. Wrapped instead, it would give a non-null box
  // whose forwarding calls dereference a null inner.
  return stripped ? with_own_pairs(std::move(stripped)) : nullptr;
}

FlowableBox MetaFlowable::without_trailing_margin(Pt avail_w) const {
  FlowableBox stripped = inner->without_trailing_margin(avail_w);
  return stripped ? with_own_pairs(std::move(stripped)) : nullptr;
}

FlowableBox MetaFlowable::stretched_to(Pt avail_w, Pt outer_height) const {
  FlowableBox stretched = inner->stretched_to(avail_w, outer_height);
  return stretched ? with_own_pairs(std::move(stretched)) : nullptr;
}

void MetaFlowable::draw(canvas::Canvas& canvas, Pt x, Pt y, Pt avail_w, Pt avail_h) const {
  canvas.meta(kDiagScopeBeginKey, kDiagScopeValue);
  const std::string* selector = nullptr;
  for (const auto& [key, value] : *pairs) {
    canvas.meta(key, value);
    if (key == "vd.owner.selector") selector = &value;
  }
  // Content this element draws past the page's right edge, or cuts at a page's bottom, is reported under its
  // selector.
  const ScopedDrawnElement named(selector);
  const ScopedElementBox box(selector, inner.get());
  note_drawn_element(selector, pairs);
  inner->draw(canvas, x, y, avail_w, avail_h);
  canvas.meta(kDiagScopeEndKey, kDiagScopeValue);
}

DiagnosticMetadata MetaFlowable::diagnostic_metadata() const {
  DiagnosticMetadata out = inner->diagnostic_metadata();
  for (const auto& [key, value] : *pairs) {
    bool replaced = false;
    // The search also covers entries appended by earlier rounds, so of two own pairs with one new
    // key the later value stands. Inner {a:1, b:2} under own {b:3, c:4} gives {a:1, b:3, c:4}.
    for (size_t i = 0; i < out.size(); ++i) {
      if (out[i].first == key) {
        out[i].second = value;
        replaced = true;
        break;
      }
    }
    if (!replaced) out.emplace_back(key, value);
  }
  return out;
}

}  // namespace vellumdex::flowable
