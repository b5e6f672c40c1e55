/*
 * Names and tests for the break values, and the shrink-to-fit width, which is measured under a
 * per-thread flag that a scope object sets and puts back.
 */
#include "layout/flowable.h"

#include <iterator>
#include <utility>

namespace vellumdex::flowable {

const char* break_after_name(BreakAfter b) {
  // Indexed by the enum's value, so the order must follow the declaration; a value past the end
  // reads as "Auto".
  static const char* const kNames[] = {"Auto",      "Avoid",  "Always", "All",        "AvoidPage",
                                       "Page",      "Left",   "Right",  "Recto",      "Verso",
                                       "AvoidColumn", "Column", "AvoidRegion", "Region"};
  auto i = static_cast<size_t>(b);
  return i < std::size(kNames) ? kNames[i] : "Auto";
}

bool break_forces_page(BreakAfter b) {
  switch (b) {
    case BreakAfter::Always:
    case BreakAfter::All:
    case BreakAfter::Page:
    case BreakAfter::Left:
    case BreakAfter::Right:
    case BreakAfter::Recto:
    case BreakAfter::Verso:
      return true;
    default:
      return false;
  }
}

const char* break_inside_name(BreakInside b) {
  static const char* const kNames[] = {"Auto", "Avoid", "AvoidPage", "AvoidColumn", "AvoidRegion"};
  auto i = static_cast<size_t>(b);
  return i < std::size(kNames) ? kNames[i] : "Auto";
}

bool break_inside_avoids_page(BreakInside b) { return b == BreakInside::Avoid || b == BreakInside::AvoidPage; }

namespace {
thread_local bool tls_preferred_width = false;
}  // namespace

bool measuring_preferred_width() { return tls_preferred_width; }

// Keeps the previous flag for the destructor to restore, so scopes can nest, provided they close
// in reverse order.
PreferredWidthScope::PreferredWidthScope(bool preferred) : outer_(std::exchange(tls_preferred_width, preferred)) {}

PreferredWidthScope::~PreferredWidthScope() { tls_preferred_width = outer_; }

Pt shrink_to_fit_width(const Flowable& f, Pt available) {
  // Must be open before the widths are asked for, since the flag is read during that call.
  const PreferredWidthScope preferred(true);
  const std::optional<IntrinsicWidths> w = f.intrinsic_widths();
  if (!w) return available;
  // With a min-content of 50 and a max-content of 200, an available 30 gives 50, 120 gives 120 and
  // 300 gives 200.
  return types::pt_min(types::pt_max(w->min_content, available), w->max_content);
}

}  // namespace vellumdex::flowable
