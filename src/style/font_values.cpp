/*
 * Turns parsed factors into fixed point and resolves font-relative calc lengths against the sizes
 * in force. Float input goes through from_f32 once; after that, lengths are computed in integers
 * by times, which resolve calls for each unit. Font stacks are compared by text here as well.
 */
#include "style/font_values.h"

#include <cmath>
#include <limits>

#include "core/saturate.h"

namespace vellumdex::style {

std::optional<FixedFactor> FixedFactor::from_f32(float v) {
  // The limit keeps the scaled value inside int64_t; -2^31 itself is refused too.
  if (!std::isfinite(v) || std::fabs(v) >= 2147483648.0f) return std::nullopt;
  // v x 2^32 is exact in double precision; nearbyint rounds the remaining fraction of tiny values to even.
  return FixedFactor{static_cast<int64_t>(std::nearbyint(std::ldexp(static_cast<double>(v), 32)))};
}

double FixedFactor::to_f64() const { return std::ldexp(static_cast<double>(raw), -32); }

Pt FixedFactor::times(Pt base) const {
  // An arithmetic right shift of the 128-bit product floors it.
  return Pt::from_raw(saturate_i128((static_cast<__int128>(raw) * base.raw()) >> 32));
}

Pt FontCalcLength::resolve(Pt font_size, Pt root_font_size, Pt viewport_width, Pt viewport_height) const {
  const Pt small = pt_min(viewport_width, viewport_height);
  const Pt large = pt_max(viewport_width, viewport_height);
  Pt sum = absolute;
  sum = sum + em.times(font_size);
  sum = sum + rem.times(root_font_size);
  sum = sum + vw.times(viewport_width);
  sum = sum + vh.times(viewport_height);
  sum = sum + vmin.times(small);
  sum = sum + vmax.times(large);
  return sum;
}

FontName make_font_name(std::string name) { return std::make_shared<const std::string>(std::move(name)); }

bool same_font_stack(const FontNameStack& a, const FontNameStack& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Equal pointers cover shared names and two nulls, so the next line dereferences only non-null
    // names.
    if (a[i] == b[i]) continue;
    if (!a[i] || !b[i] || *a[i] != *b[i]) return false;
  }
  return true;
}

}  // namespace vellumdex::style
