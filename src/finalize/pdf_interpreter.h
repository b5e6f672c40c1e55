#pragma once
// Turns the operations of one content stream (a page's or a form's) into drawing commands in page points, origin
// top-left, y down. Paths are mapped through the current matrix here; painting, clipping and text drawing are
// left to the rasterizer that replays the commands.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>

#include "core/command.h"
#include "core/graphics_state_nesting.h"
#include "core/result.h"
#include "finalize/pdf_color_spaces.h"
#include "finalize/pdf_content_lexer.h"
#include "finalize/pdf_resources.h"
#include "finalize/pdf_text_emit.h"

namespace vellumdex::finalize {

// Bounds on what one page may make the interpreter do.
inline constexpr size_t kMaxSaveDepth = kMaxSavedGraphicsStates;  // q without Q
inline constexpr size_t kMaxCommandsPerPage = size_t(1) << 22;  // forms drawn inside the page included

struct ParseState {
  std::string font_name = "Helvetica";
  std::optional<std::string> font_key;
  std::optional<RasterColorSpace> fill_color_space = RasterColorSpace(RasterDirectColor::Gray);
  std::optional<RasterColorSpace> stroke_color_space = RasterColorSpace(RasterDirectColor::Gray);
  PdfTextState text{.font_size = Pt::new_pt(12)};  // holds the current matrix too
  Matrix text_line_matrix;
  float leading = 0;
  float gs_fill_alpha = 1, gs_stroke_alpha = 1;
  float base_fill_alpha = 1, base_stroke_alpha = 1;
  // Line width and dash as written; what was last sent is scaled by the matrix scale `stroke_scale` (sqrt|det|),
  // and is sent again when a stroke happens under another scale.
  float line_width = 1;
  std::vector<float> dash;
  float dash_phase = 0;
  float stroke_scale = 1;
};

// Draws the named XObject (image or form) with the state of its Do; nothing bound draws nothing.
using XObjectDrawer = std::function<Result<void>(std::string_view name, const ParseState& state)>;

struct InterpretTarget {
  QPDF* pdf = nullptr;
  const PdfResourceScope* resources = nullptr;  // the content's resources over those of what drew it
  float page_height = 0;
  std::vector<canvas::Command>* out = nullptr;
  XObjectDrawer draw_xobject;
  // Content of a form: it is drawn inside a SaveState/RestoreState bracket, so a Q past the content's own saves
  // emits nothing and saves still open at its end are restored; the form's clip and state never leak out.
  bool form_content = false;
};

// Reads the content stream and interprets its operations as they are read, with a fresh save stack; `state` is
// changed in place. Errors: those of reading the stream and of Do, and "pdf raster error: ..." past the save depth
// or the command bound (the commands of the operations before it stay in the target's list).
Result<void> interpret_content_stream(std::string_view content, const InterpretTarget& target, ParseState& state);

// Moves the text matrix tx along the text x axis.
void advance_text_matrix(ParseState& state, float tx);

}  // namespace vellumdex::finalize
