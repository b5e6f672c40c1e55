// Font resources of the writer: created at first use by a font-name command or a draw, numbered then, and
// written with their used glyphs when the output is finished.
#include <cstdio>
#include <limits>
#include <map>

#include "core/cff_program.h"
#include "core/font.h"
#include "core/font_shaping.h"
#include "core/json_text.h"
#include "pdf/cff_cid_keyed.h"
#include "pdf/flate_native.h"
#include "pdf/font_embedding_check.h"
#include "pdf/latin1_limited_fonts.h"
#include "pdf/pdf_stream_writer.h"
#include "pdf/sfnt_collection.h"
#include "pdf/to_unicode.h"

namespace vellumdex::pdf {
namespace {

bool is_pdfa1(PdfProfile profile) { return profile == PdfProfile::Pdfa1a || profile == PdfProfile::Pdfa1b; }

// A composite font over CFF outlines embeds the whole OpenType file, as validators of PDF/A-2 and later parts
// expect, except where that cannot serve: PDF/A-1 keeps to PDF 1.4, which has no OpenType font programs; and
// FreeType-based viewers read a CID through the charset only in a bare CID-keyed program (in an OpenType file
// they take a CID past the glyph count for no glyph), so a program whose CIDs are not its glyph ids goes bare.
bool embeds_bare_cff(const StreamFont& font, PdfProfile profile) {
  return font.cid_of_glyph != nullptr || is_pdfa1(profile);
}

}  // namespace

const font::RegisteredFont* PdfStreamWriter::registered_font(std::string_view name) const {
  return font_registry_ ? font_registry_->resolve(name) : nullptr;
}

std::string PdfStreamWriter::canonical_font_name(std::string_view name) const {
  const std::string_view trimmed = trim_font_name(name);
  if (const font::RegisteredFont* f = registered_font(trimmed)) return f->name;
  return std::string(trimmed);
}

Result<void> PdfStreamWriter::check_document_fonts(const Document& document) {
  FontNameResolver resolves;
  if (font_registry_) resolves = [this](std::string_view name) { return registered_font(name) != nullptr; };
  return validate_profile_font_embedding(document.pages, resolves, options_.pdf_profile);
}

void PdfStreamWriter::report_latin1_limited_fonts(size_t doc_index, const Document& document) const {
  if (options_.unicode_support || !font_registry_) return;
  // Per font name, the registered font whose characters a simple or standard font limits to Windows Latin-1;
  // null for names no font answers and for CFF fonts that stay composite (CID-keyed ones; all under PDF/A-1).
  std::map<std::string, const font::RegisteredFont*, std::less<>> limited;
  const FontHasCharacter has = [&](std::string_view name, char32_t c) {
    auto it = limited.find(name);
    if (it == limited.end()) {
      const font::RegisteredFont* f = registered_font(name);
      if (f != nullptr && f->is_cff) {
        const auto cff = font::read_cff_program_facts(f->face().table(font::sfnt_tag("CFF ")));
        if (cff && (cff->cid_keyed || is_pdfa1(options_.pdf_profile))) f = nullptr;
      }
      it = limited.emplace(std::string(name), f).first;
    }
    if (it->second == nullptr) return false;
    const font::FontFace& face = it->second->face();
    return font::glyph_index_for_codepoint(face, c, font::select_symbol_subtable(face).fallback).has_value();
  };
  Latin1Losses losses;
  collect_latin1_losses(document.pages, has, losses);
  const std::string line = latin1_losses_line(doc_index, losses);
  if (line.empty()) return;
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

void PdfStreamWriter::begin_document_caches() {
  image_state_.failed_sources.clear();  // a source that failed is tried once more in the next document
}

Result<void> PdfStreamWriter::ensure_font(const std::string& name) {
  PdfFontState& fs = font_state_;
  std::string canonical = canonical_font_name(name);
  std::string key = normalize_font_key(canonical);
  if (fs.fonts.count(key) != 0) {
    fs.document_fonts[current_document_].insert(std::move(canonical));
    return {};
  }
  std::string resource_name = "F" + std::to_string(fs.next_font_number);
  if (fs.next_font_number != std::numeric_limits<uint64_t>::max()) ++fs.next_font_number;

  const font::RegisteredFont* registered = font_registry_ ? registered_font(canonical) : nullptr;
  // CFF outlines: a composite font over the program needs its facts (CID-keyed or not, each glyph's CID).
  std::optional<font::CffProgramFacts> cff;
  if (registered != nullptr && registered->is_cff) {
    cff = font::read_cff_program_facts(registered->face().table(font::sfnt_tag("CFF ")));
  }
  FontKindInputs in;
  in.embedding_required = profile_requirements(options_.pdf_profile).requires_embedded_fonts;
  in.has_registry = font_registry_ != nullptr;
  in.registered = registered != nullptr;
  in.cid_keyed = cff && (cff->cid_keyed || is_pdfa1(options_.pdf_profile));
  in.unicode_support = options_.unicode_support;
  in.base14 = is_base14_font(canonical);
  FontKindChoice choice = choose_font_kind(in);
  // A CFF table this engine cannot read is embedded as before: the whole file behind a simple font.
  if (choice == FontKindChoice::Composite && registered->is_cff && !cff) choice = FontKindChoice::Simple;
  const std::string profile_name = as_str(options_.pdf_profile);
  StreamFont font;
  switch (choice) {
    case FontKindChoice::NoRegistry:
      return VellumDexError::refused("pdf_profile=" + profile_name +
                                     " requires a font registry for embedded font resolution");
    case FontKindChoice::Unresolved:
      return VellumDexError::refused("pdf_profile=" + profile_name + " requires embedded fonts: '" + canonical +
                                     "' is not embeddable: name a font registered through font_dirs, font_files or "
                                     "a font asset");
    case FontKindChoice::Standard:
      font.kind = StreamFontKind::Standard;
      break;
    case FontKindChoice::Simple:
      font.kind = StreamFontKind::Simple;
      font.registered = registered;
      break;
    case FontKindChoice::Composite:
      font.kind = StreamFontKind::Composite;
      font.registered = registered;
      font.uses_cid = true;
      if (cff) {
        if (!font::cff_cids_are_glyph_ids(*cff)) {
          font.cid_of_glyph = std::make_shared<const std::vector<uint16_t>>(cff->cid_of_glyph);
        }
        font.cff = std::make_shared<const font::CffProgramFacts>(std::move(*cff));
      }
      // Data that yields no shaping face still makes a composite font; its text is then mapped unshaped.
      font.face = PdfShapingFace::create(registered->data, font.cid_of_glyph);
      font.symbol_fallback = font::select_symbol_subtable(registered->face()).fallback;
      font.missing_glyph_placeholder =
          !font::glyph_index_for_codepoint(registered->face(), font::kPlaceholderChar, font.symbol_fallback);
      font.sharing = GlyphSharing::of(registered);
      // A code past a CFF program's glyphs draws nothing: those fonts get no spare codes.
      if (!font.cff) font.used_glyphs.allow_spare_codes(registered->face().glyph_count());
      break;
  }
  font.canonical_name = canonical;
  font.resource_name = std::move(resource_name);
  // The numbers are reserved now, so they interleave with pages and images in order of first use; finish writes
  // the objects once every glyph the output uses is known.
  font.first_object_id = allocate_object_id();
  for (uint64_t i = 1; i < font_object_count(font.kind); ++i) allocate_object_id();
  fs.fonts.emplace(std::move(key), std::move(font));
  fs.document_fonts[current_document_].insert(std::move(canonical));
  return {};
}

Result<void> PdfStreamWriter::write_font_objects(const StreamFont& font) {
  const uint64_t n = font.first_object_id;
  if (font.kind == StreamFontKind::Standard) {
    return out_.write_pdf_object(n, "<< /Type /Font /Subtype /Type1 /BaseFont /" +
                                        sanitize_font_name(font.canonical_name) + " /Encoding /WinAnsiEncoding >>");
  }
  const font::RegisteredFont* registered = registered_font(font.canonical_name);
  if (registered == nullptr) {
    return VellumDexError::io_error_invalid_input("font not found in registry: " + font.canonical_name);
  }
  std::span<const uint8_t> file(registered->data);
  FontFileForm form = registered->is_cff ? FontFileForm::OpenTypeCff : FontFileForm::TrueType;
  // A font file stream holds one face: from a collection only the face the registry reads (the first) goes in.
  std::optional<std::vector<uint8_t>> face_file;
  std::optional<std::vector<uint8_t>> cid_keyed;
  if (font.cff && embeds_bare_cff(font, options_.pdf_profile)) {
    // The CFF program itself, which the face's table holds whole; a name-keyed one rewritten CID-keyed, whose
    // charset gives each glyph its id as CID, so that no reader finds a CID without its glyph.
    file = registered->face().table(font::sfnt_tag("CFF "));
    if (!font.cff->cid_keyed && (cid_keyed = cid_keyed_cff_program(file))) file = *cid_keyed;
    form = FontFileForm::CidCff;
  } else if (is_font_collection(file)) {
    face_file = extract_collection_face(file, 0);
    if (!face_file) {
      return VellumDexError::io_error_invalid_input("font collection cannot be embedded: " + font.canonical_name);
    }
    file = *face_file;
  }
  const std::string_view file_bytes(reinterpret_cast<const char*>(file.data()), file.size());
  if (Result<void> r = write_font_file_stream_object(n, file_bytes, form); !r) return r;
  if (Result<void> r = out_.write_pdf_object(n + 1, font_descriptor_object(*registered, n)); !r) return r;
  const std::string base_font = sanitize_font_name(registered->name);
  if (font.kind == StreamFontKind::Simple) return out_.write_pdf_object(n + 2, truetype_font_object(*registered, n + 1));

  std::map<uint16_t, std::string> glyphs = font.used_glyphs.map();
  if (glyphs.empty()) {
    // A font nothing was drawn with still describes its space glyph, so its width table is not empty.
    const font::FontFace& face = registered->face();
    const uint16_t space = font::glyph_index_for_codepoint(face, 0x20, font::select_symbol_subtable(face).fallback)
                               .value_or(0);
    if (space != 0) glyphs.emplace(space, " ");
  }
  std::vector<std::pair<uint16_t, uint32_t>> code_widths;
  if (font.cid_of_glyph) {
    // Codes are CIDs: the widths and texts go by CID, each CID's glyph read back for its width.
    std::map<uint16_t, std::string> by_code;
    std::map<uint16_t, uint16_t> glyph_of_code;
    for (auto& [glyph, text] : glyphs) {
      const uint16_t code = font.code_of(glyph);
      if (code != 0 && glyph_of_code.emplace(code, glyph).second) by_code.emplace(code, std::move(text));
    }
    glyphs = std::move(by_code);
    for (const auto& [code, glyph] : glyph_of_code) {
      code_widths.emplace_back(code, composite_glyph_width(*registered, glyph));
    }
  } else {
    code_widths = composite_glyph_widths(*registered, glyphs);
  }
  // Spare codes come after every glyph id: their entries follow in code order, and a map from codes to glyphs
  // replaces the identity.
  const std::map<uint16_t, GlyphTexts::SpareCode>& spares = font.used_glyphs.spare_codes();
  std::string code_to_glyph = "/Identity";
  if (!spares.empty()) {
    for (const auto& [code, spare] : spares) {
      code_widths.emplace_back(code, composite_glyph_width(*registered, spare.glyph));
      glyphs.emplace(code, spare.text);
    }
    const uint64_t map_id = allocate_object_id();
    const std::string map = cid_to_gid_map(registered->face().glyph_count(), spares);
    Result<void> r = options_.compress_content_streams
                         ? out_.write_pdf_stream_object(map_id, "/Filter /FlateDecode",
                                                        flate_native::zlib_deflate_parallel(map))
                         : out_.write_pdf_stream_object(map_id, {}, map);
    if (!r) return r;
    code_to_glyph = std::to_string(map_id) + " 0 R";
  }
  const std::string widths = cid_widths_entries(code_widths, max_array_entries(options_.pdf_profile));
  // A CFF program maps CIDs to its glyphs itself (through its charset, or as glyph ids): no CIDToGIDMap.
  std::string cid_font = "<< /Type /Font /Subtype /" + std::string(font.cff ? "CIDFontType0" : "CIDFontType2") +
                         " /BaseFont /" + base_font +
                         " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                         std::to_string(n + 1) + " 0 R " + (widths.empty() ? std::string() : "/W [" + widths + "]") +
                         (font.cff ? std::string() : " /CIDToGIDMap " + code_to_glyph) + " >>";
  if (Result<void> r = out_.write_pdf_object(n + 2, cid_font); !r) return r;
  if (Result<void> r = out_.write_pdf_stream_object(n + 3, {}, to_unicode_cmap(glyphs)); !r) return r;
  // Over a CFF program the font's name is the CIDFont's followed by the CMap's.
  return out_.write_pdf_object(n + 4, "<< /Type /Font /Subtype /Type0 /BaseFont /" + base_font +
                                          (font.cff ? "-Identity-H" : "") +
                                          " /Encoding /Identity-H /DescendantFonts [" + std::to_string(n + 2) +
                                          " 0 R] /ToUnicode " + std::to_string(n + 3) + " 0 R >>");
}

Result<void> PdfStreamWriter::write_font_resources(FinishedObjects& done) {
  PdfFontState fs = std::move(font_state_);
  font_state_ = PdfFontState();
  if (debug_logger_) {
    std::string record = "{\"type\":\"jit.fonts\",\"docs\":[";
    bool first_doc = true;
    for (const auto& [doc, names] : fs.document_fonts) {
      if (!first_doc) record += ',';
      first_doc = false;
      record += "{\"doc_id\":";
      record += std::to_string(doc);
      record += ",\"fonts\":[";
      bool first_font = true;
      // The set is already in byte order of the names.
      for (const std::string& name : names) {
        auto it = fs.fonts.find(normalize_font_key(name));
        const size_t glyphs = it == fs.fonts.end() ? 0 : it->second.used_glyphs.size();
        if (!first_font) record += ',';
        first_font = false;
        record += "{\"name\":\"";
        json_text::append_json_escaped(record, name);
        record += "\",\"glyphs\":";
        record += std::to_string(glyphs);
        record += '}';
      }
      record += "]}";
    }
    record += "]}";
    debug_logger_->log_json(record);
  }
  // The font files are most of what is left to write: room for them, and for the dictionaries, maps and cross
  // reference table after them, is made at once.
  constexpr size_t kTailAllowance = size_t{64} << 10;
  size_t font_files = 0;
  for (const auto& [key, font] : fs.fonts) {
    if (font.registered != nullptr) font_files += font.registered->data.size();
  }
  if (font_files != 0) out_.sink().reserve_more(font_files + kTailAllowance);
  for (const auto& [key, font] : fs.fonts) {
    if (Result<void> r = write_font_objects(font); !r) return r;
    done.fonts.push_back({font.resource_name, font.first_object_id + font_object_count(font.kind) - 1});
  }
  return {};
}

}  // namespace vellumdex::pdf
