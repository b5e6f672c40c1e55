#pragma once
// The font a running element (header, footer, text watermark) is drawn in: the one its option names when the
// engine holds it or it is a standard PDF font, else Helvetica, as the line said when the engine was made says.
// The name itself never reaches the file: it would be a font no viewer has, measured with Helvetica's widths and
// drawn in a font of each viewer's choosing.
#include <string>

namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::engine {

// Whether the registry or the standard PDF fonts answer to a running element's font name.
bool running_font_known(const font::FontRegistry& fonts, const std::string& name);

// `name` when running_font_known, else "Helvetica". Without a registry only the standard fonts are known.
const std::string& drawn_running_font(const font::FontRegistry* fonts, const std::string& name);

}  // namespace vellumdex::engine
