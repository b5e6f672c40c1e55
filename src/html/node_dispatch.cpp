// The node dispatcher: a text node becomes a paragraph; an element is styled, its counters applied, and it is
// routed by display value and tag to the builder that makes its items, which then pass the finishing.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "core/utf8.h"
#include "html/block_container.h"
#include "html/css_tables.h"
#include "html/definition_lists.h"
#include "html/flex_containers.h"
#include "html/generated_content.h"
#include "html/icon_link_names.h"
#include "html/image_warnings.h"
#include "html/item_finishing.h"
#include "html/line_struts.h"
#include "html/list_item_tags.h"
#include "html/list_items.h"
#include "html/own_text.h"
#include "html/owner_metadata.h"
#include "html/relative_offsets.h"
#include "html/replaced_elements.h"
#include "html/replaced_form_controls.h"
#include "html/replaced_sizes.h"
#include "html/story_items.h"
#include "html/story_paragraphs.h"
#include "html/story_text.h"
#include "layout/boxes/tagged_group_flowable.h"
#include "html/table_element.h"
#include "html/table_wrapper.h"
#include "html/text_normalization.h"

namespace vellumdex::html {

using Clock = std::chrono::steady_clock;
using style::ComputedStyle;
using style::DisplayMode;

namespace {

bool is_flex_or_grid(DisplayMode d) {
  return d == DisplayMode::Flex || d == DisplayMode::InlineFlex || d == DisplayMode::Grid ||
         d == DisplayMode::InlineGrid;
}

bool is_table_display(DisplayMode d) { return d == DisplayMode::Table || d == DisplayMode::InlineTable; }

bool is_listed_block_tag(std::string_view tag) {
  for (std::string_view t : {"div", "nav", "span", "main", "aside", "header", "footer", "section", "article",
                             "blockquote", "dl", "dt", "dd"}) {
    if (tag == t) return true;
  }
  return false;
}

// Elements drawn as a picture in place of their content.
bool is_replaced_picture(std::string_view tag) { return tag == "img" || tag == "svg" || tag == "iframe"; }

bool is_list_tag(std::string_view tag) { return tag == "ul" || tag == "ol" || tag == "menu"; }

// Elements whose children the flex or grid path may lay out: not the replaced ones (their content is no items),
// the rule, nor a table, which keeps its own rows and cells whatever its display.
bool lays_out_own_children(std::string_view tag) {
  return tag != "br" && tag != "hr" && tag != "img" && tag != "svg" && tag != "iframe" && tag != "table" &&
         !is_form_control_with_shown_text(tag);
}

std::optional<std::string_view> heading_role(std::string_view tag) {
  static constexpr std::pair<std::string_view, std::string_view> kRoles[] = {
      {"p", "P"}, {"h1", "H1"}, {"h2", "H2"}, {"h3", "H3"}, {"h4", "H4"}, {"h5", "H5"}, {"h6", "H6"}};
  for (const auto& [name, role] : kRoles) {
    if (tag == name) return role;
  }
  return std::nullopt;
}

// A box of an icon link that holds nothing and shows only what it draws (a background, a border: an icon drawn
// with CSS) is the link's picture: it takes the link's name, and its drawing is then its content, not decoration.
void name_icon_box(LayoutItems& items, const ComputedStyle& style, WalkState& state) {
  if (items.size() != 1 || style.visibility != style::VisibilityMode::Visible || box_adds_nothing(style)) return;
  auto* box = dynamic_cast<flowable::ContainerFlowable*>(items.front().flowable.get());
  if (box == nullptr || box->children.size() != 0 || box->table_part) return;
  box->alt = std::make_shared<const std::string>(std::move(*state.icon_name));
  box->tag_role = std::make_shared<const std::string>("Figure");
  state.icon_name.reset();
}

// The cascade as the reversed() counter scan needs it: children and pseudo-elements of the element being set up.
CounterStyleLookup counter_lookup(const WalkContext& context, WalkState& state, const style::ElementInfo& info) {
  CounterStyleLookup lookup;
  lookup.child_style = [&context, &state](NodeId child, const ComputedStyle& parent_style) {
    const style::ElementInfo child_info = walk_element_info(context, state, child);
    return context.resolver->compute_style(child_info, parent_style, inline_style_of(*context.tree, child),
                                           state.ancestors);
  };
  lookup.pseudo_style = [&context, &state, &info](NodeId, const ComputedStyle& style, int kind) {
    return context.resolver->compute_pseudo_style(info, style, state.ancestors,
                                                  static_cast<style::PseudoElement>(kind));
  };
  return lookup;
}

// A list numbers its items afresh, from its own start: a scope of "list-item" that its items and its ::after
// see, ending with the list (a nested list's numbers do not reach the rest of the outer item). An author's
// reset of the counter on the list stands instead.
void open_list_item_scope(const DomTree& tree, NodeId list, std::string_view tag, const ComputedStyle& style,
                          CounterState& counters, uint32_t depth) {
  for (const style::CounterMutation& reset : style.counter_reset) {
    if (reset.name == kListItemCounter) return;
  }
  uint64_t start = 1;
  if (tag == "ol") {
    const std::string* attr = tree.attribute(list, "start");
    start = list_start_ordinal(attr ? std::optional<std::string_view>(*attr) : std::nullopt);
  }
  counters.push(std::string(kListItemCounter), static_cast<int32_t>(std::min<uint64_t>(start, INT32_MAX) - 1),
                depth + 1);
}

// Sets the directions the element's children refer their offsets to and gives the outer ones back at the end.
class OffsetDirectionsScope {
 public:
  OffsetDirectionsScope(WalkState& state, OffsetDirections inner) : state_(state), outer_(state.directions) {
    state_.directions = inner;
  }
  ~OffsetDirectionsScope() { state_.directions = outer_; }
  // What the element itself refers to.
  const OffsetDirections& outer() const { return outer_; }
  OffsetDirectionsScope(const OffsetDirectionsScope&) = delete;
  OffsetDirectionsScope& operator=(const OffsetDirectionsScope&) = delete;

 private:
  WalkState& state_;
  OffsetDirections outer_;
};

// Sets the walk's containing height for the element's children and gives the outer one back at the end.
class ContainingHeightScope {
 public:
  ContainingHeightScope(WalkState& state, ContainingHeight inner) : state_(state), outer_(state.containing_height) {
    state_.containing_height = inner;
  }
  ~ContainingHeightScope() { state_.containing_height = outer_; }
  // What the element itself refers to.
  const ContainingHeight& outer() const { return outer_; }
  ContainingHeightScope(const ContainingHeightScope&) = delete;
  ContainingHeightScope& operator=(const ContainingHeightScope&) = delete;

 private:
  WalkState& state_;
  ContainingHeight outer_;
};

// While an element's children are walked, its group (a translucent or filtered box) is open.
class OpenGroupScope {
 public:
  OpenGroupScope(WalkState& state, const style::ComputedStyle& s) : state_(state) {
    if (s.display == DisplayMode::Contents) return;
    flowable::AncestorGroup group;
    group.opacity = std::isnan(s.opacity) ? 1.0f : std::clamp(s.opacity, 0.0f, 1.0f);
    if (s.paint_filter && !s.paint_filter->is_identity()) group.filter = s.paint_filter;
    if (!(group.opacity < 1.0f) && !group.filter) return;
    state_.open_groups.push_back(WalkState::OpenGroup{state_.ancestors.size() - 1, std::move(group)});
    pushed_ = true;
  }
  ~OpenGroupScope() {
    if (pushed_) state_.open_groups.pop_back();
  }
  OpenGroupScope(const OpenGroupScope&) = delete;
  OpenGroupScope& operator=(const OpenGroupScope&) = delete;

 private:
  WalkState& state_;
  bool pushed_ = false;
};

// An inline element whose content stands alone (the only content of a table cell or list item, or a line
// beside blocks) shows its own box around it as a browser draws an inline box: background, border and padding
// beside the text, and above and below it without taking room from the line (a button link in an e-mail's cell).
LayoutItems with_inline_box(LayoutItems items, const ComputedStyle& style, const WalkContext& context) {
  if (items.empty() || style.display != DisplayMode::Inline || !box_paints_or_pads(style)) return items;
  ComputedStyle b = style;
  const auto resolved = [&](const flowable::LengthSpec& l) {
    return l.is_unset() ? Pt{} : types::pt_max(l.resolve_height(Pt{}, style.font_size, style.root_font_size), Pt{});
  };
  b.margin.top = flowable::LengthSpec::Points(Pt{} - resolved(style.padding.top) - resolved(style.border_width.top));
  b.margin.bottom =
      flowable::LengthSpec::Points(Pt{} - resolved(style.padding.bottom) - resolved(style.border_width.bottom));
  // Sizes do not apply to an inline box: it is as wide as its text.
  b.width = flowable::LengthSpec::Auto();
  b.height = flowable::LengthSpec::Auto();
  b.min_width = flowable::LengthSpec::Auto();
  b.max_width = flowable::LengthSpec::Auto();
  b.min_height = flowable::LengthSpec::Auto();
  b.max_height = flowable::LengthSpec::Auto();
  b.break_before = flowable::BreakAfter::Auto;
  b.break_after = flowable::BreakAfter::Auto;
  std::optional<flowable::ContainerFlowable> box =
      container_flowable_with_role(std::move(items), b, std::nullopt, context.bundle.get());
  LayoutItems out;
  if (!box) return out;
  LayoutItem item;
  item.kind = ItemKind::Inline;
  align_in_line(item, style.vertical_align);
  item.flowable = std::make_unique<flowable::ContainerFlowable>(std::move(*box));
  out.push_back(std::move(item));
  return out;
}

bool has_line_break_child(const DomTree& tree, NodeId element) {
  const std::span<const NodeId> children = tree.children(element);
  return std::any_of(children.begin(), children.end(), [&](NodeId child) { return tree.is_element_named(child, "br"); });
}

// Whether the element's last line is ended by a line break: its last child, past white space that collapses and
// comments, is a br.
bool ends_with_line_break(const DomTree& tree, NodeId element, style::WhiteSpaceMode mode) {
  const std::span<const NodeId> children = tree.children(element);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (tree.kind(*it) == NodeKind::Comment) continue;
    if (tree.kind(*it) == NodeKind::Text && !white_space_preserves_spaces(mode) &&
        !white_space_keeps_line_feeds(mode) && utf8::trim_ascii_whitespace(tree.text(*it)).empty()) {
      continue;
    }
    return tree.is_element_named(*it, "br");
  }
  return false;
}

}  // namespace

LayoutItems node_to_flowables(NodeId node, const ComputedStyle& parent_style, WalkState& state,
                              const WalkContext& context) {
  const DomTree& tree = *context.tree;
  const bool row_piece = std::exchange(state.row_piece, false);
  // A closed details shows its summary alone.
  if (hidden_in_closed_details(tree, node)) return {};
  if (tree.kind(node) == NodeKind::Text) return text_node_items(node, parent_style, context);
  if (!tree.is_element(node)) return {};

  log_walk_count(context, "story.elements", "count", 1);
  auto start = walk_clock(context);
  style::ElementInfo info = walk_element_info(context, state, node);
  if (context.perf) {
    log_walk_span(context, "story.element_info", start);
    log_walk_count(context, "story.classes", "count", info.classes.size());
    log_walk_count(context, "story.attrs", "count", info.attributes.size());
  }
  const std::optional<std::string_view> inline_style = inline_style_of(tree, node);
  if (inline_style) log_walk_count(context, "story.inline_style", "count", 1);
  std::optional<std::string> data_vd;
  if (const std::string* text = tree.attribute(node, "data-vd")) data_vd = *text;

  start = walk_clock(context);
  // Siblings styled under one parent object share the cascade's result where nothing of their own enters it.
  // Elements that would be styled alone skip the cache, which would keep their styles as long as the parent's.
  const bool share = state.child_styles && state.child_styles->parent == &parent_style && !inline_style &&
                     !context.resolver->debug_logger;
  // A shared style is used where it lies (the siblings' cache keeps it for as long as this walk runs); it is
  // copied only if this element changes it below. An own style lives on the heap: a style is large, and this
  // frame is repeated at every level of nesting on the stack of each thread that walks a document.
  std::shared_ptr<const ComputedStyle> shared_style;
  std::unique_ptr<ComputedStyle> own_style;
  if (share) {
    shared_style = context.resolver->compute_style_shared(state.child_styles->cache, info, parent_style,
                                                          std::nullopt, state.ancestors);
  } else {
    // new rather than make_unique: the returned style is built in the heap object, not in a temporary here.
    own_style.reset(new ComputedStyle(context.resolver->compute_style(info, parent_style, inline_style,
                                                                      state.ancestors)));
  }
  const ComputedStyle* current = own_style ? own_style.get() : shared_style.get();
  const auto writable = [&]() -> ComputedStyle& {
    if (!own_style) {
      own_style = std::make_unique<ComputedStyle>(*shared_style);
      current = own_style.get();
    }
    return *own_style;
  };
  info.apply_computed_container_style(*current);
  log_walk_span(context, "story.style.compute", start);

  // A flex or grid item's basis and sizes. A grid item's basis is its width (flex-basis does not apply in a
  // grid), which then leaves the box when it has content. In a flex row the item's width is its main size, which
  // the row decides: the width leaves the box unless the box would then vanish (an empty box sized by nothing
  // else), and replaced elements keep it as their own size.
  FlexItemSizing flex_sizing;
  const bool out_of_flow =
      current->position == style::PositionMode::Absolute || current->position == style::PositionMode::Fixed;
  // An absolutely positioned box's percentages refer to its containing block's padding box, which layout knows;
  // an in-flow box's only to a parent whose height does not depend on its content.
  if (!out_of_flow && percent_heights_need_resolving(*current, state.containing_height)) {
    resolve_percent_heights(writable(), state.containing_height);
  }
  if (out_of_flow) {
    // A box taken out of the flow is block-level whatever its display: placed where its offsets put it, it
    // holds no place in its parent's line.
    if (const DisplayMode blockified = flex_item_display(current->display); blockified != current->display) {
      writable().display = blockified;
    }
  }
  if (is_flex_or_grid(parent_style.display) && !out_of_flow) {
    if (const DisplayMode blockified = flex_item_display(current->display); blockified != current->display) {
      writable().display = blockified;
    }
    // A percentage of the container's height is one of an indefinite height while the container's own height
    // is auto: it behaves as auto, and is not taken from whatever height the item is measured or drawn in.
    if (parent_style.height.is_unset()) {
      const auto indefinite = [](const flowable::LengthSpec& l) { return !l.is_unset() && l.depends_on_reference(); };
      if (indefinite(current->height)) writable().height = flowable::LengthSpec::Auto();
      if (indefinite(current->min_height)) writable().min_height = flowable::LengthSpec::Auto();
      if (indefinite(current->max_height)) writable().max_height = flowable::LengthSpec::Auto();
    }
    flex_sizing = flex_item_sizing(*current, parent_style);
    const bool has_width = current->width.kind() != flowable::LengthKind::Auto;
    const bool grid_parent =
        parent_style.display == DisplayMode::Grid || parent_style.display == DisplayMode::InlineGrid;
    // A grid item keeps its width on its box, inside its column.
    if (!grid_parent && has_width && parent_style.flex_direction == flowable::FlexDirectionMode::Row &&
        !is_replaced_picture(info.tag)) {
      if (node_has_renderable_content(tree, node) || !paints_or_sizes_nothing(*current, true)) {
        writable().width = flowable::LengthSpec::Auto();
      }
    }
    // The row resolved the item's percentage limits against the container: kept on the box as well, they would be
    // taken again of the item's own main size (a quarter of a quarter).
    if (!grid_parent && parent_style.flex_direction == flowable::FlexDirectionMode::Row &&
        !is_replaced_picture(info.tag)) {
      const auto relative = [](const flowable::LengthSpec& l) { return !l.is_unset() && l.depends_on_reference(); };
      if (relative(current->max_width)) writable().max_width = flowable::LengthSpec::Auto();
      if (relative(current->min_width)) writable().min_width = flowable::LengthSpec::Auto();
    }
  }
  // A cell of a table made of display values is as wide as its column, which the row sizes from the cell's width:
  // kept on the cell's own box as well, a percentage would be taken again of the column.
  const bool css_cell = current->display == DisplayMode::TableCell &&
                        (is_table_display(parent_style.display) || parent_style.display == DisplayMode::TableRow);
  if (css_cell && current->width.kind() != flowable::LengthKind::Auto) writable().width = flowable::LengthSpec::Auto();
  // Its height is a minimum, as a table part's is: taller content makes the cell (and its row) taller. What it
  // holds still refers to the height given.
  std::optional<ContainingHeight> cell_containing;
  if (css_cell && !current->height.is_unset()) {
    cell_containing = containing_height_of(*current, state.containing_height);
    height_as_minimum(writable());
  }
  for (const std::string& cls : info.classes) {
    if (cls == "keep-together") writable().break_inside = flowable::BreakInside::Avoid;
  }
  const ComputedStyle& style = *current;
  // The children (generated content included) refer to this box from here to the end of the element.
  const ContainingHeightScope containing_scope(
      state, cell_containing ? *cell_containing : containing_height_of(style, state.containing_height));
  const OffsetDirectionsScope directions(state, directions_inside(style, state.directions, state.ancestors.empty()));
  // An inline element's text stands in the lines of the block holding the outermost inline element around it; any
  // other element's content fills lines of its own.
  const bool in_parent_lines = style.display == DisplayMode::Inline || style.display == DisplayMode::Contents;
  const LineBlockScope line_block(
      state, in_parent_lines ? (state.line_block.style ? state.line_block.style : &parent_style) : nullptr);
  // The root and body fonts are the document's own ("the document's text is drawn in ..."), not an element's.
  const bool font_chosen_here =
      info.tag != "html" && info.tag != "body" && style.font_family != parent_style.font_family;
  const OwnerPairs owner_pairs = authored_owner_metadata(info, state.ancestors, style, data_vd, font_chosen_here);

  if (style.display == DisplayMode::None) return {};
  if (context.image_warnings) {
    for (const flowable::BackgroundPaint& layer : style.background_layers) {
      if (const auto* image = std::get_if<flowable::BackgroundPaint::Image>(&layer.value)) {
        note_image_reference(context, image->source, false);
      }
    }
  }
  FilteredBoxScope filtered_scope(context, state, node, style);

  const bool list_item = style.display == DisplayMode::ListItem || style.display == DisplayMode::InlineListItem;
  const auto depth = static_cast<uint32_t>(state.ancestors.size());
  if (style.display != DisplayMode::Contents) {
    apply_style_counters_for_node(tree, node, style, state.counters, counter_lookup(context, state, info), depth);
    if (list_item) apply_list_item_increment(style, state.counters);
  }

  const std::string& tag = info.tag;
  const bool form_control = is_form_control_with_shown_text(tag);
  // An object or embed naming a picture is drawn as an img of it; an object naming anything else shows its
  // content, the fallback browsers show.
  std::optional<LayoutItems> embedded;
  if (tag == "object" || tag == "embed") {
    embedded = embedded_picture_items(node, style, context, definite_content_height(parent_style), state.icon_name);
  }
  const bool picture = is_replaced_picture(tag) || embedded.has_value();
  const bool replaced = tag == "br" || picture || form_control;

  // ::before is the element's first child: its counter changes stay for the children and what follows. ::after
  // is its last: the paths below take it live once the children are walked. Replaced elements never show them.
  LayoutItems before;
  std::string before_text;
  AfterPseudo after;
  if (context.resolver->has_pseudo_element_rules && !picture && !form_control) {
    before = pseudo_items_for(info, style, style::PseudoElement::Before, state.counters, state, context, depth + 1,
                              &before_text);
    after = AfterPseudo(info, style, state.counters, state, context, depth + 1);
    const auto shown = [](const LayoutItems& items) {
      return std::any_of(items.begin(), items.end(), pseudo_item_shown);
    };
    if (shown(before) || shown(after.items())) filtered_scope.note_shown();
  }

  state.ancestors.push_back(info);
  const OpenGroupScope group_scope(state, style);
  // A link drawn only as a picture: the picture takes the link's name (its aria-label, its hidden labels).
  const IconNameScope icon_scope(state, tag == "a" ? icon_link_name(node, style, state, context) : std::nullopt);

  const PseudoParts pseudo{&info,  &state, &before, &before_text,
                           &after, depth,  style.visibility == style::VisibilityMode::Visible};
  if ((style.display == DisplayMode::Inline || style.display == DisplayMode::Contents) && !replaced) {
    // An inline element holding an image or hidden text among its words (line breaks too) gives them as one row,
    // spaces kept. So does one drawn apart from its parent's text (hidden by visibility in a pre) whose white space
    // keeps a line feed it holds: its lines are lines of the row it stands in, so what follows it starts after its
    // last; and one holding a line break that is itself a piece of a row, which a box of its lines would not be.
    // Otherwise its generated text joins the words it borders, in its line ("Note:" of a title set inline
    // beside the note's paragraphs).
    const bool lines_apart = style.visibility != parent_style.visibility &&
                             holds_kept_line_feed(tree, node, style.white_space);
    const bool row = lines_apart || inline_row_content(node, style, state, context, /*line_breaks=*/true) ||
                     (row_piece && has_line_break_child(tree, node) &&
                      inline_or_replaced_children_only(node, style, state, context, /*line_breaks=*/true));
    LayoutItems items = row
                            ? inject_pseudo_items(before, inline_row_children(node, style, state, context),
                                                  after.live_items())
                            : children_with_pseudo(node, style, pseudo, state, context);
    items = with_relative_offsets(with_inline_box(std::move(items), style, context), style,
                                  directions.outer().block, state,
                                  style.position == style::PositionMode::Relative &&
                                      ends_with_line_break(tree, node, style.white_space));
    state.ancestors.pop_back();
    state.counters.close_scopes_deeper_than(depth);
    return items;
  }

  const assets::AssetBundle* bundle = context.bundle.get();
  LayoutItems items;
  if (list_item) {
    items = list_item_element_items(node, info, style, pseudo, state, context);
  } else if (is_flex_or_grid(style.display) && lays_out_own_children(tag) && !is_list_tag(tag) && tag != "li") {
    // The display decides before the tag: any element (a p, a form, a custom element) whose display is flex or
    // grid is that container; its children are its items, never a line of text. A p or heading keeps its role.
    items = flex_container_flowables(node, style, state, context, heading_role(tag), &pseudo);
  } else if (auto role = heading_role(tag)) {
    items = heading_or_paragraph_items(node, style, *role, state, context, pseudo);
  } else if (tag == "br") {
    items = line_break_items(style);
  } else if (tag == "hr") {
    items = rule_items(style);
  } else if (is_list_tag(tag) && is_flex_or_grid(style.display)) {
    // The author's display wins over the list layout: the items are flex items (list-items keep their markers),
    // numbered from the list's own start.
    open_list_item_scope(tree, node, tag, style, state.counters, depth);
    items = flex_container_flowables(node, style, state, context, "L", &pseudo);
    state.counters.close_scopes_deeper_than(depth);
  } else if (is_list_tag(tag)) {
    // The list's own generated text is tagged into its items: a list holds items only.
    open_list_item_scope(tree, node, tag, style, state.counters, depth);
    LayoutItems list = list_flowables(node, style, state, context);
    items = container_flowables_with_role(inject_pseudo_items(list_pseudo_items(before, style), std::move(list),
                                                              list_pseudo_items(after.live_items(), style)),
                                          style, "L", bundle);
  } else if (tag == "pre") {
    items = pre_items(node, style, state, context, pseudo);
  } else if (tag == "img") {
    if (const std::optional<ImgSource> source = img_source(context, node)) note_image_reference(context, source->url);
    note_image_without_alt(context, node);
    items = image_element_items(node, style, context, definite_content_height(parent_style),
                                std::exchange(state.icon_name, std::nullopt));
  } else if (tag == "svg") {
    note_image_without_alt(context, node);
    items = inline_svg_items(node, style, context, definite_content_height(parent_style),
                             std::exchange(state.icon_name, std::nullopt));
  } else if (embedded) {
    items = std::move(*embedded);
  } else if (tag == "iframe") {
    items = iframe_element_items(node, style, context, definite_content_height(parent_style));
  } else if (form_control) {
    items = form_control_items(node, tag, style, context);
  } else if (tag == "table") {
    // Generated content of the table stands before and after its box.
    items = inject_pseudo_parts(pseudo, table_element_items(node, style, containing_scope.outer(), state, context));
  } else if (tag == "li" && is_flex_or_grid(style.display)) {
    // An li the author lays out as a flex or grid box: that box is the item's body, in an item of its own.
    items = flex_container_flowables(node, style, state, context, "LBody", &pseudo);
    for (LayoutItem& item : items) {
      std::vector<flowable::FlowableBox> body;
      body.push_back(std::move(item.flowable));
      item.flowable = flowable::group_if_plain(
          flowable::ContainerFlowable::new_pt(std::move(body), style.font_size, style.root_font_size)
              .with_tag_role("LI"));
    }
  } else if (tag == "li" && !is_table_display(style.display)) {
    // An li the author displays as a block or an inline-block: an item without a marker.
    items = list_item_element_items(node, info, style, pseudo, state, context);
  } else if (is_listed_block_tag(tag) || style.display == DisplayMode::Block ||
             style.display == DisplayMode::InlineBlock) {
    // Any other element laid out as a block (a figure, a custom element) is a box as the listed ones are: its
    // size, background and borders are drawn, not only its content.
    const std::optional<std::string_view> box_role = definition_list_container_role(tag);
    std::optional<DescendantGeneratedText> generated = generated_text_hook(style, state, context);
    const std::string_view text_role = definition_list_inline_text_role(tag).value_or("P");
    const bool text_in_role_box = tag == "dl";
    if (is_table_display(style.display)) {
      items = inject_pseudo_parts(pseudo, table_container_flowables(node, style, state, context));
    } else if ((style.display == DisplayMode::Block || style.display == DisplayMode::InlineBlock) &&
               !pseudo.hold_box() && inline_children_only(node, style, state, context) &&
               !lone_element_beside_undisplayed(tree, node, style.white_space, state.undisplayed)) {
      // The text gets a paragraph's structure element, as the text of a p does: tagged output leaves no text
      // outside the structure tree.
      items = inline_text_block_items(node, style, text_role, text_in_role_box ? box_role : std::nullopt, context,
                                      pseudo,
                                      extract_text(tree, node, style.white_space, hook_of(generated), &state));
    } else if (std::optional<std::string> text =
                   (style.display == DisplayMode::Block || style.display == DisplayMode::InlineBlock) &&
                           !pseudo.hold_box()
                       ? inline_text_with_line_breaks(node, style, state, context, hook_of(generated))
                       : std::nullopt) {
      // Lines joined across br keep the role P that their text nodes had when built one by one, so tagged
      // output keeps them as paragraphs.
      items = inline_text_block_items(node, style, text_role, text_in_role_box ? box_role : std::nullopt, context,
                                      pseudo, std::move(text));
    } else {
      // Text beside images (or other pieces a line holds whole) is one line of inline items, as in a p.
      // (Here a block's children are not all inline: those went to the paths above.)
      const bool row = (style.display == DisplayMode::Block || style.display == DisplayMode::InlineBlock) &&
                       tag != "dl" && !pseudo.boxed() &&
                       inline_or_replaced_children_only(node, style, state, context);
      LayoutItems children;
      if (tag == "dl") {
        LayoutItems terms = definition_list_children_flowables(node, style, state, context);
        children = inject_pseudo_items(list_pseudo_items(before, style), std::move(terms),
                                       list_pseudo_items(after.live_items(), style));
      } else if (row) {
        children = inject_pseudo_parts_in_row(pseudo, inline_row_children(node, style, state, context), style,
                                              context);
      } else {
        children = children_with_pseudo(node, style, pseudo, state, context);
      }
      // An inline-block that adds nothing around one line of inline content (an image among text, say) gives
      // its content to the line as other inline-block elements do: an auto-width box would take a whole line.
      if (style.display == DisplayMode::InlineBlock && !box_role && box_adds_nothing(style) && row) {
        items = std::move(children);
      } else {
        items = container_flowables_with_role(std::move(children), style, box_role, bundle);
      }
    }
  } else if (is_table_display(style.display)) {
    items = inject_pseudo_parts(pseudo, table_container_flowables(node, style, state, context));
  } else {
    items = inject_pseudo_parts(pseudo, collect_children_joining_inline_runs(node, style, state, context));
  }
  if (state.icon_name) name_icon_box(items, style, state);
  return finish_element_items(std::move(items), style, owner_pairs, flex_sizing, directions.outer(), state);
}

}  // namespace vellumdex::html
