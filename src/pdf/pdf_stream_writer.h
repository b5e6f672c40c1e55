#pragma once
// PdfStreamWriter: writes one PDF file in a single forward pass. The header when it is created, each page's
// content stream and page object as soon as the page is translated, resources at their first use, and what
// needs the whole output (fonts, shared resources, page tree, catalog, cross-reference table) at finish.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/command.h"
#include "core/debug.h"
#include "core/perf.h"
#include "core/result.h"
#include "core/types.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_options.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_conformance_losses.h"
#include "pdf/pdf_structure.h"
#include "pdf/render_state.h"
#include "pdf/page_text_context.h"
#include "pdf/prepared_document.h"
#include "pdf/xobject_state.h"

namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::pdf {

// A page-tree leaf holds at most this many pages, so the root stays small and the tree stays two levels deep.
inline constexpr size_t kMaxPageTreeLeafKids = 256;

// Object numbers fixed for every output.
inline constexpr uint64_t kCatalogId = 1;
inline constexpr uint64_t kPageTreeRootId = 2;
inline constexpr uint64_t kResourcesId = 3;
inline constexpr uint64_t kDocumentPartRootId = 4;  // under pdfvt1 only
inline constexpr uint64_t kDocumentPartId = 5;      // under pdfvt1 only

struct PdfPageNode {
  std::vector<uint64_t> kids;  // page objects, in page order
  uint64_t object_id = 0;      // this leaf's /Pages object
};

// A named resource of the shared resources dictionary.
struct PdfResourceRef {
  std::string name;
  uint64_t object_id = 0;
};

class PdfStreamWriter {
 public:
  // Forces PDF 2.0 where the profile needs it, checks the output intent, then writes the header. A failing
  // check writes nothing.
  static Result<PdfStreamWriter> create(PdfSink sink, Pt page_width, Pt page_height,
                                        std::shared_ptr<const font::FontRegistry> font_registry,
                                        PdfOptions options,
                                        std::optional<debug::DebugLogger> debug_logger = std::nullopt,
                                        std::optional<perf::PerfLogger> perf_logger = std::nullopt);

  PdfStreamWriter(PdfStreamWriter&&) noexcept;
  PdfStreamWriter& operator=(PdfStreamWriter&&) noexcept;
  ~PdfStreamWriter();

  // Writes every page of the document (index labels the document in logs only). Stops at the first error;
  // pages written before it stay in the sink.
  Result<void> add_document(size_t index, const Document& document);
  // One document whose pages arrive in parts (a batch merged while its documents are still being rendered):
  // begin_document with the first part, add_document_pages with every part in order (the first included),
  // end_document after the last. The output is that of add_document with all the parts' pages, except that the
  // check of embedded fonts sees the first part only: where the profile requires embedded fonts, give the whole
  // document to add_document instead.
  Result<void> begin_document(size_t index, const Document& first_part);
  Result<void> add_document_pages(const Document& part);
  Result<void> end_document();
  // Documents prepared on other threads (a batch merged while its documents are still being rendered). A
  // translator is a writer of its own that writes nothing, made with the page size, font registry and options of
  // the writer it prepares for; adopt_fonts gives it copies of that writer's fonts (names, kind, a face of its
  // own; fonts it has already are skipped). prepare_document translates and deflates the pages of a document that
  // use only those fonts and nothing else of the writer, and gives none for any other document (which the writer
  // then translates itself). The options must allow it (prepares_documents): no profile that numbers structure
  // across pages or requires embedded fonts.
  static bool prepares_documents(const PdfOptions& options);
  static Result<PdfStreamWriter> create_translator(Pt page_width, Pt page_height,
                                                   std::shared_ptr<const font::FontRegistry> font_registry,
                                                   PdfOptions options, std::optional<debug::DebugLogger> debug_logger);
  void adopt_fonts(std::span<const MadeFont> fonts);
  std::optional<PreparedDocument> prepare_document(const Document& document);
  // Writes a prepared document as a part of the current document (like add_document_pages): the same bytes and
  // state as translating its pages here. Every font it names must have been made by this writer.
  Result<void> add_prepared_pages(const PreparedDocument& prepared);
  // Whether the prepared pages read as written after what the writer holds: no glyph they read with a text of its
  // own has another one here (else the writer translates the document itself, with add_document_pages).
  bool prepared_pages_fit(const PreparedDocument& prepared) const;

  // Writes fonts, shared resources, page tree, catalog, cross-reference table and trailer, and flushes the
  // sink. Returns the total number of bytes written. The writer is not used afterwards.
  Result<uint64_t> finish();

  // Translates a page's or form's commands into content-stream bytes; height is the page's or form's height,
  // page the page's index in the whole output (none for a form).
  Result<std::string> render_commands(const std::vector<Command>& commands, Pt height, std::optional<size_t> page);

  // A page or form content stream, compressed from the configured threshold on.
  Result<void> write_content_stream_object(uint64_t id, std::string_view extra_entries, std::string_view content);
  // A font program, never compressed: a whole TrueType or OpenType file, or the bare CFF table of one.
  Result<void> write_font_file_stream_object(uint64_t id, std::string_view font_file, FontFileForm form);
  // An ICC profile, never compressed.
  Result<void> write_icc_profile_stream_object(uint64_t id, std::string_view icc_profile, uint8_t n_components);

  uint64_t allocate_object_id() { return out_.allocate_object_id(); }
  uint64_t position() const { return out_.position(); }
  const PdfOptions& options() const { return options_; }
  size_t page_count() const { return page_ids_.size(); }
  const std::vector<uint64_t>& page_ids() const { return page_ids_; }
  const std::vector<uint64_t>& page_content_lengths() const { return page_content_lengths_; }
  const std::vector<PdfResourceRef>& ext_gstates() const { return ext_gstates_; }
  uint64_t content_raw_bytes() const { return content_raw_bytes_; }
  uint64_t content_encoded_bytes() const { return content_encoded_bytes_ + out_.queued_deflated_bytes(); }
  uint64_t compressed_streams() const { return compressed_streams_; }
  const std::vector<PdfResourceRef>& images() const { return images_; }
  const std::vector<PdfResourceRef>& forms() const { return forms_; }
  const std::vector<PdfResourceRef>& shadings() const { return shadings_; }
  // Bytes of image and soft-mask data written.
  uint64_t image_bytes() const { return image_state_.bytes; }
  const PdfFontState& font_state() const { return font_state_; }

 private:
  PdfStreamWriter(PdfOutput out, Pt page_width, Pt page_height,
                  std::shared_ptr<const font::FontRegistry> font_registry, PdfOptions options,
                  std::optional<debug::DebugLogger> debug_logger, std::optional<perf::PerfLogger> perf_logger);

  Result<void> add_page(const Page& page);
  // The object numbers of the next page (its page-tree leaf, content stream and page object), taken in the order
  // every road adds pages, so the numbers do not depend on which road wrote the page.
  struct PageObjectIds {
    uint64_t leaf_id = 0;
    uint64_t content_id = 0;
    uint64_t page_id = 0;
  };
  PageObjectIds number_next_page();
  // Pages that only draw paths and text in fonts the writer can always make: their content streams are
  // translated and deflated side by side on the pool, then written in page order (same bytes as add_page).
  bool pages_side_by_side_allowed() const;
  bool translates_alone(const Page& page) const;
  Result<void> add_pages_side_by_side(std::span<const Page> pages);
  void make_page_fonts(const Page& page);
  // Every font name the page's translation would look up, in order: set by a font-name command (`set`), or drawn
  // with while no font was checked for it yet.
  void visit_page_fonts(const Page& page, const std::function<void(std::string_view name, bool set)>& visit) const;
  // A page whose content stream is translated already (deflated or not), written in the order add_page writes.
  Result<void> write_translated_page(const PageObjectIds& ids, uint64_t raw_size, bool deflated,
                                     std::string_view content);
  std::string page_object_body(uint64_t leaf_id, uint64_t content_id, size_t page_index) const;
  Result<std::string> render_commands(const std::vector<Command>& commands, Pt height, std::optional<size_t> page,
                                      PageTextContext* text);
  Result<void> render_command(RenderState& st, const Command& command, std::string& out);
  Result<std::string> opacity_state_name(float fill, float stroke);
  Result<std::string> blend_state_name(MixBlendMode mode);
  Result<std::string> make_ext_gstate(std::string_view body);

  // Rows of the translation and steps of finish that belong to fonts, images, shadings, forms, tagging,
  // optional content, document parts and metadata. Until those are built they write nothing.
  Result<void> ensure_font(const std::string& name);
  Result<void> write_draw_string(RenderState& st, const canvas::cmd::DrawString& c, std::string& out);
  // Font helpers: the registered font a name reaches, the name a font resource is made under, the text of a
  // draw in a composite font, the objects of one font.
  const font::RegisteredFont* registered_font(std::string_view name) const;
  std::string canonical_font_name(std::string_view name) const;
  // The operators that show text in the font, inside a text object. `spans`: characters drawn as something else
  // (a placeholder, a look-alike, a mirror image) carry their replacement texts. `right_to_left`: the text is set
  // right to left (DrawString::right_to_left).
  void write_text_showing(RenderState& st, StreamFont& font, std::string_view text, bool spans, std::string& out,
                          bool right_to_left = false);
  // Spaced text, piece by piece (`baseline`: its baseline in the stream's frame, milli-points).
  void write_spaced_text(RenderState& st, StreamFont& font, const canvas::cmd::DrawString& c, int64_t baseline,
                         std::string& out);
  // The glyphs of spaced text shaped as a whole in a composite font, with the codes they are written with
  // (recording their texts), for writing piece by piece; false where the font's text is not shaped.
  bool shape_spaced_glyphs(RenderState& st, StreamFont& font, std::string_view text, std::vector<ShapedGlyph>& glyphs,
                           std::vector<uint16_t>& codes, bool& draw_missing, bool right_to_left);
  void write_composite_text(StreamFont& font, Pt size, std::string_view text, PageTextContext* local, bool spans,
                            std::string& out, bool right_to_left);
  void write_unshaped_glyphs(const StreamFont& font, GlyphTexts& glyphs, std::string_view text,
                             PageTextContext* local, bool spans, std::string& out);
  Result<void> write_font_objects(const StreamFont& font);
  Result<void> write_draw_image(RenderState& st, const canvas::cmd::DrawImage& c, std::string& out);
  Result<void> write_shading_fill(RenderState& st, const types::Shading& shading, std::string& out);
  // `outer` is the translation of the stream that defines the form: under tagging, the form's tags become
  // structure elements below the element open there, their marked content kept in the form's own stream.
  Result<std::string> ensure_form(const RenderState& outer, const std::string& resource_id,
                                  const std::vector<Command>& commands, Pt width, Pt height, bool isolated);
  Result<std::string> render_form_commands(const RenderState& outer, const std::vector<Command>& commands, Pt height);
  Result<std::string> translate_commands(RenderState& st, const std::vector<Command>& commands);
  // The commands appended to `out` in the stream's state, without closing what they leave open.
  Result<void> translate_into(RenderState& st, const std::vector<Command>& commands, std::string& out);
  Result<void> write_draw_form(RenderState& st, const std::string& resource_id, Pt x, Pt y, Pt width, Pt height,
                               std::string& out);
  // An in-place form drawn as recorded: its commands translated in the stream's own state, nothing around them.
  Result<void> write_in_place_form(RenderState& st, const std::string& resource_id,
                                   std::shared_ptr<const std::vector<Command>> commands, std::string& out);
  // A form past the nesting cap, drawn in place: its commands inside q ... Q after the placement `cm`.
  Result<void> write_flat_form(RenderState& st, const std::string& resource_id,
                               std::shared_ptr<const std::vector<Command>> commands, Pt form_height,
                               std::string_view placement, std::string& out);
  void write_begin_tag(RenderState& st, const canvas::cmd::BeginTag& c, std::string& out);
  void write_end_tag(RenderState& st, std::string& out);
  // A Meta kTagSlotMetaKey met in the stream: the place it names, and the elements waiting for it moved there.
  void note_tag_slot(RenderState& st, std::string_view number);
  // The slot of that number met in the stream st translates.
  TagSlot& tag_slot(RenderState& st, uint32_t number);
  // Puts a slot at its place (parent and key), and with it the elements and slots that wait for it.
  void place_slot(RenderState& st, uint32_t id, std::optional<size_t> parent, std::vector<uint64_t> key);
  // A record met in its slot's drawing takes the slot's key before its own order.
  static void place_in_slot(TagRecord& record, const TagSlot& slot);
  // The element a tag continues, if any: see BeginTag's row_index and continues.
  std::optional<size_t> continued_element(const RenderState& st, const canvas::cmd::BeginTag& c,
                                          std::optional<size_t> parent) const;
  // Gives the form's stream to the marked content met since `from` in pending_form_content_, or drops that
  // content when the form was not written (none).
  void settle_form_content(size_t from, std::optional<FormStream> form);
  // Returns whether an opening operator was written.
  bool write_begin_optional_content(RenderState& st, const std::string& name, std::string& out);
  Result<void> check_document_fonts(const Document& document);
  // With unicode_support off: the line naming the characters its fonts have but draw as "?".
  void report_latin1_limited_fonts(size_t doc_index, const Document& document) const;
  void begin_document_caches();

  struct FinishedObjects {
    std::vector<PdfResourceRef> fonts;
    std::vector<PdfResourceRef> optional_content_groups;
    std::string ocproperties;  // the catalog's /OCProperties value, when there are groups
    std::optional<uint64_t> struct_tree_root;
    std::optional<uint64_t> document_part_root;
    std::optional<uint64_t> metadata;
    std::optional<uint64_t> output_intent;
    std::optional<uint64_t> embedded_files_names;
    std::optional<uint64_t> seed_file_spec;
    std::optional<uint64_t> info;
  };
  Result<void> write_font_resources(FinishedObjects& done);
  Result<void> write_optional_content_groups(FinishedObjects& done);
  Result<void> write_structure_tree(FinishedObjects& done);
  Result<void> write_document_parts(FinishedObjects& done);
  Result<void> write_metadata_objects(FinishedObjects& done);
  Result<void> write_info_object(FinishedObjects& done);
  // The trailer's file identifier as hex digits; none when the profile writes no /ID.
  std::optional<std::string> file_identifier(uint64_t max_object_id, uint64_t startxref);
  // "jit.link" and "jit.pdf_profile" in the debug log, the "pdf.link" span and counts in the perf log.
  void log_writer_records(const FinishedObjects& done, double ms);
  // A "jit.known_loss" event for a feature the profile forbids and the writer left out, with its counter.
  void report_conformance_loss(std::string_view code, std::string_view feature, std::string_view detail_key,
                               std::string_view detail);
  // Transparency left out under PDF/A-1: an opacity pair in thousandths, a blend mode other than Normal.
  void note_removed_opacity(uint16_t fill, uint16_t stroke);
  void note_removed_blend_mode(MixBlendMode mode);

  Result<void> write_resources_dictionary(const FinishedObjects& done);
  Result<void> write_page_tree();
  Result<void> write_catalog(FinishedObjects& done);
  Result<void> write_xref_and_trailer(const FinishedObjects& done);

  PdfOutput out_;
  PdfOptions options_;
  Pt page_width_;
  Pt page_height_;
  std::shared_ptr<const font::FontRegistry> font_registry_;
  std::optional<debug::DebugLogger> debug_logger_;
  std::optional<perf::PerfLogger> perf_logger_;

  std::optional<uint64_t> dpart_root_id_;
  std::optional<uint64_t> dpart_id_;
  std::optional<PdfPageNode> current_leaf_;
  std::vector<PdfPageNode> page_tree_leaves_;
  std::vector<uint64_t> page_ids_;
  std::vector<uint64_t> page_content_lengths_;
  size_t current_document_ = 0;

  std::vector<PdfResourceRef> images_;
  std::vector<PdfResourceRef> forms_;
  std::vector<PdfResourceRef> ext_gstates_;
  std::vector<PdfResourceRef> shadings_;
  ImageWriterState image_state_;
  ShadingWriterState shading_state_;
  FormWriterState form_state_;
  PdfFontState font_state_;

  // Graphics states made so far, by quantised opacity pair (fill << 16 | stroke) and by blend mode.
  std::unordered_map<uint32_t, std::string> opacity_states_;
  std::array<std::optional<std::string>, types::kMixBlendModeCount> blend_states_;
  uint64_t next_gstate_number_ = 1;

  uint64_t content_raw_bytes_ = 0;
  uint64_t content_encoded_bytes_ = 0;
  uint64_t compressed_streams_ = 0;

  std::vector<TagRecord> tag_records_;            // structure elements of all pages so far
  uint64_t next_tag_order_ = 0;                   // the reading order the next element or slot takes
  std::unordered_map<uint32_t, TagSlot> page_tag_slots_;  // the current document's slots on its pages
  // Table parts met, to their record.
  std::unordered_map<TablePartKey, size_t, TablePartKeyHash, TablePartKeyEqual> table_parts_;
  std::vector<PendingFormContent> pending_form_content_;
  uint32_t next_form_struct_parents_ = kFormStructParentsBase;
  size_t documents_added_ = 0;                    // add_document calls that have started
  std::set<std::string> optional_content_names_;  // byte-wise ordered, so groups are numbered by name
  ConformanceLossState conformance_losses_;
  std::unique_ptr<WorkerShapingFaces> worker_faces_;  // made at the first pages translated side by side
};

}  // namespace vellumdex::pdf
