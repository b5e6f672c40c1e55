#include "html/list_items.h"

#include <charconv>

#include "core/image_source.h"
#include "core/utf8.h"
#include "html/block_container.h"
#include "html/generated_content.h"
#include "html/image_warnings.h"
#include "html/list_item_tags.h"
#include "html/list_markers.h"
#include "html/marker_shapes.h"
#include "html/story_paragraphs.h"
#include "html/story_text.h"
#include "layout/paint/background_paint_flowable.h"
#include "layout/boxes/container_flowable.h"
#include "layout/boxes/image_flowable.h"
#include "layout/boxes/list_item_flowable.h"
#include "layout/boxes/tagged_group_flowable.h"
#include "layout/text/paragraph.h"
#include "layout/boxes/spacer_flowable.h"
#include "svg/svg_flowable.h"
#include "svg/svg_raster.h"

namespace vellumdex::html {

namespace {

using style::DisplayMode;

const Pt kMarkerGap = Pt::new_pt(4);

bool visible(const style::ComputedStyle& s) { return s.visibility == style::VisibilityMode::Visible; }

// Only list items count in a list and carry markers.
bool is_list_item(const style::ComputedStyle& s) {
  return s.display == DisplayMode::ListItem || s.display == DisplayMode::InlineListItem;
}

bool is_inline_level(DisplayMode d) {
  return d == DisplayMode::Inline || d == DisplayMode::InlineBlock || d == DisplayMode::InlineTable ||
         d == DisplayMode::InlineFlex || d == DisplayMode::InlineGrid;
}

// Unicode white space that may surround a start value.
std::string_view trim_unicode_space(std::string_view s) {
  auto space_prefix = [](std::string_view t) -> size_t {
    if (t.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(t[0]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0d)) return 1;
    if (t.starts_with("\xc2\x85") || t.starts_with("\xc2\xa0")) return 2;
    if (t.starts_with("\xe1\x9a\x80") || t.starts_with("\xe3\x80\x80") || t.starts_with("\xe2\x80\xa8") ||
        t.starts_with("\xe2\x80\xa9") || t.starts_with("\xe2\x80\xaf") || t.starts_with("\xe2\x81\x9f")) {
      return 3;
    }
    if (t.size() >= 3 && t[0] == '\xe2' && t[1] == '\x80' && static_cast<unsigned char>(t[2]) >= 0x80 &&
        static_cast<unsigned char>(t[2]) <= 0x8a) {
      return 3;
    }
    return 0;
  };
  auto space_suffix = [&](std::string_view t) -> size_t {
    for (size_t n : {size_t{1}, size_t{2}, size_t{3}}) {
      if (t.size() >= n && space_prefix(t.substr(t.size() - n)) == n) return n;
    }
    return 0;
  };
  while (size_t n = space_prefix(s)) s.remove_prefix(n);
  while (size_t n = space_suffix(s)) s.remove_suffix(n);
  return s;
}

// The marker flowables take the item's pagination, visibility and the Lbl role.
flowable::FlowableBox image_marker(std::string source, Pt side, const style::ComputedStyle& style,
                                   std::optional<Size> intrinsic) {
  flowable::ImageFlowable image(std::move(source), side, side);
  image.intrinsic_size = intrinsic;
  image.object_fit = flowable::ObjectFitMode::Fill;
  image.object_position = {flowable::BackgroundAnchor::Start, flowable::LengthSpec::Points(Pt{}),
                           flowable::BackgroundAnchor::Start, flowable::LengthSpec::Points(Pt{})};
  image.font_size = style.font_size;
  image.root_font_size = style.root_font_size;
  image.pagination_record = pagination_of(style);
  image.visible = visible(style);
  return std::make_unique<flowable::ImageFlowable>(std::move(image).with_tag_role("Lbl"));
}

ListMarker item_marker(const style::ElementInfo& info, const style::ComputedStyle& style, bool ordered,
                       uint64_t number, const std::vector<style::ElementInfo>& ancestors,
                       const CounterState& counters, const WalkContext& context) {
  ListMarker marker;
  // Only a list item has a marker: an item the author displays as a block, inline box or anything else has none.
  if (!is_list_item(style)) return marker;
  if (auto pseudo = marker_prefix_from_pseudo(info, style, ancestors, counters, context)) {
    if (*pseudo) {
      marker.kind = ListMarker::Kind::Text;
      marker.text = std::move(**pseudo);
    }
    return marker;
  }
  if (flowable::FlowableBox image = list_marker_image_flowable(style, context)) {
    marker.kind = ListMarker::Kind::Image;
    marker.image = std::move(image);
    return marker;
  }
  if (std::optional<std::string> text = list_marker_prefix(style, ordered, number)) {
    marker.kind = ListMarker::Kind::Text;
    marker.text = std::move(*text);
  }
  return marker;
}

std::string pseudo_text(const std::string* text) { return text != nullptr ? *text : std::string(); }

// The item's ::before on the live counters (they reach the item's content) and its ::after, taken live after
// the content. Styled against the chain without the item.
struct ItemPseudo {
  LayoutItems before;
  std::string before_text;
  AfterPseudo after;

  PseudoParts parts(const style::ElementInfo& info, const style::ComputedStyle& style, WalkState& state,
                    uint32_t depth) {
    return PseudoParts{&info,  &state, &before, &before_text,
                       &after, depth,  style.visibility == style::VisibilityMode::Visible};
  }
};

void item_pseudo(const style::ElementInfo& info, const style::ComputedStyle& style, uint32_t depth,
                 WalkState& state, const WalkContext& context, ItemPseudo& out) {
  if (!context.resolver->has_pseudo_element_rules) return;
  out.before = pseudo_items_for(info, style, style::PseudoElement::Before, state.counters, state, context, depth + 1,
                                &out.before_text);
  out.after = AfterPseudo(info, style, state.counters, state, context, depth + 1);
}

bool has_pseudo(const PseudoParts& pseudo) {
  return (pseudo.before != nullptr && !pseudo.before->empty()) ||
         (pseudo.after != nullptr && !pseudo.after->items().empty());
}

// The ::after text once the content before it is gathered.
std::string live_after_text(const PseudoParts& pseudo) {
  return pseudo.after != nullptr ? pseudo.after->live_text() : std::string();
}

// The body's content: inline content (with the item's generated text around it) as one paragraph, else its
// children one by one with the ::before and ::after items around them.
std::vector<flowable::FlowableBox> item_body_flowables(NodeId node, const style::ComputedStyle& style,
                                                       const PseudoParts& pseudo, WalkState& state,
                                                       const WalkContext& context) {
  std::vector<flowable::FlowableBox> flowables;
  if (!has_pseudo(pseudo)) {
    if (auto paragraph = inline_content_paragraph(node, style, state, context)) {
      flowables.push_back(std::make_unique<flowable::Paragraph>(std::move(*paragraph)));
      return flowables;
    }
  } else if (!pseudo.hold_box() && inline_children_only(node, style, state, context)) {
    std::optional<DescendantGeneratedText> generated = generated_text_hook(style, state, context);
    std::string text = pseudo_text(pseudo.before_text) +
                       extract_text(*context.tree, node, style.white_space, hook_of(generated), &state);
    text += live_after_text(pseudo);
    if (!text.empty()) {
      flowables.push_back(std::make_unique<flowable::Paragraph>(build_paragraph(std::move(text), style, "P", context)));
    }
    return flowables;
  }
  // Text beside images is one line of inline items, as in a p; so is text beside generated text that shows
  // where the item's text does not.
  if (!pseudo.boxed() && (pseudo.hold_box() ? inline_or_replaced_children_only(node, style, state, context)
                                            : inline_row_content(node, style, state, context))) {
    LayoutItems children = inline_row_children(node, style, state, context);
    return layout_children_to_flowables(inject_pseudo_parts_in_row(pseudo, std::move(children), style, context),
                                        std::nullopt);
  }
  return layout_children_to_flowables(children_with_pseudo(node, style, pseudo, state, context), std::nullopt);
}

// The inside form: the marker and the item's inline text as one LBody paragraph.
std::optional<flowable::FlowableBox> inside_paragraph(NodeId item, const ListMarker& marker,
                                                      const style::ComputedStyle& style, WalkState& state,
                                                      const WalkContext& context, const PseudoParts& pseudo) {
  if (style.list_style_position != style::ListStylePositionMode::Inside || marker.kind != ListMarker::Kind::Text) {
    return std::nullopt;
  }
  // A glyph the text cannot draw is drawn as a shape beside the text: a paragraph can only hold it as a "?".
  if (undrawable_glyph_marker_shape(marker.text, style, context)) return std::nullopt;
  if (pseudo.hold_box() || !inline_children_only(item, style, state, context)) return std::nullopt;
  std::optional<DescendantGeneratedText> generated = generated_text_hook(style, state, context);
  std::string text = marker.text + pseudo_text(pseudo.before_text) +
                     extract_text(*context.tree, item, style.white_space, hook_of(generated), &state);
  text += live_after_text(pseudo);
  return std::make_unique<flowable::Paragraph>(build_paragraph(std::move(text), style, "LBody", context));
}

flowable::FlowableBox body_box(std::vector<flowable::FlowableBox> flowables, const style::ComputedStyle& style) {
  auto body = flowable::ContainerFlowable::new_pt(std::move(flowables), style.font_size, style.root_font_size);
  body.containing_block = style.position != style::PositionMode::Static || !style.transform.empty();
  body.visible = visible(style);
  body.pagination_record = pagination_of(style);
  return flowable::group_if_plain(std::move(body).with_tag_role("LBody"));
}

// Marker and body side by side, or the body alone.
flowable::FlowableBox assemble(ListMarker marker, flowable::FlowableBox body, const style::ComputedStyle& style,
                               const WalkContext& context) {
  std::optional<flowable::ListItemFlowable> item;
  switch (marker.kind) {
    case ListMarker::Kind::None:
      return body;
    case ListMarker::Kind::Image:
      item.emplace(std::move(marker.image), std::move(body), kMarkerGap);
      break;
    case ListMarker::Kind::Text:
      if (std::optional<flowable::MarkerShape> shape = undrawable_glyph_marker_shape(marker.text, style, context)) {
        item.emplace(glyph_shape_marker(*shape, style, context), std::move(body), kMarkerGap);
      } else {
        item.emplace(build_paragraph(std::move(marker.text), style, "Lbl", context, /*transform=*/false),
                     std::move(body), kMarkerGap);
      }
      break;
  }
  item->pagination_record = pagination_of(style);
  return std::make_unique<flowable::ListItemFlowable>(std::move(*item));
}

// The item in its LI box: an inline box for inline-level items, block items otherwise. An item of a list, always
// inside the list's box, takes a plain LI box as a light group.
void wrap_item(flowable::FlowableBox flowable, const style::ComputedStyle& style, bool inline_box,
               const WalkContext& context, LayoutItems& out, bool in_list = false) {
  LayoutItems inner;
  LayoutItem item;
  item.flowable = std::move(flowable);
  item.basis = given_length(style.flex_basis);
  inner.push_back(std::move(item));
  const assets::AssetBundle* bundle = context.bundle.get();
  if (inline_box) {
    if (auto box = container_flowable_with_role(std::move(inner), style, "LI", bundle)) {
      LayoutItem wrapped;
      wrapped.kind = ItemKind::Inline;
      align_in_line(wrapped, style.vertical_align);
      wrapped.grow = style.flex_grow;
      wrapped.shrink = style.flex_shrink;
      wrapped.basis = given_length(style.flex_basis);
      wrapped.flowable = std::make_unique<flowable::ContainerFlowable>(std::move(*box));
      out.push_back(std::move(wrapped));
    }
    return;
  }
  if (in_list) {
    if (auto box = container_flowable_with_role(std::move(inner), style, "LI", bundle)) {
      LayoutItem wrapped;
      wrapped.grow = style.flex_grow;
      wrapped.shrink = style.flex_shrink;
      wrapped.basis = given_length(style.flex_basis);
      wrapped.flowable = flowable::group_if_plain(std::move(*box));
      out.push_back(std::move(wrapped));
    }
    return;
  }
  for (LayoutItem& wrapped : container_flowables_with_role(std::move(inner), style, "LI", bundle)) {
    out.push_back(std::move(wrapped));
  }
}

// One li (or list-item element) of a list.
void list_item_of_list(NodeId node, const style::ElementInfo& info, const style::ComputedStyle& style, bool ordered,
                       uint64_t ordinal, WalkState& state, const WalkContext& context, LayoutItems& out) {
  // The item's scopes reach its later sibling items and end with the list; what its children open ends with it.
  note_element_shown(context, state, style);
  const auto depth = static_cast<uint32_t>(state.ancestors.size());
  apply_counter_mutations(style.counter_reset, style, state.counters, depth);
  if (is_list_item(style)) apply_list_item_increment(style, state.counters);

  const bool inline_box = is_inline_level(style.display);
  ListMarker marker = item_marker(info, style, ordered, ordinal, state.ancestors, state.counters, context);
  ItemPseudo generated;
  item_pseudo(info, style, depth, state, context, generated);
  state.ancestors.push_back(info);
  const PseudoParts pseudo = generated.parts(info, style, state, depth);
  if (auto paragraph = inside_paragraph(node, marker, style, state, context, pseudo)) {
    wrap_item(std::move(*paragraph), style, inline_box, context, out, true);
  } else {
    std::vector<flowable::FlowableBox> flowables = item_body_flowables(node, style, pseudo, state, context);
    if (!flowables.empty()) {
      wrap_item(assemble(std::move(marker), body_box(std::move(flowables), style), style, context), style,
                inline_box, context, out, true);
    }
  }
  state.ancestors.pop_back();
  state.counters.close_scopes_deeper_than(depth);
}

}  // namespace

uint64_t list_start_ordinal(std::optional<std::string_view> start_attribute) {
  if (!start_attribute) return 1;
  std::string_view text = trim_unicode_space(*start_attribute);
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return 1;
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.front() == '-') return 1;
  return value == 0 ? 1 : value;
}

std::optional<std::optional<std::string>> marker_prefix_from_pseudo(const style::ElementInfo& item,
                                                                    const style::ComputedStyle& item_style,
                                                                    const std::vector<style::ElementInfo>& ancestors,
                                                                    const CounterState& counters,
                                                                    const WalkContext& context) {
  const std::optional<style::ComputedStyle> marker =
      context.resolver->compute_pseudo_style(item, item_style, ancestors, style::PseudoElement::Marker);
  if (!marker) return std::nullopt;
  std::optional<std::string> text = generated_content_text(*marker, counters);
  if (!text) return std::optional<std::string>{};
  return std::optional<std::string>{apply_text_transform(*text, marker->text_transform)};
}

flowable::FlowableBox list_marker_image_flowable(const style::ComputedStyle& style, const WalkContext& context) {
  const Pt side = std::max(style.font_size, Pt::new_pt(1));
  if (style.list_style_image_paint) {
    flowable::BackgroundPaintFlowable paint(*style.list_style_image_paint, side, side);
    paint.pagination_record = pagination_of(style);
    paint.visible = visible(style);
    return std::make_unique<flowable::BackgroundPaintFlowable>(std::move(paint).with_tag_role("Lbl"));
  }
  if (!style.list_style_image) return nullptr;
  const std::string source(trim_unicode_space(*style.list_style_image));
  if (source.empty()) return nullptr;
  note_image_reference(context, source);
  const assets::AssetBundle* bundle = context.bundle.get();
  std::optional<Size> intrinsic;
  if (auto pixels = assets::raster_image_intrinsic_dimensions(bundle, source)) {
    const Size size{Pt::from_f32(static_cast<float>(pixels->first) * 0.75f),
                    Pt::from_f32(static_cast<float>(pixels->second) * 0.75f)};
    if (size.width > Pt{} && size.height > Pt{}) intrinsic = size;
  }
  if (std::optional<std::string> svg = assets::load_svg_xml_from_image_source(bundle, source)) {
    if (context.svg_raster_fallback && svg::svg_needs_raster_fallback(*svg)) {
      if (auto uri = svg::rasterize_svg_to_data_uri(*svg, side, side)) {
        return image_marker(std::move(*uri), side, style, intrinsic);
      }
    }
    flowable::SvgFlowable flow = flowable::SvgFlowable::new_pt(side, side, std::move(*svg));
    flow.pagination_ = pagination_of(style);
    flow.as_form = context.svg_form_xobjects;
    flow.visible = visible(style);
    return std::make_unique<flowable::SvgFlowable>(std::move(flow).with_tag_role("Lbl"));
  }
  return image_marker(assets::renderable_image_source(bundle, source).value_or(source), side, style, intrinsic);
}

namespace {

bool is_list_tag(const DomTree& tree, NodeId node) {
  return tree.is_element_named(node, "ul") || tree.is_element_named(node, "ol") || tree.is_element_named(node, "menu");
}

// Whether an li below the element belongs to the list around it: one reached without passing a list, a list
// item or a table, whose li are their own. One pass over the subtree (a skipped subtree is jumped over).
bool holds_list_items(const DomTree& tree, NodeId element) {
  if (is_list_tag(tree, element) || tree.is_element_named(element, "table")) return false;
  const NodeId end = tree.subtree_end(element);
  for (NodeId id = element + 1; id < end;) {
    if (!tree.is_element(id)) {
      ++id;
    } else if (tree.is_element_named(id, "li")) {
      return true;
    } else if (is_list_tag(tree, id) || tree.is_element_named(id, "table")) {
      id = tree.subtree_end(id);
    } else {
      ++id;
    }
  }
  return false;
}

// The walk over a list's children. Nothing a list holds is dropped: its li (and list-item elements) become items;
// an element holding li of the list (a wrapper, such as the a the HTML parser puts around items after an
// unclosed <a id=x/>) is walked through in their place, its own box left out; everything else between items
// (text, inline and block elements) is built in order as anonymous blocks at the list's content edge.
class ListWalk {
 public:
  ListWalk(const style::ComputedStyle& list_style, bool ordered, uint64_t ordinal, WalkState& state,
           const WalkContext& context)
      : list_style_(list_style), ordered_(ordered), ordinal_(ordinal), state_(state), context_(context) {}

  // Recursion (through wrappers) is bounded by the DOM's depth cap; each level keeps its styles on the heap.
  void walk_children(NodeId parent, const style::ComputedStyle& parent_style) {
    const DomTree& tree = *context_.tree;
    // The children of one parent share their cascade's result where nothing of their own enters it (those
    // styled alone skip the cache, which would keep their styles as long as the parent's).
    style::StyleShareCache share;
    std::vector<NodeId> run;  // content between items, kept for one anonymous block
    bool run_shows = false;   // it holds an element or text that is not white space alone
    bool run_items = false;   // it holds li displayed inline
    const auto flush_run = [&] {
      if (run_shows) {
        LayoutItems items = collect_nodes_joining_inline_runs(run, parent_style, state_, context_);
        if (run_items && !items.empty()) {
          // A line of inline li is one item of the list in tagged output: a list holds only items.
          auto line = flowable::ContainerFlowable::new_pt(
              layout_children_to_flowables(std::move(items), std::nullopt, line_align_share(parent_style)),
              parent_style.font_size, parent_style.root_font_size);
          line.visible = visible(parent_style);
          std::vector<flowable::FlowableBox> body;
          body.push_back(flowable::group_if_plain(std::move(line).with_tag_role("LBody")));
          auto group = flowable::ContainerFlowable::new_pt(std::move(body), parent_style.font_size,
                                                           parent_style.root_font_size);
          group.visible = visible(parent_style);
          LayoutItem item;
          item.flowable = flowable::group_if_plain(std::move(group).with_tag_role("LI"));
          out_.push_back(std::move(item));
        } else {
          for (LayoutItem& item : tagged_into_items_before(std::move(items), list_style_)) {
            out_.push_back(std::move(item));
          }
        }
      }
      run.clear();
      run_shows = false;
      run_items = false;
    };
    for (NodeId child : tree.children(parent)) {
      if (!tree.is_element(child)) {
        // White space between items is no content; within a run it still parts words.
        if (tree.kind(child) != NodeKind::Text) continue;
        const bool blank = utf8::trim_ascii_whitespace(tree.text(child)).empty();
        if (blank && run.empty()) continue;
        run.push_back(child);
        run_shows = run_shows || !blank;
        continue;
      }
      style::ElementInfo info = walk_element_info(context_, state_, child);
      const std::optional<std::string_view> inline_style = inline_style_of(tree, child);
      const std::shared_ptr<const style::ComputedStyle> style =
          inline_style || context_.resolver->debug_logger
              ? std::make_shared<const style::ComputedStyle>(
                    context_.resolver->compute_style(info, parent_style, inline_style, state_.ancestors))
              : context_.resolver->compute_style_shared(share, info, parent_style, std::nullopt, state_.ancestors);
      info.apply_computed_container_style(*style);
      if (style->display == DisplayMode::None) continue;
      const bool list_item = style->display == DisplayMode::ListItem || style->display == DisplayMode::InlineListItem;
      const bool li = info.tag == "li";
      if (list_item || (li && style->display == DisplayMode::Contents)) {
        flush_run();
        item(child, std::move(info), *style);
      } else if (li && style->display != DisplayMode::Inline) {
        // An li the author displays otherwise than as a list item (a block, a flex row) is that box, built as
        // any element is; one displayed inline is inline content like any other and joins the run below.
        flush_run();
        for (LayoutItem& built : node_to_flowables(child, parent_style, state_, context_)) {
          out_.push_back(std::move(built));
        }
      } else if (style->display == DisplayMode::Contents || holds_list_items(tree, child)) {
        flush_run();
        state_.ancestors.push_back(std::move(info));
        walk_children(child, *style);
        state_.ancestors.pop_back();
        state_.counters.close_scopes_deeper_than(static_cast<uint32_t>(state_.ancestors.size()));
      } else {
        run.push_back(child);
        run_shows = true;
        run_items = run_items || li;
      }
    }
    flush_run();
  }

  LayoutItems take() { return std::move(out_); }

 private:
  void item(NodeId node, style::ElementInfo info, const style::ComputedStyle& style) {
    if (style.display == DisplayMode::Contents) {
      // An li of display contents gives its children as they are: no counters, no marker, no ordinal.
      state_.ancestors.push_back(std::move(info));
      for (NodeId grandchild : context_.tree->children(node)) {
        for (LayoutItem& built : node_to_flowables(grandchild, style, state_, context_)) {
          out_.push_back(std::move(built));
        }
      }
      state_.ancestors.pop_back();
      return;
    }
    list_item_of_list(node, std::move(info), style, ordered_, ordinal_, state_, context_, out_);
    if (ordinal_ < UINT64_MAX && is_list_item(style)) ++ordinal_;
  }

  const style::ComputedStyle& list_style_;
  const bool ordered_;
  uint64_t ordinal_;
  WalkState& state_;
  const WalkContext& context_;
  LayoutItems out_;
};

}  // namespace

LayoutItems list_flowables(NodeId list, const style::ComputedStyle& list_style, WalkState& state,
                           const WalkContext& context) {
  const DomTree& tree = *context.tree;
  const bool ordered = tree.is_element_named(list, "ol");
  uint64_t ordinal = 1;
  if (ordered) {
    const std::string* start = tree.attribute(list, "start");
    ordinal = list_start_ordinal(start ? std::optional<std::string_view>(*start) : std::nullopt);
  }
  ListWalk walk(list_style, ordered, ordinal, state, context);
  walk.walk_children(list, list_style);
  return walk.take();
}

LayoutItems list_item_element_items(NodeId element, const style::ElementInfo& info,
                                    const style::ComputedStyle& style, const PseudoParts& pseudo, WalkState& state,
                                    const WalkContext& context) {
  // The ::marker is styled against the chain that does not yet hold the element.
  std::vector<style::ElementInfo> outer(state.ancestors.begin(), state.ancestors.end() - 1);
  // An item of an ol that is not walked as a list (one laid out as a flex row) is numbered as the ol's are.
  const bool ordered = !outer.empty() && outer.back().tag == "ol";
  ListMarker marker = item_marker(info, style, ordered, current_list_item_counter_index(state.counters), outer,
                                  state.counters, context);
  const bool inline_box = style.display == DisplayMode::InlineListItem || is_inline_level(style.display);
  LayoutItems out;
  if (auto paragraph = inside_paragraph(element, marker, style, state, context, pseudo)) {
    wrap_item(std::move(*paragraph), style, inline_box, context, out);
    return out;
  }
  // The body is a plain box like the body of a ul/ol item: the element's own box (margins, padding, border,
  // background) is the LI box around marker and body, and drawing it on the body as well would double it.
  std::vector<flowable::FlowableBox> flowables = item_body_flowables(element, style, pseudo, state, context);
  flowable::FlowableBox body;
  if (!flowables.empty()) {
    body = body_box(std::move(flowables), style);
  } else {
    // An empty item keeps its marker on a body of no height.
    body = std::make_unique<flowable::Spacer>(Pt{});
  }
  wrap_item(assemble(std::move(marker), std::move(body), style, context), style, inline_box, context, out);
  return out;
}

}  // namespace vellumdex::html
