#pragma once
// Canvas: the recorder that layout draws into. It turns drawing calls into Commands page by page and hands out
// the Document at the end.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/command.h"
#include "core/page_matrix.h"
#include "core/rect.h"

namespace vellumdex::font {
class FontRegistry;
}

namespace vellumdex::canvas {

// The drawing state the canvas remembers so that setters which would change nothing record nothing.
// Opacity, dash, miter limit and transforms are not remembered: their commands are always recorded.
struct GraphicsState {
  uint32_t font_name = 0;  // index into the canvas's font-name table; 0 is "Helvetica"
  Pt line_width = Pt::new_pt(1);
  Pt font_size = Pt::new_pt(12);
  Color fill_color = Color::black();
  Color stroke_color = Color::black();
  MixBlendMode blend_mode = MixBlendMode::Normal;
  uint8_t line_cap = 0;   // butt
  uint8_t line_join = 0;  // miter
};

// The fewest commands a repeatable run must hold to be kept once: shorter runs cost little per page, and a form
// for them would only add indirection.
inline constexpr size_t kMinRepeatedRun = 256;

// The meta key of the placement bounds recorded after every frame placement.
inline constexpr std::string_view kBoundsMetaKey = "__vd_bbox";
inline constexpr std::string_view kDefaultFontName = "Helvetica";

class Canvas {
 public:
  explicit Canvas(Size page_size);

  Size page_size() const { return page_size_; }

  // Ends the current page: the page is kept, the state stack is emptied, the state goes back to the defaults
  // and marked-content ids start again from 0. The containing-block stack is left as it is.
  void show_page();
  // show_page for the last page: no room is made for commands of a next page.
  void close_page();
  // The document: the current page is shown first when it holds commands or when no page was shown yet (a
  // fresh canvas gives one empty page). Leaves the canvas empty.
  Document finish();
  // The document of the pages shown so far; commands recorded since the last show_page are dropped.
  Document finish_without_show();

  // Setters that record only when the value differs from the remembered state.
  void set_font_name(std::string_view name);
  void set_font_size(Pt size);
  void set_fill_color(Color c);  // a NaN component never compares equal, so it always records
  void set_stroke_color(Color c);
  void set_line_width(Pt width);
  void set_line_cap(uint8_t cap);
  void set_line_join(uint8_t join);
  void set_blend_mode(MixBlendMode mode);

  // Always records; each value is clamped to 0..1 (a NaN stays NaN).
  void set_opacity(float fill, float stroke);
  void save_state();
  // Pops the saved state and records RestoreState; without a matching save it does nothing at all.
  void restore_state();
  void translate(Pt dx, Pt dy);
  void clip_rect(Pt x, Pt y, Pt width, Pt height);
  void clip_path(bool evenodd);
  void draw_rect(Pt x, Pt y, Pt width, Pt height);
  void fill();
  void meta(std::string_view key, std::string_view value);
  void meta(std::string_view key, std::string&& value);
  void meta(std::string_view key, const char* value) { meta(key, std::string_view(value)); }
  void define_isolated_form(std::string resource_id, Pt width, Pt height, std::vector<Command> commands);
  void apply_backdrop_filter(Pt x, Pt y, Pt width, Pt height, Pt radius, PaintFilterSpec filter);
  // Opens a structure element. Unless it is group-only, it takes the page's next marked-content id (which it
  // returns); a group-only element has none and leaves the counter alone.
  std::optional<uint32_t> begin_tag(std::string_view role, std::optional<std::string> alt,
                                    std::optional<std::string> scope, std::optional<uint32_t> table_id,
                                    std::optional<uint16_t> col_index, bool group_only, uint32_t col_span = 1,
                                    uint32_t row_span = 1);
  // The same with every field of the command given (its mcid is taken as above).
  std::optional<uint32_t> begin_tag(cmd::BeginTag tag);
  // Closes the innermost tag. A paragraph-like tag inside which nothing marks the page outside artifacts (its
  // text hidden, clipped or parked, only its box's decorations drawn) is taken back instead: its BeginTag is
  // removed (with its marked-content id, when it took the last one), so the structure tree holds no empty element
  // for it. What it recorded stays, balanced as it was.
  void end_tag();
  // Structure slots, for a box drawn apart from its place among the boxes beside it (a positioned box held past a
  // clip, stacked above the flow or drawn below it, carried to a later page, a fixed box): note_tag_slot records
  // the box's place (a Meta kTagSlotMetaKey) and gives its number; while that number is open, the tags begun at the
  // level it was opened at name it, and the structure tree puts their elements at that place, whether it was noted
  // before or after. A box's own place (flowable::SourcePlace) is such a number, given when the boxes are built.
  uint32_t note_tag_slot() {
    const uint32_t slot = new_tag_slot();
    note_tag_slot(slot);
    return slot;
  }
  // The same in two steps, for a box drawn before its place is reached: a number, then the note at the place.
  // A place noted while a box drawn apart is drawn, with no element between, stands among that box's elements,
  // where it was noted (the note names that box's slot too: "number/outer").
  uint32_t new_tag_slot();
  void note_tag_slot(uint32_t slot);
  // A slot opened right where it was noted (nothing tagged since, on the same page) opens nothing: the box is
  // drawn at its place, and its elements stand as drawn. `own`: a box opening its own place, which stands apart
  // only once noted on this canvas (a box that draws it before its place is met opens it as given): one whose place
  // no box around it noted is drawn where it stands. A box drawn at its place that tagged something leaves a place
  // where it ends: what of it is drawn later (a piece going on to the next page) stands there, after it.
  void open_tag_slot(uint32_t slot, bool own = false);
  void close_tag_slot();
  // The innermost slot open, at any level: what a piece of a box going on to a later page keeps.
  std::optional<uint32_t> innermost_tag_slot() const;
  // On a canvas made to draw a form in `outer`'s drawing: opens the place open at outer's level (a box's own place,
  // which the whole document numbers), so that the form's elements stand there too.
  void open_place_of(const Canvas& outer);
  // Brackets box decorations (backgrounds, borders, shadows, outlines) as a tagged-only artifact. The end drops
  // a bracket that recorded nothing, so a box without decorations adds no commands.
  size_t begin_decoration();
  void end_decoration(size_t begin_index);
  // A run of commands that may repeat, equal, page after page (the cell boxes of a table row cut over thousands of
  // pages): begin gives where it starts; at its end, a run equal to the previous one is dropped and drawn through
  // an in-place form (cmd::kInPlaceFormPrefix) defined at its second showing, so it is held once instead of per
  // page. `id_of` names the form from its commands (unique within the document; the prefix is added). Runs
  // shorter than kMinRepeatedRun stay as recorded.
  size_t begin_repeatable_run() const { return current_.size(); }
  void end_repeatable_run(size_t from, const std::function<std::string(const std::vector<Command>&)>& id_of);
  // A form drawn for many boxes of a page (one decoration repeated over thousands of cells) is defined once per
  // page: true the first time `form_id` is noted on the current page, when the caller records its DefineForm.
  // Each page starts with none noted, so every page defines the forms it draws and stands alone.
  bool note_page_form(std::string_view form_id) { return page_forms_.emplace(form_id).second; }
  // Drawing that a box clips (its overflow, its clip path): a run is begun before the clip is recorded and ended
  // after what the clip holds, while the clip still holds. The end drops what shows nothing inside the clip, with
  // the tags left holding nothing (see drop_unseen_drawing), and gives back the marked-content ids they took. A run
  // that a page break crossed is left as it is.
  struct ClipRun {
    size_t page = 0;
    size_t from = 0;
    PageMatrix to_page;
    uint32_t font_name = 0;
    Pt font_size;
    Pt line_width;
    size_t artifacts_open = 0;  // artifact brackets open where the run begins
  };
  ClipRun begin_clip_run() {
    classify_to_end();
    return ClipRun{pages_.size(), current_.size(), to_page_,        state_.font_name,
                   state_.font_size, state_.line_width, artifacts_open_};
  }
  void end_clip_run(const ClipRun& run);
  // Records the placement bounds as Meta "__vd_bbox" = "x,y,width,height" in whole milli-points.
  void record_flowable_bounds(Pt x, Pt y, Pt width, Pt height);
  // Appends any command unchanged; the remembered state is not touched.
  // A transform command is followed in the map to the page.
  void push_command(Command c) {
    follow_transform(c);
    current_.push_back(std::move(c));
  }
  // The same for a command record, built in place (`push_command(cmd::MoveTo{x, y})`).
  template <typename T>
    requires cmd::CommandRecord<std::decay_t<T>>
  void push_command(T&& record) {
    using R = std::decay_t<T>;
    if constexpr (std::is_same_v<R, cmd::Scale> || std::is_same_v<R, cmd::Rotate> ||
                  std::is_same_v<R, cmd::ConcatMatrix> || std::is_same_v<R, cmd::Translate>) {
      follow_transform(record);
    }
    current_.emplace_back(std::forward<T>(record));
  }

  // The map from the current user space to the page, after the transforms recorded since the page began (or
  // since the canvas this one draws a part of passed it on).
  const PageMatrix& to_page() const { return to_page_; }
  // Whether the current user space is the one this page or form began in (no transform recorded since, or each
  // undone): there nothing outside the canvas's own size shows (the page's edges or the form's box cut it).
  bool in_own_space() const;

  // Containing blocks of absolutely positioned boxes.
  void push_containing_block(Pt x, Pt y, Pt width, Pt height);
  void pop_containing_block();
  // The innermost containing block, or the page area when there is none.
  Rect containing_block() const;
  // How many containing blocks are pushed: a box drawn at the same count stands in the same one.
  size_t containing_block_count() const { return containing_blocks_.size(); }
  // The containing block of boxes with no positioned ancestor: the page's content box inside its margins, as
  // printed CSS has it. The whole page until set.
  void set_page_area(Rect area) { page_area_ = area; }
  Rect page_area() const { return page_area_; }
  // Takes over the page area, containing blocks and map to the page of `other`, for a scratch canvas drawing part
  // of its page.
  void copy_containing_blocks_from(const Canvas& other);

  // The font registry the text drawn here was laid out with (the last one noted; null when none was), so that a
  // reader of the commands measures that text as layout did.
  void note_text_registry(const font::FontRegistry* registry) { text_registry_ = registry; }
  const font::FontRegistry* text_registry() const { return text_registry_; }
  // Takes the registry noted on a scratch canvas that drew part of this one's page (a group's form), if any.
  void note_text_registry_of(const Canvas& part) {
    if (part.text_registry_) text_registry_ = part.text_registry_;
  }

  // Read access for callers that inspect what was recorded so far.
  const std::vector<Command>& current_commands() const { return current_; }
  // The commands the take-back of empty tags has looked at so far: each once, bar what a clip gave back.
  uint64_t tag_scan_steps() const { return tag_scan_steps_; }
  const std::vector<Page>& finished_pages() const { return pages_; }
  const GraphicsState& state() const { return state_; }
  std::string_view current_font_name() const { return font_names_[state_.font_name]; }

 private:
  uint32_t intern_font_name(std::string_view name);
  void follow_transform(const Command& c);
  void follow_transform(const cmd::Translate& t);
  void follow_transform(const cmd::Scale& s);
  void follow_transform(const cmd::Rotate& r);
  void follow_transform(const cmd::ConcatMatrix& m);
  // Reads the commands recorded since the last call: notes the innermost open tag as showing something at the
  // first mark outside artifacts, and follows the artifact brackets.
  void classify_to_end();
  // After commands from `from` on were taken out or replaced: open tags whose first mark lay there show nothing
  // known any more; tags opened there are kept as they are.
  void forget_marks_from(size_t from);
  void reset_tag_reading();
  // The first command from `from` on that marks the page outside an artifact, `artifacts_open` artifacts being
  // open there.
  std::optional<size_t> first_mark_in(size_t from, size_t artifacts_open);

  std::vector<Page> pages_;
  std::vector<Command> current_;
  std::vector<GraphicsState> state_stack_;
  GraphicsState state_;
  // Kept beside the state stack, entry for entry: what save and restore bring back of the map to the page.
  PageMatrix to_page_;
  PageMatrix page_base_;  // the map a page starts with
  std::vector<PageMatrix> to_page_stack_;
  std::vector<Rect> containing_blocks_;
  Size page_size_;
  Rect page_area_;
  const font::FontRegistry* text_registry_ = nullptr;
  size_t longest_page_ = 0;  // the most commands a shown page held
  uint32_t next_mcid_ = 0;
  // The tags open on the current page, innermost last, for taking back one that shows nothing when it ends: where
  // its BeginTag stands, the first command inside it that marks the page outside an artifact (kNoMark: none yet),
  // and whether it must stay (opened inside an artifact, where no structure is written, or inside commands that
  // were taken out since).
  static constexpr size_t kNoMark = SIZE_MAX;
  struct OpenGroup {
    size_t at = 0;
    size_t shown_at = kNoMark;
    bool stays = false;
  };
  std::vector<OpenGroup> open_groups_;
  // Commands before `classified_` have been read by classify_to_end; the marked-content brackets open there, true
  // for an artifact, and how many of those are artifacts.
  size_t classified_ = 0;
  std::vector<bool> brackets_;
  size_t artifacts_open_ = 0;
  uint64_t tag_scan_steps_ = 0;
  uint32_t next_tag_slot_ = 0;
  struct OpenSlot {
    std::optional<uint32_t> slot;  // none: a box drawn at its place
    size_t depth = 0;              // open tags when it was opened
    // Drawn at its place: that place, and the tag events when it was opened.
    std::optional<uint32_t> at_place;
    uint64_t tag_events = 0;
  };
  std::vector<OpenSlot> open_slots_;
  // The slot open at the level of the innermost open tag, if any.
  std::optional<uint32_t> slot_open_here() const;
  // Tags begun and ended so far (on every page): a slot opened while this is as when it was noted stands at its
  // place.
  uint64_t tag_events_ = 0;
  struct LastNote {
    uint32_t slot = 0;
    size_t page = 0;
    uint64_t tag_events = 0;
  };
  std::optional<LastNote> last_note_;
  std::unordered_set<uint32_t> noted_slots_;  // every slot noted on this canvas
  // A place whose box was drawn at it and tagged something: the slot noted where that drawing ended.
  std::unordered_map<uint32_t, uint32_t> went_on_;
  // Where the last repeatable run was recorded: commands [from, from + size) of page `page` (the current page
  // when it equals the number of pages shown).
  struct RepeatedRun {
    size_t page = 0;
    size_t from = 0;
    size_t size = 0;
    std::string form_id;  // set once the form is defined
  };
  std::optional<RepeatedRun> last_run_;
  std::unordered_set<std::string> page_forms_;  // forms the current page defines, by id
  // Font names seen on this canvas; the state holds an index so that saving a state never copies text.
  std::vector<std::string> font_names_;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> font_name_ids_;
};

// Opens a structure slot (Canvas::open_tag_slot) for what is drawn while it lives; none for no slot. `own`: a
// box's own place, opened by the box itself.
class TagSlotScope {
 public:
  TagSlotScope(Canvas& canvas, std::optional<uint32_t> slot, bool own = false) : canvas_(slot ? &canvas : nullptr) {
    if (slot) canvas.open_tag_slot(*slot, own);
  }
  ~TagSlotScope() {
    if (canvas_) canvas_->close_tag_slot();
  }
  TagSlotScope(const TagSlotScope&) = delete;
  TagSlotScope& operator=(const TagSlotScope&) = delete;

 private:
  Canvas* canvas_;
};

// Lays background pages under pages: when both lists have the same non-zero length, each page gets a copy of
// its background page's commands inserted before its own. Otherwise nothing changes.
void merge_background_commands(std::vector<Page>& pages, const std::vector<Page>& backgrounds);

}  // namespace vellumdex::canvas

namespace vellumdex {
using canvas::Canvas;
}
