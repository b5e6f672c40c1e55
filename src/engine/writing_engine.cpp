/*
 * Decides whether a render can use the caller's engine as it is or needs a copy with the title or
 * language filled in from the HTML. The profile picks the path: print, tagged or neither. The HTML
 * is read only when a value that path can use is absent from the options, and the engine is copied
 * only after the checks have passed and there is something to fill in.
 */
#include "engine/writing_engine.h"

#include "core/language_tag.h"
#include "core/quoted_form.h"
#include "html/document_declarations.h"
#include "pdf/pdf_options.h"

namespace vellumdex::engine {

namespace {

// The profiles whose files must carry a title and a language.
bool needs_title_and_lang(pdf::PdfProfile p) {
  using P = pdf::PdfProfile;
  return p == P::Pdfua1 || p == P::Pdfua2 || p == P::Wtpdf1a || p == P::Wtpdf1r;
}

// The archival levels that promise accessible text also name its natural language.
bool needs_lang(pdf::PdfProfile p) {
  using P = pdf::PdfProfile;
  return needs_title_and_lang(p) || p == P::Pdfa1a || p == P::Pdfa2a || p == P::Pdfa3a;
}

// Print files name their document (their metadata needs a title), though they are not tagged.
bool print_profile(pdf::PdfProfile p) { return p == pdf::PdfProfile::Pdfx4 || p == pdf::PdfProfile::Pdfvt1; }

VellumDexError missing(pdf::PdfProfile profile, const char* option, const char* declaration) {
  return VellumDexError::invalid_configuration(std::string("pdf_profile=") + pdf::as_str(profile) + " requires " +
                                               option + ": set the option or give the document " + declaration);
}

}  // namespace

Result<WritingEngine> WritingEngine::for_document(const VellumDex& engine,
                                                  std::optional<std::string_view> first_html) {
  WritingEngine out(engine);
  const pdf::PdfProfile profile = engine.pdf_options.pdf_profile;
  std::optional<std::string> title = engine.document_title(), lang = engine.document_language();
  if (print_profile(profile)) {
    if (title || !first_html) return out;
    std::optional<std::string> declared = html::read_document_declarations(*first_html).title;
    if (!declared) return missing(profile, "document_title", "a <title>");
    // The caller's engine may be in use by other threads, so the title goes into a copy, which
    // get() returns from then on.
    out.own_.emplace(engine).pdf_options.document_title = std::move(declared);
    return out;
  }
  // One option alone is not enough to stop here: with a title set but no language, the document is
  // still read for its language.
  if (!pdf::profile_requirements(profile).tagged || !first_html || (title && lang)) return out;

  html::DocumentDeclarations declared = html::read_document_declarations(*first_html);
  if (needs_title_and_lang(profile)) {
    if (!title && !declared.title) return missing(profile, "document_title", "a <title>");
  }
  // Under Pdfa2a a missing title passes but a missing language is refused; under Pdfua1 with both
  // missing, the error names the title, which is checked first.
  if (needs_lang(profile) && !lang && !declared.lang) {
    return missing(profile, "document_lang", "a lang attribute on <html>");
  }
  // A language taken from the document is held to what the option is.
  if (!lang && declared.lang && !language_tag::is_well_formed(*declared.lang)) {
    return VellumDexError::invalid_configuration("lang attribute on <html>: " + text_form::quoted_form(*declared.lang) +
                                                 " is not a BCP 47 language tag (such as \"en\" or \"en-US\")");
  }
  // No copy when each value is either set or undeclared. With the title set and only a language
  // declared, the second half is false, so a copy is made and just its language filled.
  if ((title || !declared.title) && (lang || !declared.lang)) return out;
  VellumDex& own = out.own_.emplace(engine);
  if (!title && declared.title) own.pdf_options.document_title = std::move(declared.title);
  if (!lang && declared.lang) own.pdf_options.document_lang = std::move(declared.lang);
  return out;
}

// The view points into the list's first string, so the list must outlive it.
std::optional<std::string_view> first_html(const std::vector<std::string>& html_list) {
  if (html_list.empty()) return std::nullopt;
  return html_list.front();
}

}  // namespace vellumdex::engine
