#pragma once
// Shared helpers of the painter tests: exact lengths, a canvas, and the recorded commands as compact text lines.
#include <regex>
#include <string>

#include "core/canvas.h"
#include "layout/border_spec.h"

namespace vellumdex::flowable::test {

inline Pt pt(double v) { return Pt::from_f64(v); }

inline Canvas page() { return Canvas(Size{pt(600), pt(800)}); }

// The commands recorded since the canvas was made, one per line, in the drawing model's own text form with the
// field names and the Pt(...) wrappers left out: "DrawRect { 5, 5, 110, 2 }".
inline std::string recorded(const Canvas& canvas, size_t from = 0) {
  static const std::regex kPt(R"(Pt\(([^)]*)\))");
  static const std::regex kField(R"(\b[a-z_0-9]+: )");
  std::string out;
  const auto& cmds = canvas.current_commands();
  for (size_t i = from; i < cmds.size(); ++i) {
    std::string line = std::regex_replace(cmds[i].to_text(), kPt, "$1");
    out += std::regex_replace(line, kField, "");
    out += '\n';
  }
  return out;
}

inline ResolvedBorderRadii radii(double tlh, double tlv, double trh, double trv, double brh, double brv, double blh,
                                 double blv) {
  return ResolvedBorderRadii{{pt(tlh), pt(tlv), pt(trh), pt(trv), pt(brh), pt(brv), pt(blh), pt(blv)}};
}

inline ResolvedBorderRadii all_radii(double r) { return radii(r, r, r, r, r, r, r, r); }

}  // namespace vellumdex::flowable::test

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include "../common/temp_dir.h"
#include "../common/test_paths.h"

namespace vellumdex::flowable::test {

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string data_path(const std::string& name) { return std::string(VD_TEST_DATA) + "/painters/" + name; }

using TempDir = ::vellumdex::testing_support::TempDir;

}  // namespace vellumdex::flowable::test
