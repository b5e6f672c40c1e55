/*
 * Walks the drawing commands of a document in page order and turns the Meta commands among them
 * into a value tree of events, page records, warnings and totals. walk_page keeps one page's state
 * in PageState and hands event texts to process_event, which adds to that page and to the DocState
 * shared by the whole document. Pages must be walked in ascending order, because a transition
 * leaves an owner hint under its destination page, to be looked up when that page is finished. The
 * public builders run the walk and then move the collected arrays into the trace.
 */
#include "audit/traces/pagination_trace.h"

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "audit/traces/bbox_meta.h"
#include "audit/traces/layout_collapse.h"
#include "audit/traces/layout_events.h"
#include "audit/traces/trace_overlaps.h"
#include "core/font.h"

namespace vellumdex::audit {

namespace {

using canvas::Command;
using canvas::CommandKind;
namespace cmd = canvas::cmd;

// Share of the page area below which flowable boxes count as almost nothing. On a 612 x 792 page
// (484704 square points) the limit is about 242, so a lone 15 x 16 box (240) is low coverage and a
// 20 x 20 box (400) is not.
constexpr double kLowCoverageRatio = 0.0005;
constexpr std::size_t kPageSamples = 4;
constexpr std::size_t kDocumentSamples = 8;
constexpr std::size_t kPageSuspectFlowables = 5;
constexpr std::size_t kDocumentSuspectFlowables = 8;

// Decides what counts towards visible_command_count, and so whether a page is blank. Meta and
// other kinds not listed fall to false; a form counts as one command when it is drawn, whatever it
// holds.
bool is_visible(CommandKind k) {
  switch (k) {
    case CommandKind::Fill: case CommandKind::FillEvenOdd: case CommandKind::Stroke: case CommandKind::FillStroke:
    case CommandKind::FillStrokeEvenOdd: case CommandKind::ShadingFill: case CommandKind::ApplyBackdropFilter:
    case CommandKind::DrawString: case CommandKind::DrawStringTransformed: case CommandKind::DrawGlyphRun:
    case CommandKind::DrawImage: case CommandKind::DrawForm: case CommandKind::DrawFilteredForm:
      return true;
    default:
      return false;
  }
}

// The comparison is written so that a NaN fails it and becomes 0, which keeps one bad side from
// spoiling an area sum.
double clamp_side(double v) { return v > 0.0 ? v : 0.0; }

Value u64(std::uint64_t v) { return Value::unsigned_integer(v); }

// A non-negative integer field, else None.
Value count_field(const TraceFields& f, std::string_view name) {
  // A missing, malformed or negative number gives None rather than 0, so a reader can tell "not
  // recorded" from a real index 0.
  auto v = trace_i64(f, name);
  return (v && *v >= 0) ? Value::integer(*v) : Value::none();
}

// Milli-points to points (f64 division, then f32), else None.
Value millis_field(const TraceFields& f, std::string_view name) {
  // For example "72500" becomes 72.5. Negative values are kept here, unlike in count_field, since
  // positions may lie below zero.
  auto v = trace_i64(f, name);
  if (!v) return Value::none();
  return Value::real(static_cast<float>(static_cast<double>(*v) / 1000.0));
}

Value text_value(std::string_view s) { return Value::text(std::string(s)); }

// Totals and output arrays for the whole document. Until a counter saturates, page_transitions and
// frame_transitions add up to transitions, and recoverable and fatal add up to overflows.
struct DocState {
  std::uint64_t event_index = 0, transitions = 0, page_transitions = 0, frame_transitions = 0, placements = 0,
                splits = 0, overflows = 0, recoverable = 0, fatal = 0, low_coverage_pages = 0, flowable_overlaps = 0,
                text_overlaps = 0;
  Value events = Value::array();
  Value pages = Value::array();
  Value attributions = Value::array();
  Value warnings = Value::array();
  Value samples = Value::array();
  Value diagnostic_pages = Value::array();
  TraceTally reasons, flowables;
  // Keyed by the 1-based destination page. Entries are kept for the whole walk, because the page
  // they describe is usually finished after the page that recorded them.
  std::map<std::uint64_t, OwnerHintMap> hints;
};

// Built afresh for each page, so an owner or a scope left open at the end of one page does not
// leak into the next.
struct PageState {
  // Counts from 1 and must be set before any event is processed: process_event derives page_index
  // as number - 1.
  std::uint64_t number = 0;
  TraceOwnerContext owner;
  // Owners saved at each scope begin, innermost last, and restored by the matching end.
  std::vector<TraceOwnerContext> scopes;
  // Each box is x, y, width, height; the area sums read elements 2 and 3.
  std::vector<std::array<float, 4>> boxes;
  OwnerScoreMap scores;
  TraceTally reasons, flowables;
  std::optional<std::string> template_name;
  std::uint64_t layout_events = 0, events = 0, visible = 0;
};

// Records one event of any type. An unknown type still gets the common fields, an index and a
// place in the event list, but moves none of the layout or transition counters.
void process_event(DocState& doc, PageState& page, std::string_view text) {
  const TraceFields f = parse_trace_fields(text);
  // The owner comes from the event's own fields, not from the page's current owner, so an event
  // stays attributed even outside the scope that drew its content.
  const TraceOwnerContext owner = owner_from_trace_fields(f);
  const std::string_view type = trace_text_or(f, "event", "unknown");
  Value ev = Value::object();
  ev.set("event_index", u64(doc.event_index));
  ev.set("event_type", text_value(type));
  ev.set("page_index", u64(page.number - 1));
  ev.set("page", u64(page.number));
  ev.set("owner", trace_owner_value(owner));
  ev.set("owner_label", trace_owner_label_value(owner));
  const std::string_view flowable = trace_text_or(f, "flowable", "unknown");
  const std::string_view reason = trace_text_or(f, "reason", "unknown");
  if (type == "layout") {
    saturating_increment(page.layout_events);
    const std::string_view result = trace_text_or(f, "result", "unknown");
    const std::string_view severity = trace_text_or(f, "overflow_severity", "none");
    ev.set("source_order", count_field(f, "source_order"));
    ev.set("segment_index", count_field(f, "segment_index"));
    ev.set("flowable_name", text_value(flowable));
    ev.set("frame_index", count_field(f, "frame_index"));
    ev.set("is_last_frame", Value::boolean(trace_flag(f, "is_last_frame")));
    ev.set("placed_on_page_before", Value::boolean(trace_flag(f, "placed_on_page_before")));
    ev.set("result", text_value(result));
    ev.set("reason", text_value(reason));
    ev.set("overflow_severity", text_value(severity));
    Value avail = Value::object();
    avail.set("width", millis_field(f, "avail_w"));
    avail.set("height", millis_field(f, "avail_h"));
    avail.set("cursor_y", millis_field(f, "cursor_y_before"));
    ev.set("available_before", std::move(avail));
    Value frame = Value::object();
    frame.set("x", millis_field(f, "frame_x"));
    frame.set("y", millis_field(f, "frame_y"));
    frame.set("w", millis_field(f, "frame_w"));
    frame.set("h", millis_field(f, "frame_h"));
    ev.set("frame_rect", std::move(frame));
    Value wrapped = Value::object();
    wrapped.set("width", millis_field(f, "wrapped_w"));
    wrapped.set("height", millis_field(f, "wrapped_h"));
    ev.set("wrapped_size", std::move(wrapped));
    // A placement needs both sides to be at least one milli-point. A zero, negative, missing or
    // unreadable side gives None instead of an empty rectangle.
    const auto pw = trace_i64(f, "placed_w"), ph = trace_i64(f, "placed_h");
    if (pw && ph && *pw >= 1 && *ph >= 1) {
      Value placed = Value::object();
      placed.set("x", millis_field(f, "placed_x"));
      placed.set("y", millis_field(f, "placed_y"));
      placed.set("w", millis_field(f, "placed_w"));
      placed.set("h", millis_field(f, "placed_h"));
      ev.set("placed_rect", std::move(placed));
    } else {
      ev.set("placed_rect", Value::none());
    }
    // Splits and overflows make a flowable a suspect on the page and in the document; a normal
    // placement is only counted. Any other result is kept in the event without touching a counter.
    if (result == "split") {
      saturating_increment(doc.splits);
      tally_add(page.flowables, flowable);
      tally_add(doc.flowables, flowable);
    } else if (result == "placed") {
      saturating_increment(doc.placements);
    } else if (result == "overflow") {
      saturating_increment(doc.overflows);
      tally_add(page.flowables, flowable);
      tally_add(doc.flowables, flowable);
      // Only the exact severity "fatal_unplaceable" is fatal. Everything else, including the
      // "none" used when the field is absent, counts as recoverable.
      saturating_increment(severity == "fatal_unplaceable" ? doc.fatal : doc.recoverable);
    }
  } else if (type == "transition") {
    saturating_increment(doc.transitions);
    // Falls back to the page being walked. On page 2, an event with only to_page=3 reads as 2 to
    // 3, and one with neither field reads as 2 to 2, a frame transition.
    const auto page_or_current = [&](std::string_view name) {
      auto v = trace_i64(f, name);
      return (v && *v >= 0) ? static_cast<std::uint64_t>(*v) : page.number;
    };
    const std::uint64_t from_page = page_or_current("from_page");
    const std::uint64_t to_page = page_or_current("to_page");
    ev.set("from_page", u64(from_page));
    ev.set("to_page", u64(to_page));
    ev.set("from_frame_index", count_field(f, "from_frame_index"));
    ev.set("to_frame_index", count_field(f, "to_frame_index"));
    ev.set("flowable_name", text_value(flowable));
    ev.set("source_order", count_field(f, "source_order"));
    ev.set("segment_index", count_field(f, "segment_index"));
    ev.set("reason", text_value(reason));
    // Equal page numbers mean a move between frames of one page. Those are counted but leave no
    // break reason, suspect, hint or attribution, so the break statistics speak of page changes
    // only.
    if (to_page == from_page) {
      saturating_increment(doc.frame_transitions);
    } else {
      saturating_increment(doc.page_transitions);
      tally_add(doc.reasons, reason);
      tally_add(page.reasons, reason);
      tally_add(page.flowables, flowable);
      tally_add(doc.flowables, flowable);
      // Filed under the page the flowable moves to, not the one it leaves, so that a destination
      // without scored content can still be given an owner.
      accumulate_owner_hint(doc.hints[to_page], owner);
      Value rec = Value::object();
      rec.set("page", u64(page.number));
      // Copies fields from the event, so each key listed here must already have been set on ev
      // above, and the copy must come before ev is moved into the event list.
      for (const char* key : {"from_page", "to_page", "reason", "flowable_name", "owner", "owner_label",
                              "source_order", "segment_index", "from_frame_index", "to_frame_index"}) {
        rec.set(key, *ev.find(key));
      }
      doc.attributions.push(std::move(rec));
    }
  }
  doc.events.push(std::move(ev));
  saturating_increment(doc.event_index);
  saturating_increment(page.events);
}

// Handles one page in two stages: the command loop gathers owners, boxes and events, then the
// page's figures are computed from the complete set and written out.
void walk_page(DocState& doc, const canvas::Page& source, std::uint64_t index, const TraceTextWidth& width,
               float page_w, float page_h, double page_area) {
  PageState page;
  page.number = index + 1;
  const TracePageTextCollection text = collect_render_time_text_blocks_with_width(source.commands, width);
  // Command order matters here: a box is credited to the owner in force at that moment, so owner
  // metadata must come before the boxes it describes.
  for (const Command& c : source.commands) {
    if (is_visible(c.kind())) saturating_increment(page.visible);
    const auto* meta = c.get_if<cmd::Meta>();
    if (meta == nullptr) continue;
    const std::string& key = meta->key;
    if (key == "__vd_bbox") {
      if (auto box = parse_bbox_meta(meta->value)) {
        // The weight is at least 1, so a box with no area still gives its owner a small score,
        // although it adds nothing to the occupied area below.
        accumulate_owner_score(page.scores, page.owner, owner_box_weight((*box)[2], (*box)[3]));
        page.boxes.push_back(*box);
      }
    } else if (key == "vd.page_template") {
      page.template_name = meta->value;
    } else if (key == "__vd_diag_scope_begin") {
      // The owner is saved but not cleared, so a nested scope starts with the outer owner and
      // changes only what its own metadata sets.
      page.scopes.push_back(page.owner);
    } else if (key == "__vd_diag_scope_end") {
      // An end without a begin has nothing to restore, so it clears the owner instead.
      if (page.scopes.empty()) {
        page.owner = {};
      } else {
        page.owner = std::move(page.scopes.back());
        page.scopes.pop_back();
      }
    } else if (key == "__vd_pagination_event") {
      process_event(doc, page, meta->value);
    } else {
      // Any key not handled above is offered to the owner context.
      page.owner.apply_meta(key, meta->value);
    }
  }

  const std::uint64_t flowable_overlaps = count_rect_overlaps(page.boxes);
  TextOverlapResult text_overlaps = collect_text_overlap_samples(text.blocks);
  saturating_add(doc.flowable_overlaps, flowable_overlaps);
  saturating_add(doc.text_overlaps, text_overlaps.count);
  // Text is added to the same scores as the boxes, so an owner with a 100 x 20 box and a 50 x 10
  // text block reaches 2500.
  accumulate_text_block_scores(page.scores, text.blocks);

  Value page_samples = Value::array();
  for (std::size_t i = 0; i < text_overlaps.samples.size() && i < kPageSamples; ++i) {
    Value s = text_overlap_sample_value(text_overlaps.samples[i], page.number);
    // The document list is filled from the samples each page keeps, at most four a page, so one
    // crowded page cannot take all eight places. The copy is pushed before the sample is moved
    // into the page list.
    if (doc.samples.as_array().size() < kDocumentSamples) doc.samples.push(s);
    page_samples.push(std::move(s));
  }

  double occupied = 0.0;
  // A plain sum of areas, not a union: overlapping boxes count twice and parts outside the page
  // count too, which is why the ratio is capped at 1.
  for (const auto& b : page.boxes) occupied += clamp_side(b[2]) * clamp_side(b[3]);
  double ratio = 0.0;
  // With no boxes or no page area the ratio stays 0. Taking fmax first also turns a NaN quotient
  // into 0.
  if (page_area > 0.0 && !page.boxes.empty()) ratio = std::fmin(std::fmax(occupied / page_area, 0.0), 1.0);
  // A page with visible commands but no recorded boxes is not low, although its ratio is 0:
  // without boxes the ratio says nothing about how full the page is.
  const bool low_coverage = page.visible == 0 || (!page.boxes.empty() && ratio < kLowCoverageRatio);
  if (low_coverage) saturating_increment(doc.low_coverage_pages);

  if (low_coverage) {
    Value w = Value::object();
    w.set("code", Value::text("LOW_COVERAGE_PAGE"));
    w.set("page", u64(page.number));
    w.set("visible_command_count", u64(page.visible));
    w.set("flowable_bbox_count", u64(page.boxes.size()));
    w.set("occupied_area_ratio", Value::real(ratio));
    doc.warnings.push(std::move(w));
  }
  const auto overlap_warning = [&](const char* code, std::uint64_t count) {
    if (count == 0) return;
    Value w = Value::object();
    w.set("code", Value::text(code));
    w.set("page", u64(page.number));
    w.set("overlap_count", u64(count));
    doc.warnings.push(std::move(w));
  };
  overlap_warning("FLOWABLE_OVERPRINT", flowable_overlaps);
  overlap_warning("TEXT_OVERLAP", text_overlaps.count);

  // Looked up only after the page's own events have run, so hints from earlier pages and from this
  // one are both present. Using find avoids creating empty entries for pages without hints.
  auto hint_it = doc.hints.find(page.number);
  const OwnerHintMap* hints = hint_it == doc.hints.end() ? nullptr : &hint_it->second;
  const PageOwnerResult dominant = page_dominant_owner(page.scores, hints);

  const PageCollapseFacts facts{low_coverage, ratio, page.visible, flowable_overlaps, text_overlaps.count};
  Value p = Value::object();
  p.set("page_index", u64(index));
  p.set("page", u64(page.number));
  p.set("width", Value::real(page_w));
  p.set("height", Value::real(page_h));
  p.set("template_name", page.template_name ? Value::text(*page.template_name) : Value::none());
  p.set("layout_event_count", u64(page.layout_events));
  p.set("event_count", u64(page.events));
  p.set("visible_command_count", u64(page.visible));
  p.set("flowable_bbox_count", u64(page.boxes.size()));
  p.set("flowable_overlap_count", u64(flowable_overlaps));
  p.set("text_block_count", u64(text.blocks.size()));
  p.set("text_overlap_count", u64(text_overlaps.count));
  p.set("text_overlap_samples", std::move(page_samples));
  p.set("occupied_area_ratio", Value::real(ratio));
  p.set("low_coverage", Value::boolean(low_coverage));
  p.set("dominant_owner", trace_owner_value(dominant.owner));
  p.set("dominant_owner_label", trace_owner_label_value(dominant.owner));
  p.set("dominant_owner_score", Value::real(dominant.score));
  p.set("dominant_owner_source", Value::text(dominant.source));
  p.set("transition_reasons", tally_list_value(page.reasons, "reason", 0));
  p.set("suspect_flowables", tally_list_value(page.flowables, "flowable_name", kPageSuspectFlowables));
  p.set("owner_candidates", page_owner_candidates(page.scores, hints));
  p.set("suspect_cause_codes", suspect_cause_codes_value(facts, page.reasons));
  // The diagnostic record is built from the finished page value, so it must come after the last
  // set and before p is moved away.
  if (needs_diagnostic_page_record(facts, page.reasons)) doc.diagnostic_pages.push(diagnostic_page_record(p));
  doc.pages.push(std::move(p));
}

}  // namespace

std::int64_t trace_unix_ms_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms > 0 ? static_cast<std::int64_t>(ms) : 0;
}

Value build_render_time_pagination_trace_with_width(const canvas::Document& document, const TraceTextWidth& width) {
  Value trace = Value::object();
  trace.set("schema", Value::text("vellumdex.pagination_trace.v1"));
  trace.set("schema_version", Value::integer(1));
  trace.set("extractor", Value::text("render_time_layout"));
  trace.set("source", Value::text("engine_doc_template"));
  const float page_w = document.page_size.width.to_f32();
  const float page_h = document.page_size.height.to_f32();
  // Each side is clamped before multiplying; otherwise two negative sides would give a positive
  // area.
  const double page_area = clamp_side(page_w) * clamp_side(page_h);

  DocState doc;
  for (std::size_t i = 0; i < document.pages.size(); ++i) {
    walk_page(doc, document.pages[i], i, width, page_w, page_h, page_area);
  }

  Value summary = Value::object();
  summary.set("page_count", u64(document.pages.size()));
  summary.set("event_count", u64(doc.event_index));
  summary.set("transition_count", u64(doc.transitions));
  summary.set("page_transition_count", u64(doc.page_transitions));
  summary.set("frame_transition_count", u64(doc.frame_transitions));
  summary.set("placement_count", u64(doc.placements));
  summary.set("split_count", u64(doc.splits));
  summary.set("overflow_event_count", u64(doc.overflows));
  summary.set("recoverable_overflow_count", u64(doc.recoverable));
  summary.set("fatal_overflow_count", u64(doc.fatal));
  summary.set("low_coverage_page_count", u64(doc.low_coverage_pages));
  summary.set("flowable_overlap_count", u64(doc.flowable_overlaps));
  summary.set("text_overlap_count", u64(doc.text_overlaps));
  // Collapse is declared on low coverage alone. Overlaps and fatal overflows are reported in their
  // own counts and do not set this flag.
  const bool detected = doc.low_coverage_pages != 0;
  summary.set("layout_collapse_detected", Value::boolean(detected));

  trace.set("ok", Value::boolean(true));
  Value size = Value::object();
  size.set("width", Value::real(page_w));
  size.set("height", Value::real(page_h));
  trace.set("page_size", std::move(size));
  trace.set("pages", std::move(doc.pages));
  trace.set("events", std::move(doc.events));
  trace.set("page_break_attribution", std::move(doc.attributions));
  trace.set("text_overlap_samples", std::move(doc.samples));
  trace.set("summary", std::move(summary));
  Value diagnostics = Value::object();
  diagnostics.set("detected", Value::boolean(detected));
  // The array's size must be read before the next line moves it out.
  diagnostics.set("page_count", u64(doc.diagnostic_pages.as_array().size()));
  diagnostics.set("pages", std::move(doc.diagnostic_pages));
  trace.set("layout_collapse_diagnostics", std::move(diagnostics));
  trace.set("dominant_break_triggers", tally_list_value(doc.reasons, "reason", 0));
  trace.set("suspect_flowables", tally_list_value(doc.flowables, "flowable_name", kDocumentSuspectFlowables));
  trace.set("warnings", std::move(doc.warnings));
  trace.set("generated_at_unix_ms", Value::integer(trace_unix_ms_now()));
  return trace;
}

Value build_render_time_pagination_trace(const canvas::Document& document, const font::FontRegistry& fonts) {
  // Holds the registry by reference, which is enough because the measure is used only during this
  // call.
  const TraceTextWidth width = [&fonts](std::string_view name, types::Pt size, std::string_view text) {
    return fonts.measure_text_width(name, size, text);
  };
  return build_render_time_pagination_trace_with_width(document, width);
}

}  // namespace vellumdex::audit
