/*
 * Reads the sizes of a grid track list from its tokens. `TrackReader` walks the list, skips line
 * names, passes single items to `grid_track_size_of` and writes out a counted repeat() by reading
 * its body with a reader of its own. `grid_track_size_of` sorts an item into minmax(),
 * fit-content() or a plain breadth, and also serves the shorthand reader for row sizes. The list
 * is read whole or not at all: one unreadable item, or more than `kMaxGridTrackSizes` tracks,
 * leaves it without sizes.
 */
#include "style/values/value_grid_tracks.h"

#include <cmath>
#include <string>
#include <vector>

#include "style/values/token_item_tests.h"
#include "style/values/token_serializer.h"
#include "style/values/value_layout.h"
#include "style/values/value_lengths.h"
#include "style/values/value_number.h"

namespace vellumdex::style {

namespace {

using flowable::GridBreadth;
using flowable::GridBreadthKind;
using flowable::LengthSpec;

// The items of a function's arguments cut at its top-level commas, white space left out.
std::vector<std::vector<const css::TokenItem*>> arguments(const css::TokenList& args) {
  // Starts with one empty argument, so empty parentheses or a stray comma show up as an argument
  // without items, which the callers refuse. The pointers lead into `args`, which must outlive the
  // result.
  std::vector<std::vector<const css::TokenItem*>> out(1);
  for (const css::TokenItem& item : args) {
    if (is_punct(item, css::Punct::Comma)) {
      out.emplace_back();
    } else if (!item.is_whitespace()) {
      out.back().push_back(&item);
    }
  }
  return out;
}

// A length or percentage of at least 0, from one token (a dimension, a percentage, 0, calc() ...).
std::optional<LengthSpec> length_of(const css::TokenItem& item) {
  if (item.get<css::IdentItem>() || item.get<css::StringItem>()) return std::nullopt;
  // `breadth_of` deals with `fr` before it comes here, so this test is what turns away
  // `fit-content(1fr)`.
  if (const auto* d = item.get<css::DimensionItem>(); d && ascii_iequals(d->unit, "fr")) return std::nullopt;
  const std::optional<LengthSpec> l = length_spec_from_string(tokens_debug_string_with_options({item}, false));
  if (!l || l->is_unset()) return std::nullopt;
  // Points and factors are stored apart, so each kind is tested through its own accessor. The
  // negated `>=` also refuses a factor that is not a number. Kinds not named here pass without a
  // sign test.
  const bool negative = (l->kind() == flowable::LengthKind::Points && l->points() < Pt{}) ||
                        ((l->kind() == flowable::LengthKind::Percent || l->kind() == flowable::LengthKind::Em ||
                          l->kind() == flowable::LengthKind::Rem) &&
                         !(l->factor() >= 0));
  if (negative) return std::nullopt;
  return l;
}

// One breadth: a length, `Nfr` (when `flex` allows it), or a content keyword.
std::optional<GridBreadth> breadth_of(const css::TokenItem& item, bool flex) {
  GridBreadth out;
  if (const auto* ident = item.get<css::IdentItem>()) {
    if (ascii_iequals(ident->text, "auto")) out.kind = GridBreadthKind::Auto;
    else if (ascii_iequals(ident->text, "min-content")) out.kind = GridBreadthKind::MinContent;
    else if (ascii_iequals(ident->text, "max-content")) out.kind = GridBreadthKind::MaxContent;
    else return std::nullopt;
    return out;
  }
  if (const auto* d = item.get<css::DimensionItem>(); d && ascii_iequals(d->unit, "fr")) {
    // `0fr` is accepted, while negative and non-finite factors are not.
    if (!flex || !std::isfinite(d->value) || d->value < 0) return std::nullopt;
    out.kind = GridBreadthKind::Flex;
    out.flex = d->value;
    return out;
  }
  const std::optional<LengthSpec> l = length_of(item);
  if (!l) return std::nullopt;
  out.kind = GridBreadthKind::Length;
  out.length = *l;
  return out;
}

std::optional<GridTrackSize> minmax_of(const css::FunctionItem& f) {
  const auto args = arguments(f.args);
  if (args.size() != 2 || args[0].size() != 1 || args[1].size() != 1) return std::nullopt;
  // The minimum may not be flexible: `minmax(100px, 1fr)` is read, `minmax(1fr, 100px)` is not.
  // The two sides are not compared, so a minimum above the maximum is kept as written.
  const std::optional<GridBreadth> min = breadth_of(*args[0][0], false);
  const std::optional<GridBreadth> max = breadth_of(*args[1][0], true);
  if (!min || !max) return std::nullopt;
  return GridTrackSize{*min, *max, std::nullopt};
}

std::optional<GridTrackSize> fit_content_of(const css::FunctionItem& f) {
  const auto args = arguments(f.args);
  if (args.size() != 1 || args[0].size() != 1) return std::nullopt;
  const std::optional<LengthSpec> limit = length_of(*args[0][0]);
  if (!limit) return std::nullopt;
  // The minimum keeps its default; the limit is stored beside the max-content maximum instead of
  // replacing it.
  GridTrackSize out;
  out.max.kind = GridBreadthKind::MaxContent;
  out.fit_content = *limit;
  return out;
}

// The track an auto-fill or auto-fit repeat() stands for: the engine counts it as one track, which takes the
// room as the repeated tracks together would.
GridTrackSize auto_repeat_track() {
  GridTrackSize out;
  out.max.kind = GridBreadthKind::Flex;
  out.max.flex = 1;
  return out;
}

// Gathers the tracks of one list or one repeat() body. After `read` returns false, `tracks_` may
// still hold the tracks before the bad item, so call `take` only after a success.
class TrackReader {
 public:
  // Appends the tracks of `items` up to a "/"; false when one cannot be read or there are too many.
  bool read(const css::TokenList& items, unsigned depth) {
    for (size_t i = 0; i < items.size(); ++i) {
      const css::TokenItem& item = items[i];
      if (item.is_whitespace()) continue;
      if (is_slash(item)) break;
      // Stops on the closing bracket, which the loop's own step then passes. A bracket that never
      // closes fails the list.
      if (is_punct(item, css::Punct::OpenSquare)) {
        while (i < items.size() && !is_punct(items[i], css::Punct::CloseSquare)) ++i;
        if (i == items.size()) return false;
        continue;
      }
      const auto* f = item.get<css::FunctionItem>();
      if (f && ascii_iequals(f->name, "repeat")) {
        if (!read_repeat(*f, depth)) return false;
        continue;
      }
      const std::optional<GridTrackSize> track = grid_track_size_of(item);
      if (!track || tracks_.size() >= kMaxGridTrackSizes) return false;
      tracks_.push_back(*track);
    }
    return true;
  }

  std::vector<GridTrackSize> take() { return std::move(tracks_); }

 private:
  bool read_repeat(const css::FunctionItem& f, unsigned depth) {
    // Bodies are read by recursion, so this bounds how deeply nested repeat() calls can use the
    // stack.
    if (depth >= kGridRepeatDepthLimit) return false;
    size_t i = 0;
    while (i < f.args.size() && f.args[i].is_whitespace()) ++i;
    if (i == f.args.size()) return false;
    const css::TokenItem& head = f.args[i];
    size_t comma = i + 1;
    while (comma < f.args.size() && f.args[comma].is_whitespace()) ++comma;
    // Exactly one item may stand before the comma, so `repeat(2 3, 1fr)` fails.
    if (comma == f.args.size() || !is_punct(f.args[comma], css::Punct::Comma)) return false;
    if (const auto* ident = head.get<css::IdentItem>()) {
      if (!ascii_iequals(ident->text, "auto-fill") && !ascii_iequals(ident->text, "auto-fit")) return false;
      if (tracks_.size() >= kMaxGridTrackSizes) return false;
      tracks_.push_back(auto_repeat_track());
      return true;
    }
    const auto* n = head.get<css::NumberItem>();
    if (!n || !n->int_value || *n->int_value < 1) return false;
    const css::TokenList body(f.args.begin() + static_cast<std::ptrdiff_t>(comma + 1), f.args.end());
    TrackReader inner;
    // A body of line names alone reads without error but yields no track, and fails here.
    if (!inner.read(body, depth + 1) || inner.tracks_.empty()) return false;
    const size_t count = static_cast<size_t>(*n->int_value);
    // `count` is tested first to keep a huge number out of the product. With 2 tracks already
    // read, `repeat(3, 1fr 2fr)` is checked as 2 + 3 * 2 = 8 tracks.
    if (count > kMaxGridTrackSizes || tracks_.size() + count * inner.tracks_.size() > kMaxGridTrackSizes) {
      return false;
    }
    // Nested repeats are already written out in `inner`: `repeat(2, 10px repeat(2, 1fr))` has an
    // inner list of 3 tracks and adds 6.
    for (size_t k = 0; k < count; ++k) tracks_.insert(tracks_.end(), inner.tracks_.begin(), inner.tracks_.end());
    return true;
  }

  std::vector<GridTrackSize> tracks_;
};

}  // namespace

// A malformed minmax() or fit-content() ends with nothing here, while other functions such as
// calc() go on to be tried as a length. `100px` becomes both minimum and maximum; `2fr` sets only
// the maximum.
std::optional<GridTrackSize> grid_track_size_of(const css::TokenItem& item) {
  if (const auto* f = item.get<css::FunctionItem>()) {
    if (ascii_iequals(f->name, "minmax")) return minmax_of(*f);
    if (ascii_iequals(f->name, "fit-content")) return fit_content_of(*f);
  }
  const std::optional<GridBreadth> b = breadth_of(item, true);
  if (!b) return std::nullopt;
  GridTrackSize out;
  out.max = *b;
  // `Nfr` alone has an automatic minimum; every other breadth is both the minimum and the maximum.
  if (b->kind != GridBreadthKind::Flex) out.min = *b;
  return out;
}

// An empty result does not mean there are no tracks: `100px foo` gives an empty list too, although
// its first track was readable. The shorthand reader takes its track counts separately.
GridTrackList grid_track_sizes_of(const css::TokenList& tokens) {
  TrackReader reader;
  if (!reader.read(tokens, 0)) return {};
  return GridTrackList{reader.take()};
}

}  // namespace vellumdex::style
