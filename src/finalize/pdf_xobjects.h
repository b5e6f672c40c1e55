#pragma once
// The Do operator: forms are interpreted in place (clipped to their box), images become one DrawImage whose
// resource is a data URI (JPEG passed through, other samples converted to PNG once per file).
#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>

#include "core/command.h"
#include "core/form_nesting.h"
#include "core/xobject_draws.h"
#include "core/shared_text.h"
#include "core/result.h"
#include "finalize/pdf_interpreter.h"
#include "finalize/pdf_resources.h"
#include "finalize/pdf_stream_read.h"

namespace vellumdex::finalize {

// Forms drawn inside forms: as deep as the engine's writer nests them and its stamping adds, so it reads back
// every file it writes or stamps.
inline constexpr size_t kMaxFormDepth = kMaxReadFormNestingDepth;

// Object reference to data URI, kept for the whole file; every drawing of an image shares its one text. An image
// that cannot be decoded is kept as the empty text.
using ImageCache = std::map<QPDFObjGen, SharedText>;

// An image drawn as nothing because it cannot be decoded (JPX, JBIG2, CCITT or an unknown sample layout).
struct SkippedImage {
  size_t page_index = 0;  // from 0
  std::string object;     // "12 0 R"
  std::string encoding;   // its filters and sample size, as the file names them
  bool operator==(const SkippedImage&) const = default;
};

// A form read once: its decoded content, its own resources and what its dictionary says of its drawing. The
// content is kept as bytes and read again at every draw: its operations held as objects would take many times
// the memory.
struct ParsedForm {
  std::shared_ptr<const std::string> content;  // charged to the page's budget at every draw
  PdfResourcesHandle own_resources;             // null: none of its own, it draws with its caller's
  Matrix matrix;
  std::optional<std::array<float, 4>> box;  // clips its content when given
  bool transparency_group = false;
};
// The forms a document has drawn, by object, while their content stays within kMaxCachedFormContentBytes.
struct FormCache {
  std::map<QPDFObjGen, ParsedForm> forms;
  size_t content_bytes = 0;
};

// What one page's XObjects share.
struct XObjectContext {
  QPDF* pdf = nullptr;
  float page_height = 0;
  std::vector<canvas::Command>* out = nullptr;
  ImageCache* images = nullptr;
  EmbeddedFontMap* fonts = nullptr;
  std::set<QPDFObjGen> active_forms;
  size_t depth = 0;
  size_t draws = 0;
  // Document-wide caches (either may be null): fonts and resources read once per object, forms read once; the
  // object cache also counts the reading done.
  PdfObjectCache* objects = nullptr;
  FormCache* forms = nullptr;
  float page_width = 0;  // 0: unknown (form boxes are then always clipped)
  size_t content_left = kMaxPageContentBytes;  // decoded content the page may still read, its forms included
  std::vector<SkippedImage>* skipped_images = nullptr;  // where undecodable images are named, once per file
  size_t page_index = 0;
};

// Draws the XObject under `ref` with the state of its Do.
Result<void> parse_xobject(XObjectContext& ctx, QPDFObjGen ref, const PdfResourceScope& resources,
                           const ParseState& state);

// The Do handler for content interpreted with `resources`: names not in the resources draw nothing. The scope
// must outlive the handler.
XObjectDrawer xobject_drawer(XObjectContext& ctx, const PdfResourceScope& resources);

// Interprets content bytes with the given resources and state; the entry point of pages and forms.
Result<void> interpret_content(XObjectContext& ctx, std::string_view content, const PdfResourceScope& resources,
                               ParseState& state);

}  // namespace vellumdex::finalize
