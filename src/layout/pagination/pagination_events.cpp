/*
 * Writes down what pagination did as text records: one for each placement of a flowable in a frame
 * and one for each move to another frame or page. The emit functions gather their arguments into
 * an event, format it as "|"-separated key=value fields and put it on the canvas as a Meta record
 * under one shared key. A transition can also go to a debug logger as JSON. The formatters only
 * build strings, so they can be used without a canvas.
 */
#include "layout/pagination/pagination_events.h"

#include <charconv>

#include "core/base64.h"
#include "core/canvas.h"
#include "core/debug.h"

namespace vellumdex::doc_template {
namespace {

struct OwnerField {
  const char* field;
  const char* source_key;
};

// Pairs each output field with the metadata key it is read from. The order here is the order of
// the fields in a record.
constexpr OwnerField kOwnerFields[] = {
    {"owner_selector_b64", "vd.owner.selector"},   {"owner_dom_path_b64", "vd.owner.dom_path"},
    {"owner_role_b64", "vd.owner.role"},           {"owner_component_b64", "vd.owner.component"},
    {"owner_tag_b64", "vd.owner.tag"},             {"owner_id_b64", "vd.owner.id"},
    {"owner_classes_b64", "vd.owner.classes"},
};

// A numeric field "|key=value", its digits written on the stack: every placement writes about twenty of them, and
// a temporary string per number cost more than the rest of the field.
template <typename Int>
void int_field(std::string& out, std::string_view key, Int value) {
  // 24 characters are enough for any 64-bit integer, which takes at most 20 with its sign, so
  // to_chars cannot run out of room.
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out += '|';
  out += key;
  out += '=';
  out.append(digits, static_cast<size_t>(end - digits));
}

void field(std::string& out, std::string_view key, uint64_t value) { int_field(out, key, value); }

void field(std::string& out, std::string_view key, std::string_view value) {
  out += '|';
  out += key;
  out += '=';
  out += value;
}

// Lengths are written as the whole number to_millis gives, so a record holds no decimal points for
// them.
void millis_field(std::string& out, std::string_view key, Pt value) { int_field(out, key, value.to_millis()); }

// Any code other than 0 and 1 reads as an overflow.
const char* result_word(uint8_t result) {
  switch (result) {
    case 0: return "placed";
    case 1: return "split";
    default: return "overflow";
  }
}

}  // namespace

// Walks the table, not the metadata, so the order of the pairs does not matter: id before tag
// still gives owner_tag_b64 before owner_id_b64. A key that is absent leaves no field.
std::string owner_trace_fields(const MetadataPairs& metadata) {
  std::string out;
  for (const auto& f : kOwnerFields) {
    for (const auto& [key, value] : metadata) {
      if (key == f.source_key) {
        out += '|';
        out += f.field;
        out += '=';
        // Owner values can be any text. The URL-safe alphabet has no "|", so an encoded value
        // cannot break the record into wrong fields.
        out += base64::encode_url_safe(value);
        break;  // the first pair with the key wins
      }
    }
  }
  return out;
}

// A record starts like "event=layout|source_order=4|segment_index=0". The fields from the event
// and the trace are written every time; only the owner fields at the end vary in number.
std::string format_layout_event(const LayoutEvent& e, const frame::FrameAddTrace& t,
                                std::optional<std::string_view> severity, const MetadataPairs& metadata) {
  std::string out;
  out.reserve(400);
  out += "event=layout";
  field(out, "source_order", e.source_order);
  field(out, "segment_index", e.segment_index);
  field(out, "flowable", e.flowable);
  field(out, "frame_index", e.frame_index);
  field(out, "is_last_frame", uint64_t{e.is_last_frame});
  field(out, "placed_on_page_before", uint64_t{e.placed_on_page_before});
  field(out, "result", result_word(t.result));
  field(out, "reason", t.reason);
  field(out, "overflow_severity", severity.value_or(kSeverityNone));
  millis_field(out, "cursor_y_before", t.cursor_y_before);
  millis_field(out, "avail_w", t.avail_w);
  millis_field(out, "avail_h", t.avail_h);
  millis_field(out, "frame_x", t.frame_x);
  millis_field(out, "frame_y", t.frame_y);
  millis_field(out, "frame_w", t.frame_w);
  millis_field(out, "frame_h", t.frame_h);
  millis_field(out, "wrapped_w", t.wrapped_w);
  millis_field(out, "wrapped_h", t.wrapped_h);
  // Without a placed rectangle a default one is written, which keeps the four placed fields in the
  // record; the result field tells what happened.
  const Rect placed = t.placed.value_or(Rect{});
  millis_field(out, "placed_x", placed.x);
  millis_field(out, "placed_y", placed.y);
  millis_field(out, "placed_w", placed.width);
  millis_field(out, "placed_h", placed.height);
  out += owner_trace_fields(metadata);
  return out;
}

std::string format_transition_event(const TransitionEvent& e, const MetadataPairs& metadata) {
  std::string out = "event=transition";
  field(out, "from_page", e.from_page);
  field(out, "to_page", e.to_page);
  field(out, "from_frame_index", e.from_frame_index);
  field(out, "to_frame_index", e.to_frame_index);
  field(out, "reason", e.reason);
  field(out, "flowable", e.flowable);
  field(out, "source_order", e.source_order);
  field(out, "segment_index", e.segment_index);
  out += owner_trace_fields(metadata);
  return out;
}

// The JSON form of a transition, for the logger. Its frame_index is the frame being left; the
// frame entered and the owner metadata are not part of it.
std::string format_page_break_json(const TransitionEvent& e, std::optional<uint64_t> doc_index) {
  std::string out = R"({"type":"jit.page_break","doc_id":)";
  out += doc_index ? std::to_string(*doc_index) : "null";
  out += R"(,"code":"PAGE_BREAK_TRIGGER","reason":")";
  out += e.reason;  // the reasons are fixed words that need no escaping
  out += R"(","from_page":)";
  out += std::to_string(e.from_page);
  out += R"(,"to_page":)";
  out += std::to_string(e.to_page);
  out += R"(,"frame_index":)";
  out += std::to_string(e.from_frame_index);
  out += R"(,"flowable":")";
  // Unlike the reason, a flowable's name may hold quotes or backslashes, which would end the JSON
  // string early.
  out += debug::json_escape(e.flowable);
  out += "\"}";
  return out;
}

// Uses the same Meta key as the transitions, so a reader tells the two kinds apart by the leading
// "event=" field.
void emit_pagination_layout_event(canvas::Canvas& canvas, uint64_t source_order, uint64_t segment_index,
                                  std::string_view flowable_name, const MetadataPairs& metadata,
                                  uint64_t frame_index, bool is_last_frame, bool placed_on_page_before,
                                  const frame::FrameAddTrace& trace, std::optional<std::string_view> severity) {
  LayoutEvent e{source_order, segment_index, flowable_name, frame_index, is_last_frame, placed_on_page_before};
  canvas.meta(kPaginationEventKey, format_layout_event(e, trace, severity, metadata));
}

void emit_pagination_transition_event(canvas::Canvas& canvas, const debug::DebugLogger* logger,
                                      std::optional<uint64_t> doc_index, uint64_t from_page, uint64_t to_page,
                                      uint64_t from_frame_index, uint64_t to_frame_index, std::string_view reason,
                                      std::string_view flowable_name, const MetadataPairs& metadata,
                                      uint64_t source_order, uint64_t segment_index) {
  // Filled by position, with numbers side by side: two swapped arguments would still compile and
  // give a wrong record.
  TransitionEvent e{from_page, to_page, from_frame_index, to_frame_index, reason, flowable_name,
                    source_order, segment_index};
  canvas.meta(kPaginationEventKey, format_transition_event(e, metadata));
  // The logger is optional and the canvas record does not depend on it. Each logged transition
  // raises the page break counter by one.
  if (logger) {
    logger->log_json(format_page_break_json(e, doc_index));
    logger->increment(kPageBreakCounter, 1);
  }
}

}  // namespace vellumdex::doc_template
