#include "engine/builder_checks.h"

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "core/language_tag.h"
#include "core/quoted_form.h"
#include "core/utf8.h"
#include "engine/font_dir_contents.h"
#include "engine/messages/font_folder_lines.h"
#include "pdf/icc_header.h"

namespace vellumdex::engine {

namespace {

using error::VellumDexError;
using pdf::PdfProfile;

// The profiles written as PDF 1.7 whose standards do not admit a 2.0 file.
bool pdf17_profile(PdfProfile p) {
  switch (p) {
    case PdfProfile::Pdfa1a: case PdfProfile::Pdfa1b: case PdfProfile::Pdfa2a: case PdfProfile::Pdfa2b:
    case PdfProfile::Pdfa2u: case PdfProfile::Pdfa3a: case PdfProfile::Pdfa3b: case PdfProfile::Pdfa3u:
    case PdfProfile::Pdfua1:
      return true;
    default:
      return false;
  }
}

// PDF/A-1 to 3 take the page-size limits of the PDF 1.x versions they are based on: 3 to 14400 units.
bool min_page_side_profile(PdfProfile p) { return pdf17_profile(p) && p != PdfProfile::Pdfua1; }
constexpr double kMinPageSidePt = 3.0;

std::string profile_text(PdfProfile p) { return std::string("pdf_profile=") + pdf::as_str(p); }

// `page_note` follows the page's size in the message (why that page was the one checked), or is empty.
Result<void> check_room(Size page, const Margins& m, const char* which, const char* page_note = "") {
  if (page.width - m.left - m.right > Pt::zero() && page.height - m.top - m.bottom > Pt::zero()) return {};
  char text[384];
  std::snprintf(text, sizeof text,
                "%s: top %.3f, right %.3f, bottom %.3f, left %.3f pt leave no room on a page of %.3f x %.3f pt%s",
                which, m.top.to_f64(), m.right.to_f64(), m.bottom.to_f64(), m.left.to_f64(), page.width.to_f64(),
                page.height.to_f64(), page_note);
  return VellumDexError::invalid_configuration(text);
}

Result<void> check_sides_not_negative(const Margins& m, const std::string& which) {
  for (const auto& [side, v] : {std::pair{"top", m.top}, {"right", m.right}, {"bottom", m.bottom}, {"left", m.left}}) {
    if (v >= Pt::zero()) continue;
    char text[96];
    std::snprintf(text, sizeof text, " %.3f pt is negative: a margin is 0 pt or more", v.to_f64());
    return VellumDexError::invalid_configuration(which + ": " + side + text);
  }
  return {};
}

// The archival profiles embed the intent's data as the ICC profile their colours are judged by: data that is no ICC
// profile would make a file that claims the profile and fails it.
Result<void> check_archival_intent(const pdf::PdfOptions& o, const std::optional<pdf::IccHeader>& header) {
  if (header || !pdf::profile_requirements(o.pdf_profile).requires_output_intent) return {};
  return VellumDexError::invalid_configuration("output_intent_icc: " + profile_text(o.pdf_profile) +
                                               " needs an ICC profile, but the data is not an ICC profile");
}

}  // namespace

Result<void> check_pdf_version(const VellumDexBuilder& b) {
  if (!b.pdf_version_explicit) return {};
  const PdfProfile p = b.pdf_options.pdf_profile;
  const pdf::PdfVersion given = b.pdf_options.pdf_version;
  pdf::PdfVersion needed;
  if (pdf::profile_requirements(p).forces_pdf20) needed = pdf::PdfVersion::Pdf20;
  else if (pdf17_profile(p)) needed = pdf::PdfVersion::Pdf17;
  // The print profiles write PDF 1.6 (a 1.7 asked for is taken down to it); 2.0 is past what they allow.
  else if (pdf::profile_requirements(p).at_most_pdf16 && given == pdf::PdfVersion::Pdf20)
    needed = pdf::PdfVersion::Pdf16;
  else return {};
  if (given == needed) return {};
  return VellumDexError::invalid_configuration(std::string("pdf_version: ") + profile_text(p) + " is written as PDF " +
                                               pdf::pdf_version_text(needed) + ", got " +
                                               pdf::pdf_version_text(given));
}

Result<void> check_output_intent_profile(const pdf::PdfOptions& o) {
  if (!o.output_intent) return {};
  const pdf::OutputIntent& intent = *o.output_intent;
  const auto header = pdf::read_icc_header(std::span(intent.icc_profile));
  if (header && header->components && *header->components != intent.n_components) {
    return VellumDexError::invalid_configuration(
        "output_intent_components: " + std::to_string(intent.n_components) + " does not match the ICC profile, " +
        "whose colour space " + pdf::icc_signature_text(header->color_space) + " has " +
        std::to_string(*header->components) + " components");
  }
  // PDF/X names the printing condition: its destination profile describes an output device.
  if (o.pdf_profile != PdfProfile::Pdfx4 && o.pdf_profile != PdfProfile::Pdfvt1) {
    return check_archival_intent(o, header);
  }
  const std::string need = "output_intent_icc: " + profile_text(o.pdf_profile) +
                           " needs an output-device ICC profile (class 'prtr'), ";
  if (!header) return VellumDexError::invalid_configuration(need + "but the data is not an ICC profile");
  if (header->device_class != "prtr") {
    return VellumDexError::invalid_configuration(need + "got class '" +
                                                 pdf::icc_signature_text(header->device_class) + "'");
  }
  return {};
}

Result<void> check_document_lang(const pdf::PdfOptions& o) {
  if (!o.document_lang) return {};
  const std::string_view tag = utf8::trim_ascii_whitespace(*o.document_lang);
  if (tag.empty() || language_tag::is_well_formed(tag)) return {};
  return VellumDexError::invalid_configuration("document_lang: " + text_form::quoted_form(*o.document_lang) +
                                               " is not a BCP 47 language tag (such as \"en\" or \"en-US\")");
}

Result<void> check_font_dirs(const VellumDexBuilder& b) {
  for (const std::filesystem::path& dir : b.font_dirs) {
    std::error_code ec;
    const auto status = std::filesystem::status(dir, ec);
    const std::string shown = text_form::quoted_form(dir.string());
    if (!std::filesystem::exists(status)) {
      return VellumDexError::invalid_configuration("font_dirs: no such folder " + shown);
    }
    if (!std::filesystem::is_directory(status)) {
      return VellumDexError::invalid_configuration("font_dirs: " + shown + " is not a folder");
    }
    // Only the folder's own files are read: a folder of font folders (such as /usr/share/fonts/truetype) would
    // register nothing and leave every character outside Latin-1 to the default font.
    const FontDirContents contents = read_font_dir_contents(dir);
    if (contents.font_files == 0 && !contents.subfolders.empty()) {
      std::string message =
          "font_dirs: " + shown + " holds no .ttf or .otf file of its own, and its subfolders are not read: name " +
          "the folder that holds the font files";
      const std::filesystem::path offered = first_subfolder_with_fonts(dir);
      if (!offered.empty()) message += " (such as " + text_form::quoted_form(utf8::sanitize(offered.native())) + ")";
      if (const std::string collections = unread_collections_text(contents); !collections.empty()) {
        message += "; it also " + collections;
      }
      return VellumDexError::invalid_configuration(message);
    }
  }
  return {};
}

Result<void> check_margin_signs(const VellumDexBuilder& b) {
  if (auto r = check_sides_not_negative(b.margins, "margin"); !r) return r;
  for (const auto& [n, m] : b.page_margins) {
    if (auto r = check_sides_not_negative(m, "page_margins[" + std::to_string(n) + "]"); !r) return r;
  }
  return {};
}

Result<void> check_page_geometry(Size page, const Margins& margins, const std::map<uint64_t, Margins>& page_margins,
                                 PdfProfile profile, bool named_as_options) {
  const Pt min_side = Pt::from_f64(kMinPageSidePt);
  if (min_page_side_profile(profile) && (page.width < min_side || page.height < min_side)) {
    char text[200];
    std::snprintf(text, sizeof text, "%spage size %.3f x %.3f pt is below the minimum of 3 pt per side of %s",
                  named_as_options ? "page_width, page_height: " : "", page.width.to_f64(), page.height.to_f64(),
                  profile_text(profile).c_str());
    return VellumDexError::invalid_configuration(text);
  }
  // The base margins serve every page that page_margins leaves out.
  const bool base_used = page_margins.empty() || page_margins.size() < page_margins.rbegin()->first;
  if (base_used) {
    if (auto r = check_room(page, margins, named_as_options ? "margin" : "margins"); !r) return r;
  }
  for (const auto& [n, m] : page_margins) {
    const std::string which = "page_margins of page " + std::to_string(n);
    if (auto r = check_room(page, m, which.c_str()); !r) return r;
  }
  return {};
}

Result<void> check_settled_page(const VellumDexBuilder& b) {
  if (!b.page_size_explicit) {
    // Margins given without a page size are held to the default page here, not first at the render: margins that
    // fill it would refuse every document that does not set a larger @page size.
    if (!b.margins_explicit) return {};
    constexpr const char* kDefaultPage = " (the default A4 page; give page_width and page_height for a larger one)";
    const bool base_used = b.page_margins.empty() || b.page_margins.size() < b.page_margins.rbegin()->first;
    if (base_used) {
      if (auto r = check_room(b.page_size, b.margins, "margin", kDefaultPage); !r) return r;
    }
    for (const auto& [n, m] : b.page_margins) {
      const std::string which = "page_margins[" + std::to_string(n) + "]";
      if (auto r = check_room(b.page_size, m, which.c_str(), kDefaultPage); !r) return r;
    }
    return {};
  }
  if (!b.margins_explicit) return check_page_geometry(b.page_size, Margins{}, {}, b.pdf_options.pdf_profile, true);
  return check_page_geometry(b.page_size, b.margins, b.page_margins, b.pdf_options.pdf_profile, true);
}

}  // namespace vellumdex::engine
