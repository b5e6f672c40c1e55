/*
 * Builds a transition record as one line of key=value fields joined by '|'. The event's own fields
 * come first, in a fixed order, and the owner fields are appended after them. Owner fields follow
 * the order of a constant table, not that of the metadata, and a key the metadata lacks adds
 * nothing.
 */
#include "layout/pagination_events.h"

#include "core/base64.h"

namespace vellumdex::doc_template {
namespace {

struct OwnerField {
  const char* field;
  const char* source_key;
};

constexpr OwnerField kOwnerFields[] = {
    {"owner_selector_b64", "vd.owner.selector"},   {"owner_dom_path_b64", "vd.owner.dom_path"},
    {"owner_role_b64", "vd.owner.role"},           {"owner_component_b64", "vd.owner.component"},
    {"owner_tag_b64", "vd.owner.tag"},             {"owner_id_b64", "vd.owner.id"},
    {"owner_classes_b64", "vd.owner.classes"},
};

void field(std::string& out, const char* key, uint64_t value) {
  out += '|';
  out += key;
  out += '=';
  out += std::to_string(value);
}

void field(std::string& out, const char* key, std::string_view value) {
  out += '|';
  out += key;
  out += '=';
  out += value;
}

}  // namespace

std::string owner_trace_fields(const MetadataPairs& metadata) {
  std::string out;
  for (const auto& f : kOwnerFields) {
    for (const auto& [key, value] : metadata) {
      if (key == f.source_key) {
        out += '|';
        out += f.field;
        out += '=';
        // The encoded text can hold neither '|' nor '=', so it can't be taken for a separator: an
        // owner tag of div gives |owner_tag_b64=ZGl2.
        out += base64::encode_url_safe_no_pad(value);
        break;  // the first pair with the key wins
      }
    }
  }
  return out;
}

std::string format_transition_event(const TransitionEvent& e, const MetadataPairs& metadata) {
  // No '|' in front here, as each later field writes its own.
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

}  // namespace vellumdex::doc_template
