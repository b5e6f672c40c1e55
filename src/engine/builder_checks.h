#pragma once
// Checks of option values that only the whole set can judge (a version against a profile, an ICC profile
// against its component count, margins against the page). `VellumDexBuilder::build` runs them before any file
// is read or created; the page checks run again on the size and margins a document's CSS settles.
#include <cstdint>
#include <map>

#include "core/result.h"
#include "engine/engine_builder.h"

namespace vellumdex::engine {

// A PDF version given with a profile that is written in the other version.
Result<void> check_pdf_version(const VellumDexBuilder& b);
// An intent's component count against its ICC profile's colour space; under PDF/X an output-device profile.
Result<void> check_output_intent_profile(const pdf::PdfOptions& o);
// document_lang, untrimmed of ASCII white space, is empty or a well-formed language tag.
Result<void> check_document_lang(const pdf::PdfOptions& o);
// Every font directory exists: a misspelt one would leave its text in the fallback font unnoticed.
Result<void> check_font_dirs(const VellumDexBuilder& b);

// Margins of 0 pt or more, the base ones and each page's: a negative margin puts the text past the sheet's edge.
// A document's own @page margins are not held to this (a browser draws them as given).
Result<void> check_margin_signs(const VellumDexBuilder& b);

// check_page_geometry on what the options settle: the page size when given (a document's @page size may still
// change it otherwise), with the margins when they are given too.
Result<void> check_settled_page(const VellumDexBuilder& b);

// The page's sides within what the profile accepts, and margins that leave the page a frame to lay out in.
// `named_as_options`: the values came from the engine's options, so the messages begin with the options' names.
Result<void> check_page_geometry(Size page, const Margins& margins, const std::map<uint64_t, Margins>& page_margins,
                                 pdf::PdfProfile profile, bool named_as_options = false);

}  // namespace vellumdex::engine
