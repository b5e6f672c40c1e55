#pragma once
// The source element that drew some content, as the owner metadata pairs ("vd.owner.*") describe it. Every
// render-time trace that reports owners fills and prints it the same way.
#include <optional>
#include <string>
#include <string_view>

#include "audit/value_tree.h"

namespace vellumdex::audit {

struct TraceOwnerContext {
  std::optional<std::string> selector;
  std::optional<std::string> dom_path;
  std::optional<std::string> role;
  std::optional<std::string> component;
  std::optional<std::string> tag;
  std::optional<std::string> id;
  std::optional<std::string> classes;

  // Applies one metadata pair: only the seven "vd.owner.<field>" keys (exact bytes) change anything. The value
  // is trimmed of Unicode white space; an empty result clears the field.
  void apply_meta(std::string_view key, std::string_view value);
  // Grouping key: selector, dom_path, component, role, id, tag (first present). Classes never take part.
  std::optional<std::string> stable_key() const;
  // Display name: component, selector, dom_path, role, tag (first present).
  std::optional<std::string> label() const;

  bool operator==(const TraceOwnerContext&) const = default;
};

// The owner as a trace value: None when the six fields other than classes are all absent, else an object
// "selector", "dom_path", "role", "component", "tag", "id", "classes", "label".
Value trace_owner_value(const TraceOwnerContext& owner);
// The owner's label as text, or None.
Value trace_owner_label_value(const TraceOwnerContext& owner);

}  // namespace vellumdex::audit
