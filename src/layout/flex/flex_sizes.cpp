#include "layout/flex/flex_sizes.h"

#include <cmath>
#include <cstdint>

namespace vellumdex::flowable {

Pt FlexItemSizes::clamp(Pt v) const {
  if (max) v = types::pt_min(v, *max);
  return types::pt_max(v, min);
}

Pt FlexItemSizes::hypothetical() const { return clamp(base); }

namespace {

// Grows into free space: a grow factor above 0, or NaN.
bool grows(float grow) { return grow > 0 || std::isnan(grow); }

Pt abs_pt(Pt v) { return v < Pt{} ? -v : v; }

}  // namespace

FlexLineSizes resolve_flex_line(std::span<const FlexItemSizes> items, Pt room) {
  const size_t n = items.size();
  FlexLineSizes out;
  out.main.resize(n);
  Pt sum_hypothetical;
  for (const FlexItemSizes& item : items) sum_hypothetical += item.hypothetical();
  const bool growing = !(sum_hypothetical > room + Pt::from_millis(static_cast<int64_t>(n)));

  // Items that cannot flex this way, and those their limits already hold, keep their hypothetical size.
  std::vector<bool> frozen(n, false);
  size_t unfrozen = n;
  for (size_t i = 0; i < n; ++i) {
    const FlexItemSizes& item = items[i];
    const Pt hypothetical = item.hypothetical();
    const bool flexible = growing ? grows(item.grow) : item.shrink > 0;
    if (!flexible || (growing ? item.base > hypothetical : item.base < hypothetical)) {
      frozen[i] = true;
      out.main[i] = hypothetical;
      --unfrozen;
    }
  }
  auto free_space = [&] {
    Pt used;
    for (size_t i = 0; i < n; ++i) used += frozen[i] ? out.main[i] : items[i].base;
    return room - used;
  };
  const Pt initial_free = free_space();

  while (unfrozen > 0) {
    Pt remaining = free_space();
    float factors = 0;  // summed in line order, as 32-bit floats
    for (size_t i = 0; i < n; ++i) {
      if (!frozen[i]) factors += growing ? items[i].grow : items[i].shrink;
    }
    // Factors summing to less than 1 share out only that fraction of the free space.
    if (factors < 1) {
      const Pt fraction = Pt::from_f32(initial_free.to_f32() * factors);
      if (abs_pt(fraction) < abs_pt(remaining)) remaining = fraction;
    }
    if (growing) {
      remaining = types::pt_max(remaining, Pt{});
      const float free_f = remaining.to_f32();
      // Only a NaN factor makes the sum not positive here: the free space is then shared equally.
      const Pt equal_share = factors > 0 ? Pt{} : types::pt_max(Pt{}, remaining / static_cast<int32_t>(unfrozen));
      for (size_t i = 0; i < n; ++i) {
        if (frozen[i]) continue;
        out.main[i] = items[i].base;
        if (!(factors > 0)) {
          out.main[i] += equal_share;
          continue;
        }
        const float share = (items[i].grow / factors) * free_f;
        if (std::isfinite(share) && share > 0) out.main[i] += Pt::from_f32(share);
      }
    } else {
      const float overflow = abs_pt(types::pt_min(remaining, Pt{})).to_f32();
      float scaled_sum = 0;
      for (size_t i = 0; i < n; ++i) {
        if (!frozen[i]) scaled_sum += items[i].shrink * items[i].base.to_f32();
      }
      for (size_t i = 0; i < n; ++i) {
        if (frozen[i]) continue;
        out.main[i] = items[i].base;
        if (!(scaled_sum > 0)) continue;
        const float cut = overflow * (items[i].shrink * items[i].base.to_f32() / scaled_sum);
        if (std::isfinite(cut) && cut > 0) out.main[i] -= Pt::from_f32(cut);
      }
    }

    // Items pushed past a limit: when the limits add more than they take away, the items held at their minimum
    // are frozen there (else those held at their maximum), and the others share the free space again.
    Pt violation;
    for (size_t i = 0; i < n; ++i) {
      if (!frozen[i]) violation += items[i].clamp(out.main[i]) - out.main[i];
    }
    for (size_t i = 0; i < n; ++i) {
      if (frozen[i]) continue;
      const Pt clamped = items[i].clamp(out.main[i]);
      const bool freeze = violation == Pt{} || (violation > Pt{} ? clamped > out.main[i] : clamped < out.main[i]);
      if (!freeze) continue;
      out.main[i] = clamped;
      frozen[i] = true;
      --unfrozen;
    }
  }
  if (growing) {
    // The line is full when growing items took the free space, up to each share's rounding.
    bool any_grows = false;
    Pt used;
    for (size_t i = 0; i < n; ++i) {
      any_grows = any_grows || grows(items[i].grow);
      used += out.main[i];
    }
    out.grown_to_fill = any_grows && !(room - used > Pt::from_millis(static_cast<int64_t>(n)));
  }
  return out;
}

}  // namespace vellumdex::flowable
