#include "raster/command_hooks.h"

namespace vellumdex::raster {

void draw_text_command(RasterContext&, const RasterState&, const canvas::Command&) {}

}  // namespace vellumdex::raster
