#pragma once
// The per-document data one compilation shares between its passes (internal to the SVG area's .cpp files).
#include <pugixml.hpp>

#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "svg/compiled_item.h"
#include "svg/style_rules.h"
#include "svg/svg_limits.h"

namespace vellumdex::svg {

// Id text to the first element carrying it; the texts live in the parsed document.
using IdTable = std::unordered_map<std::string_view, pugi::xml_node>;

// Work and output counters of one compilation, against the caps of svg_limits.h.
struct CompileBudget {
  size_t visits = 0;
  size_t segments = 0;
  SvgCompileNotes notes;

  // Counts one element visit; false once the cap is reached.
  bool visit() {
    if (visits >= kMaxSvgVisits) {
      notes.visits_capped = true;
      return false;
    }
    ++visits;
    return true;
  }
  // Reserves room for n more output segments; false when they would pass the cap.
  bool take_segments(size_t n) {
    if (n > kMaxSvgSegments - segments) {
      notes.segments_capped = true;
      return false;
    }
    segments += n;
    return true;
  }
};

// Elements on the current path of a recursive walk: entering one twice is a reference cycle.
class ActivePath {
 public:
  bool contains(const pugi::xml_node& n) const { return set_.count(n.internal_object()) != 0; }
  void push(const pugi::xml_node& n) { set_.insert(n.internal_object()); }
  void pop(const pugi::xml_node& n) { set_.erase(n.internal_object()); }

 private:
  std::unordered_set<const void*> set_;
};

}  // namespace vellumdex::svg
