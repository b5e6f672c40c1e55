/*
 * Turns the cap flags a compilation left in its SvgCompileNotes into one line of text. Each flag
 * that is set adds a phrase, in a fixed order rather than the order the caps were met, and the
 * phrases are then joined.
 */
#include "svg/capped_content.h"

#include <vector>

namespace vellumdex::svg {

std::optional<std::string> capped_content_words(const SvgCompileNotes& notes) {
  std::vector<std::string> said;
  if (notes.depth_capped) {
    said.push_back("its SVG elements nest deeper than " + std::to_string(kMaxSvgDepth) +
                   " levels, and what stands deeper is left out");
  }
  if (notes.use_cycle_cut) said.push_back("a use element of its SVG names an element it stands in and draws nothing");
  if (notes.use_depth_capped) {
    said.push_back("its SVG use elements reach through more than " + std::to_string(kMaxUseDepth) +
                   " others, and the deeper ones draw nothing");
  }
  if (notes.visits_capped) {
    said.push_back("its SVG takes more than " + std::to_string(kMaxSvgVisits) +
                   " element visits to draw, and the rest is left out");
  }
  if (notes.items_capped) {
    said.push_back("its SVG draws more than " + std::to_string(kMaxSvgItems) + " shapes, and the rest is left out");
  }
  if (notes.segments_capped) {
    said.push_back("its SVG paths hold more than " + std::to_string(kMaxSvgSegments) +
                   " segments, and the rest is left out");
  }
  if (said.empty()) return std::nullopt;
  std::string out = said.front();
  // The first phrase already opens the text, so the separator goes only between phrases: one cap
  // gives no "; " and three caps give two. The front() call above relies on the empty check before
  // it.
  for (size_t i = 1; i < said.size(); ++i) out += "; " + said[i];
  return out;
}

}  // namespace vellumdex::svg
