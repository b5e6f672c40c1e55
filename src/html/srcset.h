#pragma once
// The candidates of a srcset attribute ("a.png 1x, b.png 2x", "s.jpg 480w, l.jpg 1080w"), read as browsers read
// them. A page is printed at whatever resolution the printer has, so the largest candidate is the one wanted.
#include <string_view>
#include <vector>

namespace vellumdex::html {

struct SrcsetCandidate {
  std::string_view url;  // a view into the srcset text
  double width = 0;      // its width descriptor ("480w"); 0 when it has none
  double density = 1;    // its pixel density descriptor ("2x"); 1 when it has none
};

// The candidates, the largest first: by width descriptor, then by pixel density; candidates of one size in the
// order written. A candidate whose descriptors do not read is left out.
std::vector<SrcsetCandidate> srcset_largest_first(std::string_view srcset);

// The width in CSS pixels a sizes attribute gives an image whose page is `viewport_px` wide: its last entry (the one
// without a media condition) when that is a length in px or vw, else the whole page width (100vw, as without one).
double sizes_width_px(const std::string* sizes, double viewport_px);

}  // namespace vellumdex::html
