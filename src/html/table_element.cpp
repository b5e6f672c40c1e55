#include "html/table_element.h"

#include "core/utf8.h"
#include "html/block_container.h"
#include "html/generated_content.h"
#include "html/image_warnings.h"
#include "html/percent_heights.h"
#include "html/story_paragraphs.h"
#include "html/story_text.h"
#include "html/table_columns.h"
#include "html/table_rows.h"
#include "html/table_wrapper.h"
#include "layout/boxes/container_flowable.h"
#include "layout/boxes/tagged_group_flowable.h"

namespace vellumdex::html {

using style::ComputedStyle;

namespace {

bool keeps_spaces(style::WhiteSpaceMode mode) {
  using M = style::WhiteSpaceMode;
  return mode == M::Pre || mode == M::PreWrap || mode == M::BreakSpaces || mode == M::PreserveSpaces;
}

LayoutItem block_item(flowable::FlowableBox flowable) {
  LayoutItem item;
  item.flowable = std::move(flowable);
  return item;
}

}  // namespace

void tag_caption_of_table(flowable::Flowable& caption, uint32_t table_id) {
  if (auto* box = dynamic_cast<flowable::ContainerFlowable*>(&caption)) {
    box->table_part = std::make_shared<const flowable::TablePartTag>(
        flowable::TablePartTag{table_id, std::nullopt, std::nullopt, nullptr, std::nullopt});
  }
}

std::optional<flowable::FlowableBox> caption_box(NodeId caption, const ComputedStyle& caption_style,
                                                 WalkState& state, const WalkContext& context,
                                                 std::string_view before, std::string_view after) {
  std::optional<flowable::ContainerFlowable> box;
  if (inline_children_only(caption, caption_style, state, context)) {
    std::string text =
        extract_text(*context.tree, caption, caption_style.white_space, nullptr, &state);
    if (!before.empty() || !after.empty()) text = std::string(before) + text + std::string(after);
    const std::string_view trimmed = utf8::trim_ascii_whitespace(text);
    LayoutItems items;
    if (!trimmed.empty()) {
      if (!keeps_spaces(caption_style.white_space)) text = std::string(trimmed);
      items.push_back(paragraph_item(build_paragraph(std::move(text), caption_style, "Caption", context)));
    }
    // Without text the box still shows what it paints or sizes (a height and a background).
    box = container_flowable_with_role(std::move(items), caption_style, "Caption", context.bundle.get());
  } else {
    // Block children (a div holding the title) are laid out as in any block box; generated text on lines of its own.
    state.ancestors.push_back(walk_element_info(context, state, caption));
    LayoutItems items = collect_children_joining_inline_runs(caption, caption_style, state, context);
    state.ancestors.pop_back();
    const auto generated_line = [&](std::string_view text) {
      const std::string_view trimmed = utf8::trim_ascii_whitespace(text);
      return paragraph_item(build_paragraph(std::string(trimmed), caption_style, "Caption", context));
    };
    if (!utf8::trim_ascii_whitespace(before).empty()) items.insert(items.begin(), generated_line(before));
    if (!utf8::trim_ascii_whitespace(after).empty()) items.push_back(generated_line(after));
    box = container_flowable_with_role(std::move(items), caption_style, "Caption", context.bundle.get());
  }
  if (!box) return std::nullopt;
  return std::make_unique<flowable::ContainerFlowable>(std::move(*box));
}

// A caption of inline content whose generated text keeps its own visibility: its ::before, its text and its
// ::after as one row of inline items.
std::optional<flowable::FlowableBox> caption_row_box(NodeId caption, const style::ElementInfo& info,
                                                     const ComputedStyle& caption_style, uint32_t depth,
                                                     WalkState& state, const WalkContext& context) {
  std::string before_text;
  const LayoutItems before = pseudo_items_for(info, caption_style, style::PseudoElement::Before, state.counters,
                                              state, context, depth + 1, &before_text);
  AfterPseudo after(info, caption_style, state.counters, state, context, depth + 1);
  state.ancestors.push_back(info);
  const PseudoParts pseudo{&info,  &state, &before, &before_text,
                           &after, depth,  caption_style.visibility == style::VisibilityMode::Visible};
  LayoutItems items =
      inject_pseudo_parts_in_row(pseudo, inline_row_children(caption, caption_style, state, context), caption_style,
                                 context);
  state.ancestors.pop_back();
  std::optional<flowable::ContainerFlowable> box =
      container_flowable_with_role(std::move(items), caption_style, "Caption", context.bundle.get());
  if (!box) return std::nullopt;
  return std::make_unique<flowable::ContainerFlowable>(std::move(*box));
}

LayoutItems table_element_items(NodeId table, const ComputedStyle& given, const ContainingHeight& around,
                                WalkState& state, const WalkContext& context) {
  const DomTree& tree = *context.tree;
  // Its height in points where its containing block's is known (html's page area through a body of 100%, a
  // positioned box), so that its rows share it; its children still refer to the style as given.
  std::optional<ComputedStyle> sized;
  if (percent_heights_need_table_resolving(given, around)) {
    sized = given;
    const auto percentage = [](const flowable::LengthSpec& l) { return !l.is_unset() && l.depends_on_reference(); };
    const bool in_flow = given.position != style::PositionMode::Absolute &&
                         given.position != style::PositionMode::Fixed;
    // A height of the page area's makes the table the page's layout rather than data to keep together: it starts
    // where it stands, as in browsers. Kept whole, a table as tall as the page area would leave whatever stands
    // above it (an e-mail's preheader line) alone on a page.
    if (in_flow && around.known_from_page_area && (percentage(given.height) || percentage(given.min_height))) {
      sized->break_inside = flowable::BreakInside::Auto;
    }
    resolve_table_percent_heights(*sized, around);
  }
  const ComputedStyle& style = sized ? *sized : given;
  std::vector<flowable::FlowableBox> top, bottom;
  for (NodeId child : tree.children(table)) {
    if (!tree.is_element_named(child, "caption")) continue;
    const style::ElementInfo info = walk_element_info(context, state, child);
    const ComputedStyle caption_style =
        context.resolver->compute_style(info, given, inline_style_of(tree, child), state.ancestors);
    // The caption's counters and generated text ("Table " counter(t) ". "), in document order before the rows.
    const auto depth = static_cast<uint32_t>(state.ancestors.size());
    std::string before;
    std::string after;
    if (caption_style.display != style::DisplayMode::None) {
      note_element_shown(context, state, caption_style);
      apply_counter_mutations(caption_style.counter_reset, caption_style, state.counters, depth);
      if (generated_text_shown_apart(info, caption_style, state, context) &&
          inline_children_only(child, caption_style, state, context)) {
        // Generated text shown where the caption's text is not (or the reverse) keeps its own visibility: the
        // caption's line is a row of its pieces.
        if (auto box = caption_row_box(child, info, caption_style, depth, state, context)) {
          (caption_style.caption_side == style::CaptionSideMode::Top ? top : bottom).push_back(std::move(*box));
        }
        state.counters.close_scopes_deeper_than(depth);
        continue;
      }
      if (context.resolver->has_pseudo_element_rules) {
        before = pseudo_text_for(info, caption_style, style::PseudoElement::Before, state.counters, state, context,
                                 depth + 1);
        after = pseudo_text_for(info, caption_style, style::PseudoElement::After, state.counters, state, context,
                                depth + 1);
      }
      state.counters.close_scopes_deeper_than(depth);
    }
    std::optional<flowable::FlowableBox> box = caption_box(child, caption_style, state, context, before, after);
    if (!box) continue;
    (caption_style.caption_side == style::CaptionSideMode::Top ? top : bottom).push_back(std::move(*box));
  }

  flowable::TableFlowable t = table_flowable(table, style, state, context);
  t = std::move(t).with_tag_role("Table");
  t.border_collapse = style.border_collapse;
  t.border_spacing_h = style.border_spacing.x;
  t.border_spacing_v = style.border_spacing.y;
  t.layout_mode = style.table_layout == flowable::TableLayoutMode::Fixed && !style.width.is_unset()
                      ? flowable::TableLayoutMode::Fixed
                      : flowable::TableLayoutMode::Auto;
  t.rtl = style.direction == style::DirectionMode::Rtl;
  const SideBorders borders = side_borders_of(style);
  t.border_widths = borders.widths;
  t.border_colors = borders.colors;
  t.border_styles = borders.styles;
  t.border_hidden = borders.hidden;
  t.font_size = style.font_size;
  t.root_font_size = style.root_font_size;

  // The captions are tagged into the table's own element (the table names it by its id on every page), first
  // or last, though their boxes stand beside the table's.
  const auto in_table = [&t](flowable::FlowableBox caption) {
    tag_caption_of_table(*caption, t.table_id);
    const flowable::Pagination pagination = caption->pagination();
    return block_item(std::make_unique<flowable::TaggedGroupFlowable>(
        std::shared_ptr<const flowable::Flowable>(std::move(caption)), t.tag_role, pagination, false, t.table_id));
  };
  LayoutItems top_items, table_items, bottom_items;
  for (auto& f : top) top_items.push_back(in_table(std::move(f)));
  for (auto& f : bottom) bottom_items.push_back(in_table(std::move(f)));
  table_items.push_back(block_item(std::make_unique<flowable::TableFlowable>(std::move(t))));

  // Collapsed borders are drawn by the table, so the outer box draws none.
  ComputedStyle box_style = style;
  if (style.border_collapse == flowable::BorderCollapseMode::Collapse) box_style.border_width = style::SideLengths{};
  std::optional<flowable::ContainerFlowable> box =
      table_box_with_captions(std::move(top_items), std::move(table_items), std::move(bottom_items), box_style,
                              std::nullopt, context.bundle.get());
  LayoutItems out;
  if (!box) return out;
  // A table that fits no page starts where it stands, whatever keeps it whole.
  box->pagination_record.avoid_only_when_fitting = true;
  LayoutItem item;
  item.grow = style.flex_grow;
  item.shrink = style.flex_shrink;
  item.basis = given_length(style.flex_basis);
  item.flowable = std::make_unique<flowable::ContainerFlowable>(std::move(*box));
  out.push_back(std::move(item));
  return out;
}

}  // namespace vellumdex::html
