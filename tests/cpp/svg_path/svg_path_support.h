/*
 * Turns path segments into strings, so that tests can compare whole paths with one equality check
 * and read the difference on failure. path_text joins what seg_text gives for each segment.
 */
#pragma once
// Path segments as compact text for the path-layer tests: "M 10 20", "L 30 40", "C 1 2 3 4 5 6", "Z", with
// coordinates in shortest round-trip digits.
#include <string>
#include <type_traits>

#include "core/number_text.h"
#include "core/path_seg.h"

namespace vellumdex::svg::test {

inline std::string seg_text(const PathSeg& s) {
  std::string out;
  auto num = [&](float v) {
    out += ' ';
    std::string t = number_text::format_f32(v);
    // Drops a trailing .0, so 10.0 prints as 10, while 0.5 keeps its digits.
    if (t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
    out += t;
  };
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PathSeg::MoveTo>) {
          // The letter is assigned before num runs, because num appends a space and the digits to
          // the same string.
          out = "M";
          num(v.x), num(v.y);
        } else if constexpr (std::is_same_v<T, PathSeg::LineTo>) {
          out = "L";
          num(v.x), num(v.y);
        } else if constexpr (std::is_same_v<T, PathSeg::CurveTo>) {
          out = "C";
          num(v.x1), num(v.y1), num(v.x2), num(v.y2), num(v.x), num(v.y);
        } else {
          out = "Z";
        }
      },
      s.value);
  return out;
}

inline std::string path_text(const Path& path) {
  std::string out;
  for (const PathSeg& s : path) {
    if (!out.empty()) out += ", ";
    out += seg_text(s);
  }
  return out;
}

}  // namespace vellumdex::svg::test
