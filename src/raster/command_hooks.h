#pragma once
// The commands the interpreter hands to their own files: text, backdrop filters and filtered forms.
#include "core/command.h"
#include "core/result.h"
#include "raster/interpreter.h"

namespace vellumdex::raster {

// DrawString, DrawStringTransformed, DrawGlyphRun; never fails.
void draw_text_command(RasterContext& ctx, const RasterState& state, const canvas::Command& command);
void apply_backdrop_filter(RasterContext& ctx, const RasterState& state, const canvas::cmd::ApplyBackdropFilter& c);
Result<void> draw_filtered_form(RasterContext& ctx, const RasterState& state, const canvas::cmd::DrawFilteredForm& c);

}  // namespace vellumdex::raster
