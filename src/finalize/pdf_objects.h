#pragma once
// The object-level operations that stamping and composing share: loading inputs, library errors as engine
// errors, names, page boxes and resources (inherited through the page tree), page forms, and saving.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "core/result.h"
#include "finalize/pdf_inspect.h"

namespace vellumdex::finalize {

// Page trees deeper than this are treated as ending there: real files nest a handful of levels, and a loop or a
// hostile chain must not make an attribute lookup run away.
inline constexpr int kMaxPageTreeDepth = 256;

// "pdf compose error: {library text}" of the invalid-configuration kind.
VellumDexError pdf_compose_err(std::string_view library_text);

// The object a reference names (the object itself otherwise); a lookup the library cannot complete is an error.
Result<QPDFObjectHandle> resolve_finalize_object(QPDFObjectHandle object);

// The resolved object is a name equal to `expected` (given without the slash); a name stored with an extra
// leading slash also matches. Unresolvable objects match nothing.
bool object_is_name(QPDFObjectHandle object, std::string_view expected);

// The page's own entry under `key`, else the nearest /Parent's (a looping chain stops where it loops). A null
// handle when no node on the way has it.
QPDFObjectHandle inherited_page_attribute(QPDFObjectHandle page, const std::string& key);

// A copy of the page's crop box, else its media box (each possibly inherited), else [0 0 612 792].
QPDFObjectHandle page_box(QPDFObjectHandle page);

// A copy of the page's resources (possibly inherited); an empty dictionary when missing or unreadable.
QPDFObjectHandle page_resources_object(QPDFObjectHandle page);

// Inspects an input before it is used: unreadable or not a PDF gives "pdf compose error: {message}", encrypted
// "{label} PDF is encrypted", no pages "pdf compose error: {label} PDF has no pages".
Result<PdfInspectReport> preflight_finalize_pdf(const std::string& path, const std::string& label);

// A PDF loaded for finalizing. Objects copied out of it read their stream data from it lazily, so it must outlive
// the write of every document that copied from it.
struct LoadedPdf {
  std::string bytes;
  QPDF pdf;
  std::vector<QPDFObjectHandle> pages;  // in page order
};
Result<std::unique_ptr<LoadedPdf>> load_finalize_pdf(const std::string& path);

// All content streams of the page, decoded and joined in order. Decoding stops with an error once the page passes
// kMaxPageContentBytes; the overload counts down a budget the caller shares with the page's forms.
// The page's content streams in order: one stream, or the streams of an array (other entries skipped).
std::vector<QPDFObjectHandle> page_content_streams(QPDFObjectHandle page);

Result<std::string> page_content_bytes(QPDFObjectHandle page);
Result<std::string> page_content_bytes(QPDFObjectHandle page, size_t& budget);
// Why a page past the budget stops (without the caller's prefix).
std::string page_content_over_budget_text();

// The page of `source` as a form XObject of `target`: /Type /XObject, /Subtype /Form, /FormType 1, /BBox = the
// page box (in the page's own coordinates, so an offset box keeps its origin), /Resources = the page resources,
// and the page content. Returns the form in `target`.
Result<QPDFObjectHandle> import_page_as_form(QPDF& target, QPDF& source, QPDFObjectHandle page);

// An offset that is NaN or infinite would be drawn at 0: it is refused, "{name} must be a finite number, not
// {nan|inf|-inf}" (invalid configuration).
Result<void> require_finite_offset(const std::string& name, float value);

// The offset of a stamp as written in content: the shortest decimal that reads back as the same float, without
// exponent and without a trailing ".0" ("0", "12.5", "-3"). Non-finite values are written 0.
std::string pdf_offset_text(float v);

// Writes the document to `path` with deterministic ids (unreachable objects are not written, objects are
// numbered from 1, streams compressed). The bytes go to a temporary file beside `path` (ReplacingFile) that
// replaces it only when every write succeeded, so a failed save or a full disk never leaves a broken file, an
// input being overwritten is read to the end and a link is written through. Errors name the path.
Result<void> save_finalized_pdf(QPDF& pdf, const std::string& path, std::string_view minimum_version = {});

}  // namespace vellumdex::finalize
