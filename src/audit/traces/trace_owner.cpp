/*
 * Fills an owner from metadata pairs and turns it into a trace value. A key is mapped to a pointer
 * to one member, so setting and clearing run through the same code for all fields. The key and
 * label lookups each walk their own ordered list of members and return the first one present.
 */
#include "audit/traces/trace_owner.h"

#include "core/utf8.h"

namespace vellumdex::audit {

namespace {

// Null means the key is not an owner key, and apply_meta then ignores the pair.
std::optional<std::string> TraceOwnerContext::*field_for_key(std::string_view key) {
  if (key == "vd.owner.selector") return &TraceOwnerContext::selector;
  if (key == "vd.owner.dom_path") return &TraceOwnerContext::dom_path;
  if (key == "vd.owner.role") return &TraceOwnerContext::role;
  if (key == "vd.owner.component") return &TraceOwnerContext::component;
  if (key == "vd.owner.tag") return &TraceOwnerContext::tag;
  if (key == "vd.owner.id") return &TraceOwnerContext::id;
  if (key == "vd.owner.classes") return &TraceOwnerContext::classes;
  return nullptr;
}

Value optional_text(const std::optional<std::string>& s) { return s ? Value::text(*s) : Value::none(); }

}  // namespace

void TraceOwnerContext::apply_meta(std::string_view key, std::string_view value) {
  auto field = field_for_key(key);
  if (field == nullptr) return;
  std::string_view trimmed = utf8::trim_white_space(value);
  // A blank value removes an earlier one, so a field set through here is never present but empty.
  if (trimmed.empty()) {
    (this->*field).reset();
  } else {
    (this->*field) = std::string(trimmed);
  }
}

std::optional<std::string> TraceOwnerContext::stable_key() const {
  for (const auto* f : {&selector, &dom_path, &component, &role, &id, &tag}) {
    if (*f) return **f;
  }
  return std::nullopt;
}

std::optional<std::string> TraceOwnerContext::label() const {
  for (const auto* f : {&component, &selector, &dom_path, &role, &tag}) {
    if (*f) return **f;
  }
  return std::nullopt;
}

Value trace_owner_value(const TraceOwnerContext& owner) {
  // An owner with only classes gives None. One with only an id is still printed, but its label is
  // None because label() does not consult id.
  if (!owner.selector && !owner.dom_path && !owner.role && !owner.component && !owner.tag && !owner.id) {
    return Value::none();
  }
  Value v = Value::object();
  v.set("selector", optional_text(owner.selector));
  v.set("dom_path", optional_text(owner.dom_path));
  v.set("role", optional_text(owner.role));
  v.set("component", optional_text(owner.component));
  v.set("tag", optional_text(owner.tag));
  v.set("id", optional_text(owner.id));
  v.set("classes", optional_text(owner.classes));
  v.set("label", optional_text(owner.label()));
  return v;
}

Value trace_owner_label_value(const TraceOwnerContext& owner) { return optional_text(owner.label()); }

}  // namespace vellumdex::audit
