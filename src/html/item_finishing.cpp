#include "html/item_finishing.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "html/relative_offsets.h"
#include "layout/boxes/container_flowable.h"
#include "layout/boxes/meta_flowable.h"
#include "layout/boxes/place_note_flowable.h"
#include "layout/boxes/positioned_flowables.h"
#include "layout/boxes/spacer_flowable.h"

namespace vellumdex::html {

namespace {

float non_negative(float v) { return std::isnan(v) || v < 0.0f ? 0.0f : v; }

// The content a positioned wrapper takes: the one item's flowable, or a containing-block box around several.
flowable::FlowableBox positioned_content(LayoutItems items, const style::ComputedStyle& s) {
  if (items.size() == 1) return std::move(items.front().flowable);
  auto box = flowable::ContainerFlowable::new_pt(layout_children_to_flowables(std::move(items), std::nullopt),
                                                 s.font_size, s.root_font_size);
  box.containing_block = true;
  box.visible = s.visibility == style::VisibilityMode::Visible;
  return std::make_unique<flowable::ContainerFlowable>(std::move(box));
}

LayoutItem wrapper_item(flowable::FlowableBox wrapper, const style::ComputedStyle& s) {
  LayoutItem item;
  item.grow = s.flex_grow;
  item.shrink = s.flex_shrink;
  item.flowable = std::move(wrapper);
  item.basis = given_length(s.flex_basis);
  return item;
}

LayoutItems position_items(LayoutItems items, const style::ComputedStyle& s, const OffsetDirections& directions,
                           WalkState& state) {
  if (items.empty()) return items;
  LayoutItems out;
  const bool fixed = s.position == style::PositionMode::Fixed;
  if (fixed || s.position == style::PositionMode::Absolute) {
    // The wrapper resolves a percentage width and height against the containing block and hands the box that
    // room; the box's own copy of the percentage would take it a second time (a drawer 80% wide drawn 64% wide).
    if (items.size() == 1) {
      if (auto* box = dynamic_cast<flowable::ContainerFlowable*>(items.front().flowable.get())) {
        if (s.width.depends_on_reference()) box->width = flowable::LengthSpec::Percent(1.0f);
        if (s.height.depends_on_reference()) box->height = flowable::LengthSpec::Percent(1.0f);
      }
    }
    auto wrapper = std::make_unique<flowable::AbsolutePositionedFlowable>(positioned_content(std::move(items), s));
    // A box of given width between both offsets is over-constrained; one of auto width takes the room between.
    const HorizontalOffsets across = horizontal_offsets(
        s, fixed ? directions.root : directions.positioned, s.width.kind() != flowable::LengthKind::Auto);
    wrapper->left = across.left;
    wrapper->right = across.right;
    wrapper->top = s.inset_top;
    wrapper->bottom = s.inset_bottom;
    wrapper->pagination_record = pagination_of(s);
    wrapper->font_size = s.font_size;
    wrapper->root_font_size = s.root_font_size;
    wrapper->width = s.width;
    wrapper->height = s.height;
    wrapper->z = s.z_index;
    wrapper->fixed = fixed;
    wrapper->structure_place = state.new_place();
    out.push_back(wrapper_item(std::move(wrapper), s));
  } else {
    flowable::FlowableBox moved =
        moved_by_relative_offsets(positioned_content(std::move(items), s), s, directions.block, pagination_of(s));
    moved->set_source_place(state.new_place());
    out.push_back(wrapper_item(std::move(moved), s));
  }
  return out;
}

// The groups of the elements around the one being finished (the last of `ancestors`) below the top level,
// outermost first: what a fixed box lifted out of them is still drawn in.
std::vector<flowable::AncestorGroup> enclosing_groups(const WalkState& state) {
  std::vector<flowable::AncestorGroup> groups;
  const size_t own = state.ancestors.size() - 1;
  for (const WalkState::OpenGroup& open : state.open_groups) {
    if (open.depth >= state.top_depth && open.depth < own) groups.push_back(open.group);
  }
  return groups;
}

// The positioned wrapper of a fixed element's item, under the metadata wrapper when there is one.
flowable::AbsolutePositionedFlowable* fixed_wrapper(flowable::Flowable& f) {
  if (auto* meta = dynamic_cast<flowable::MetaFlowable*>(&f)) return fixed_wrapper(*meta->inner);
  return dynamic_cast<flowable::AbsolutePositionedFlowable*>(&f);
}

// A relative move in points, where no reference size plays a part: left before right, top before bottom.
struct Shift {
  Pt dx;
  Pt dy;
};

std::optional<Shift> fixed_shift(const flowable::LengthSpec& left, const flowable::LengthSpec& right,
                                 const flowable::LengthSpec& top, const flowable::LengthSpec& bottom, Pt font_size,
                                 Pt root_font_size) {
  using flowable::LengthKind;
  const auto fixed = [](const flowable::LengthSpec& l) {
    return l.kind() == LengthKind::Auto || l.kind() == LengthKind::Points || l.kind() == LengthKind::Em ||
           l.kind() == LengthKind::Rem;
  };
  if (!fixed(left) || !fixed(right) || !fixed(top) || !fixed(bottom)) return std::nullopt;
  const auto at = [&](const flowable::LengthSpec& l) { return l.resolve_width(Pt{}, font_size, root_font_size); };
  Shift shift;
  if (left.kind() != LengthKind::Auto) {
    shift.dx = at(left);
  } else if (right.kind() != LengthKind::Auto) {
    shift.dx = -at(right);
  }
  if (top.kind() != LengthKind::Auto) {
    shift.dy = at(top);
  } else if (bottom.kind() != LengthKind::Auto) {
    shift.dy = -at(bottom);
  }
  return shift;
}

bool is_inline_level(style::DisplayMode d) {
  using style::DisplayMode;
  return d == DisplayMode::InlineBlock || d == DisplayMode::InlineTable || d == DisplayMode::InlineFlex ||
         d == DisplayMode::InlineGrid;
}

}  // namespace

LayoutItems with_relative_offsets(LayoutItems items, const style::ComputedStyle& s, style::DirectionMode direction,
                                  WalkState& state, bool ends_with_break) {
  // display: contents makes no box to move.
  if (items.empty() || s.position != style::PositionMode::Relative || s.display != style::DisplayMode::Inline) {
    return items;
  }
  const auto set = [](const flowable::LengthSpec& l) { return l.kind() != flowable::LengthKind::Auto; };
  if (s.z_index == 0 && !set(s.inset_left) && !set(s.inset_right) && !set(s.inset_top) && !set(s.inset_bottom)) {
    return items;
  }
  // Lines of their own among the items (a line break, a block inside the element) stay inside one box moved
  // whole: a row would take its break for a piece of the line.
  if (!std::all_of(items.begin(), items.end(), [](const LayoutItem& item) { return item.kind == ItemKind::Inline; })) {
    OffsetDirections directions;
    directions.block = direction;
    LayoutItems out = position_items(std::move(items), s, directions, state);
    if (ends_with_break && !out.empty()) out.back().ends_line = true;
    return out;
  }
  // Each piece of a row is moved where it stands: the pieces stay apart in their line (words wrap on past them, as
  // the fragments of an inline box do), where one box around them all would stand as a block of its own.
  const HorizontalOffsets across = horizontal_offsets(s, direction, /*over_constrained=*/true);
  const std::optional<Shift> own =
      fixed_shift(across.left, across.right, s.inset_top, s.inset_bottom, s.font_size, s.root_font_size);
  for (LayoutItem& item : items) {
    if (!item.flowable || item.flowable->out_of_flow()) continue;
    // A piece moved already (an element nested in this one) takes the sum of both moves: one wrapper, however
    // deep the nesting.
    auto* moved = dynamic_cast<flowable::RelativePositionedFlowable*>(item.flowable.get());
    if (moved != nullptr && moved->z == 0 && s.z_index == 0 && own) {
      if (const std::optional<Shift> theirs =
              fixed_shift(moved->left, moved->right, moved->top, moved->bottom, moved->font_size,
                          moved->root_font_size)) {
        moved->left = flowable::LengthSpec::Points(own->dx + theirs->dx);
        moved->top = flowable::LengthSpec::Points(own->dy + theirs->dy);
        moved->right = flowable::LengthSpec::Auto();
        moved->bottom = flowable::LengthSpec::Auto();
        continue;
      }
    }
    // The piece's own breaking rules (a paragraph's orphans), not the inline element's.
    const flowable::Pagination pagination = item.flowable->pagination();
    item.flowable = moved_by_relative_offsets(std::move(item.flowable), s, direction, pagination);
    item.flowable->set_source_place(state.new_place());
  }
  return items;
}

LayoutItems finish_element_items(LayoutItems items, const style::ComputedStyle& s, const OwnerPairs& owner_pairs,
                                 const FlexItemSizing& flex_sizing, const OffsetDirections& directions,
                                 WalkState& state) {
  if (items.empty() && !owner_pairs.empty()) {
    auto spacer = std::make_unique<flowable::Spacer>(Pt::from_millis(10));
    spacer->pagination_record = pagination_of(s);
    LayoutItem item = wrapper_item(std::move(spacer), s);
    item.order = s.order;
    items.push_back(std::move(item));
  }
  if (s.position != style::PositionMode::Static) items = position_items(std::move(items), s, directions, state);
  const bool inline_level = is_inline_level(s.display);
  for (LayoutItem& item : items) {
    item.grow = non_negative(s.flex_grow);
    item.shrink = non_negative(s.flex_shrink);
    item.order = s.order;
    if (flex_sizing.basis || flex_sizing.grid_item) item.basis = flex_sizing.basis;
    item.flex_sizes = flex_sizing.sizes;
    if (!owner_pairs.empty()) {
      item.flowable = std::make_unique<flowable::MetaFlowable>(std::move(item.flowable), owner_pairs);
    }
    if (inline_level) {
      item.kind = ItemKind::Inline;
      align_in_line(item, s.vertical_align);
    }
  }
  if (s.position == style::PositionMode::Fixed && state.ancestors.size() > state.top_depth + 1) {
    const std::vector<flowable::AncestorGroup> groups = enclosing_groups(state);
    LayoutItems notes;
    for (LayoutItem& item : items) {
      if (!groups.empty()) {
        if (auto* fixed = fixed_wrapper(*item.flowable)) fixed->ancestor_groups = groups;
      }
      // Its place stays here, among the boxes around it, where its elements read in the structure.
      if (const std::optional<flowable::SourcePlace> place = item.flowable->source_place(); place) {
        item.flowable->set_source_place(flowable::SourcePlace{place->number, true});
        LayoutItem note;
        note.kind = ItemKind::Block;
        note.flowable = std::make_unique<flowable::PlaceNote>(*place);
        notes.push_back(std::move(note));
      }
      item.kind = ItemKind::Block;
      state.lifted_fixed.push_back(std::move(item));
    }
    items = std::move(notes);
  }
  if (!state.ancestors.empty()) state.ancestors.pop_back();
  // The scopes the element's children and pseudo-elements opened end with it; its own reach its later siblings.
  state.counters.close_scopes_deeper_than(static_cast<uint32_t>(state.ancestors.size()));
  return items;
}

}  // namespace vellumdex::html
