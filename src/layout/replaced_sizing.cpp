/*
 * Turns a replaced box's given sides, limits, ratio and natural size into a final width and
 * height. The resolve and unstretched methods both run size_at, one with an available width and
 * one without, so they differ only in how lengths that refer to that width are read. There the
 * starting sides are chosen first, the limits follow, and the lift to the smallest side comes
 * last. The least_width method stands apart and works from a width its caller already has. Nothing
 * is stored between calls, so they may come in any order.
 */
#include "layout/replaced_sizing.h"

namespace vellumdex::flowable {

namespace {

const Pt kMinSide = Pt::new_pt(1);

Pt at_least_one(Pt v) { return v <= kMinSide ? kMinSide : v; }

// v × num / den in 32-bit floats, the factor first.
Pt scaled(Pt v, Pt num, Pt den) { return Pt::from_f32(v.to_f32() * (num.to_f32() / den.to_f32())); }

Pt at_most(Pt v, std::optional<Pt> limit) { return limit ? types::pt_min(v, *limit) : v; }

}  // namespace

bool ReplacedSizing::depends_on_available_width() const {
  const bool auto_sides = !width && relative_width.is_unset() && !height;
  // A given width rules out relative_width here because size_at reads it only when width is none.
  return (!width && relative_width.depends_on_reference()) || min_width.depends_on_reference() ||
         max_width.depends_on_reference() || (natural_fills_width && ratio && auto_sides);
}

Size ReplacedSizing::resolve(Pt avail_w) const { return size_at(avail_w); }

Size ReplacedSizing::unstretched() const { return size_at(std::nullopt); }

Pt ReplacedSizing::least_width(Pt unstretched_width) const {
  // A box that fills the available width is sized like one 100% wide.
  const bool fills = natural_fills_width && ratio && !width && relative_width.is_unset() && !height;
  const bool percent_width = fills || (!width && relative_width.depends_on_reference());
  // A min_width in percent does not lead past this line on its own: taken of nothing it would add
  // nothing.
  if (!percent_width && !max_width.depends_on_reference()) return unstretched_width;
  auto of_nothing = [&](const LengthSpec& l) {
    return types::pt_max(l.resolve_width(Pt{}, font_size, root_font_size), Pt{});
  };
  // With a relative width of 50% and a minimum of 30 pt, w starts at 0 and the minimum lifts it to
  // 30 pt.
  Pt w = fills ? Pt{} : percent_width ? of_nothing(relative_width) : unstretched_width;
  if (!max_width.is_unset()) w = types::pt_min(w, of_nothing(max_width));
  if (!min_width.is_unset()) w = types::pt_max(w, of_nothing(min_width));
  return w;
}

Size ReplacedSizing::size_at(std::optional<Pt> avail) const {
  const Pt zero{};
  std::optional<Pt> w = width;
  if (!w && !relative_width.is_unset() && (avail || !relative_width.depends_on_reference())) {
    const Pt v = relative_width.resolve_width(avail.value_or(zero), font_size, root_font_size);
    // A result of 0 or less leaves the width auto, unlike `width`, which counts as given even at
    // 0.
    if (v > zero) w = v;
  }
  auto limit = [&](const LengthSpec& l) -> std::optional<Pt> {
    if (l.is_unset() || (l.depends_on_reference() && !avail)) return std::nullopt;
    return types::pt_max(l.resolve_width(avail.value_or(zero), font_size, root_font_size), zero);
  };
  const std::optional<Pt> min_w = limit(min_width);
  const std::optional<Pt> max_w = limit(max_width);
  const bool limited = min_w || max_w || min_height || max_height;
  const Pt lo_w = min_w.value_or(zero);
  const Pt lo_h = min_height ? types::pt_max(*min_height, zero) : zero;
  // The maximum first, then the minimum, so the minimum wins when they conflict. Without limits the sides stay as
  // they are, negative ones included (the last step lifts them to 1 pt).
  auto clamp_w = [&](Pt v) { return limited ? types::pt_max(at_most(v, max_w), lo_w) : v; };
  auto clamp_h = [&](Pt v) { return limited ? types::pt_max(at_most(v, max_height), lo_h) : v; };
  auto height_for = [&](Pt v) { return ratio ? Pt::from_f32(v.to_f32() / *ratio) : fallback.height; };
  auto width_for = [&](Pt v) { return ratio ? v * *ratio : fallback.width; };

  Pt rw;
  Pt rh;
  if (w && height) {
    rw = clamp_w(*w);
    rh = clamp_h(*height);
  } else if (w) {
    rw = clamp_w(*w);
    // The height follows the clamped width, not the given one: width 200, maximum 100 and ratio 2
    // give a height of 50.
    rh = clamp_h(height_for(rw));
  } else if (height) {
    rh = clamp_h(*height);
    rw = clamp_w(width_for(rh));
  } else {
    Size n = natural;
    if (natural_fills_width && ratio && avail) n = Size{*avail, height_for(*avail)};
    // The code in the else branch divides by both natural sides, so a side of 0 or less must be
    // handled here, where each side is clamped alone.
    if (!limited || !ratio || !(n.width > zero) || !(n.height > zero)) {
      rw = clamp_w(n.width);
      rh = clamp_h(n.height);
    } else {
      // Both sides auto with a ratio: the limits keep the ratio where they can (CSS 2, 10.4).
      const Pt nw = n.width;
      const Pt nh = n.height;
      // No maximum reads as the largest length, which nothing exceeds.
      const Pt hi_w = max_w ? types::pt_max(*max_w, lo_w) : Pt::max();
      const Pt hi_h = max_height ? types::pt_max(*max_height, lo_h) : Pt::max();
      const bool over_w = nw > hi_w;
      const bool over_h = nh > hi_h;
      const bool under_w = nw < lo_w;
      const bool under_h = nh < lo_h;
      auto h_of = [&](Pt v) { return scaled(nh, v, nw); };
      auto w_of = [&](Pt v) { return scaled(nw, v, nh); };
      rw = nw;
      rh = nh;
      if (over_w && over_h) {
        // Both sides are too large, so the smaller factor decides. For 400 × 200 with maximums of
        // 100 × 100, 0.25 is below 0.5: the width becomes 100 and the height 50.
        if (hi_w.to_f32() / nw.to_f32() <= hi_h.to_f32() / nh.to_f32()) {
          rw = hi_w;
          rh = types::pt_max(lo_h, h_of(hi_w));
        } else {
          rw = types::pt_max(lo_w, w_of(hi_h));
          rh = hi_h;
        }
      } else if (under_w && under_h) {
        // Both sides are too small, so the larger factor decides. For 10 × 20 with minimums of 40
        // × 40, 4 is above 2: the width becomes 40 and the height 80, unless its maximum is lower.
        if (lo_w.to_f32() / nw.to_f32() <= lo_h.to_f32() / nh.to_f32()) {
          rw = types::pt_min(w_of(lo_h), hi_w);
          rh = lo_h;
        } else {
          rw = lo_w;
          rh = types::pt_min(h_of(lo_w), hi_h);
        }
      } else if (under_w && over_h) {
        // The limits pull in opposite directions, so the ratio is given up and each side takes its
        // own limit.
        rw = lo_w;
        rh = hi_h;
      } else if (over_w && under_h) {
        rw = hi_w;
        rh = lo_h;
      } else if (over_w) {
        rw = hi_w;
        // The other side follows by ratio but stops at its minimum: 400 × 200 with a maximum width
        // of 100 and a minimum height of 80 gives 100 × 80, not 100 × 50.
        rh = types::pt_max(h_of(hi_w), lo_h);
      } else if (under_w) {
        rw = lo_w;
        rh = types::pt_min(h_of(lo_w), hi_h);
      } else if (over_h) {
        rw = types::pt_max(w_of(hi_h), lo_w);
        rh = hi_h;
      } else if (under_h) {
        rw = types::pt_min(w_of(lo_h), hi_w);
        rh = lo_h;
      }
    }
  }
  return Size{at_least_one(rw), at_least_one(rh)};
}

}  // namespace vellumdex::flowable
