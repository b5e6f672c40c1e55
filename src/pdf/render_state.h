#pragma once
// The translation state of one content stream (a page's or a form's): what the text, image and tag rows of the
// command translation read and change. Born with each translation, dropped at its end.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/font_synthesis.h"
#include "core/types.h"

namespace vellumdex::pdf {

struct PageTextContext;

// Graphics-state values a form's stream may not have set yet, as bits. A form XObject starts with the state of
// the stream that draws it, while its commands were recorded from the drawing defaults (which leave out a value
// equal to the default): so the default of each one a paint reads unset is written at the start of the form.
enum UnsetState : uint8_t {
  kUnsetFillColor = 1 << 0,
  kUnsetStrokeColor = 1 << 1,
  kUnsetLineWidth = 1 << 2,
  kUnsetLineCap = 1 << 3,
  kUnsetLineJoin = 1 << 4,
  kUnsetMiterLimit = 1 << 5,
  kUnsetDash = 1 << 6,
};
inline constexpr uint8_t kUnsetStrokeState =
    kUnsetStrokeColor | kUnsetLineWidth | kUnsetLineCap | kUnsetLineJoin | kUnsetMiterLimit | kUnsetDash;
inline constexpr uint8_t kUnsetFormState = kUnsetFillColor | kUnsetStrokeState;

struct SavedRenderValues {
  std::string font_name;
  font::FontSynthesis font_synthesis;
  Pt font_size;
  Color fill_color;
  uint8_t unset = 0;
  // Whether this level wrote its "q"; a level past the nesting cap writes none, and its restore replays the state
  // up to replay_mark instead (RenderState::replay).
  bool written = true;
  size_t replay_mark = 0;
};

// A structure element open in the stream, and whether its opening wrote a marked-content operator (so its end
// writes "EMC").
struct OpenTag {
  std::optional<size_t> record;  // none for a tag met inside an artifact, which records nothing
  bool opened = false;
  bool content = false;  // it opened marked content of its own (an MCID), not a group alone
};

// A place in the structure tree that a positioned box drawn apart from it takes (Meta kTagSlotMetaKey): the
// element open where it was noted and the reading order it stands at there (a key compared item by item: a place
// noted inside another box drawn apart takes that one's key and the order it was noted at in its drawing), once
// known; the elements met before it that wait for it, and the places noted inside it before it was noted.
struct TagSlot {
  bool noted = false;
  bool placed = false;  // its parent and key are known
  std::optional<size_t> parent;
  std::vector<uint64_t> key;
  std::vector<size_t> waiting;
  // Noted inside another slot not placed yet: the order it was noted at there, and the slots waiting so.
  uint64_t note_order = 0;
  std::vector<uint32_t> waiting_slots;
};

struct RenderState;
// The element open in the stream that new tags go below: the innermost open tag that made one, else (in a
// form) the element open where the form was made.
std::optional<size_t> open_structure_parent(const RenderState& st);
// Whether the stream stands in an element's marked content: a tag open with an MCID of its own.
bool inside_structure_content(const RenderState& st);

struct RenderState {
  Pt height;                          // the page's or form's height: y becomes height - y
  std::optional<size_t> page;         // the page's index in the whole output; none for a form
  bool tagging_active = false;        // a tagged profile, on a page or in a form drawn on one
  size_t tag_page = 0;                // the page structure records name: the page's, or the one a form is made on
  bool in_form = false;
  // A form drawn inside marked content of the structure (its Do stands in an element's sequence), here or in the
  // stream around it: what it draws belongs to that content.
  bool in_structure_content = false;
  // In a form: the element open in the stream that made it, the parent of the form's outermost tags.
  std::optional<size_t> tag_base_parent;
  std::optional<size_t> last_top_level;  // the last element begun with no parent
  // A form's slots, by number: its content was recorded on a canvas of its own, whose numbers are its own.
  std::unordered_map<uint32_t, TagSlot> form_tag_slots;
  std::string current_font_name = "Helvetica";
  font::FontSynthesis current_font_synthesis;  // what the current font's name makes up (font_synthesis.h)
  Pt current_font_size = Pt::new_pt(12);
  Color current_fill_color = Color::black();
  std::vector<SavedRenderValues> saved_states;
  // UnsetState bits of the current level: none on a page, which starts from the PDF defaults (the drawing
  // defaults); all at the start of a form.
  uint8_t unset = 0;
  size_t defaults_end = 0;            // the end of the defaults written at the start of a form
  std::vector<OpenTag> open_tags;
  // One entry per open artifact or optional-content sequence: how many marked-content operators its opening
  // wrote (0, 1, or 2 for an artifact of glyphs that are no text), so that the matching EndMarkedContent writes
  // as many "EMC" and none for sequences that were not opened in the stream; with kHidesText when the sequence
  // holds glyphs that are no text.
  std::vector<uint8_t> open_marked_content;
  static constexpr uint8_t kHidesText = 0x10;
  static constexpr uint8_t kOperatorCount = 0x0F;
  // Graphics-state nesting: the most "q" levels the stream's own saves may open (0: no cap), and how many are
  // open. At the cap a save writes nothing; the state operators made since the deepest written "q" are kept in
  // replay (a clip with its path), and a restore writes "Q q" and replays them up to where that save stood.
  size_t nesting_cap = 0;
  size_t written_depth = 0;
  std::string replay;
  std::string pending_path;  // the path being built while the replay is kept: a clip takes it along
  size_t open_artifacts = 0;  // artifact sequences opened in the stream and not yet closed
  std::vector<bool> marked_content_is_artifact;  // beside open_marked_content
  // Open sequences of glyphs that are no text (an empty replacement text). Text drawn inside one writes no
  // replacement texts of its own, which a reader would take for text after all.
  size_t hidden_text_depth = 0;
  // Set while the page is translated beside others: text records go there instead of the writer's font state,
  // whose fonts the page's were made in before.
  PageTextContext* text = nullptr;
};

}  // namespace vellumdex::pdf
