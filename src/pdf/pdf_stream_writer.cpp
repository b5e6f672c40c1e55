/*
 * Writes one PDF front to back through out_, which numbers the objects and records where they
 * start. create checks its arguments and writes the header; each document then goes through
 * begin_document, add_document_pages and end_document, where a page becomes a content stream and a
 * page object, with streams to deflate waiting in a queue. Page numbers, page-tree leaves,
 * resource names and byte counts gather in the writer meanwhile. finish turns them into the shared
 * objects and closes the file with the cross-reference table and trailer, so it must come once,
 * after the last document.
 */
#include "pdf/pdf_stream_writer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/saturate.h"
#include "core/utf8.h"
#include "pdf/flate_native.h"
#include "pdf/pdf_limits.h"
#include "pdf/pdf_string_limit.h"
#include "pdf/pdf_text.h"

namespace vellumdex::pdf {
namespace {

// The marker comment after the version line: a percent sign and four bytes above 127, so that transfer tools
// treat the file as binary.
constexpr std::string_view kBinaryMarker = "%\xE2\xE3\xCF\xD3\n";

// Two documents of one writer count as the same page size within this many milli-points.
constexpr int64_t kPageSizeToleranceMillis = 10;

// Pages whose content waits to be deflated together: enough to keep the pool busy, few enough that their raw
// content stays small beside the document itself.
constexpr size_t kMaxQueuedPages = 32;

// Fewer commands than this in a run of pages are translated on the calling thread: waking the pool costs more.
constexpr size_t kSideBySideMinCommands = 2000;

void append_u64(std::string& out, uint64_t v) { out += std::to_string(v); }

// An indirect reference with generation 0, the generation of every object in use here: 12 gives
// "12 0 R".
void append_ref(std::string& out, uint64_t id) {
  append_u64(out, id);
  out += " 0 R";
}

// "<< /N1 1 0 R /N2 2 0 R >>"; with no entries "<<  >>".
void append_resource_subdict(std::string& out, const std::vector<const std::vector<PdfResourceRef>*>& lists) {
  out += "<< ";
  // One flag for all the lists, so the first entry of a second list is also set off by a space.
  // The names become keys of one dictionary and must therefore differ across the lists as well as
  // within each.
  bool first = true;
  for (const auto* list : lists) {
    for (const PdfResourceRef& r : *list) {
      if (!first) out += ' ';
      first = false;
      out += '/';
      out += r.name;
      out += ' ';
      append_ref(out, r.object_id);
    }
  }
  out += " >>";
}

// The result starts with a space so it can follow /MediaBox directly, and is empty when the
// profile asks for no page boxes. All three boxes equal the full page: nothing is trimmed and no
// bleed is added.
std::string page_box_entries(PdfProfile profile, Pt width, Pt height) {
  if (!profile_requirements(profile).page_boxes) return {};
  std::string box = "[0 0 ";
  append_pt(box, width);
  box += ' ';
  append_pt(box, height);
  box += ']';
  return " /TrimBox " + box + " /BleedBox " + box + " /CropBox " + box;
}

}  // namespace

// Only stores its arguments. The checks and the header are left to create, because a constructor
// could not return their errors.
PdfStreamWriter::PdfStreamWriter(PdfOutput out, Pt page_width, Pt page_height,
                                 std::shared_ptr<const font::FontRegistry> font_registry, PdfOptions options,
                                 std::optional<debug::DebugLogger> debug_logger,
                                 std::optional<perf::PerfLogger> perf_logger)
    : out_(std::move(out)),
      options_(std::move(options)),
      page_width_(page_width),
      page_height_(page_height),
      font_registry_(std::move(font_registry)),
      debug_logger_(std::move(debug_logger)),
      perf_logger_(std::move(perf_logger)) {}

// Defined here rather than in the class because worker_faces_ is a unique_ptr: its type must be
// complete wherever these members are generated.
PdfStreamWriter::PdfStreamWriter(PdfStreamWriter&&) noexcept = default;
PdfStreamWriter& PdfStreamWriter::operator=(PdfStreamWriter&&) noexcept = default;
PdfStreamWriter::~PdfStreamWriter() = default;

Result<PdfStreamWriter> PdfStreamWriter::create(PdfSink sink, Pt page_width, Pt page_height,
                                                std::shared_ptr<const font::FontRegistry> font_registry,
                                                PdfOptions options,
                                                std::optional<debug::DebugLogger> debug_logger,
                                                std::optional<perf::PerfLogger> perf_logger) {
  // Zero and negative sides are refused along with those that are too long. The message names both
  // sides, whichever one failed.
  for (const Pt side : {page_width, page_height}) {
    if (side.to_millis() <= 0 || side.to_millis() > kMaxPageSideMillis) {
      return VellumDexError::invalid_configuration("page size " + fmt(page_width.to_f32()) + " x " +
                                                   fmt(page_height.to_f32()) +
                                                   " pt: each side must be above 0 and at most 14400 pt");
    }
  }
  options = with_forced_pdf_version(std::move(options));
  if (Result<void> r = validate_profile_output_intent(options); !r) return std::move(r).error();
  if (options.document_title) limit_pdf_string(*options.document_title, "document_title", options.pdf_profile);
  const bool document_parts = profile_requirements(options.pdf_profile).document_parts;
  // The highest fixed object number this output uses: 5 with document parts, otherwise 3. Numbers
  // handed out later must not collide with the fixed ones.
  const uint64_t reserved = document_parts ? kDocumentPartId : kResourcesId;
  PdfStreamWriter w(PdfOutput(std::move(sink), reserved), page_width, page_height, std::move(font_registry),
                    std::move(options), std::move(debug_logger), std::move(perf_logger));
  if (document_parts) {
    w.dpart_root_id_ = kDocumentPartRootId;
    w.dpart_id_ = kDocumentPartId;
  }
  // Print files carry a document identity derived from their bytes.
  if (w.options_.pdf_profile == PdfProfile::Pdfx4 || w.options_.pdf_profile == PdfProfile::Pdfvt1) {
    // Switched on before the header is written, so that the hash can take in the output from its
    // first bytes. The profile is read from the writer because options has been moved from by now.
    w.out_.hash_content();
  }
  if (Result<void> r = w.out_.write(pdf_version_header(w.options_.pdf_version)); !r) return std::move(r).error();
  if (Result<void> r = w.out_.write(kBinaryMarker); !r) return std::move(r).error();
  return w;
}

// When a page fails, end_document is not reached, so pages still waiting in the queue are not
// written by this call.
Result<void> PdfStreamWriter::add_document(size_t index, const Document& document) {
  if (Result<void> r = begin_document(index, document); !r) return r;
  if (Result<void> r = add_document_pages(document); !r) return r;
  return end_document();
}

Result<void> PdfStreamWriter::begin_document(size_t index, const Document& document) {
  // Widened to 128 bits so that the difference of two extreme 64-bit sizes cannot overflow. With a
  // writer width of 595000 milli-points, 595010 is accepted and 595011 refused. An accepted
  // document still gets the writer's own size in its page objects, not its slightly different one.
  const __int128 dw = __int128{document.page_size.width.to_millis()} - page_width_.to_millis();
  const __int128 dh = __int128{document.page_size.height.to_millis()} - page_height_.to_millis();
  if (dw > kPageSizeToleranceMillis || dw < -kPageSizeToleranceMillis || dh > kPageSizeToleranceMillis ||
      dh < -kPageSizeToleranceMillis) {
    return VellumDexError::io_error_invalid_input("mixed page sizes are not supported in a single PDF stream");
  }
  // Both checks stand before the per-document state is reset, so a refused document is not counted
  // and leaves the current document's index and table parts as they were.
  if (Result<void> r = check_document_fonts(document); !r) return r;
  report_latin1_limited_fonts(index, document);
  current_document_ = index;
  ++documents_added_;
  table_parts_.clear();  // table ids are numbered per document: a later one's parts are its own
  page_tag_slots_.clear();  // so are slots
  begin_document_caches();
  form_state_.begin_document();
  return {};
}

// Walks the pages in runs of at most 32 that translate alone. With 40 such pages of 100 commands
// each, the first run holds 32 pages and 3200 commands and goes to the pool; the remaining 8 pages
// hold 800 commands, below the minimum, and are added one by one.
Result<void> PdfStreamWriter::add_document_pages(const Document& part) {
  const std::span<const Page> pages(part.pages);
  const bool side_by_side = pages_side_by_side_allowed();
  for (size_t i = 0; i < pages.size();) {
    // A run of pages that translate alone goes to the pool when it holds enough work to pay for it.
    size_t end = i;
    size_t commands = 0;
    while (side_by_side && end < pages.size() && end - i < kMaxQueuedPages && translates_alone(pages[end])) {
      commands += pages[end].commands.size();
      ++end;
    }
    if (end - i >= 2 && commands >= kSideBySideMinCommands) {
      if (Result<void> r = add_pages_side_by_side(pages.subspan(i, end - i)); !r) return r;
      i = end;
      continue;
    }
    // Pages of a run too small for the pool are added here without being scanned again. When the
    // run is empty, because the page at i does not translate alone or the pool is not allowed, max
    // still takes that one page, so the outer loop always moves on.
    for (end = std::max(end, i + 1); i < end; ++i) {
      if (Result<void> r = add_page(pages[i]); !r) return r;
    }
  }
  return {};
}

// Pages queued by add_page reach the sink here at the latest, so their write errors are reported
// with the document they belong to.
Result<void> PdfStreamWriter::end_document() { return out_.write_queued(); }

PdfStreamWriter::PageObjectIds PdfStreamWriter::number_next_page() {
  // A full leaf is closed only when another page arrives, so exactly 256 pages make one leaf and
  // never an empty second one.
  if (current_leaf_ && current_leaf_->kids.size() >= kMaxPageTreeLeafKids) {
    page_tree_leaves_.push_back(std::move(*current_leaf_));
    current_leaf_.reset();
  }
  if (!current_leaf_) {
    current_leaf_.emplace();
    // The leaf takes its number before its first page does. If the next free number is 4, the leaf
    // gets 4, the content stream 5 and the page 6. Changing this order changes the numbers in
    // every output.
    current_leaf_->object_id = allocate_object_id();
    current_leaf_->kids.reserve(kMaxPageTreeLeafKids);
  }
  PageObjectIds ids;
  ids.leaf_id = current_leaf_->object_id;
  ids.content_id = allocate_object_id();
  ids.page_id = allocate_object_id();
  current_leaf_->kids.push_back(ids.page_id);
  return ids;
}

Result<void> PdfStreamWriter::add_page(const Page& page) {
  // Numbers are taken before the commands are translated, so resources first used on this page are
  // numbered after the page itself.
  const auto [leaf_id, content_id, page_id] = number_next_page();

  // The page's index from 0 in the whole output, not in its document: page_ids_ grows by one for
  // each page that was translated.
  const size_t page_index = page_ids_.size();
  Result<std::string> content = render_commands(page.commands, page_height_, page_index);
  if (!content) return std::move(content).error();
  // The length before compression, whichever way the stream is then written.
  page_content_lengths_.push_back(content->size());
  // A content stream to deflate waits with its page object: the pages between two other writes are deflated
  // together on the pool (the file's bytes and order stay those of writing each page at once).
  const bool deflate_later = options_.compress_content_streams && content->size() >= options_.compress_threshold;
  if (!deflate_later) {
    if (Result<void> r = write_content_stream_object(content_id, {}, *content); !r) return r;
  } else {
    // Only the raw size and the stream count are known now. The deflated size comes later from the
    // queue, which is why content_encoded_bytes() adds out_.queued_deflated_bytes().
    content_raw_bytes_ = saturating_add(content_raw_bytes_, content->size());
    compressed_streams_ = saturating_add(compressed_streams_, 1);
  }
  page_ids_.push_back(page_id);

  // Built before content is moved into the queue. page_ids_ has already grown by this page, so the
  // index saved above is passed on instead of its size.
  std::string body = page_object_body(leaf_id, content_id, page_index);
  if (!deflate_later) return out_.write_pdf_object(page_id, body);
  out_.queue_deflated_stream_then_object(content_id, std::move(*content), page_id, std::move(body));
  // Caps the raw content held in memory at 32 pages, even within one very long document.
  if (out_.queued() >= kMaxQueuedPages) return out_.write_queued();
  return {};
}

std::string PdfStreamWriter::page_object_body(uint64_t leaf_id, uint64_t content_id, size_t page_index) const {
  const PdfProfileRequirements& req = profile_requirements(options_.pdf_profile);
  std::string body = "<< /Type /Page /Parent ";
  append_ref(body, leaf_id);
  body += " /MediaBox [0 0 ";
  append_pt(body, page_width_);
  body += ' ';
  append_pt(body, page_height_);
  body += ']';
  body += page_box_entries(options_.pdf_profile, page_width_, page_height_);
  body += " /Resources ";
  // A forward reference: object 3 is written only by finish, once every resource is known. Its
  // fixed number lets each page name it in advance.
  append_ref(body, kResourcesId);
  body += " /Contents ";
  append_ref(body, content_id);
  if (dpart_id_) {
    body += " /DPart ";
    append_ref(body, *dpart_id_);
  }
  // A tagged page's /StructParents key is its index in the output, by which readers find the
  // page's entries in the structure tree. /Tabs /S makes the tab order follow the structure.
  if (req.tagged) {
    body += " /StructParents ";
    append_u64(body, page_index);
    body += " /Tabs /S";
  }
  body += " >>";
  return body;
}

Result<void> PdfStreamWriter::write_content_stream_object(uint64_t id, std::string_view extra_entries,
                                                          std::string_view content) {
  content_raw_bytes_ = saturating_add(content_raw_bytes_, content.size());
  // Content exactly as long as the threshold is compressed; add_page makes the same comparison,
  // and the two must agree for its counters to hold.
  if (!options_.compress_content_streams || content.size() < options_.compress_threshold) {
    content_encoded_bytes_ = saturating_add(content_encoded_bytes_, content.size());
    return out_.write_pdf_stream_object(id, extra_entries, content);
  }
  const std::string compressed = flate_native::zlib_deflate_parallel(content);
  content_encoded_bytes_ = saturating_add(content_encoded_bytes_, compressed.size());
  compressed_streams_ = saturating_add(compressed_streams_, 1);
  // Trimmed so that the filter joins with a single space: " /Type /XObject " becomes "/Type
  // /XObject /Filter /FlateDecode", and empty entries leave the filter alone.
  std::string entries(utf8::trim_white_space(extra_entries));
  if (!entries.empty()) entries += ' ';
  entries += "/Filter /FlateDecode";
  return out_.write_pdf_stream_object(id, entries, compressed);
}

Result<void> PdfStreamWriter::write_font_file_stream_object(uint64_t id, std::string_view font_file,
                                                           FontFileForm form) {
  if (form == FontFileForm::CidCff) return out_.write_pdf_stream_object(id, "/Subtype /CIDFontType0C", font_file);
  // /Length1 is the length of the font program once decoded. The program is stored uncompressed,
  // so that is simply its size. The bare CFF form above carries a /Subtype instead.
  std::string entries = "/Length1 " + std::to_string(font_file.size());
  if (form == FontFileForm::OpenTypeCff) entries += " /Subtype /OpenType";
  return out_.write_pdf_stream_object(id, entries, font_file);
}

Result<void> PdfStreamWriter::write_icc_profile_stream_object(uint64_t id, std::string_view icc_profile,
                                                              uint8_t n_components) {
  // /N tells readers how many colour components the profile has, and must match the profile's own
  // data.
  return out_.write_pdf_stream_object(id, "/N " + std::to_string(n_components), icc_profile);
}

Result<uint64_t> PdfStreamWriter::finish() {
  const auto started = std::chrono::steady_clock::now();
  // The last leaf is usually not full and still open; write_page_tree reads only
  // page_tree_leaves_, so its pages would be missing from the tree without this. An output without
  // pages has no leaf to close.
  if (current_leaf_) {
    page_tree_leaves_.push_back(std::move(*current_leaf_));
    current_leaf_.reset();
  }
  // Carries object numbers and names from step to step, which fixes the order: fonts must be
  // written before the resources dictionary that lists them, and everything the catalog refers to
  // before the catalog.
  FinishedObjects done;
  if (Result<void> r = write_font_resources(done); !r) return std::move(r).error();
  if (Result<void> r = write_optional_content_groups(done); !r) return std::move(r).error();
  if (Result<void> r = write_resources_dictionary(done); !r) return std::move(r).error();
  if (Result<void> r = write_page_tree(); !r) return std::move(r).error();
  if (profile_requirements(options_.pdf_profile).tagged) {
    if (Result<void> r = write_structure_tree(done); !r) return std::move(r).error();
  }
  if (dpart_id_ && !page_ids_.empty()) {
    if (Result<void> r = write_document_parts(done); !r) return std::move(r).error();
  }
  if (options_.pdf_profile != PdfProfile::None) {
    if (Result<void> r = write_metadata_objects(done); !r) return std::move(r).error();
  }
  if (Result<void> r = write_catalog(done); !r) return std::move(r).error();
  if (Result<void> r = write_xref_and_trailer(done); !r) return std::move(r).error();
  // A file sink may still hold bytes: the output is complete only once they are handed over without error.
  if (Result<void> r = out_.sink().flush(); !r) return std::move(r).error();
  log_writer_records(done,
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  return out_.position();
}

namespace {

// PDF/A-1 dictionaries hold at most 4095 entries. Every page shares one resources dictionary, so a document drawing
// more fonts, images and forms, or graphics states, than that makes a file that fails the profile: that is said.
void report_resources_past_profile_dictionary(PdfProfile profile,
                                              const std::vector<std::pair<const char*, size_t>>& kinds) {
  // A profile for which max_array_entries gives 0 is taken to have no such limit. Otherwise 4095
  // entries pass silently and 4096 print a line; writing goes on either way.
  if (max_array_entries(profile) == 0) return;
  constexpr size_t kPdfa1DictionaryEntries = 4095;
  for (const auto& [kind, count] : kinds) {
    if (count <= kPdfa1DictionaryEntries) continue;
    const std::string line = "[vellumdex][pdf] the document draws " + std::to_string(count) + " " + kind +
                             ", more than a " + std::string(as_str(profile)) + " dictionary holds (" +
                             std::to_string(kPdfa1DictionaryEntries) + "): the file will not pass " +
                             std::string(as_str(profile)) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
}

}  // namespace

Result<void> PdfStreamWriter::write_resources_dictionary(const FinishedObjects& done) {
  // Images and forms are counted together because they share the one /XObject dictionary below.
  report_resources_past_profile_dictionary(
      options_.pdf_profile, {{"fonts", done.fonts.size()},
                             {"images and forms", images_.size() + forms_.size()},
                             {"graphics states", ext_gstates_.size()},
                             {"shadings", shadings_.size()}});
  // /Font is written even when no font was used; the other kinds are left out when empty.
  std::string body = "<< /Font ";
  append_resource_subdict(body, {&done.fonts});
  if (!images_.empty() || !forms_.empty()) {
    body += " /XObject ";
    append_resource_subdict(body, {&images_, &forms_});
  }
  if (!ext_gstates_.empty()) {
    body += " /ExtGState ";
    append_resource_subdict(body, {&ext_gstates_});
  }
  if (!shadings_.empty()) {
    body += " /Shading ";
    append_resource_subdict(body, {&shadings_});
  }
  if (!done.optional_content_groups.empty()) {
    body += " /Properties ";
    append_resource_subdict(body, {&done.optional_content_groups});
  }
  body += " >>";
  return out_.write_pdf_object(kResourcesId, body);
}

// Leaves are written first, while their references and page counts are collected for the root. 600
// pages give leaves of 256, 256 and 88 and a root with /Count 600, which counts pages, not leaves.
// Without pages the root has /Count 0 and empty /Kids.
Result<void> PdfStreamWriter::write_page_tree() {
  uint64_t total = 0;
  std::string leaves;
  for (const PdfPageNode& leaf : page_tree_leaves_) {
    std::string body = "<< /Type /Pages /Parent ";
    append_ref(body, kPageTreeRootId);
    body += " /Count ";
    append_u64(body, leaf.kids.size());
    body += " /Kids [";
    for (size_t i = 0; i < leaf.kids.size(); ++i) {
      if (i) body += ' ';
      append_ref(body, leaf.kids[i]);
    }
    body += "] >>";
    if (Result<void> r = out_.write_pdf_object(leaf.object_id, body); !r) return r;
    total = saturating_add(total, leaf.kids.size());
    if (!leaves.empty()) leaves += ' ';
    append_ref(leaves, leaf.object_id);
  }
  std::string root = "<< /Type /Pages /Count ";
  append_u64(root, total);
  root += " /Kids [";
  root += leaves;
  root += "] >>";
  return out_.write_pdf_object(kPageTreeRootId, root);
}

// An entry appears only if an earlier step of finish filled its field in done, so the catalog does
// not refer to objects that were skipped. done is not const because write_info_object takes it
// too, and the trailer reads done.info afterwards.
Result<void> PdfStreamWriter::write_catalog(FinishedObjects& done) {
  std::string body = "<< /Type /Catalog /Pages ";
  append_ref(body, kPageTreeRootId);
  if (options_.document_lang) {
    body += " /Lang ";
    body += pdf_text_string(*options_.document_lang);
  }
  // Asks viewers to show the document's title in the window instead of the file name.
  if (options_.document_title) body += " /ViewerPreferences << /DisplayDocTitle true >>";
  if (done.metadata) {
    body += " /Metadata ";
    append_ref(body, *done.metadata);
  }
  if (done.output_intent) {
    body += " /OutputIntents [";
    append_ref(body, *done.output_intent);
    body += ']';
  }
  if (done.document_part_root) {
    body += " /DPartRoot ";
    append_ref(body, *done.document_part_root);
  }
  // The name tree and the file specification are used as a pair: with either one absent, neither
  // /Names nor /AF is written.
  if (done.embedded_files_names && done.seed_file_spec) {
    body += " /Names << /EmbeddedFiles ";
    append_ref(body, *done.embedded_files_names);
    body += " >> /AF [";
    append_ref(body, *done.seed_file_spec);
    body += ']';
  }
  if (!done.optional_content_groups.empty()) {
    body += " /OCProperties ";
    body += done.ocproperties;
  }
  if (done.struct_tree_root) {
    body += " /StructTreeRoot ";
    append_ref(body, *done.struct_tree_root);
    body += " /MarkInfo << /Marked true >>";
  }
  body += " >>";
  // The Info object, when one is due, stands just before the catalog.
  if (Result<void> r = write_info_object(done); !r) return r;
  return out_.write_pdf_object(kCatalogId, body);
}

Result<void> PdfStreamWriter::write_xref_and_trailer(const FinishedObjects& done) {
  const uint64_t next = out_.next_object_id();
  // No object number may be allocated from here on: the table and /Size cover 0 to max_id only.
  const uint64_t max_id = next - 1;
  // Taken before the table is written, since startxref must give the offset of the word "xref".
  const uint64_t startxref = out_.position();
  const std::vector<uint64_t>& offsets = out_.object_offsets();

  // Numbers that were allocated but never written (a resource whose writing failed and was dropped) are free
  // entries, linked into the free list that starts at object 0.
  std::vector<uint64_t> free_ids;
  for (uint64_t id = 1; id <= max_id; ++id) {
    // Offset 0 can mean "never written" because the header occupies the start of the file. The
    // offsets may also end before the last allocated number, hence the size check first.
    if (id >= offsets.size() || offsets[id] == 0) free_ids.push_back(id);
  }
  std::string xref = "xref\n0 ";
  append_u64(xref, max_id + 1);
  xref += '\n';
  // Each entry is 20 bytes: ten digits, a space, five digits, a space, the type letter, a space
  // and a newline. Readers rely on that fixed width to jump to an entry, so the space before the
  // newline must stay.
  xref.reserve(xref.size() + 20 * (max_id + 1) + 64);
  char entry[48];
  auto append_entry = [&](uint64_t field, const char* generation, char type) {
    int n = std::snprintf(entry, sizeof entry, "%010llu %s %c \n", static_cast<unsigned long long>(field),
                          generation, type);
    xref.append(entry, static_cast<size_t>(n));
  };
  // Object 0 heads the free list. If 5 and 9 were never written, entry 0 points to 5, 5 to 9, and
  // 9 back to 0, which ends the list; with none free, entry 0 points to itself.
  append_entry(free_ids.empty() ? 0 : free_ids.front(), "65535", 'f');
  size_t next_free = 0;
  for (uint64_t id = 1; id <= max_id; ++id) {
    // free_ids is in ascending order, so one index moving along with id finds every free entry
    // without a search.
    if (next_free < free_ids.size() && free_ids[next_free] == id) {
      ++next_free;
      append_entry(next_free < free_ids.size() ? free_ids[next_free] : 0, "00000", 'f');
    } else {
      append_entry(offsets[id], "00000", 'n');
    }
  }
  if (Result<void> r = out_.write(xref); !r) return r;

  std::string trailer = "trailer\n<< /Size ";
  append_u64(trailer, max_id + 1);
  trailer += " /Root ";
  append_ref(trailer, kCatalogId);
  if (done.info) {
    trailer += " /Info ";
    append_ref(trailer, *done.info);
  }
  if (std::optional<std::string> id = file_identifier(max_id, startxref)) {
    // The first half names the file as first made and the second its current state; for a newly
    // written file the two are the same.
    trailer += " /ID [<" + *id + "> <" + *id + ">]";
  }
  trailer += " >>\nstartxref\n";
  append_u64(trailer, startxref);
  trailer += "\n%%EOF";
  return out_.write(trailer);
}

}  // namespace vellumdex::pdf
