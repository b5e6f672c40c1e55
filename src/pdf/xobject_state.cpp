/*
 * Turns a y-down box position into its bottom edge measured upwards.
 */
#include "pdf/xobject_state.h"

namespace vellumdex::pdf {

int64_t bottom_edge_millis(Pt stream_height, Pt y, Pt h) {
  // In 128 bits the differences cannot overflow before clamping.
  const __int128 m = __int128{stream_height.to_millis()} - y.to_millis() - h.to_millis();
  const __int128 lo = Pt::min().to_millis();
  const __int128 hi = Pt::max().to_millis();
  return static_cast<int64_t>(m < lo ? lo : m > hi ? hi : m);
}

}  // namespace vellumdex::pdf
