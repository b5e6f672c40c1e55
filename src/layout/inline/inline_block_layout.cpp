// The inline-block row's layout: lines by available width, the layout cache, wrap and intrinsic width.
#include <utility>

#include "layout/boxes/container_flowable.h"
#include "layout/boxes/container_layout.h"
#include "layout/boxes/meta_flowable.h"
#include "layout/boxes/positioned_flowables.h"
#include "layout/inline/inline_block_flowable.h"
#include "layout/perf_context.h"
#include "layout/text/paragraph.h"

namespace vellumdex::flowable {

std::shared_ptr<const InlineLayoutCache> InlineLayoutSlot::find(int64_t width_key) const {
  std::lock_guard<std::mutex> lock(mu_);
  if (entry_ && entry_->width_key == width_key) return entry_;
  return nullptr;
}

void InlineLayoutSlot::store(std::shared_ptr<const InlineLayoutCache> entry) {
  std::lock_guard<std::mutex> lock(mu_);
  entry_ = std::move(entry);
}

InlineBlockLayoutFlowable InlineBlockLayoutFlowable::new_pt(std::vector<InlineChild> children, Pt gap,
                                                            std::optional<Pt> min_line_height) {
  InlineBlockLayoutFlowable row;
  row.children = std::move(children);
  row.gap = gap;
  row.min_line_height = min_line_height;
  return row;
}

Pt InlineBlockLayoutFlowable::slot_width(const InlineChild& child, Pt W) {
  if (child.kept_for_row_width == W.to_millis()) return child.kept_width;
  // A child whose width is a share of the row's takes it from the row's width; any other shrinks to fit.
  const Flowable& f = *child.flowable;
  return f.width_relative_to_available() ? W : shrink_to_fit_width(f, W);
}

Pt InlineBlockLayoutFlowable::last_line_reach(const InlineChild& child, Pt slot) {
  // A box set at the line's top (on its baseline, the default, among them) sits on the baseline of its last line
  // of text: text overflowing a given height (a link of `height: 1.6rem` wrapping to three lines) makes its line
  // as tall as that text, so the next line does not draw over it. The box itself keeps its height.
  if (!child.flowable || child.valign != VerticalAlign::Top) return Pt{};
  return child.flowable->last_line_bottom(slot, kUnboundedHeight).value_or(Pt{});
}

namespace {

// A run of text set in the line as words are (a paragraph, also moved by relative offsets or carrying metadata),
// not a box of its own: the bottom of its first line, which the line sets on its baseline where a box sits on its
// last line. None for anything else.
std::optional<Pt> run_first_line_bottom(const Flowable& f) {
  if (const auto* moved = dynamic_cast<const RelativePositionedFlowable*>(&f)) {
    return run_first_line_bottom(*moved->inner);
  }
  if (const auto* meta = dynamic_cast<const MetaFlowable*>(&f)) return run_first_line_bottom(*meta->inner);
  const auto* text = dynamic_cast<const Paragraph*>(&f);
  if (text == nullptr || text->is_vertical()) return std::nullopt;
  return text->line_height();
}

// Where a run set over several lines ends, from its top left corner when drawn `slot` wide: where its last line's
// text ends, and that line's top. A run is text, a row of pieces, or a relatively moved inline element's pieces
// gathered in a plain box. None for anything that is no run, and for a run of one line unless `one_line` (the last
// piece of lines stacked by a line break is such a run of one line: the lines above it make the whole several).
struct RunEnd {
  Pt x;
  Pt top;
};
std::optional<RunEnd> run_last_line_end(const Flowable& f, Pt slot, Pt height, bool one_line = false);

// The plain box a relatively moved inline element's pieces are gathered in (its lines stacked where a line break
// parts them): several children, no width or edges of its own. An inline-block is a box of its own, not this.
bool gathers_pieces(const ContainerFlowable& box) {
  if (box.children.size() < 2 || box.width.kind() != LengthKind::Auto) return false;
  const ResolvedBox edges = box.resolve_box(Pt{});
  const Edges none{};
  return edges.margin == none && edges.border == none && edges.padding == none;
}

// Where the last line of such a box ends: its last piece's last line (one line of it counts), below the pieces
// before it. None when the last piece is no run.
std::optional<RunEnd> gathered_last_line_end(const ContainerFlowable& box, Pt slot) {
  const Flowable& last = box.children[box.children.size() - 1];
  if (last.out_of_flow()) return std::nullopt;
  const Pt last_height = last.wrap(slot, kUnboundedHeight).height;
  const std::optional<RunEnd> end = run_last_line_end(last, slot, last_height, /*one_line=*/true);
  if (!end) return std::nullopt;
  const Pt above = types::pt_max(box.cached_layout(slot, kUnboundedHeight).flow_height - last_height, Pt{});
  return RunEnd{end->x, above + end->top};
}

std::optional<RunEnd> run_last_line_end(const Flowable& f, Pt slot, Pt height, bool one_line) {
  const size_t fewest_lines = one_line ? 1 : 2;
  if (const auto* moved = dynamic_cast<const RelativePositionedFlowable*>(&f)) {
    if (const auto* box = dynamic_cast<const ContainerFlowable*>(moved->inner.get()); box && gathers_pieces(*box)) {
      return gathered_last_line_end(*box, slot);
    }
    return run_last_line_end(*moved->inner, slot, height, one_line);
  }
  if (const auto* meta = dynamic_cast<const MetaFlowable*>(&f)) {
    return run_last_line_end(*meta->inner, slot, height, one_line);
  }
  if (const auto* row = dynamic_cast<const InlineBlockLayoutFlowable*>(&f)) {
    // A row of its own (an inline element holding pictures beside its words, moved by relative offsets): where
    // the pieces of its last line end, as that line is aligned.
    const InlineLayoutCache layout = row->cached_layout(slot);
    if (layout.lines.size() < fewest_lines) return std::nullopt;
    const InlineLineLayout& last = layout.lines.back();
    Pt right;
    for (const InlineItemLayout& item : last.items) {
      const InlineChild& child = row->children[item.child_index];
      if (child.flowable && !child.flowable->out_of_flow()) right = types::pt_max(right, item.x + item.width);
    }
    const Pt shift = types::pt_max((slot - right) * row->align_share, Pt{});
    return RunEnd{shift + right, types::pt_max(layout.height - last.height, Pt{})};
  }
  const auto* text = dynamic_cast<const Paragraph*>(&f);
  if (text == nullptr || text->is_vertical() || text->line_span(slot).size() < fewest_lines) return std::nullopt;
  const std::optional<Pt> end = text->last_line_end(slot);
  if (!end) return std::nullopt;
  return RunEnd{*end, types::pt_max(height - text->line_height(), Pt{})};
}

// Where the last line of the run `before` stands in the row when it wrapped over several lines: where its
// text ends and that line's top, from the row's left and the line's top. None when `before` is no such run.
std::optional<RunEnd> end_of_wrapped_run(const InlineItemLayout& before, const Flowable* run, Pt W) {
  if (run == nullptr) return std::nullopt;
  // Measured at the width it is drawn at.
  const Pt drawn_w = run->width_relative_to_available() ? W : types::pt_min(before.width, W);
  const std::optional<RunEnd> end = run_last_line_end(*run, drawn_w, before.height);
  if (!end) return std::nullopt;
  return RunEnd{before.x + end->x, before.drop + end->top};
}

}  // namespace

void InlineBlockLayoutFlowable::set_on_baseline(InlineLineLayout& line, const std::vector<Pt>& reaches,
                                                const std::vector<InlineChild>& children) {
  // Where each box meets the baseline, from its top: a run of text by its first line, a box by its last.
  std::vector<Pt> meets(line.items.size());
  const auto on_baseline = [&](size_t k) {
    const InlineChild& child = children[line.items[k].child_index];
    return line.items[k].valign == VerticalAlign::Top && !child.at_line_top && reaches[k] > Pt{} &&
           !child.flowable->out_of_flow();
  };
  Pt lowest;
  for (size_t k = 0; k < line.items.size(); ++k) {
    if (!on_baseline(k)) continue;
    const std::optional<Pt> run = run_first_line_bottom(*children[line.items[k].child_index].flowable);
    meets[k] = run ? types::pt_min(*run, reaches[k]) : reaches[k];
    lowest = types::pt_max(lowest, meets[k]);
  }
  for (size_t k = 0; k < line.items.size(); ++k) {
    if (!on_baseline(k) || !(meets[k] < lowest)) continue;
    InlineItemLayout& item = line.items[k];
    item.drop = lowest - meets[k];
    line.height = types::pt_max(line.height, item.drop + item.height);
  }
}

std::shared_ptr<const InlineLayoutCache> InlineBlockLayoutFlowable::compute_layout(Pt W) const {
  auto out = std::make_shared<InlineLayoutCache>();
  out->width_key = W.to_millis();
  const Pt base = min_line_height.value_or(Pt{});
  // A line holding only boxes taken out of the flow (a positioned skip link alone in its block) has no height:
  // the line's own height comes with its first box in the flow.
  InlineLineLayout line{{}, Pt{}};
  std::vector<Pt> reaches;  // of the line's items
  bool line_flows = false;
  Pt cursor;
  // The line goes on beside the last line of a run of text wrapped over several lines: the run's item, and how far
  // below its top that last line stands. The items after it stand on that last line.
  std::optional<size_t> continued;
  Pt continued_top;
  // A picture (a box on the line's top with no text of its own) starts such a line; pictures, runs of text and
  // boxes out of the flow go on in it. A box with text would set the line's baseline, which the run's lines drawn
  // already cannot follow: it starts a line of its own, as before.
  const auto picture = [&](const InlineChild& child, Pt slot) {
    return child.flowable && !child.flowable->out_of_flow() && child.valign == VerticalAlign::Top &&
           !run_first_line_bottom(*child.flowable) && last_line_reach(child, slot) == Pt{};
  };
  const auto goes_on_beside_run = [&](const InlineChild& child, Pt slot) {
    return child.flowable &&
           (child.flowable->out_of_flow() || picture(child, slot) ||
            (child.valign == VerticalAlign::Top && run_first_line_bottom(*child.flowable)));
  };
  auto close_line = [&] {
    set_on_baseline(line, reaches, children);
    if (continued) {
      // Wherever the baseline set the run, what goes on beside its last line goes with it.
      const Pt top = line.items[*continued].drop + continued_top;
      for (size_t k = *continued + 1; k < line.items.size(); ++k) {
        line.items[k].drop = top;
        line.height = types::pt_max(line.height, top + types::pt_max(line.items[k].height, reaches[k]));
      }
      continued.reset();
    }
    reaches.clear();
    out->height += line.height;
    out->width = types::pt_max(out->width, cursor);
    out->lines.push_back(std::move(line));
    line = InlineLineLayout{{}, Pt{}};
    line_flows = false;
  };
  for (size_t i = 0; i < children.size(); ++i) {
    const InlineChild& child = children[i];
    const Pt slot = slot_width(child, W);
    const Size s = child.flowable ? child.flowable->wrap(slot, kUnboundedHeight) : Size{};
    Pt x;
    if (!line.items.empty()) {
      x = cursor + gap;
      const bool fits = x + s.width <= W || child.bound_to_previous;
      // What goes on after a run of text wrapped over several lines (a picture, more words, a box taken out of the
      // flow) stands beside the run's last line, as a browser sets it on that line: not right of the run's widest
      // line, nor on a line of its own below the run when it fits there.
      // A run of words that wraps itself would start its later lines there, not at the line's start: it does not.
      const InlineItemLayout& before = line.items.back();
      const std::optional<Pt> words_line = child.flowable ? run_first_line_bottom(*child.flowable) : std::nullopt;
      const std::optional<RunEnd> end =
          continued || !goes_on_beside_run(child, slot) || (words_line && *words_line < s.height) ||
                  before.valign != VerticalAlign::Top
              ? std::nullopt
              : end_of_wrapped_run(before, children[before.child_index].flowable.get(), W);
      if (end) {
        if (end->x + gap + s.width <= W || child.bound_to_previous || child.flowable->out_of_flow()) {
          x = end->x + gap;
          continued = line.items.size() - 1;
          continued_top = end->top;
        } else {
          close_line();
          x = Pt{};
        }
      } else if (!fits || (continued && !goes_on_beside_run(child, slot))) {
        close_line();
        x = Pt{};
      }
    }
    const Pt drop = continued ? continued_top : Pt{};
    line.items.push_back(InlineItemLayout{i, x, s.width, s.height, child.valign, drop});
    cursor = x + s.width;
    if (!line_flows && !(child.flowable && child.flowable->out_of_flow())) {
      line_flows = true;
      line.height = types::pt_max(line.height, base);
    }
    reaches.push_back(last_line_reach(child, slot));
    line.height = types::pt_max(line.height, line.items.back().drop + types::pt_max(s.height, reaches.back()));
    if (child.ends_line) close_line();
  }
  if (!line.items.empty()) close_line();
  return out;
}

std::shared_ptr<const InlineLayoutCache> InlineBlockLayoutFlowable::shared_layout(Pt avail_w) const {
  if (auto hit = layout_cache->find(avail_w.to_millis())) return hit;
  auto entry = compute_layout(avail_w);
  layout_cache->store(entry);
  return entry;
}

InlineLayoutCache InlineBlockLayoutFlowable::cached_layout(Pt avail_w) const { return *shared_layout(avail_w); }

Size InlineBlockLayoutFlowable::wrap(Pt avail_w, Pt) const {
  const PerfSpan span;
  const std::shared_ptr<const InlineLayoutCache> layout = shared_layout(avail_w);
  if (const PerfContext* perf = span.context()) {
    perf->logger.log_counts("layout.inline.counts", perf->doc_index, {{"items", children.size()}});
  }
  span.log("layout.inline.wrap");
  return Size{types::pt_min(layout->width, avail_w), layout->height};
}

std::optional<Pt> InlineBlockLayoutFlowable::last_line_bottom(Pt avail_w, Pt) const {
  const std::shared_ptr<const InlineLayoutCache> layout = shared_layout(avail_w);
  if (layout->lines.empty()) return std::nullopt;
  const InlineLineLayout& line = layout->lines.back();
  std::optional<Pt> reach;
  for (const InlineItemLayout& item : line.items) {
    const Pt r = last_line_reach(children[item.child_index], slot_width(children[item.child_index], avail_w));
    if (r > Pt{}) reach = types::pt_max(reach.value_or(Pt{}), item.drop + r);
  }
  if (!reach) return std::nullopt;
  return layout->height - line.height + *reach;
}

std::optional<Pt> InlineBlockLayoutFlowable::intrinsic_width() const { return max_content_of(intrinsic_widths()); }

std::optional<IntrinsicWidths> InlineBlockLayoutFlowable::intrinsic_widths() const {
  return layout_cache->intrinsic.get([&]() -> std::optional<IntrinsicWidths> {
    IntrinsicWidths out;
    const Pt spacing = types::pt_max(gap, Pt{});
    // The line and the run of bound children under way, and how many children each holds so far.
    Pt line;
    Pt bound;
    size_t in_line = 0;
    size_t in_bound = 0;
    for (const InlineChild& child : children) {
      if (child.flowable && !child.flowable->out_of_flow()) {
        const std::optional<IntrinsicWidths> w = child.flowable->contribution_widths();
        if (!w) return std::nullopt;
        if (in_line > 0) line += spacing;
        line += types::pt_max(w->max_content, Pt{});
        ++in_line;
        if (!child.bound_to_previous) in_bound = 0;
        bound = in_bound > 0 ? bound + spacing + w->min_content : w->min_content;
        ++in_bound;
        out.max_content = types::pt_max(out.max_content, line);
        out.min_content = types::pt_max(out.min_content, bound);
      }
      if (child.ends_line) {
        line = Pt{};
        in_line = 0;
        in_bound = 0;
      }
    }
    return out;
  });
}

}  // namespace vellumdex::flowable
