#pragma once
// The pieces every producer of the story builder shares: the layout item a node turns into, the context handed
// unchanged down the walk, the state threaded through it, and the turning of item lists into flowables.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/assets.h"
#include "core/command.h"
#include "core/font.h"
#include "core/glyph_report.h"
#include "core/perf.h"
#include "html/counters.h"
#include "html/dom.h"
#include "html/element_info.h"
#include "html/font_name_notes.h"
#include "html/image_warnings.h"
#include "html/percent_heights.h"
#include "html/svg_outside_references.h"
#include "layout/flex/flex_records.h"
#include "layout/flowable.h"
#include "layout/inline/inline_block_flowable.h"
#include "layout/length_spec.h"
#include "layout/paint/ancestor_groups.h"
#include "layout/tables/table_id_counter.h"
#include "style/computed_style.h"
#include "style/cascade/style_resolver.h"

namespace vellumdex::html {

enum class ItemKind : uint8_t { Block, Inline };

// One laid-out piece of a node. A block item stands alone in the story; consecutive inline items share one
// inline-block row. The flex values are read only by flex containers.
struct LayoutItem {
  ItemKind kind = ItemKind::Block;
  flowable::VerticalAlign vertical_align = flowable::VerticalAlign::Top;
  bool at_line_top = false;  // set at its line's top edge, not on the baseline (see InlineChild)
  float grow = 0.0f;
  float shrink = 1.0f;
  int32_t order = 0;
  flowable::FlowableBox flowable;
  std::optional<flowable::LengthSpec> basis;  // absent: auto
  flowable::FlexMainSizes flex_sizes;         // a flex row's; see FlexItem
  // In a row of inline items: the line ends after this item (a kept line feed), or the item stays on the line of
  // the one before it (text that does not wrap). See flowable::InlineChild.
  bool ends_line = false;
  bool bound_to_previous = false;
};

// What a flex container reads of one item's own style beside its factors: the basis and the row's sizes.
struct FlexItemSizing {
  std::optional<flowable::LengthSpec> basis;  // absent: auto, or the item is not in a flex container
  flowable::FlexMainSizes sizes;
  // A grid item: the basis above stands even when absent, in place of the box's flex-basis, which does not
  // apply in a grid (the item then takes its column).
  bool grid_item = false;
};

using LayoutItems = std::vector<LayoutItem>;

// The block container whose lines an inline element's text stands in, at a point of the walk inside inline
// elements (a small span alone in a div or a cell): every line of it starts with a strut of the block's text, its
// font, size and line height.
struct LineBlock {
  const style::ComputedStyle* style = nullptr;  // none outside inline elements: a paragraph fills its own lines
};

// What one walk hands unchanged to every node.
struct WalkContext {
  const DomTree* tree = nullptr;
  const style::StyleResolver* resolver = nullptr;
  std::shared_ptr<const font::FontRegistry> fonts;
  std::shared_ptr<const assets::AssetBundle> bundle;
  glyph_report::MissingGlyphReport* report = nullptr;  // none: nobody wants the missing glyphs
  bool svg_form_xobjects = false;
  bool svg_raster_fallback = false;
  const perf::PerfLogger* perf = nullptr;
  std::optional<size_t> doc_index;
  // Shared by the copies of one document's context.
  std::shared_ptr<FontNamesPastCap> font_names_past_cap = std::make_shared<FontNamesPastCap>();
  std::shared_ptr<SvgIdIndex> svg_ids = std::make_shared<SvgIdIndex>();
  ImageWarnings* image_warnings = nullptr;  // the render's, when it reports images it cannot draw
  // Some rule or style attribute may set word-break, overflow-wrap or line-break: text gathered from inline
  // elements then carries break marks (html/break_marks.h). Off in most documents, which pay nothing for them.
  bool inline_word_breaks = false;
  // The walk's containing height as it stands (WalkState::containing_height), where paragraphs of vertical text
  // read how long their columns run; null outside a walk.
  const ContainingHeight* walk_height = nullptr;
  // The block whose lines the walk fills as it stands (WalkState::line_block), whose strut paragraphs in a style
  // of their own keep; null outside a walk, and for a paragraph that is a block of its own.
  const LineBlock* walk_line_block = nullptr;
};

// The styles shared among the elements styled under one parent style while that parent's children are
// collected: the parent object stays alive and unchanged for as long.
struct ChildStyleShare {
  const style::ComputedStyle* parent = nullptr;
  style::StyleShareCache cache;
};

struct WalkState;
struct LineTestMemo;

// While alive, the elements styled under `parent` share their styles (ChildStyleShare), unless a share for that
// parent is open already.
class ChildStyleShareScope {
 public:
  ChildStyleShareScope(WalkState& state, const style::ComputedStyle& parent);
  ~ChildStyleShareScope();
  ChildStyleShareScope(const ChildStyleShareScope&) = delete;
  ChildStyleShareScope& operator=(const ChildStyleShareScope&) = delete;

 private:
  WalkState& state_;
  ChildStyleShare share_;
  ChildStyleShare* outer_;
  bool opened_ = false;
};

// The directions of the blocks that offsets refer to at a point of the walk: the nearest block container (which a
// relatively positioned box moves in), the nearest positioned or transformed box (which absolute boxes stand in)
// and the root (which fixed boxes stand in, as the page area). Left and right offsets given together hold as
// that block's direction says.
struct OffsetDirections {
  style::DirectionMode block = style::DirectionMode::Ltr;
  style::DirectionMode positioned = style::DirectionMode::Ltr;
  style::DirectionMode root = style::DirectionMode::Ltr;
};

// What one walk threads by reference through every node.
struct WalkState {
  std::vector<style::ElementInfo> ancestors;  // outermost first; the enclosing element last
  CounterState counters;
  flowable::TableIdCounter* table_ids = nullptr;  // one per document; tables number themselves from it
  // The rows of each CSS table built so far, by table id: a row's number names its structure element and its
  // cells' over every page they are drawn on.
  std::unordered_map<uint32_t, uint32_t> css_table_rows;
  SiblingInfoCache sibling_cache;
  ChildStyleShare* child_styles = nullptr;  // the innermost collection of children under way, if any
  ContainingHeight containing_height;       // what in-flow percentage heights refer to at this point of the walk
  OffsetDirections directions;              // what offsets refer to at this point of the walk
  LineBlock line_block;                     // whose lines inline elements fill at this point
  // Fixed boxes met inside other elements leave them for the story's top level, where pagination repeats them on
  // every page. `top_depth`: the ancestors (html, body) above the top level's elements.
  LayoutItems lifted_fixed;
  size_t top_depth = 0;
  // Positioned boxes may be drawn apart from their place (held past a clip, stacked by z-index, on another page,
  // repeated on every page): each gets a place in the structure of its own, numbered in the order they are met.
  uint32_t places = 0;
  flowable::SourcePlace new_place() {
    const uint32_t number = canvas::cmd::kSourcePlaceBase + places;
    if (number != UINT32_MAX) ++places;
    return flowable::SourcePlace{number, false};
  }
  // The translucent or filtered elements open at this point of the walk, outermost first, each with its index in
  // `ancestors`: a fixed box lifted out of them is still drawn in their groups.
  struct OpenGroup {
    size_t depth;
    flowable::AncestorGroup group;
  };
  std::vector<OpenGroup> open_groups;
  // The filtered elements hidden by visibility open at this point of the walk (their places in the walk's
  // ImageWarnings::filtered), outermost first; those below `hidden_filtered_told` already know something in them
  // shows.
  std::vector<size_t> hidden_filtered;
  size_t hidden_filtered_told = 0;
  // Elements the tests that gather a line's text pass over, as they met them: those an author's rule does not
  // display (display: none where the built-in sheet shows them), a hidden piece after all of a line's shown text,
  // and a positioned box clipped to nothing. The text gathered across them passes over them, as over what the
  // built-in sheet hides. A node's style never changes during the walk, so the set only grows.
  std::unordered_set<NodeId> undisplayed;
  // The name of a link that shows no text, only pictures (an icon link): its aria-label, else the text of the
  // labels clipped to nothing in it. The first picture drawn inside it (a box drawing only decorations, an image
  // or a drawing without a name of its own) takes it as its alternate text, for readers who cannot see the icon.
  std::optional<std::string> icon_name;
  // The node about to be built is a piece of a row of inline items (the row's own child, not one below it): an
  // inline element there holding a line break gives its pieces to the row, where a box of its lines would stand
  // after the pieces before it. Read, and cleared, as the node's building starts.
  bool row_piece = false;
  // Elements those tests styled whose display is block-level where the built-in sheet's is not, or the reverse (a
  // div displayed inline): the text gathered across them breaks its lines as their computed display says.
  std::unordered_set<NodeId> display_unlike_sheet;
  // The first and last children that show of a box holding a line (text that is not white space alone, or an
  // element), as the test for a hidden piece ending the line's content found them: found once per box, not once
  // per hidden piece among its children.
  struct ShownChildren {
    style::WhiteSpaceMode mode = style::WhiteSpaceMode::Normal;
    NodeId first = kNoNode;
    NodeId last = kNoNode;
  };
  std::unordered_map<NodeId, ShownChildren> shown_children;
  // The nodes the tests that gather a line's text looked at (a child styled for them, a sibling read when finding
  // which show), logged once with the walk's other counts: their work grows with the document, never faster.
  uint64_t line_pieces_seen = 0;
  // What those tests found of each element, so that none is tested twice (line_test_memo.h); made on first use.
  std::shared_ptr<LineTestMemo> line_tests;
};

// The row alignment of an inline item from the style's vertical-align.
flowable::VerticalAlign vertical_align_from_style(style::VerticalAlignMode mode);
// The item's place in its line from the style's vertical-align: its row alignment, and whether it is set at the
// line's top rather than on the baseline.
void align_in_line(LayoutItem& item, style::VerticalAlignMode mode);

// The break and orphan/widow values of a style as the flowable of its element carries them.
flowable::Pagination pagination_of(const style::ComputedStyle& s);

// A flex basis or a given width: anything but auto, inherit and initial.
std::optional<flowable::LengthSpec> given_length(const flowable::LengthSpec& length);

// The element's info as the walk describes it (previous siblings only when the stylesheets need them).
style::ElementInfo walk_element_info(const WalkContext& context, WalkState& state, NodeId element);

// The element's style attribute, if any.
std::optional<std::string_view> inline_style_of(const DomTree& tree, NodeId element);

// Every maximal run of inline items becomes one inline-block row (no gap, lines at least min_line_height tall
// when given, placed in the width by `align_share` as text-align places lines); block items stay as they are, in
// order. The flex values are dropped.
std::vector<flowable::FlowableBox> layout_children_to_flowables(LayoutItems items, std::optional<Pt> min_line_height,
                                                                float align_share = 0.0f);

// The share of the room beside a line that text-align puts before it: 0 left (and justified), 0.5 centred, 1 right.
float line_align_share(const style::ComputedStyle& style);

// The items of every child of the node, in document order.
LayoutItems collect_children(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                             const WalkContext& context);

// The items of one node (defined by the dispatcher).
LayoutItems node_to_flowables(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                              const WalkContext& context);

// The time now when the walk logs perf records; otherwise a zero time point (no clock read).
inline std::chrono::steady_clock::time_point walk_clock(const WalkContext& context) {
  return context.perf ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
}

// Logs a span in milliseconds since `start` when the walk has a perf logger.
void log_walk_span(const WalkContext& context, std::string_view name, std::chrono::steady_clock::time_point start);
void log_walk_count(const WalkContext& context, std::string_view name, std::string_view key, uint64_t value);

}  // namespace vellumdex::html
