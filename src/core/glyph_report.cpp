/*
 * Tallies missing characters, both in total and by the way they were drawn. Recording adds one
 * occurrence and merging adds the counts of a whole report, but both match ways by comparing all
 * fields except the count. Thus a way stays listed once per character, and counts stop at the
 * maximum instead of wrapping.
 */
#include "core/glyph_report.h"

#include <algorithm>
#include <limits>

namespace vellumdex::glyph_report {
namespace {

void add_count(size_t& count, size_t more) {
  // Compares with the room left, because adding first could wrap and hide the overflow.
  count = more > std::numeric_limits<size_t>::max() - count ? std::numeric_limits<size_t>::max() : count + more;
}

bool same_way(const MissingGlyphWay& way, std::span<const std::string_view> fonts_tried,
              const MissingGlyphDrawing& drawing) {
  // The four-iterator comparison also checks the lengths, so a chain that is merely the start of
  // another counts as a different way.
  return way.drawn_in == drawing.drawn_in && way.without_placeholder == drawing.without_placeholder &&
         way.drawn_font == drawing.font && way.font_option == drawing.font_option &&
         std::equal(way.fonts_tried.begin(), way.fonts_tried.end(), fonts_tried.begin(), fonts_tried.end());
}

bool same_way(const MissingGlyphWay& a, const MissingGlyphWay& b) {
  return a.drawn_in == b.drawn_in && a.without_placeholder == b.without_placeholder && a.drawn_font == b.drawn_font &&
         a.font_option == b.font_option && a.fonts_tried == b.fonts_tried;
}

}  // namespace

void record_missing_glyph(MissingGlyphReport& report, char32_t c, std::span<const std::string_view> fonts_tried,
                          const MissingGlyphDrawing& drawing) {
  auto [it, inserted] = report.try_emplace(c);
  MissingGlyph& entry = it->second;
  if (inserted) entry.fonts_tried.assign(fonts_tried.begin(), fonts_tried.end());
  add_count(entry.count, 1);
  // A character is mostly drawn one way: the list is searched.
  auto way = std::find_if(entry.ways.begin(), entry.ways.end(),
                          [&](const MissingGlyphWay& w) { return same_way(w, fonts_tried, drawing); });
  if (way == entry.ways.end()) {
    MissingGlyphWay added;
    // The report outlives the call, so the borrowed names are copied into strings of its own.
    added.fonts_tried.assign(fonts_tried.begin(), fonts_tried.end());
    added.drawn_in = drawing.drawn_in;
    added.drawn_font = drawing.font;
    added.without_placeholder = drawing.without_placeholder;
    added.font_option = drawing.font_option;
    // Inserting may move the list's storage; the returned iterator replaces the old one for the
    // count below.
    way = entry.ways.insert(entry.ways.end(), std::move(added));
  }
  add_count(way->count, 1);
}

void add_report(MissingGlyphReport& into, const MissingGlyphReport& from) {
  for (const auto& [c, entry] : from) {
    auto [it, inserted] = into.try_emplace(c, entry);
    // A new entry was copied with its counts and ways, so going on would count it twice.
    if (inserted) continue;
    MissingGlyph& kept = it->second;
    // If the kept entry has 3 occurrences of one way and the other brings 2 of that way and 1 of a
    // new one, the total becomes 6, the ways 5 and 1.
    add_count(kept.count, entry.count);
    for (const MissingGlyphWay& way : entry.ways) {
      auto found = std::find_if(kept.ways.begin(), kept.ways.end(),
                                [&](const MissingGlyphWay& w) { return same_way(w, way); });
      if (found == kept.ways.end()) {
        kept.ways.push_back(way);
      } else {
        add_count(found->count, way.count);
      }
    }
  }
}

}  // namespace vellumdex::glyph_report
