#pragma once
// The command interpreter: paints a list of drawing commands onto a pixmap, keeping the graphics state, the
// saved states, the current path and the tables that live for the whole document (forms, decoded images).
//
// Commands are in points, y down, from the top-left corner of the extent (the page or a form's box). Transform
// commands compose by the inside rule (the newest matrix acts first); the device transform of a drawing is the
// base transform (points to pixels) after the state's transform.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/command.h"
#include "core/result.h"
#include "raster/affine.h"
#include "raster/paint.h"
#include "raster/pixmap.h"
#include "raster/raster_state.h"

namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::raster {

struct FormDefinition {
  std::vector<canvas::Command> commands;
  Pt width, height;
  bool isolated = false;
};

using FormTable = std::map<std::string, std::shared_ptr<const FormDefinition>, std::less<>>;
// Resource id to decoded image; a failed load is kept as none so it is not tried again.
using ImageCache = std::map<std::string, std::shared_ptr<const Pixmap>, std::less<>>;

// What was skipped because of a cap; the page driver reports the sum for the document.
struct RasterDiagnostics {
  size_t forms_past_depth = 0;   // form draws deeper than kMaxFormDepth
  size_t forms_past_budget = 0;  // form draws past a page's form budgets
  size_t layers_past_cap = 0;    // isolated or filtered groups past kMaxLiveLayers, drawn flat
  size_t image_loads = 0;        // image resources read and decoded (misses included)
  size_t images_uncached = 0;    // decodes past kMaxCachedImagePixels, not kept
  uint64_t form_draws = 0;       // form drawings admitted, all pages: within kMaxFormDrawsPerPage a page
  uint64_t form_commands = 0;    // commands of those drawings: within kMaxFormCommandsPerPage a page
};

struct TextCache;

// What lives for one document call, shared by its pages and nested forms.
struct DocumentResources {
  FormTable forms;
  ImageCache images;
  uint64_t cached_image_pixels = 0;
  // Form work on the current page (the driver resets them per page).
  uint64_t page_form_draws = 0;
  uint64_t page_form_commands = 0;
  LayerBudget layers;
  RasterDiagnostics diagnostics;
  const font::FontRegistry* fonts = nullptr;
  bool shape_text = false;
  std::shared_ptr<TextCache> text_cache;  // parsed fonts and glyph outlines, made by the first text command
};

// One interpretation: a page, or one drawing of a form.
struct RasterContext {
  Pixmap* target = nullptr;
  Affine base;               // points to pixels
  float extent_height = 0;   // points
  float extent_width = 0;
  size_t form_depth = 0;     // 0 on a page
  DocumentResources* resources = nullptr;
};

// The device transform of the current state: the state's transform first, then the base transform.
inline Affine device_transform(const RasterContext& ctx, const RasterState& state) {
  return ctx.base * state.transform;
}

// Paints `commands`; the state, stack and path are changed in place. Fails only when a nested form's
// interpretation fails.
Result<void> render_commands(RasterContext& ctx, const std::vector<canvas::Command>& commands, RasterState& state,
                             std::vector<RasterState>& stack, PathRecord& path);

// Draws the form with the given placement onto `ctx.target` (or a layer): used by DrawForm and filtered forms.
// `state` is the state of the draw (its transform already includes the placement). The form keeps its transform,
// clip, opacities and blend mode; colours, line style and font go back to the defaults its commands were recorded
// from, so that what it draws does not depend on where it is drawn.
Result<void> paint_form_commands(RasterContext& ctx, Pixmap& target, const FormDefinition& form,
                                 RasterState state);

// The image of a resource id, loading it into the cache on first use (or, past the cache's pixel budget, decoded
// for this use only).
std::shared_ptr<const Pixmap> cached_image(DocumentResources& resources, const std::string& resource_id);

}  // namespace vellumdex::raster
