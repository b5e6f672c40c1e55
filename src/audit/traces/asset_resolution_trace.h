#pragma once
// The asset resolution trace: how every distinct image source named by a document's img elements resolves
// (bundle, data URI, file URI or local path), with its content kind and MIME type and how the renderers would
// draw it, with counts of the outcomes and warnings for sources that do not resolve or cannot be drawn.
#include <string_view>

#include "audit/value_tree.h"
#include "core/assets.h"

namespace vellumdex::audit {

// Builds the trace ("vellumdex.asset_resolution_trace.v1") from the HTML text. `bundle` may be absent (the bundle
// route is then skipped); `svg_raster_fallback` is the engine's option of that name. Resolution may read local
// files (regular files only, within the input file cap). Never fails.
Value build_asset_resolution_trace(std::string_view html, const assets::AssetBundle* bundle,
                                   bool svg_raster_fallback);

}  // namespace vellumdex::audit
