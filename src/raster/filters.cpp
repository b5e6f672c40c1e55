#include "raster/command_hooks.h"

namespace vellumdex::raster {

void apply_backdrop_filter(RasterContext&, const RasterState&, const canvas::cmd::ApplyBackdropFilter&) {}

Result<void> draw_filtered_form(RasterContext&, const RasterState&, const canvas::cmd::DrawFilteredForm&) {
  return {};
}

}  // namespace vellumdex::raster
