/*
 * Holds the shared steps of the walk: describing and aligning elements, collecting a node's
 * children, and turning item lists into flowables. collect_children asks node_to_flowables for the
 * items of each child and joins them in order, while the WalkState passed by reference carries
 * ancestors, counters and shared styles along. layout_children_to_flowables then consumes such a
 * list, taking the flowable out of each item. The logging helpers do nothing when the context has
 * no perf logger.
 */
#include "html/story_items.h"

#include <utility>

#include "html/open_line.h"

namespace vellumdex::html {

using flowable::VerticalAlign;

VerticalAlign vertical_align_from_style(style::VerticalAlignMode mode) {
  using M = style::VerticalAlignMode;
  switch (mode) {
    case M::Middle:
      return VerticalAlign::Middle;
    case M::Sub:
    case M::TextBottom:
    case M::Bottom:
      return VerticalAlign::Bottom;
    // These modes all give Top, as does a mode not listed; align_in_line sets a separate flag to
    // tell the line's top edge from the baseline.
    case M::Baseline:
    case M::Super:
    case M::TextTop:
    case M::Top:
      break;
  }
  return VerticalAlign::Top;
}

void align_in_line(LayoutItem& item, style::VerticalAlignMode mode) {
  item.vertical_align = vertical_align_from_style(mode);
  item.at_line_top = mode == style::VerticalAlignMode::Top || mode == style::VerticalAlignMode::TextTop;
}

flowable::Pagination pagination_of(const style::ComputedStyle& s) {
  // Filled by position, so the order must match the members of Pagination.
  return {s.orphans, s.widows, s.break_before, s.break_after, s.break_inside};
}

std::optional<flowable::LengthSpec> given_length(const flowable::LengthSpec& length) {
  if (length.is_unset()) return std::nullopt;
  return length;
}

style::ElementInfo walk_element_info(const WalkContext& context, WalkState& state, NodeId element) {
  // The sibling cache lives in the walk's state, so what it holds carries over from one element to
  // the next.
  return element_info(*context.tree, element, context.resolver->has_sibling_selectors, &state.sibling_cache);
}

std::optional<std::string_view> inline_style_of(const DomTree& tree, NodeId element) {
  const std::string* text = tree.attribute(element, "style");
  if (!text) return std::nullopt;
  // The view refers to the attribute's string and copies nothing, so it must not be kept longer
  // than the tree.
  return std::string_view(*text);
}

std::vector<flowable::FlowableBox> layout_children_to_flowables(LayoutItems items, std::optional<Pt> min_line_height,
                                                                float align_share) {
  std::vector<flowable::FlowableBox> result;
  result.reserve(items.size());
  std::vector<flowable::InlineChild> run;
  auto flush_run = [&] {
    if (run.empty()) return;
    auto row = flowable::InlineBlockLayoutFlowable::new_pt(std::move(run), Pt{}, min_line_height);
    row.align_share = align_share;
    result.push_back(std::make_unique<flowable::InlineBlockLayoutFlowable>(std::move(row)));
    // A vector that was moved from has no specified content, so it is set to empty before the next
    // run starts.
    run = {};
  };
  for (LayoutItem& item : items) {
    // Tested before the kind, so an item without a flowable neither adds anything nor splits a
    // run.
    if (!item.flowable) continue;
    if (item.kind == ItemKind::Inline) {
      flowable::InlineChild child{std::shared_ptr<const flowable::Flowable>(std::move(item.flowable)),
                                  item.vertical_align};
      child.at_line_top = item.at_line_top;
      child.ends_line = item.ends_line;
      child.bound_to_previous = item.bound_to_previous;
      run.push_back(std::move(child));
      continue;
    }
    // A block closes the run before it to keep the order: inline A, inline B, block C, inline D
    // become a row of A and B, then C, then a row of D.
    flush_run();
    result.push_back(std::move(item.flowable));
  }
  flush_run();
  return result;
}

float line_align_share(const style::ComputedStyle& style) {
  using style::TextAlignMode;
  // Direction matters only for start, end and the justified modes, which follow start: in
  // right-to-left text start gives 1 and end gives 0. Left, right and center hold in both
  // directions.
  const bool rtl = style.direction == style::DirectionMode::Rtl;
  switch (style.text_align) {
    case TextAlignMode::Center:
      return 0.5f;
    case TextAlignMode::Right:
      return 1.0f;
    case TextAlignMode::End:
      return rtl ? 0.0f : 1.0f;
    case TextAlignMode::Start:
    case TextAlignMode::Justify:
    case TextAlignMode::JustifyAll:
      return rtl ? 1.0f : 0.0f;
    case TextAlignMode::Left:
      break;
  }
  return 0.0f;
}

ChildStyleShareScope::ChildStyleShareScope(WalkState& state, const style::ComputedStyle& parent)
    : state_(state), share_{&parent, {}}, outer_(state.child_styles) {
  // Parents are compared by address, not by value. When the share is already open this scope
  // changes nothing, and its destructor leaves the state alone.
  if (outer_ != nullptr && outer_->parent == &parent) return;
  state_.child_styles = &share_;
  opened_ = true;
}

ChildStyleShareScope::~ChildStyleShareScope() {
  // Puts back the share that was open before, so nested scopes must end in the reverse of the
  // order they began.
  if (opened_) state_.child_styles = outer_;
}

LayoutItems collect_children(NodeId node, const style::ComputedStyle& parent_style, WalkState& state,
                             const WalkContext& context) {
  ChildStyleShare share{&parent_style, {}};
  // The destructor restores the outer share on every way out, an exception included; otherwise the
  // state would keep a pointer to a local that is gone.
  struct Restore {
    WalkState& state;
    ChildStyleShare* outer;
    ~Restore() { state.child_styles = outer; }
  } restore{state, std::exchange(state.child_styles, &share)};
  LayoutItems items;
  OpenLine line(parent_style);
  for (NodeId child : context.tree->children(node)) {
    // When the open line takes the br as its end, the br makes no items of its own; otherwise it
    // is built like any other child.
    if (context.tree->is_element_named(child, "br") && line.br_ends_line(items, state, context)) continue;
    LayoutItems child_items = node_to_flowables(child, parent_style, state, context);
    // The line must see the child's items here, before the loop below moves their contents into
    // the result.
    line.note(child, child_items, context);
    for (LayoutItem& item : child_items) items.push_back(std::move(item));
  }
  return items;
}

void log_walk_span(const WalkContext& context, std::string_view name, std::chrono::steady_clock::time_point start) {
  if (!context.perf) return;
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  context.perf->log_span_ms(name, context.doc_index, ms);
}

void log_walk_count(const WalkContext& context, std::string_view name, std::string_view key, uint64_t value) {
  if (!context.perf) return;
  context.perf->log_counts(name, context.doc_index, {{key, value}});
}

}  // namespace vellumdex::html
