#pragma once
// The debug event for font-family names too long to be looked up, once per distinct name in a document.
#include <memory>
#include <string>
#include <unordered_map>

#include "layout/text/text_style.h"

namespace vellumdex::html {

struct WalkContext;

// Names already reported, by the shared text the styles hold (kept alive so an address is never reused).
struct FontNamesPastCap {
  std::unordered_map<const std::string*, flowable::SharedString> reported;
};

// Writes "font.name_past_cap" to the debug log for each of the style's family names past the lookup cap that this
// document has not reported yet; such a name resolves to the fallback font.
void note_font_names_past_cap(const WalkContext& context, const flowable::TextStyle& style);

}  // namespace vellumdex::html
