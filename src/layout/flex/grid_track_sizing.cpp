// Grid track sizing in whole milli-points: initial sizes, the content of the items (alone in a track, spanning
// content-sized tracks by span, then crossing `fr` tracks), growth into free room, the `fr` share and the
// stretching of `auto` tracks, in the order CSS gives these steps.
#include "layout/flex/grid_track_sizing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace vellumdex::flowable {
namespace {

using K = GridBreadthKind;

// An infinite growth limit; sums stay far from overflow.
constexpr int64_t kInf = std::numeric_limits<int64_t>::max() / 4;

int64_t add_capped(int64_t a, int64_t b) { return std::min(a + b, kInf); }

struct Track {
  K min = K::Auto;
  K max = K::Auto;
  float flex = 0;
  int64_t base = 0;
  int64_t limit = kInf;
  int64_t fit = kInf;  // the fit-content() limit
  bool growable = false;  // its limit was infinite when items set it: it may grow past it
  bool is_flex() const { return max == K::Flex; }
  bool intrinsic_min() const { return min != K::Length; }
  bool intrinsic_max() const { return max == K::MinContent || max == K::MaxContent || max == K::Auto; }
  // The size a spanning item counts for it when distributing to growth limits.
  int64_t limit_or_base() const { return limit >= kInf ? base : limit; }
};

class Sizer {
 public:
  Sizer(std::span<const GridTrackSize> specs, uint32_t count, std::span<const GridItemWidths> items, Pt gap,
        GridSizingMode mode, Pt available, Pt font_size, Pt root_font_size)
      : items_(items), mode_(mode), font_size_(font_size), root_font_size_(root_font_size) {
    available_ = std::max<int64_t>(available.to_millis(), 0);
    gap_ = std::max<int64_t>(gap.to_millis(), 0);
    tracks_.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      const GridTrackSize spec = i < specs.size() ? specs[i] : GridTrackSize{};
      Track& t = tracks_[i];
      t.min = effective(spec.min);
      t.max = effective(spec.max);
      if (t.min == K::Flex) t.min = K::Auto;
      if (t.min == K::Length) t.base = resolve(spec.min.length);
      if (t.max == K::Length) t.limit = resolve(spec.max.length);
      if (t.max == K::Flex) t.flex = std::isfinite(spec.max.flex) ? std::max(spec.max.flex, 0.0f) : 0.0f;
      if (spec.fit_content && (mode_ == GridSizingMode::Definite || !spec.fit_content->depends_on_reference())) {
        t.fit = resolve(*spec.fit_content);
      }
      t.limit = std::max(t.limit, t.base);
    }
  }

  GridTrackWidths run() {
    single_span_items();
    for (uint32_t span = 2; span <= max_span(); ++span) spanning_items(span);
    items_crossing_flex();
    for (Track& t : tracks_) {
      if (t.limit >= kInf) t.limit = t.base;
      t.limit = std::max(t.limit, t.base);
    }
    maximize();
    GridTrackWidths out;
    out.equal_shares = expand_flex();
    stretch_auto();
    narrow_to_room();
    out.widths.reserve(tracks_.size());
    for (const Track& t : tracks_) out.widths.push_back(Pt::from_millis(t.base));
    return out;
  }

 private:
  K effective(const GridBreadth& b) const {
    // A percentage has nothing to refer to while the grid's own width is found: it is auto then.
    if (b.kind == K::Length && mode_ != GridSizingMode::Definite && b.length.depends_on_reference()) return K::Auto;
    return b.kind;
  }
  int64_t resolve(const LengthSpec& l) const {
    const Pt reference = Pt::from_millis(mode_ == GridSizingMode::Definite ? available_ : 0);
    return std::max<int64_t>(l.resolve_width(reference, font_size_, root_font_size_).to_millis(), 0);
  }
  int64_t gaps(uint32_t span) const { return gap_ * static_cast<int64_t>(span > 0 ? span - 1 : 0); }
  bool valid(const GridItemWidths& item) const {
    return item.span >= 1 && item.start < tracks_.size() && item.span <= tracks_.size() - item.start;
  }
  uint32_t max_span() const {
    uint32_t m = 1;
    for (const GridItemWidths& item : items_) {
      if (valid(item)) m = std::max(m, item.span);
    }
    return m;
  }
  bool crosses_flex(const GridItemWidths& item) const {
    for (uint32_t k = item.start; k < item.start + item.span; ++k) {
      if (tracks_[k].is_flex()) return true;
    }
    return false;
  }
  // The least width an item asks of tracks of automatic minimum: its minimum contribution in a given width,
  // its min-content or max-content width when the grid takes its own.
  int64_t least(const GridItemWidths& item) const {
    switch (mode_) {
      case GridSizingMode::MinContent:
        return item.min_content.to_millis();
      case GridSizingMode::MaxContent:
        return item.max_content.to_millis();
      case GridSizingMode::Definite:
        break;
    }
    return item.minimum.to_millis();
  }

  // Tracks holding items alone, `fr` tracks left for later: the content sets the minimum and the maximum.
  void single_span_items() {
    std::vector<std::optional<int64_t>> limits(tracks_.size());
    for (const GridItemWidths& item : items_) {
      if (!valid(item) || item.span != 1) continue;
      Track& t = tracks_[item.start];
      if (t.is_flex()) continue;
      const int64_t min_c = item.min_content.to_millis();
      const int64_t max_c = item.max_content.to_millis();
      switch (t.min) {
        case K::MinContent: t.base = std::max(t.base, min_c); break;
        case K::MaxContent: t.base = std::max(t.base, max_c); break;
        case K::Auto: {
          int64_t want = least(item);
          // A fixed maximum holds what the item asks under a content constraint (never below its minimum).
          if (mode_ != GridSizingMode::Definite && t.max == K::Length) {
            want = std::max(std::min(want, t.limit), item.minimum.to_millis());
          }
          t.base = std::max(t.base, want);
          break;
        }
        case K::Length:
        case K::Flex: break;
      }
      std::optional<int64_t>& limit = limits[item.start];
      if (t.max == K::MinContent) limit = std::max(limit.value_or(0), min_c);
      if (t.max == K::MaxContent || t.max == K::Auto) limit = std::max(limit.value_or(0), std::min(max_c, t.fit));
    }
    for (size_t i = 0; i < tracks_.size(); ++i) {
      if (limits[i]) tracks_[i].limit = *limits[i];
      tracks_[i].limit = std::max(tracks_[i].limit, tracks_[i].base);
    }
  }

  // Shares `extra` out equally among `idx`, each at most its `room`, then what is left among `beyond` (no limit).
  static void share(std::vector<int64_t>& inc, const std::vector<size_t>& idx, const std::vector<int64_t>& room,
                    const std::vector<size_t>& beyond, int64_t extra) {
    std::vector<size_t> open;
    for (size_t k = 0; k < idx.size(); ++k) {
      if (room[k] > inc[k]) open.push_back(k);
    }
    while (extra > 0 && !open.empty()) {
      const int64_t n = static_cast<int64_t>(open.size());
      const int64_t each = std::max<int64_t>(extra / n, 1);
      std::vector<size_t> still;
      for (size_t k : open) {
        const int64_t give = std::min({each, room[k] - inc[k], extra});
        inc[k] += give;
        extra -= give;
        if (room[k] > inc[k]) still.push_back(k);
      }
      open = std::move(still);
    }
    if (extra <= 0 || beyond.empty()) return;
    const int64_t n = static_cast<int64_t>(beyond.size());
    for (size_t j = 0; j < beyond.size(); ++j) {
      inc[beyond[j]] += extra / n + (static_cast<int64_t>(j) < extra % n ? 1 : 0);
    }
  }

  enum class Target : uint8_t { Base, Limit };

  // One step for the items of one span that cross no `fr` track: each widens the tracks `affected` picks among
  // those it spans by what `size` asks beyond them and the gaps between; a track takes the most any item asks.
  template <typename Affected, typename Size, typename Beyond>
  void distribute(uint32_t span, Target target, Affected affected, Size size, Beyond beyond_pick) {
    std::vector<int64_t> planned(tracks_.size(), 0);
    bool any = false;
    for (const GridItemWidths& item : items_) {
      if (!valid(item) || item.span != span || crosses_flex(item)) continue;
      std::vector<size_t> idx;
      int64_t spanned = gaps(span);
      for (uint32_t k = item.start; k < item.start + span; ++k) {
        const Track& t = tracks_[k];
        spanned = add_capped(spanned, target == Target::Base ? t.base : t.limit_or_base());
        if (affected(t)) idx.push_back(k);
      }
      const int64_t extra = size(item) - spanned;
      if (idx.empty() || extra <= 0) continue;
      std::vector<int64_t> room(idx.size());
      std::vector<size_t> beyond;
      for (size_t j = 0; j < idx.size(); ++j) {
        const Track& t = tracks_[idx[j]];
        if (target == Target::Base) {
          room[j] = std::max<int64_t>(std::min(t.limit, t.fit) - t.base, 0);
        } else {
          room[j] = t.growable || t.limit >= kInf ? kInf : std::max<int64_t>(t.fit - t.limit_or_base(), 0);
        }
        if (beyond_pick(t)) beyond.push_back(j);
      }
      if (beyond.empty()) {
        for (size_t j = 0; j < idx.size(); ++j) beyond.push_back(j);
      }
      std::vector<int64_t> inc(idx.size(), 0);
      share(inc, idx, room, beyond, extra);
      for (size_t j = 0; j < idx.size(); ++j) planned[idx[j]] = std::max(planned[idx[j]], inc[j]);
      any = true;
    }
    if (!any) return;
    for (size_t i = 0; i < tracks_.size(); ++i) {
      Track& t = tracks_[i];
      if (planned[i] == 0 && !(target == Target::Limit && t.limit >= kInf)) continue;
      if (target == Target::Base) {
        t.base = add_capped(t.base, planned[i]);
        t.limit = std::max(t.limit, t.base);
      } else if (planned[i] > 0 || t.limit < kInf) {
        if (t.limit >= kInf) t.growable = true;
        t.limit = add_capped(t.limit_or_base(), planned[i]);
      }
    }
  }

  void spanning_items(uint32_t span) {
    auto min_c = [](const GridItemWidths& i) { return i.min_content.to_millis(); };
    auto max_c = [](const GridItemWidths& i) { return i.max_content.to_millis(); };
    auto intrinsic_max = [](const Track& t) { return t.intrinsic_max(); };
    auto max_content_max = [](const Track& t) { return t.max == K::MaxContent || t.max == K::Auto; };
    distribute(span, Target::Base, [](const Track& t) { return t.intrinsic_min(); },
               [&](const GridItemWidths& i) { return least(i); }, intrinsic_max);
    distribute(span, Target::Base,
               [](const Track& t) { return t.min == K::MinContent || t.min == K::MaxContent; }, min_c,
               intrinsic_max);
    const bool max_content_sizing = mode_ == GridSizingMode::MaxContent;
    distribute(span, Target::Base,
               [&](const Track& t) { return t.min == K::MaxContent || (max_content_sizing && t.min == K::Auto); },
               max_c, max_content_max);
    distribute(span, Target::Limit, intrinsic_max, min_c, [](const Track&) { return false; });
    distribute(span, Target::Limit, max_content_max, max_c, [](const Track&) { return false; });
  }

  // Items crossing `fr` tracks widen those of automatic minimum, by the ratio of their factors when those add up
  // to 1 or more, else equally.
  void items_crossing_flex() {
    std::vector<int64_t> planned(tracks_.size(), 0);
    for (const GridItemWidths& item : items_) {
      if (!valid(item) || !crosses_flex(item)) continue;
      std::vector<size_t> idx;
      int64_t spanned = gaps(item.span);
      double factors = 0;
      for (uint32_t k = item.start; k < item.start + item.span; ++k) {
        spanned = add_capped(spanned, tracks_[k].base);
        if (tracks_[k].is_flex() && tracks_[k].intrinsic_min()) {
          idx.push_back(k);
          factors += tracks_[k].flex;
        }
      }
      const int64_t extra = least(item) - spanned;
      if (idx.empty() || extra <= 0) continue;
      int64_t left = extra;
      for (size_t j = 0; j < idx.size(); ++j) {
        int64_t give;
        if (j + 1 == idx.size()) {
          give = left;
        } else if (factors >= 1) {
          give = static_cast<int64_t>(std::llround(static_cast<double>(extra) * tracks_[idx[j]].flex / factors));
        } else {
          give = extra / static_cast<int64_t>(idx.size());
        }
        give = std::clamp<int64_t>(give, 0, left);
        left -= give;
        planned[idx[j]] = std::max(planned[idx[j]], give);
      }
    }
    for (size_t i = 0; i < tracks_.size(); ++i) tracks_[i].base = add_capped(tracks_[i].base, planned[i]);
  }

  int64_t used() const {
    int64_t sum = gaps(static_cast<uint32_t>(tracks_.size()));
    for (const Track& t : tracks_) sum = add_capped(sum, t.base);
    return sum;
  }

  // Free room goes to every track equally up to its limit; a grid at its max-content width takes every limit.
  void maximize() {
    if (mode_ == GridSizingMode::MinContent) return;
    if (mode_ == GridSizingMode::MaxContent) {
      for (Track& t : tracks_) {
        if (!t.is_flex()) t.base = t.limit;
      }
      return;
    }
    const int64_t free = available_ - used();
    if (free <= 0) return;
    std::vector<size_t> idx(tracks_.size());
    std::vector<int64_t> room(tracks_.size());
    for (size_t i = 0; i < tracks_.size(); ++i) {
      idx[i] = i;
      room[i] = std::max<int64_t>(tracks_[i].limit - tracks_[i].base, 0);
    }
    std::vector<int64_t> inc(tracks_.size(), 0);
    share(inc, idx, room, {}, free);
    for (size_t i = 0; i < tracks_.size(); ++i) tracks_[i].base += inc[i];
  }

  // The size of 1fr filling `space` over the tracks [first, first + span): tracks whose minimum is above their
  // share keep it, and the others share the rest.
  double fr_size(uint32_t first, uint32_t span, int64_t space, bool* none_frozen) const {
    std::vector<bool> flexible(span);
    int64_t leftover = space - gaps(span);
    for (uint32_t k = 0; k < span; ++k) {
      const Track& t = tracks_[first + k];
      flexible[k] = t.is_flex();
      if (!flexible[k]) leftover -= t.base;
    }
    if (none_frozen) *none_frozen = true;
    for (;;) {
      double factors = 0;
      for (uint32_t k = 0; k < span; ++k) {
        if (flexible[k]) factors += tracks_[first + k].flex;
      }
      const double size = static_cast<double>(leftover) / std::max(factors, 1.0);
      bool changed = false;
      for (uint32_t k = 0; k < span; ++k) {
        const Track& t = tracks_[first + k];
        if (flexible[k] && static_cast<double>(t.base) > size * t.flex) {
          flexible[k] = false;
          leftover -= t.base;
          changed = true;
          if (none_frozen) *none_frozen = false;
        }
      }
      if (!changed) return size;
    }
  }

  // `fr` tracks take their share of the room the others leave (never below their minimum); at its max-content
  // width a grid makes 1fr as large as its items in `fr` tracks ask. True when every track is the same share.
  bool expand_flex() {
    bool any = false;
    for (const Track& t : tracks_) any = any || t.is_flex();
    if (!any || mode_ == GridSizingMode::MinContent) return false;
    double fr = 0;
    bool none_frozen = false;
    const uint32_t count = static_cast<uint32_t>(tracks_.size());
    if (mode_ == GridSizingMode::Definite) {
      fr = fr_size(0, count, available_, &none_frozen);
    } else {
      for (const Track& t : tracks_) {
        if (t.is_flex()) fr = std::max(fr, t.flex > 1 ? static_cast<double>(t.base) / t.flex : t.base);
      }
      for (const GridItemWidths& item : items_) {
        if (valid(item) && crosses_flex(item)) {
          fr = std::max(fr, fr_size(item.start, item.span, item.max_content.to_millis(), nullptr));
        }
      }
    }
    for (Track& t : tracks_) {
      if (!t.is_flex()) continue;
      const double share = std::max(fr * t.flex, 0.0);
      t.base = std::max(t.base, static_cast<int64_t>(std::min(std::floor(share), static_cast<double>(kInf))));
    }
    bool equal = none_frozen && mode_ == GridSizingMode::Definite;
    for (const Track& t : tracks_) equal = equal && t.is_flex() && t.flex == tracks_.front().flex;
    return equal;
  }

  // Room still left goes to the tracks whose maximum is `auto`, equally.
  void stretch_auto() {
    if (mode_ != GridSizingMode::Definite) return;
    const int64_t free = available_ - used();
    if (free <= 0) return;
    std::vector<size_t> autos;
    for (size_t i = 0; i < tracks_.size(); ++i) {
      if (tracks_[i].max == K::Auto && tracks_[i].fit >= kInf) autos.push_back(i);
    }
    if (autos.empty()) return;
    const int64_t n = static_cast<int64_t>(autos.size());
    for (size_t j = 0; j < autos.size(); ++j) {
      tracks_[autos[j]].base += free / n + (static_cast<int64_t>(j) < free % n ? 1 : 0);
    }
  }

  // Content wider together than the grid: the tracks its content sizes give the excess back, the widest first
  // (down to a common width, so a label's column keeps its width beside a long text), so that the grid keeps to
  // its width and the longest words break where the page would cut them (a browser runs the grid past its edge,
  // and past the page's). Tracks of given lengths keep them.
  void narrow_to_room() {
    if (mode_ != GridSizingMode::Definite) return;
    const int64_t excess = used() - available_;
    if (excess <= 0) return;
    std::vector<int64_t> widths;
    int64_t total = 0;
    for (const Track& t : tracks_) {
      if (t.intrinsic_min() && t.base > 0) {
        widths.push_back(t.base);
        total = add_capped(total, t.base);
      }
    }
    if (widths.empty()) return;
    const int64_t target = std::max<int64_t>(total - excess, 0);
    std::sort(widths.begin(), widths.end(), std::greater<>());
    // The common width `level` of the k widest, the others kept: the first k for which it is at least the next.
    int64_t rest = total;
    int64_t level = 0;
    size_t capped = widths.size();
    for (size_t k = 1; k <= widths.size(); ++k) {
      rest -= widths[k - 1];
      level = std::max<int64_t>(target - rest, 0) / static_cast<int64_t>(k);
      if (k == widths.size() || level >= widths[k]) {
        capped = k;
        break;
      }
    }
    // The milli-points the division leaves go to the first tracks capped.
    int64_t spare = std::max<int64_t>(target - rest - level * static_cast<int64_t>(capped), 0);
    for (Track& t : tracks_) {
      if (!t.intrinsic_min() || t.base <= level) continue;
      t.base = level + (spare > 0 ? 1 : 0);
      if (spare > 0) --spare;
    }
  }

  std::vector<Track> tracks_;
  std::span<const GridItemWidths> items_;
  GridSizingMode mode_;
  int64_t available_ = 0;
  int64_t gap_ = 0;
  Pt font_size_;
  Pt root_font_size_;
};

}  // namespace

GridTrackWidths size_grid_tracks(std::span<const GridTrackSize> tracks, uint32_t count,
                                 std::span<const GridItemWidths> items, Pt gap, GridSizingMode mode, Pt available,
                                 Pt font_size, Pt root_font_size) {
  if (count == 0) return {};
  return Sizer(tracks, count, items, gap, mode, available, font_size, root_font_size).run();
}

}  // namespace vellumdex::flowable
