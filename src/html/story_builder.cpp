/*
 * Turns one HTML text into a list of flowables in a fixed order of steps: parse, style html, style
 * body, collect the items below body, add the lifted fixed boxes, and group the items into rows.
 * One WalkState runs through all of it, and styling html and then body leaves both on its ancestor
 * chain before any child is visited. The WalkContext points at the local tree and at parts of that
 * state, so it is only good during the call.
 */
#include "html/story_builder.h"

#include <chrono>

#include "html/break_marks.h"
#include "html/generated_content.h"
#include "html/story_items.h"
#include "html/story_paragraphs.h"

namespace vellumdex::html {

using Clock = std::chrono::steady_clock;

namespace {

// Styles html or body: cascade, container state, counters (their scopes stay open for the whole walk), and
// the info joins the ancestors.
style::ComputedStyle style_outer_element(NodeId element, const style::ComputedStyle& parent, WalkState& state,
                                         const WalkContext& context, std::string_view span) {
  const auto start = walk_clock(context);
  style::ElementInfo info = walk_element_info(context, state, element);
  const std::optional<std::string_view> inline_style = inline_style_of(*context.tree, element);
  // The body's span starts here and leaves out the gathering of its element info; the root's span
  // starts at the top of the function and includes it.
  const auto cascade_start = span == "story.style.body" ? walk_clock(context) : start;
  style::ComputedStyle style = context.resolver->compute_style(info, parent, inline_style, state.ancestors);
  // html refers to the page area, whose height is given; body to html. Neither draws a box, but the boxes inside
  // take their percentage heights through them.
  resolve_percent_heights(style, state.containing_height);
  // The element's own percentages are resolved against the outer height first; only then is that
  // height replaced by the one its children refer to. Swapping the two steps would measure the
  // element against itself.
  state.containing_height = containing_height_of_box(style, state.containing_height, /*boxless=*/true);
  info.apply_computed_container_style(style);
  // Both callbacks capture locals by reference, and info is moved away below, so the lookup may
  // only be used during the counter call.
  CounterStyleLookup lookup;
  lookup.child_style = [&](NodeId child, const style::ComputedStyle& parent_style) {
    const style::ElementInfo child_info = walk_element_info(context, state, child);
    return context.resolver->compute_style(child_info, parent_style, inline_style_of(*context.tree, child),
                                           state.ancestors);
  };
  // The node passed in is ignored: the pseudo-element is styled as one of the element this
  // function was called for.
  lookup.pseudo_style = [&](NodeId, const style::ComputedStyle& s, int kind) {
    return context.resolver->compute_pseudo_style(info, s, state.ancestors, static_cast<style::PseudoElement>(kind));
  };
  // The element is not on the chain yet, so the chain's size is its own depth: 0 for html, and 1
  // for a body below it.
  apply_style_counters_for_node(*context.tree, element, style, state.counters, lookup,
                                static_cast<uint32_t>(state.ancestors.size()));
  state.ancestors.push_back(std::move(info));
  log_walk_span(context, span, cascade_start);
  return style;
}

}  // namespace

std::vector<flowable::FlowableBox> html_to_story_with_resolver_and_fonts_and_report(
    std::string_view html, const style::StyleResolver& resolver, std::shared_ptr<const font::FontRegistry> fonts,
    std::shared_ptr<const assets::AssetBundle> bundle, glyph_report::MissingGlyphReport* report,
    bool svg_form_xobjects, bool svg_raster_fallback, const perf::PerfLogger* perf, std::optional<size_t> doc_index,
    flowable::TableIdCounter& table_ids, ImageWarnings* image_warnings, std::optional<Pt> page_area) {
  const auto start = perf ? Clock::now() : Clock::time_point{};
  const DomTree tree = DomTree::parse(html, resolver.debug_logger ? &*resolver.debug_logger : nullptr);
  // These values fill the first nine members of WalkContext by position, so reordering the members
  // there means reordering them here.
  WalkContext context{&tree, &resolver, std::move(fonts), std::move(bundle), report, svg_form_xobjects,
                      svg_raster_fallback, perf, doc_index};
  context.image_warnings = image_warnings;
  context.inline_word_breaks = resolver.has_word_break_rules || tree_may_set_word_break(tree);
  if (perf) {
    log_walk_span(context, "story.parse_html", start);
    uint64_t elements = 0;
    for (NodeId id = 0; id < tree.size(); ++id) elements += tree.is_element(id) ? 1 : 0;
    perf->log_counts("story.nodes", doc_index, {{"nodes", tree.size()}, {"elements", elements}});
  }

  const style::ComputedStyle defaults = resolver.default_style();
  // Without an html element the default style stays the parent that body, or the document's
  // children, inherit from.
  style::ComputedStyle root = defaults;
  WalkState state;
  state.table_ids = &table_ids;
  state.containing_height = page_containing_height(page_area.value_or(resolver.page_area_height));
  // The context keeps pointers into state, so paragraphs read the values as they stand at each
  // point of the walk. State must therefore stay in place until the walk ends.
  context.walk_height = &state.containing_height;
  context.walk_line_block = &state.line_block;

  if (const NodeId html_element = tree.first_element_named("html"); html_element != kNoNode) {
    root = style_outer_element(html_element, defaults, state, context, "story.style.root");
  }
  LayoutItems items;
  float align_share = 0.0f;
  if (const NodeId body = tree.first_element_named("body"); body != kNoNode) {
    const style::ComputedStyle body_style = style_outer_element(body, root, state, context, "story.style.body");
    align_share = line_align_share(body_style);
    // Taken once html and body are on the chain: 2 when both exist, 1 for a body alone.
    state.top_depth = state.ancestors.size();
    const auto collect_start = walk_clock(context);
    // The body's ::before and ::after are blocks before and after its content. They are styled against the
    // chain above the body, as any element's are.
    LayoutItems before;
    AfterPseudo after;
    if (resolver.has_pseudo_element_rules) {
      // The body's info leaves the chain while its pseudo-elements are set up and goes back before
      // the children are collected, as their styles need body as the last ancestor.
      const style::ElementInfo info = std::move(state.ancestors.back());
      state.ancestors.pop_back();
      // With html above it, body is at depth 1, so its pseudo-elements get level 2, the level of
      // its children.
      const auto level = static_cast<uint32_t>(state.ancestors.size() + 1);
      before = pseudo_items_for(info, body_style, style::PseudoElement::Before, state.counters, state, context, level);
      after = AfterPseudo(info, body_style, state.counters, state, context, level);
      state.ancestors.push_back(info);
    }
    // A bare fragment ("Hello <b>world</b>") reads as one line, as in any block.
    items = collect_children_joining_inline_runs(body, body_style, state, context);
    // The ::after object is created before the children are walked, but its items are asked for
    // only here, after the walk.
    if (resolver.has_pseudo_element_rules) items = inject_pseudo_items(before, std::move(items), after.live_items());
    log_walk_span(context, "story.collect", collect_start);
  } else {
    const auto collect_start = walk_clock(context);
    // Without a body the document's own children are walked, and align_share keeps its 0, which
    // places rows at the left.
    items = collect_children(tree.document(), root, state, context);
    log_walk_span(context, "story.collect", collect_start);
  }
  // Fixed boxes gather in the state during the walk, so they can be added only once it is over,
  // and they follow the content in the flow.
  for (LayoutItem& item : state.lifted_fixed) items.push_back(std::move(item));
  log_walk_count(context, "story.items", "layout_items", items.size());
  log_walk_count(context, "story.line_pieces", "visited", state.line_pieces_seen);

  const auto group_start = walk_clock(context);
  // No minimum line height is given at this level. The result may be shorter than the item list,
  // since a run of inline items becomes one row.
  std::vector<flowable::FlowableBox> story = layout_children_to_flowables(std::move(items), std::nullopt, align_share);
  log_walk_span(context, "story.flowables", group_start);
  log_walk_count(context, "story.flowables", "flowables", story.size());
  return story;
}

}  // namespace vellumdex::html
